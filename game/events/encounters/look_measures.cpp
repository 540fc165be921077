// game/events/encounters/look_measures.cpp — the sightings' view tests.
#include "game/events/encounters/look_measures.h"

#include <algorithm>
#include <cmath>

#include "game/events/encounters/encounter_fx.h"

namespace kelvane::look {

using ostrel::Vec3;

bool Noticed(Vec3 cameraPosition, Vec3 cameraForward, Vec3 point) {
    const Vec3 d = encounter::DirectionTo(cameraPosition, point);
    return Vec3::Dot(cameraForward, d) > kNoticedCos;
}

float YawDelta(float fromYaw, float toYaw) {
    float delta = toYaw - fromYaw;
    // Brings the difference into one turn: from 350 to 10 it is -340, which becomes 20; from 10 to
    // 350 it is 340, which the last step turns into -20.
    delta -= 360.0f * std::floor(delta / 360.0f);
    // Rounding can push a tiny negative difference up to 360 or slightly past it; the clamp keeps
    // it in range, and 360 then becomes 0.
    delta = std::clamp(delta, 0.0f, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float TurnSpeed(float yawDelta, float deltaTime) { return deltaTime > 0 ? std::fabs(yawDelta) / deltaTime : 0.0f; }

float Yaw(const ostrel::Quat& rotation) { return rotation.EulerAngles().y; }

}  // namespace kelvane::look

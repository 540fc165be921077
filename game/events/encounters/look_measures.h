// game/events/encounters/look_measures.h — how the sightings read the player's view: whether a
// point has been noticed (it lies within 60° of the view direction) and how fast the view turns.
// Both are per-frame tests whose answers do not depend on the frame rate: the look test compares
// directions only, the turn is measured as an angular speed (degrees per second of game time).
#pragma once

#include "engine/core/math.h"

namespace kelvane::look {

// Cosine of the widest angle off the view direction that still counts as looking at a point.
inline constexpr float kNoticedCos = 0.5f;  // 60°

// The point lies strictly within 60° of the view direction: exactly 60° is not looking. A point
// at the camera itself (closer than 0.00001) is never looked at.
bool Noticed(ostrel::Vec3 cameraPosition, ostrel::Vec3 cameraForward, ostrel::Vec3 point);

// The signed shortest turn from `fromYaw` to `toYaw`, in (−180, 180] degrees.
float YawDelta(float fromYaw, float toYaw);

// Degrees per second turned in a frame of `deltaTime` seconds; 0 for a frame in which no game
// time passed (a paused game), so a view moved while time stands still is never a quick turn.
float TurnSpeed(float yawDelta, float deltaTime);

// A view's yaw (rotation about the world vertical axis, degrees) from its rotation.
float Yaw(const ostrel::Quat& rotation);

}  // namespace kelvane::look

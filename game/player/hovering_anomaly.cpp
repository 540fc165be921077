// game/player/hovering_anomaly.cpp
#include "game/player/hovering_anomaly.h"

#include <cmath>

namespace kelvane {

using namespace ostrel;

void HoveringAnomaly::Start() {
    t = &transform();
    startPosition = t->position();
}

void HoveringAnomaly::Update() {
    if (!t) return;
    // The sine is computed in double so the phase stays fine-grained in long games; at speed 1 it
    // first peaks after about 1.57 seconds.
    t->SetPosition(startPosition +
                   Vec3{0, hoverAmplitude * float(std::sin(Time::timeAsDouble() * double(hoverSpeed))), 0});
    t->Rotate({0, rotationSpeed * Time::deltaTime(), 0}, true);
}

}  // namespace kelvane

// game/player/hovering_anomaly.h — something in the stairwell that floats and slowly turns.
// Each frame its height is startPosition.y + hoverAmplitude × sin(game time × hoverSpeed), set
// from the start point rather than added up, so it never drifts however long it floats; it turns
// rotationSpeed degrees per second about the world's vertical axis. Both stand still while the
// game is paused.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class HoveringAnomaly : public ostrel::Component {
public:
    float hoverAmplitude = 0.5f;  // units above and below the start point
    float hoverSpeed = 1.0f;      // radians per second
    float rotationSpeed = 30.0f;  // degrees per second
    ostrel::Ref<ostrel::Transform> t;
    ostrel::Vec3 startPosition;

    void Start() override;
    void Update() override;
};

}  // namespace kelvane

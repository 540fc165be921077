// game/effects/flashlight_cntrl.h — the player's flashlight: a shadowed spot that trails the
// camera by at most maxAllowedAngle and that events switch, flicker and restore.
// With the photosensitivity mode on, a flicker dims and wavers instead of blinking.
// Only one flicker runs at a time (a new one replaces the old); SetState ends a flicker without
// restoring the brightness, StopFlicker restores it and switches the light on.
#pragma once

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class Light;
}

namespace kelvane {

class FlashlightCntrl : public ostrel::Component {
public:
    static ostrel::SceneInstance<FlashlightCntrl> Instance;

    float smoothSpeed = 5.0f;
    float maxAllowedAngle = 45.0f;
    ostrel::Ref<ostrel::GameObject> arm;
    // The faint light the torch's head spills on the arm: on while the beam is, and as bright
    // (in proportion) as the beam is through a flicker.
    ostrel::Ref<ostrel::Light> spill;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetState(bool state);
    void Flicker(float duration, float intensityLoss, float flickerRate);
    void StopFlicker();
    void SetArmVisibility(bool isVisible);

    bool isFlickering() const { return IsRoutineRunning(flickerRoutine_); }
    float originalIntensity() const { return originalIntensity_; }

private:
    void CacheReferences();
    void FollowBeamWithSpill();
    ostrel::Routine FlickerRoutine(float duration, float intensityLoss, float flickerRate);

    ostrel::Ref<ostrel::Transform> playerCam;
    ostrel::Ref<ostrel::Transform> trans;
    ostrel::Ref<ostrel::Light> spotlight;
    ostrel::RoutineHandle flickerRoutine_;
    float originalIntensity_ = 1.0f;
    float spillIntensity_ = 0.0f;
    bool cached_ = false;
};

}  // namespace kelvane

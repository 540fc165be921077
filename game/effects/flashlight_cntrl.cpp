// game/effects/flashlight_cntrl.cpp — trailing, flicker and switching of the flashlight.
#include "game/effects/flashlight_cntrl.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {

using namespace ostrel;

ostrel::SceneInstance<FlashlightCntrl> FlashlightCntrl::Instance;

void FlashlightCntrl::Awake() { Instance.Claim(this); }

void FlashlightCntrl::OnDestroy() { Instance.Release(this); }

// Runs once, from Start or from the first switch or flicker call if that comes earlier. Reading
// the intensities again during a flicker would take a dimmed value as the full brightness.
void FlashlightCntrl::CacheReferences() {
    if (cached_) return;
    cached_ = true;
    trans = &transform();
    spotlight = GetComponent<Light>();
    if (spotlight) originalIntensity_ = spotlight->intensity;
    if (spill) spillIntensity_ = spill->intensity;
    if (Camera* cam = Camera::main()) playerCam = &cam->transform();
}

void FlashlightCntrl::Start() { CacheReferences(); }

void FlashlightCntrl::LateUpdate() {
    if (!playerCam) {
        // The main camera may not have existed when references were cached, so the lookup is
        // repeated until one is found.
        if (Camera* cam = Camera::main()) playerCam = &cam->transform();
        if (!playerCam) return;
    }
    Transform& cam = *playerCam;
    transform().SetPosition(cam.position());
    Quat camRot = cam.rotation();
    // The position follows at once; only the rotation lags. At speed 5 a frame of 1/60 s closes
    // about 8% of the gap, and the clamp stops a frame over 0.2 s from overshooting.
    Quat rot = Quat::Slerp(transform().rotation(), camRot, Mathf::Clamp01(smoothSpeed * Time::deltaTime()));
    float angle = Quat::Angle(rot, camRot);
    // Pulls the beam back to the limit: 90 degrees behind with a limit of 45 gives a factor of 0.5
    // from the camera's rotation, leaving 45.
    if (angle > maxAllowedAngle) rot = Quat::Slerp(camRot, rot, maxAllowedAngle / angle);
    transform().SetRotation(rot);
    FollowBeamWithSpill();
}

void FlashlightCntrl::FollowBeamWithSpill() {
    if (!spill) return;
    const bool lit = spotlight && spotlight->isActiveAndEnabled() && spotlight->intensity > 0.0f;
    if (spill->enabled != lit) spill->enabled = lit;
    // A beam at half its original intensity halves the spill too.
    if (lit && originalIntensity_ > 0.0f)
        spill->intensity = spillIntensity_ * spotlight->intensity / originalIntensity_;
}

void FlashlightCntrl::SetState(bool state) {
    CacheReferences();
    // A routine left running could switch the light back on after a blackout and undo this state.
    if (flickerRoutine_) {
        StopRoutine(flickerRoutine_);
        flickerRoutine_ = {};
    }
    if (spotlight) spotlight->enabled = state;
}

void FlashlightCntrl::Flicker(float duration, float intensityLoss, float flickerRate) {
    CacheReferences();
    // Restores full brightness and switches the light on, even when the rate check below then
    // starts nothing.
    StopFlicker();
    if (flickerRate <= 0) return;
    flickerRoutine_ = StartRoutine(FlickerRoutine(duration, intensityLoss, flickerRate));
}

void FlashlightCntrl::StopFlicker() {
    CacheReferences();
    if (flickerRoutine_) {
        StopRoutine(flickerRoutine_);
        flickerRoutine_ = {};
    }
    if (spotlight) {
        spotlight->intensity = originalIntensity_;
        spotlight->enabled = true;
    }
}

void FlashlightCntrl::SetArmVisibility(bool isVisible) {
    if (arm) arm->SetActive(isVisible);
}

Routine FlashlightCntrl::FlickerRoutine(float duration, float intensityLoss, float flickerRate) {
    // The safe mode (PhotosensitivityPolicy) makes the steps slower and shallower, keeps the
    // top of the range below full so the torch stays dimmed, and forbids the blackouts.
    const float loss = PhotosensitivityPolicy::FlickerLoss(intensityLoss);
    const float interval = PhotosensitivityPolicy::FlickerStep(1.0f / flickerRate);
    // In safe mode a loss of 0.5 gives steps between 0.5 and 0.8 of full.
    const float top = PhotosensitivityPolicy::enabled() ? 1.0f - loss * 0.4f : 1.0f;
    // Only whole intervals are counted, so each blackout lengthens the flicker by half an
    // interval.
    for (float elapsed = 0; elapsed < duration; elapsed += interval) {
        if (spotlight) spotlight->intensity = originalIntensity_ * Random::Range(1.0f - loss, top);
        if (PhotosensitivityPolicy::AllowBlackout() && Random::Value() < 0.05f) {
            // A short blackout on about one step in twenty.
            if (spotlight) spotlight->enabled = false;
            co_await Wait(interval * 0.5f);
            if (spotlight) spotlight->enabled = true;
        }
        co_await Wait(interval);
    }
    if (spotlight) spotlight->intensity = originalIntensity_;
    // Clears the handle so later calls do not try to stop a finished routine.
    flickerRoutine_ = {};
}

}  // namespace kelvane

// game/effects/cam_overlay.cpp
#include "game/effects/cam_overlay.h"

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {

using namespace ostrel;

// Drives a timed glitch on the camera's post-process effect and a blinking dot, each in its own
// routine. FindEffect() saves the effect's three values once, before a glitch here can change
// them; GlitchRoutine() overwrites them, and both its end and StopGlitch() write the saved ones
// back. A change made to those values elsewhere after that is lost at the next restore.
Ref<CamOverlay> CamOverlay::Instance;

void CamOverlay::Awake() {
    // The newest overlay wins: the one already live goes at once, with its object.
    if (CamOverlay* older = Instance.get(); older && older != this) DestroyImmediate(&older->gameObject());
    Instance = this;
}

void CamOverlay::FindEffect() {
    if (started_) return;
    // Set before the lookup and not reset, so there is a single try: if it finds no effect,
    // glitches still count and can sound but leave the picture alone.
    started_ = true;
    if (Camera* cam = Camera::main()) effect_ = cam->gameObject().GetComponentInChildren<CameraPostProcessEffect>();
    if (effect_) {
        originalSaturation_ = effect_->Saturation;
        originalNoiseAmount_ = effect_->NoiseAmount;
        originalDistortionAmount_ = effect_->DistortionAmount;
    }
}

void CamOverlay::Start() {
    FindEffect();
    if (redDotObj) redDotRoutine_ = StartRoutine(RedDotRoutine());
}

void CamOverlay::OnDestroy() {
    // A newer overlay may already hold Instance, and destroying this one must not clear that.
    if (Instance.get() == this) Instance = nullptr;
    // Puts the picture back, so an overlay that replaces this one in mid-glitch does not save
    // glitched values as its originals.
    StopGlitch();
    StopRoutine(redDotRoutine_);
    redDotRoutine_ = {};
}

void CamOverlay::ToggleRedDot() {
    redDotState_ = !redDotState_;
    if (redDotObj) redDotObj->SetActive(redDotState_);
}

Routine CamOverlay::RedDotRoutine() {
    for (;;) {
        co_await WaitRealtime(redDotDelay);
        ToggleRedDot();
    }
}

void CamOverlay::Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio) {
    FindEffect();  // a glitch asked for before the first frame still finds the camera
    StopGlitch();
    ++glitchCount;
    lastShakeAmplitude = shakeAmplitude;
    glitchRoutine_ = StartRoutine(GlitchRoutine(duration, shakeDelay, shakeAmplitude));
    if (playGlitchAudio) {
        AmbienceManager* ambience = AmbienceManager::Instance.get();
        if (ambience && ambience->sfxAudio && glitchAudio) ambience->sfxAudio->PlayOneShot(glitchAudio);
    }
}

void CamOverlay::StopGlitch() {
    if (glitchRoutine_) {
        StopRoutine(glitchRoutine_);
        glitchRoutine_ = {};
    }
    if (effect_) {
        effect_->Saturation = originalSaturation_;
        effect_->NoiseAmount = originalNoiseAmount_;
        effect_->DistortionAmount = originalDistortionAmount_;
    }
}

Routine CamOverlay::GlitchRoutine(float duration, float shakeDelay, float shakeAmplitude) {
    co_await NextFrame();
    if (effect_) {
        effect_->Saturation = 0.2f;
        effect_->NoiseAmount = PhotosensitivityPolicy::Noise(0.2f);
    }
    effectEndTime_ = Time::time() + duration;
    const float delay = PhotosensitivityPolicy::ShakeDelay(shakeDelay);
    // With duration 1 and a delay of 0.3 from the policy, tears come at about 0.3, 0.6, 0.9 and
    // 1.2 seconds; the check after the fourth ends the loop. No wait follows, so that last tear is
    // overwritten before it can show.
    while (Time::time() < effectEndTime_) {
        co_await Wait(delay);
        if (effect_) {
            const float tear = Random::Range(-shakeAmplitude, shakeAmplitude);
            effect_->DistortionAmount = PhotosensitivityPolicy::Distortion(tear);
        }
    }
    if (effect_) {
        effect_->Saturation = originalSaturation_;
        effect_->NoiseAmount = originalNoiseAmount_;
        effect_->DistortionAmount = originalDistortionAmount_;
    }
    glitchRoutine_ = {};
}

}  // namespace kelvane

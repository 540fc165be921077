// game/effects/cam_overlay.h — the found-footage camera overlay on the HUD: the blinking red REC
// dot and the picture glitches.
// Glitch(duration, shakeDelay, shakeAmplitude, sound) drains the colour from the picture and
// grains it (saturation and noise 0.2 from the next frame on), tears it sideways by a new
// random amount in [−amplitude, amplitude] every shakeDelay seconds of game time, and ends at
// the first tear check at or after `duration`; with `sound` the glitch clip plays once on the
// ambience manager's effects source. A new glitch replaces the running one; StopGlitch, the end
// of a glitch and the overlay's destruction always put the three values back where they were
// when the overlay first ran. The photosensitivity policy caps the tear, the grain and the
// tear rate. The REC dot toggles every redDotDelay seconds of real time, so it keeps
// blinking on the pause screen like a camera that is still recording.
// The newest overlay wins: creating one destroys the object of the overlay already live.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class CameraPostProcessEffect;

class CamOverlay : public ostrel::Component {
public:
    static ostrel::SceneInstance<CamOverlay> Instance;

    ostrel::AudioClipPtr glitchAudio;           // scene-set: the glitch sound
    ostrel::Ref<ostrel::GameObject> redDotObj;  // scene-set, may be absent
    float redDotDelay = 1.0f;                   // seconds between two toggles of the dot

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio);
    void StopGlitch();

    // Glitches asked for since the overlay was made, and the last one's shake amplitude.
    int glitchCount = 0;
    float lastShakeAmplitude = 0;

    bool isGlitching() const { return IsRoutineRunning(glitchRoutine_); }
    bool redDotState() const { return redDotState_; }
    CameraPostProcessEffect* effect() const { return effect_.get(); }

private:
    void FindEffect();
    void ToggleRedDot();
    ostrel::Routine GlitchRoutine(float duration, float shakeDelay, float shakeAmplitude);
    ostrel::Routine RedDotRoutine();

    ostrel::Ref<CameraPostProcessEffect> effect_;
    bool redDotState_ = true;
    float effectEndTime_ = 0;
    float originalSaturation_ = 0.75f;
    float originalNoiseAmount_ = 0.05f;
    float originalDistortionAmount_ = 0.0f;
    bool started_ = false;
    ostrel::RoutineHandle glitchRoutine_;
    ostrel::RoutineHandle redDotRoutine_;
};

}  // namespace kelvane

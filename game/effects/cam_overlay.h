// game/effects/cam_overlay.h — the found-footage camera overlay and its glitches.
// For now the glitch requests are recorded (the latest replaces the running one) so callers and
// tests see them; the picture effect comes with the overlay's shader pass.
#pragma once

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class CamOverlay : public ostrel::Component {
public:
    static ostrel::SceneInstance<CamOverlay> Instance;

    void Awake() override;
    void OnDestroy() override;
    void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio);
    void StopGlitch();

    bool isGlitching() const { return ostrel::Time::time() < glitchEnd_; }
    float lastShakeAmplitude = 0;
    int glitchCount = 0;

private:
    float glitchEnd_ = -1;
};

}  // namespace kelvane

// game/effects/cam_overlay.cpp
#include "game/effects/cam_overlay.h"

namespace kelvane {

ostrel::SceneInstance<CamOverlay> CamOverlay::Instance;

void CamOverlay::Awake() { Instance.Claim(this); }
void CamOverlay::OnDestroy() {
    Instance.Release(this);
}
void CamOverlay::Glitch(float duration, float /*shakeDelay*/, float shakeAmplitude, bool /*playGlitchAudio*/) {
    glitchEnd_ = ostrel::Time::time() + duration;
    lastShakeAmplitude = shakeAmplitude;
    ++glitchCount;
}
void CamOverlay::StopGlitch() { glitchEnd_ = -1; }

}  // namespace kelvane

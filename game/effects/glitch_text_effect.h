// game/effects/glitch_text_effect.h — makes a text shake: at random moments (every
// glitchIntervalMin..glitchIntervalMax seconds of game time) every visible character jumps by
// its own random offset of up to glitchMagnitude on x and y (the text's local units: canvas
// units for UI text, world units for a TextMesh) for glitchDuration seconds, then the text
// returns exactly to its undisturbed shape. Works on the ostrel::Text or ostrel::TextMesh on
// the same object; the shape is re-read at every glitch, so changed texts are followed.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace ostrel {
class Text;
class TextMesh;
}  // namespace ostrel

namespace kelvane {

class GlitchTextEffect : public ostrel::Component {
public:
    float glitchIntervalMin = 0.1f;
    float glitchIntervalMax = 1.0f;
    float glitchMagnitude = 2.0f;
    float glitchDuration = 0.05f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    float glitchInterval() const { return glitchInterval_; }

private:
    // Per sub-mesh vertex positions of the text as it is now / pushes edited ones back.
    void CacheVertices();
    std::vector<ostrel::Vec3>* SubMeshVertices(int subMesh);
    int SubMeshCount() const;
    void PushVertices();
    // Moves every visible character by its own offset / puts the text back as it was read.
    void Displace();
    void Restore();

    ostrel::Ref<ostrel::Text> uiText_;
    ostrel::Ref<ostrel::TextMesh> worldText_;
    std::vector<std::vector<ostrel::Vec3>> cachedMeshInfo_;
    std::vector<std::vector<ostrel::Vec3>> uiPositions_;       // UI text: a position view of its quads
    std::vector<std::vector<ostrel::Vec3>*> subMeshVertices_;  // reused by every glitch
    float glitchInterval_ = 0;
    float timer_ = 0;
    bool displaced_ = false;
    double restoreAt_ = 0;  // game time at which a running glitch ends
};

}  // namespace kelvane

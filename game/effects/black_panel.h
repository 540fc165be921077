// game/effects/black_panel.h — the full-screen black fade, in real time (it runs while paused).
// FadeIn(speed, callback) goes from clear to black in 1 / speed seconds, FadeOut from black to
// clear; each starts at its own first opacity at once and calls its callback once when done.
// A new fade replaces a running one, callback and all; a callback that starts a new fade shows
// that fade's first opacity in the same frame. Only the opacity changes: the colour stays black.
// The photosensitivity policy slows fades that would flash the screen.
#pragma once

#include <functional>

#include "engine/core/core.h"

namespace ostrel {
class Image;
}

namespace kelvane {

class BlackPanel : public ostrel::Component {
public:
    static ostrel::Ref<BlackPanel> Instance;
    ostrel::Ref<ostrel::Image> image;  // the full-screen image (looked up on the object if unset)

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void FadeIn(float fadeSpeed, std::function<void()> callback = nullptr);
    void FadeOut(float fadeSpeed, std::function<void()> callback = nullptr);
    void SetAlpha(float alpha);

    float alpha() const { return alpha_; }
    bool isFading() const { return progress_ < 1.0f; }

private:
    void StartFade(float from, float to, float fadeSpeed, std::function<void()> callback);
    void Apply(float alpha);

    float fadeSpeed_ = 1.0f;
    float startAlpha_ = 0, targetAlpha_ = 0;
    float progress_ = 1.0f;  // 1 = idle
    std::function<void()> callback_;
    float alpha_ = 1.0f;
};

}  // namespace kelvane

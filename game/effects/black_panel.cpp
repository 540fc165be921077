// game/effects/black_panel.cpp
#include "game/effects/black_panel.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {

using namespace ostrel;

// Runs one linear fade at a time: StartFade() stores the end points and resets progress_, Update()
// moves it to 1, and Apply() writes the opacity to the image. Without an image the timing and the
// callback still run, but nothing is drawn and alpha_ keeps its value.
ostrel::SceneInstance<BlackPanel> BlackPanel::Instance;

void BlackPanel::Awake() {
    Instance.Claim(this);
    if (!image) image = GetComponent<Image>();
    if (image) alpha_ = image->color.a;
}

void BlackPanel::OnDestroy() { Instance.Release(this); }

void BlackPanel::Apply(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    if (!image) return;
    image->color = Color(0, 0, 0, alpha_);
    image->raycastTarget = alpha_ > 0.0f;  // a clear panel never swallows clicks
}

// While a fade is running, the next Update() overwrites the value set here.
void BlackPanel::SetAlpha(float alpha) {
    if (image) Apply(alpha);
}

void BlackPanel::StartFade(float from, float to, float fadeSpeed, std::function<void()> callback) {
    fadeSpeed_ = PhotosensitivityPolicy::FadeSpeed(fadeSpeed);
    startAlpha_ = from;
    targetAlpha_ = to;
    progress_ = 0.0f;
    if (image) Apply(from);
    callback_ = std::move(callback);
}

void BlackPanel::FadeIn(float fadeSpeed, std::function<void()> callback) {
    StartFade(0.0f, 1.0f, fadeSpeed, std::move(callback));
}

void BlackPanel::FadeOut(float fadeSpeed, std::function<void()> callback) {
    StartFade(1.0f, 0.0f, fadeSpeed, std::move(callback));
}

void BlackPanel::Update() {
    if (progress_ >= 1.0f) return;
    progress_ += fadeSpeed_ * Time::unscaledDeltaTime();
    if (progress_ >= 1.0f) {
        progress_ = 1.0f;
        // The callback may start the next fade; the opacity below is then that fade's first.
        if (callback_) {
            // Called through a copy: a callback that starts a fade assigns callback_, which would
            // destroy the function while it is still running.
            auto call = callback_;
            call();
        }
    }
    // Fading from 1 to 0 with progress_ at 0.25 gives 1 + (0 − 1) × 0.25 = 0.75.
    if (image) Apply(startAlpha_ + (targetAlpha_ - startAlpha_) * progress_);
}

}  // namespace kelvane

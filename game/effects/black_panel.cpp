// game/effects/black_panel.cpp
#include "game/effects/black_panel.h"

#include "engine/ui/image.h"

namespace kelvane {

using namespace ostrel;

ostrel::SceneInstance<BlackPanel> BlackPanel::Instance;

void BlackPanel::Awake() {
    Instance.Claim(this);
    if (!image) image = GetComponent<Image>();
    if (image) alpha_ = image->color.a;
}
void BlackPanel::OnDestroy() {
    Instance.Release(this);
}
void BlackPanel::Apply() {
    if (!image) return;
    Color c = image->color;
    c.a = alpha_;
    image->color = c;
    image->raycastTarget = alpha_ > 0.0f;  // a clear panel never swallows clicks
}
void BlackPanel::FadeIn(float fadeSpeed, std::function<void()> callback) {
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(FadeRoutine(1.0f, fadeSpeed, std::move(callback)));
}
void BlackPanel::FadeOut(float fadeSpeed, std::function<void()> callback) {
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(FadeRoutine(0.0f, fadeSpeed, std::move(callback)));
}
Routine BlackPanel::FadeRoutine(float target, float speed, std::function<void()> callback) {
    while (alpha_ != target) {
        alpha_ = Mathf::MoveTowards(alpha_, target, std::max(speed, 0.0001f) * Time::unscaledDeltaTime());
        Apply();
        if (alpha_ == target) break;
        co_await NextFrame();
    }
    Apply();
    fade_ = {};
    if (callback) callback();
}

}  // namespace kelvane

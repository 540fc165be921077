// game/effects/black_panel.h — the full-screen black fade, in real time (it runs while paused).
// FadeIn darkens to black at `fadeSpeed` opacity per second, FadeOut clears it; each runs its
// callback once when done. A new fade replaces a running one (whose callback is dropped).
#pragma once

#include <functional>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class Image;
}

namespace kelvane {

class BlackPanel : public ostrel::Component {
public:
    static ostrel::SceneInstance<BlackPanel> Instance;
    ostrel::Ref<ostrel::Image> image;  // the full-screen black image (its alpha is the fade)

    void Awake() override;
    void OnDestroy() override;
    void FadeIn(float fadeSpeed, std::function<void()> callback = nullptr);
    void FadeOut(float fadeSpeed, std::function<void()> callback = nullptr);
    float alpha() const { return alpha_; }

private:
    ostrel::Routine FadeRoutine(float target, float speed, std::function<void()> callback);
    void Apply();
    float alpha_ = 1.0f;
    ostrel::RoutineHandle fade_;
};

}  // namespace kelvane

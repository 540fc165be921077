// game/ui/frame_overlay.cpp — the F3 overlay.
#include "game/ui/frame_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_theme.h"

namespace kelvane {

using namespace ostrel;

FrameOverlay& FrameOverlay::Create() {
    GameObject& canvas = UIFactory::CreateCanvas("FrameOverlay", ui::kOverlaySortOrder);
    DontDestroyOnLoad(&canvas);
    auto& overlay = canvas.AddComponent<FrameOverlay>();
    GameObject& box = UIFactory::CreateUIObject("Line", &canvas.transform());
    RectTransform& rt = RectTransform::Of(box);
    // Anchors and pivot share the top right corner, so the box grows left and down from a point 24
    // units in and 18 below it.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.anchoredPosition = {-24, -18};
    rt.sizeDelta = {900, 40};
    Image& back = UIFactory::CreateImage(&box.transform(), "Backing", {0, 0, 0, 0.6f});
    back.raycastTarget = false;
    Text& t = UIFactory::CreateText(&box.transform(), "Text", "", ui::kSmallSize, TextAnchor::MiddleRight);
    RectTransform::Of(t.gameObject()).Stretch(8);
    t.wordWrap = false;
    t.raycastTarget = false;
    overlay.label = &t;
    // Comes after label is set, because SetShown reaches the box through it.
    overlay.SetShown(false);
    return overlay;
}

void FrameOverlay::SetShown(bool shown) {
    shown_ = shown;
    // Hides the "Line" box, the label's parent, and not the canvas that carries this component, so
    // Update keeps running and can still see F3.
    if (label) label->transform().parent()->gameObject().SetActive(shown);
    sinceRefresh_ = 1.0f;  // refresh at once when shown
}

void FrameOverlay::AddFrame(float seconds) {
    // A ring of the last kWindow frame times: once full, the newest overwrites the oldest and
    // count_ stays at kWindow.
    frames_[size_t(next_)] = seconds;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
}

std::string FrameOverlay::Describe() const {
    if (count_ == 0) return "";
    // Sorts a copy, since frames_ has to stay in ring order for AddFrame; only the first count_
    // entries take part.
    std::array<float, kWindow> sorted = frames_;
    std::sort(sorted.begin(), sorted.begin() + count_);
    double total = 0;
    for (int i = 0; i < count_; ++i) total += sorted[size_t(i)];
    const double mean = total / count_;
    // Rounds the rank up, then makes it a zero-based index. For 100 frames 99.999 truncates to 99,
    // giving index 98; for 10 frames 10.899 gives index 9, the worst frame.
    const int p99 = std::clamp(int(0.99 * count_ + 0.999) - 1, 0, count_ - 1);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.0f FPS   %.2f ms   p99 %.2f ms   worst %.2f ms", mean > 0 ? 1.0 / mean : 0.0,
                  mean * 1000.0, sorted[size_t(p99)] * 1000.0, sorted[size_t(count_ - 1)] * 1000.0);
    return buf;
}

void FrameOverlay::Update() {
    if (Input::GetKeyDown(Key::F3)) SetShown(!shown_);
    // Frames are recorded while hidden too, so the figures cover recent frames as soon as the
    // overlay opens. The text itself is rebuilt at most every half second.
    AddFrame(Time::unscaledDeltaTime());
    if (!shown_ || !label) return;
    sinceRefresh_ += Time::unscaledDeltaTime();
    if (sinceRefresh_ < 0.5f) return;
    sinceRefresh_ = 0;
    label->text = Describe();
}

}  // namespace kelvane

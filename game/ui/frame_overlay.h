// game/ui/frame_overlay.h — the frame-time overlay: F3 shows or hides it, in every scene.
// A small line at the top right: frames per second, the mean, 99th-percentile and worst frame
// time of the last 240 frames (real time, so it reads the same while paused), refreshed twice
// a second. It keeps its own fixed ring of frame times: nothing is allocated while hidden.
#pragma once

#include <array>

#include "engine/core/core.h"

namespace ostrel {
class Text;
}

namespace kelvane {

class FrameOverlay : public ostrel::Component {
public:
    static constexpr int kWindow = 240;
    // Creates the overlay's canvas (kept across scene loads), hidden.
    static FrameOverlay& Create();

    ostrel::Ref<ostrel::Text> label;

    void Update() override;
    void SetShown(bool shown);
    bool shown() const { return shown_; }
    // Adds one frame time (seconds) to the ring; Update does it every frame.
    void AddFrame(float seconds);
    // The line the overlay shows for the frames in the ring.
    std::string Describe() const;

private:
    std::array<float, kWindow> frames_{};
    int count_ = 0, next_ = 0;
    float sinceRefresh_ = 0;
    bool shown_ = false;
};

}  // namespace kelvane

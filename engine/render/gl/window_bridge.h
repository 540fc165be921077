// engine/render/gl/window_bridge.h — engine-internal: what the renderer needs of the window.
// The frame is drawn into FrameTarget().fbo (the back buffer, or an off-screen copy of it while
// an exit screenshot is pending), then FinishWindowFrame serves screenshot requests and swaps.
#pragma once

#include <cstdint>

namespace ostrel::detail {

struct FrameTarget {
    uint32_t fbo = 0;
    int width = 0, height = 0;
};

// False when no window is open.
bool BeginWindowFrame(FrameTarget& out);
// Serves the frame's captures and presents it: at once, or with `late` at the first thing that
// needs the back buffer again (the next frame's first draw to the screen, the next paced wait,
// a long load, closing the window), so the next frame's update and its first passes are
// issued while the driver still draws this one's last passes.
void FinishWindowFrame(bool late = false);
// Swaps out the frame FinishWindowFrame left to present late; nothing when none waits.
void PresentPendingFrame();
// Whether a finished frame still waits for its late swap, and how many swaps this process
// has made (tests: each frame is swapped once, before anything draws over it).
bool FramePendingPresent();
int64_t SwappedFrames();
// True while a frame capture (CaptureNextFrame, a screenshot) waits for the next presented frame.
bool WindowCapturePending();
// Holds frames to 1 / targetFrameRate apart (FramePacer; no-op for unlimited).
void PaceWindowFrame();
// The framebuffer that RenderTexture::ScreenTarget stands for in the current frame.
uint32_t CurrentScreenFbo();

}  // namespace ostrel::detail

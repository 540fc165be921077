// engine/render/gl/window_bridge.h — engine-internal: what the renderer needs of the window.
// The frame is drawn into FrameTarget().fbo (the back buffer, or an off-screen copy of it while
// an exit screenshot is pending), then FinishFrame serves screenshot requests and swaps.
#pragma once

#include <cstdint>

namespace ostrel::detail {

struct FrameTarget {
    uint32_t fbo = 0;
    int width = 0, height = 0;
};

// False when no window is open.
bool BeginWindowFrame(FrameTarget& out);
void FinishWindowFrame();
// True while a frame capture (CaptureNextFrame, a screenshot) waits for the next presented frame.
bool WindowCapturePending();
// Holds frames to 1 / targetFrameRate apart (FramePacer; no-op for unlimited).
void PaceWindowFrame();
// The framebuffer that RenderTexture::ScreenTarget stands for in the current frame.
uint32_t CurrentScreenFbo();

}  // namespace ostrel::detail

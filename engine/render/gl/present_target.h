// engine/render/gl/present_target.h — engine-internal: the window's GL side outside the device.
// The off-screen copy of the back buffer that frames render into while an exit screenshot is
// pending (a swapped back buffer cannot be read back), reading a framebuffer's pixels, and the
// copy of that target to the back buffer before the swap, and the context's version. Used by
// window.cpp only.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::gl {

class PresentTarget {
public:
    // Creates or resizes the colour + depth framebuffer (nothing when the size is unchanged).
    void Ensure(int width, int height);
    void Destroy();
    uint32_t fbo() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// The RGBA8 pixels of framebuffer `fbo` (0: the back buffer), GL row order (bottom row first).
void ReadFramebuffer(uint32_t fbo, int width, int height, std::vector<uint8_t>& rgba);
// Copies `src`'s colour to the back buffer and leaves the default framebuffer bound.
void BlitToBackBuffer(uint32_t src, int width, int height);
// The context's GL_VERSION string ("" when the driver gives none).
const char* VersionString();
// The context's GL version as major × 10 + minor (33 for 3.3).
int ContextVersion();

}  // namespace ostrel::gl

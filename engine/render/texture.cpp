/*
 * Keeps pixels as RGBA bytes in one row-major array and converts to and from float colours; Resize
 * raises the version itself, while SetPixel leaves that to MarkDirty().
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

void Texture2D::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Old contents are not kept: every byte becomes 255, opaque white.
    pixels_.assign(size_t(width_) * size_t(height_) * 4, 255);
    ++version_;
}

namespace {
uint8_t ToByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Rounds to nearest: 0.5 gives 127.5, stored as 128.
    return uint8_t(std::lround(v * 255.0f));
}
}  // namespace

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::Clear();
    // Reads outside the image return the nearest edge pixel, whereas SetPixel ignores such writes.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace ostrel

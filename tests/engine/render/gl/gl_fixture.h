// tests/engine/render/gl/gl_fixture.h — an off-screen window per test binary and pixel helpers.
// The window opens once (SDL_VIDEODRIVER=offscreen gives a GL context without a display) and is
// attached to each test's fresh harness engine; it closes when the binary ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"

namespace render_test {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ostrel::WindowDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.hidden = true;
        d.vsync = false;
        d.title = "render test";
        std::string error;
        ASSERT_TRUE(ostrel::OpenWindow(d, &error)) << error;
    }
    // Steps one frame and returns what it drew (after effects and overlays).
    ostrel::FrameImage Render() {
        ostrel::FrameImage img;
        ostrel::CaptureNextFrame(&img);
        h.Step();
        return img;
    }
    ostrel::testing::Harness h;
};

struct Rgb {
    float r = 0, g = 0, b = 0;
    float lum() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// Pixel (x, y) with y counted from the top, components 0..1.
inline Rgb At(const ostrel::FrameImage& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Mean over a square of half-size `r` around (x, y).
inline Rgb Mean(const ostrel::FrameImage& img, int cx, int cy, int r) {
    Rgb s;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const Rgb p = At(img, x, y);
            s.r += p.r;
            s.g += p.g;
            s.b += p.b;
            ++n;
        }
    return {s.r / float(n), s.g / float(n), s.b / float(n)};
}

struct Pixel {
    int x, y;
};
// Where a world point lands in the image (y from the top).
inline Pixel ToPixel(const ostrel::Camera& cam, ostrel::Vec3 world, const ostrel::FrameImage& img) {
    const ostrel::Vec3 v = cam.WorldToViewportPoint(world);
    return {int(std::lround(v.x * float(img.width))), int(std::lround((1.0f - v.y) * float(img.height)))};
}

// Pixels that differ by more than `threshold` (0..255 per channel) inside a rectangle.
inline int CountDifferent(const ostrel::FrameImage& a, const ostrel::FrameImage& b, int x0, int y0, int x1, int y1,
                          int threshold = 0) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgba[i + size_t(c)]) - int(b.rgba[i + size_t(c)])) > threshold) {
                    ++n;
                    break;
                }
        }
    return n;
}

}  // namespace render_test

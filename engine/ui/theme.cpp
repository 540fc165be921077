/*
 * Draws the interface's box, knob, tick and arrow textures in code and hands out one shared theme
 * that holds them. The shapes are computed per pixel from the distance to their outline, and that
 * distance is turned into alpha over about one pixel to smooth the edge. Build takes the colours
 * from a fresh Theme and bakes them into the textures, so the colours must be final before the
 * drawing starts.
 */
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

TexturePtr NewTexture(const char* name, int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->name = name;
    // Clamping keeps bilinear filtering from mixing in the opposite edge at the borders.
    t->wrap = TextureWrap::Clamp;
    t->filter = TextureFilter::Bilinear;
    t->mipmaps = false;
    return t;
}

// A box with a 2-pixel border and slightly rounded corners (radius 3), anti-aliased.
TexturePtr FramedBox(const char* name, Color fill, Color border) {
    const int n = 24;
    auto t = NewTexture(name, n, n);
    const float half = n * 0.5f, radius = 3.0f, borderWidth = 2.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Signed distance to the rounded rectangle's edge (negative inside).
            const float px = std::fabs(x + 0.5f - half) - (half - radius);
            const float py = std::fabs(y + 0.5f - half) - (half - radius);
            const float outside = std::sqrt(std::max(px, 0.0f) * std::max(px, 0.0f) +
                                            std::max(py, 0.0f) * std::max(py, 0.0f));
            // Halfway up the left side, pixel 0 has d = -0.5 and pixel 1 has -1.5, both full
            // border, while pixel 2 has -2.5 and is pure fill. The corner pixel has d of about
            // 0.54 and is transparent.
            const float d = outside + std::min(std::max(px, py), 0.0f) - radius;
            const float cover = Mathf::Clamp01(0.5f - d);
            const float inBorder = Mathf::Clamp01(d + borderWidth + 0.5f);
            Color c = Color::Lerp(fill, border, inBorder);
            c.a *= cover;
            t->SetPixel(x, y, c);
        }
    return t;
}

TexturePtr Disc(const char* name, Color fill, Color rim) {
    const int n = 64;
    auto t = NewTexture(name, n, n);
    // One pixel of margin leaves room for the smoothed edge.
    const float r = n * 0.5f - 1.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot(x + 0.5f - n * 0.5f, y + 0.5f - n * 0.5f) - r;
            // The rim fades in between 4.5 and 3.5 pixels inside the edge and is solid from there
            // outwards.
            Color c = Color::Lerp(fill, rim, Mathf::Clamp01(d + 4.5f));
            c.a *= Mathf::Clamp01(0.5f - d);
            t->SetPixel(x, y, c);
        }
    return t;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping t makes points past an end measure to that end, which rounds the stroke tips. The
    // small minimum avoids dividing by zero when both ends coincide.
    const float t = Mathf::Clamp01(Vec2::Dot(p - a, ab) / std::max(1e-6f, Vec2::Dot(ab, ab)));
    return Vec2::Distance(p, a + ab * t);
}

TexturePtr Tick(const char* name, Color color) {
    const int n = 64;
    auto t = NewTexture(name, n, n);
    const Vec2 a{12, 33}, b{26, 18}, c{52, 47};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            // The nearer of the two strokes counts, so they merge at b; subtracting 5 makes each
            // 10 pixels thick.
            const float d = std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - 5.0f;
            Color col = color;
            col.a = Mathf::Clamp01(0.5f - d);
            t->SetPixel(x, y, col);
        }
    return t;
}

TexturePtr DownArrow(const char* name, Color color) {
    const int n = 32;
    auto t = NewTexture(name, n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Triangle with its tip at the bottom: |x - centre| <= (y - bottom) * 0.8.
            const float fx = std::fabs(x + 0.5f - n * 0.5f), fy = y + 0.5f - 9.0f;
            // The smaller of the distances to the slanted sides and to the flat top at 23 decides.
            // At fy = 9.5 the half width is 7.6.
            const float inside = std::min(fy * 0.8f - fx, 23.0f - (y + 0.5f));
            Color col = color;
            col.a = fy < 0 ? 0.0f : Mathf::Clamp01(inside + 0.5f);
            t->SetPixel(x, y, col);
        }
    return t;
}

Theme Build() {
    Theme t;
    t.panelTexture = FramedBox("ui_panel", t.panelColor, t.panelBorderColor);
    t.controlTexture = FramedBox("ui_control", t.controlColor, t.controlBorderColor);
    t.popupTexture = FramedBox("ui_popup", t.popupColor, t.controlBorderColor);
    t.knobTexture = Disc("ui_knob", t.knobColor, Color{0.30f, 0.29f, 0.28f, 1.0f});
    t.checkTexture = Tick("ui_check", t.accentBrightColor);
    t.arrowTexture = DownArrow("ui_arrow", t.textColor);
    return t;
}

}  // namespace

const Theme& Theme::current() {
    // Built on the first call and shared from then on; C++ guarantees a single initialization even
    // when threads race to it.
    static const Theme theme = Build();
    return theme;
}

}  // namespace ostrel

/*
 * Turns an image's settings into quads or a triangle fan for the painter. Paint chooses by type:
 * one quad for Simple, up to nine patches for Sliced, a cut quad or a fan for Filled. The filled
 * shapes take their texture coordinates from the full rect, so a partly filled image shows part of
 * the texture instead of squeezing all of it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_painter.h"

namespace ostrel {

namespace {
// Maps a point of r to its texture coordinate. An axis without extent gives the minimum instead of
// dividing by zero.
Vec2 LerpUv(Vec2 uvMin, Vec2 uvMax, const Rect& r, Vec2 p) {
    const float tx = r.width > 0 ? (p.x - r.x) / r.width : 0;
    const float ty = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMin.y + (uvMax.y - uvMin.y) * ty};
}
}  // namespace

float Image::preferredWidth() {
    if (!texture || type != ImageType::Simple) return -1;
    // borderScale counts for Simple images here too: a texture 64 pixels wide, used from u 0 to
    // 0.5 with borderScale 3, asks for 96 units.
    return float(texture->width()) * (uvMax.x - uvMin.x) * borderScale;
}
float Image::preferredHeight() {
    if (!texture || type != ImageType::Simple) return -1;
    return float(texture->height()) * (uvMax.y - uvMin.y) * borderScale;
}

Rect Image::FilledRect(const Rect& r) const {
    if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return r;
    const float f = Mathf::Clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
        // With r from 10 to 110 and fillAmount 0.25, origin 1 gives 85 to 110 and any other origin
        // 10 to 35.
        const float w = r.width * f;
        return fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    }
    const float h = r.height * f;
    return fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
}

void Image::Paint(UIPainter& painter, const RectGeometry& geom, Color c) {
    Rect r = geom.world();
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    const Texture2D* tex = texture.get();
    switch (type) {
    case ImageType::Simple: {
        if (preserveAspect && texture && texture->height() > 0) {
            const float ta = float(texture->width()) * (uvMax.x - uvMin.x) /
                             (float(texture->height()) * (uvMax.y - uvMin.y));
            const float ra = r.width / r.height;
            // A rect wider than the texture keeps its height, a narrower one its width. A square
            // texture in a 200 x 100 rect is drawn 100 x 100, with 50 left free on both sides.
            if (ra > ta) {
                const float w = r.height * ta;
                r = Rect(r.center().x - w * 0.5f, r.y, w, r.height);
            } else {
                const float h = r.width / ta;
                r = Rect(r.x, r.center().y - h * 0.5f, r.width, h);
            }
        }
        painter.AddRect(tex, false, r, uvMin, uvMax, c);
        break;
    }
    case ImageType::Sliced: PaintSliced(painter, r, geom.scale, c); break;
    case ImageType::Filled: {
        if (fillAmount <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            PaintRadial(painter, r, c);
        } else {
            const Rect fr = FilledRect(r);
            painter.AddRect(tex, false, fr, LerpUv(uvMin, uvMax, r, fr.min()), LerpUv(uvMin, uvMax, r, fr.max()), c);
        }
        break;
    }
    }
}

void Image::PaintSliced(UIPainter& painter, const Rect& r, const Vec2& scale, Color c) {
    const Texture2D* tex = texture.get();
    const float tw = tex ? float(std::max(1, tex->width())) : 1.0f;
    const float th = tex ? float(std::max(1, tex->height())) : 1.0f;
    // Border sizes on screen; shrunk together when the rect is smaller than both borders.
    float l = border.x * borderScale * scale.x, b = border.y * borderScale * scale.y;
    float rr = border.z * borderScale * scale.x, t = border.w * borderScale * scale.y;
    // Borders of 60 + 60 in a rect 90 wide give k = 0.75, so both become 45 and meet without
    // overlapping. The texture cuts below still use the full border.
    if (l + rr > r.width && l + rr > 0) {
        const float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    const float du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
    const float us[4] = {uvMin.x, uvMin.x + border.x / tw * du, uvMax.x - border.z / tw * du, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + border.y / th * dv, uvMax.y - border.w / th * dv, uvMax.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            const Rect cell = Rect::MinMax(xs[x], ys[y], xs[x + 1], ys[y + 1]);
            painter.AddRect(tex, false, cell, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::PaintRadial(UIPainter& painter, const Rect& r, Color c) {
    const float sweep = Mathf::Clamp01(fillAmount) * 2.0f * Mathf::PI;
    const float startAngles[4] = {-Mathf::PI * 0.5f, 0.0f, Mathf::PI * 0.5f, Mathf::PI};
    // The clamp keeps the index inside the table for any fillOrigin.
    const float a0 = startAngles[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const Vec2 ctr = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Follows a ray from the centre to the nearer of the vertical and horizontal edges, which
    // gives a point on the rect's outline. A ray almost parallel to an edge gets a huge distance
    // for it, so the other edge decides.
    auto boundary = [&](float a) {
        const float dx = std::cos(a), dy = std::sin(a);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vec2{ctr.x + dx * t, ctr.y + dy * t};
    };
    std::vector<float> steps{0.0f};
    // The fan joins outline points with straight lines, so a corner inside the sweep needs a point
    // of its own or it would be cut off.
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    for (float ca : corners) {
        // The corner's distance from the start in fill direction, brought into 0 to 2 pi. In a
        // square filled clockwise from the bottom (-90 degrees), the bottom left corner at -135
        // lies 45 degrees along.
        float s = std::fmod(dir * (ca - a0), 2.0f * Mathf::PI);
        if (s < 0) s += 2.0f * Mathf::PI;
        if (s > 1e-5f && s < sweep - 1e-5f) steps.push_back(s);
    }
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    const Texture2D* tex = texture.get();
    const uint32_t base = painter.Begin(tex, false);
    painter.Vertex(ctr, LerpUv(uvMin, uvMax, r, ctr), c);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Vec2 p = boundary(a0 + dir * steps[i]);
        painter.Vertex(p, LerpUv(uvMin, uvMax, r, p), c);
    }
    // The centre is vertex `base` and the outline points follow it. Half a square filled from the
    // bottom has points at 0, 45, 135 and 180 degrees, which makes three triangles.
    for (uint32_t i = 1; i + 1 <= uint32_t(steps.size()); ++i) painter.Triangle(base, base + i, base + i + 1);
}

}  // namespace ostrel

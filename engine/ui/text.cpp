/*
 * Lays out a string into glyph quads, keeps the result, and paints it in screen space. Paint and
 * textInfo compare the current fields, rect and atlas with key_ and call Rebuild only when
 * something differs. Preferred sizes come from a separate one-entry cache, measured_, and leave
 * the glyph layout alone. Paint also records the drawing scale, which decides the atlas that later
 * measurements and layouts use.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/render/text/font_atlas.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_painter.h"

namespace ostrel {

Text::Text() { raycastTarget = false; }

// Asks for the size in pixels: 28 units drawn at scale 2 request 56. A scale change that yields
// another atlas makes both caches stale.
const FontAtlas& Text::font() const { return UIFontFor(bold, fontSize * drawScale_); }

TextLayoutSettings Text::Settings(const Rect& local) const {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    // Glyphs are laid out in white and tinted in Paint, so a colour change needs no new layout.
    s.color = Color::White();
    const float ax = AnchorX(alignment), ay = AnchorY(alignment);
    s.alignH = ax < 0.25f ? TextAlignH::Left : (ax > 0.75f ? TextAlignH::Right : TextAlignH::Center);
    s.alignV = ay > 0.75f ? TextAlignV::Top : (ay < 0.25f ? TextAlignV::Bottom : TextAlignV::Middle);
    s.rect = {local.x, local.y, local.width, local.height};
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.characterSpacing = characterSpacing;
    s.overflow = overflow;
    return s;
}

float Text::FittedFontSize(const Rect& local, const FontAtlas& f) const {
    if (!bestFit || local.width <= 0 || text.empty()) return fontSize;
    TextLayoutSettings s = Settings(local);
    // Text already smaller than minFontSize is not enlarged: size 10 with a minimum of 14 stays at
    // 10.
    const float floor = std::min(minFontSize, fontSize);
    if (!wordWrap) {
        const float w = MeasureText(f, text, s, 0.0f).x;
        // Unwrapped width is taken to grow in proportion to the size: 28 measuring 200 units in a
        // 140-unit rect becomes 28 * 140 / 200 = 19.6.
        return w > local.width ? std::max(floor, fontSize * local.width / w) : fontSize;
    }
    if (local.height <= 0 || MeasureText(f, text, s, local.width).y <= local.height) return fontSize;
    float lo = floor, hi = fontSize;  // wrapped: the largest size whose height fits
    // Wrapping makes height jump with size, so the size is found by halving. Eight steps narrow
    // 14..28 to about 0.05. lo moves only to sizes that fit, and if none does the floor is
    // returned.
    for (int i = 0; i < 8; ++i) {
        s.fontSize = (lo + hi) * 0.5f;
        if (MeasureText(f, text, s, local.width).y <= local.height) lo = s.fontSize;
        else hi = s.fontSize;
    }
    return lo;
}

bool Text::LayoutStale(const Rect& local, const FontAtlas& f) const {
    // A new field that affects the layout has to be added to Key, to this test and to Rebuild, or
    // changing it will not show. The text comes last, so it is compared only when the rest
    // matches.
    return !built_ || key_.bestFit != bestFit || key_.minFontSize != minFontSize || key_.font != &f ||
           key_.fontSize != fontSize || key_.rect != local || key_.alignment != alignment ||
           key_.wordWrap != wordWrap || key_.bold != bold || key_.overflow != overflow ||
           key_.lineSpacing != lineSpacing || key_.characterSpacing != characterSpacing || key_.text != text;
}

void Text::Rebuild(const Rect& local, const FontAtlas& f) {
    TextLayoutSettings s = Settings(local);
    s.fontSize = FittedFontSize(local, f);
    LayoutText(f, text, s, layout_);
    key_.bestFit = bestFit;
    key_.minFontSize = minFontSize;
    key_.text = text;
    // Stores the requested size, not the fitted one; otherwise shrunken text would look stale on
    // each check.
    key_.fontSize = fontSize;
    key_.rect = local;
    key_.alignment = alignment;
    key_.wordWrap = wordWrap;
    key_.bold = bold;
    key_.overflow = overflow;
    key_.lineSpacing = lineSpacing;
    key_.characterSpacing = characterSpacing;
    key_.font = &f;
    built_ = true;
    vertexEdits_ = 0;
}

void Text::ForceMeshUpdate() { Rebuild(rectTransform().rect(), font()); }

TextLayout& Text::textInfo() {
    const Rect local = rectTransform().rect();
    const FontAtlas& f = font();
    if (LayoutStale(local, f)) Rebuild(local, f);
    return layout_;
}

Vec2 Text::Measure(const Rect& local, float wrapWidth) {
    const FontAtlas& f = font();
    // The rect is not part of this key because only the wrap width is taken from it. The size is
    // the requested one, so bestFit does not reduce the preferred size.
    MeasureKey& m = measured_;
    if (m.font != &f || m.fontSize != fontSize || m.wrapWidth != wrapWidth || m.lineSpacing != lineSpacing ||
        m.characterSpacing != characterSpacing || m.text != text) {
        m.result = MeasureText(f, text, Settings(local), wrapWidth);
        m.text = text;
        m.font = &f;
        m.fontSize = fontSize;
        m.wrapWidth = wrapWidth;
        m.lineSpacing = lineSpacing;
        m.characterSpacing = characterSpacing;
    }
    return m.result;
}

float Text::preferredWidth() {
    // The unwrapped width does not depend on the rect: measured with no wrap width.
    return Measure(rectTransform().rect(), 0.0f).x;
}

float Text::preferredHeight() {
    const Rect local = rectTransform().rect();
    return Measure(local, wordWrap ? local.width : 0.0f).y;
}

void Text::Paint(UIPainter& painter, const RectGeometry& geom, Color c) {
    // Has to precede font(), which reads it to choose the atlas for this very paint.
    drawScale_ = geom.scale.y;
    if (text.empty() || c.a <= 0) return;
    const FontAtlas& f = font();
    if (LayoutStale(geom.local, f)) Rebuild(geom.local, f);
    const bool clip = painter.clipping();
    const Rect clipRect = painter.clipRect();
    for (const TextSubMesh& sub : layout_.subMeshes) {
        if (sub.vertices.size() < 4) continue;
        const Texture2D* page = sub.page < f.pageCount() ? f.page(sub.page).get() : nullptr;
        // Four consecutive vertices form one glyph, and an incomplete group at the end is ignored.
        for (size_t q = 0; q + 3 < sub.vertices.size(); q += 4) {
            Vec2 pos[4], uv[4];
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (int k = 0; k < 4; ++k) {
                const TextVertex& v = sub.vertices[q + size_t(k)];
                pos[k] = geom.LocalToScreen({v.position.x, v.position.y});
                uv[k] = v.uv;
                x0 = std::min(x0, pos[k].x);
                x1 = std::max(x1, pos[k].x);
                y0 = std::min(y0, pos[k].y);
                y1 = std::max(y1, pos[k].y);
            }
            // Long documents: skip glyphs wholly outside the scroll view.
            if (clip && !clipRect.Overlaps(Rect::MinMax(x0, y0, x1, y1))) continue;
            // The first vertex's colour tints the whole quad, so effects that recolour a glyph
            // must write that one.
            painter.AddQuad(page, true, pos, uv, sub.vertices[q].color * c);
        }
    }
}

}  // namespace ostrel

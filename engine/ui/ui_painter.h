// engine/ui/ui_painter.h — appends UI geometry to the renderer's overlay draw list.
// Geometry is in window pixels (origin bottom-left). Consecutive pieces with the same texture,
// texture kind and clip rectangle share one draw command, so a panel of plain quads and a run
// of text on one atlas page each cost one draw. Used by Graphic::Paint implementations only.
#pragma once

#include <cstdint>

#include "engine/render/overlay.h"
#include "engine/ui/rect.h"

namespace ostrel {

class UIPainter {
public:
    explicit UIPainter(UIDrawList& list) : list_(list) {}

    // Clipping for what follows (window pixels); `enabled` false draws unclipped.
    void SetClip(bool enabled, const Rect& r = {});
    bool clipping() const { return clip_; }
    const Rect& clipRect() const { return clipRect_; }

    // A quad with corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Texture2D* texture, bool alphaTexture, const Vec2 pos[4], const Vec2 uv[4], Color color);
    // An axis-aligned quad with a UV rectangle (uvMin at the bottom-left corner).
    void AddRect(const Texture2D* texture, bool alphaTexture, const Rect& r, Vec2 uvMin, Vec2 uvMax, Color color);
    // Starts a batch of raw vertices drawn with `texture`; returns the index of the next vertex.
    uint32_t Begin(const Texture2D* texture, bool alphaTexture);
    void Vertex(Vec2 pos, Vec2 uv, Color color) { list_.vertices.push_back({pos, uv, color}); }
    void Triangle(uint32_t a, uint32_t b, uint32_t c);

    UIDrawList& list() { return list_; }

private:
    UIDrawCommand& Command(const Texture2D* texture, bool alphaTexture);
    UIDrawList& list_;
    bool clip_ = false;
    Rect clipRect_;
    UIDrawCommand* current_ = nullptr;
};

}  // namespace ostrel

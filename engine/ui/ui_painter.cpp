/*
 * Turns rectangles, quads and raw triangles into vertices, indices and draw commands on the shared
 * UI draw list. AddRect works out corners for AddQuad, which calls Begin to pick a command and
 * then adds its vertices and triangles. SetClip only stores the rectangle; it takes effect at the
 * next Begin.
 */
#include "engine/ui/ui_painter.h"

#include <cmath>

namespace ostrel {

void UIPainter::SetClip(bool enabled, const Rect& r) {
    clip_ = enabled;
    clipRect_ = r;
}

UIDrawCommand& UIPainter::Command(const Texture2D* texture, bool alphaTexture) {
    auto& cmds = list_.commands;
    // Edges round outward so that partly covered pixels stay visible: x from 10.4 to 15.6 gives cx
    // 10 and cw 16 - 10 = 6.
    const int cx = int(std::floor(clipRect_.x)), cy = int(std::floor(clipRect_.y));
    const int cw = int(std::ceil(clipRect_.xMax())) - cx, ch = int(std::ceil(clipRect_.yMax())) - cy;
    if (!cmds.empty()) {
        UIDrawCommand& last = cmds.back();
        const bool sameClip = last.clip == clip_ && (!clip_ || (last.clipX == cx && last.clipY == cy &&
                                                                last.clipW == cw && last.clipH == ch));
        // A command covers one unbroken index range, so it can grow only while that range ends
        // where the list ends.
        if (last.texture == texture && last.alphaTexture == alphaTexture && sameClip &&
            last.firstIndex + last.indexCount == list_.indices.size())
            return last;
    }
    UIDrawCommand c;
    c.texture = texture;
    c.alphaTexture = alphaTexture;
    c.firstIndex = uint32_t(list_.indices.size());
    c.indexCount = 0;
    c.clip = clip_;
    if (clip_) {
        c.clipX = cx;
        c.clipY = cy;
        c.clipW = cw > 0 ? cw : 0;
        c.clipH = ch > 0 ? ch : 0;
    }
    cmds.push_back(c);
    return cmds.back();
}

uint32_t UIPainter::Begin(const Texture2D* texture, bool alphaTexture) {
    // Points into the command vector, so it holds only until that vector grows; call Begin again
    // for each batch.
    current_ = &Command(texture, alphaTexture);
    return uint32_t(list_.vertices.size());
}

void UIPainter::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    if (current_) current_->indexCount += 3;
}

void UIPainter::AddQuad(const Texture2D* texture, bool alphaTexture, const Vec2 pos[4], const Vec2 uv[4], Color color) {
    const uint32_t base = Begin(texture, alphaTexture);
    for (int i = 0; i < 4; ++i) Vertex(pos[i], uv[i], color);
    Triangle(base, base + 1, base + 2);
    Triangle(base + 2, base + 3, base);
}

void UIPainter::AddRect(const Texture2D* texture, bool alphaTexture, const Rect& r, Vec2 uvMin, Vec2 uvMax,
                        Color color) {
    // Returning before Begin keeps an empty rectangle from adding a command without indices.
    if (r.width <= 0 || r.height <= 0) return;
    const Vec2 pos[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    AddQuad(texture, alphaTexture, pos, uv, color);
}

}  // namespace ostrel

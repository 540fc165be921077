// engine/render/overlay.h — the screen-space draw list the UI fills and the renderer draws.
// After the camera and its image effects, the renderer clears a UIDrawList and calls every
// overlay painter in ascending sortOrder (ties: registration order); each appends vertices in
// window pixels (origin bottom-left, y up), indices and commands. Then the renderer draws the
// commands in order with alpha blending, no depth, and the command's scissor rectangle.
// The list's storage is reused frame to frame (no per-frame allocation in steady state).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

class Texture2D;

struct UIVertex {
    Vec2 pos;  // window pixels, origin bottom-left
    Vec2 uv;
    Color color;  // multiplied with the texture
};

struct UIDrawCommand {
    const Texture2D* texture = nullptr;  // nullptr = plain white
    bool alphaTexture = false;           // texture's R channel is coverage (font atlas)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;                               // use the scissor rectangle below
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // window pixels, origin bottom-left
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

using OverlayPainter = std::function<void(UIDrawList&, int screenWidth, int screenHeight)>;

// Registers a painter; returns an id for RemoveOverlayPainter. Works headless too (painters are
// then never called unless a test calls PaintOverlays).
int AddOverlayPainter(int sortOrder, OverlayPainter painter);
void RemoveOverlayPainter(int id);
// Fills `list` from every painter (the renderer calls this once per frame; tests may too).
void PaintOverlays(UIDrawList& list, int screenWidth, int screenHeight);

}  // namespace ostrel

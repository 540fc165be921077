// engine/render/graphics.h — drawing outside the scene passes (image effects).
// Blit draws a full-screen pass into `dst` with `material`'s shader (an ImageEffect shader such
// as "Ostrel/PostProcess"), binding `src`'s colour as "_MainTex"; without a material it copies.
// Headless (no GL device) it does nothing. Call from OnRenderImage or between frames.
// BlitRects draws the same pass only over a list of rectangles, so an effect can run its full
// work where the picture needs it and a cheaper pass elsewhere (see effects/lit_tiles.h).
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

class Material;
class RenderTexture;

// A rectangle of a target in 0..1 units from its bottom-left corner, so one list serves
// targets of any size (a half-size occlusion target and the screen alike).
struct ViewRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Graphics {
public:
    static void Blit(RenderTexture& src, RenderTexture& dst, Material* material = nullptr);
    static void Blit(RenderTexture& src, RenderTexture& dst, Material& material) { Blit(src, dst, &material); }
    // Only inside `rects` (which should not overlap); the rest of `dst` keeps what it holds.
    // An empty list draws nothing (but still builds the pass's variant).
    static void BlitRects(RenderTexture& src, RenderTexture& dst, Material* material,
                          const std::vector<ViewRect>& rects);
    // The red channel of `target`, one byte per pixel from the bottom row up; waits for the GPU
    // to finish everything drawn so far. Headless: empty.
    static void ReadRed(RenderTexture& target, std::vector<uint8_t>& out);
    // Whether a TextureReduction::Max property reads the maximum of the texels a filtered read
    // covers (the driver's max filtering); false headless.
    static bool SupportsMaxReduction();

private:
    static void Draw(RenderTexture& src, RenderTexture& dst, Material* material, const std::vector<ViewRect>* rects);
};

}  // namespace ostrel

// engine/render/graphics.h — drawing outside the scene passes (image effects).
// Blit draws a full-screen pass into `dst` with `material`'s shader (an ImageEffect shader such
// as "Ostrel/PostProcess"), binding `src`'s colour as "_MainTex"; without a material it copies.
// Headless (no GL device) it does nothing. Call from OnRenderImage or between frames.
#pragma once

namespace ostrel {

class Material;
class RenderTexture;

class Graphics {
public:
    static void Blit(RenderTexture& src, RenderTexture& dst, Material* material = nullptr);
    static void Blit(RenderTexture& src, RenderTexture& dst, Material& material) { Blit(src, dst, &material); }
};

}  // namespace ostrel

// engine/render/render_texture.h — off-screen colour (+ depth) images for image effects.
// The camera hands effects RenderTextures: `src` holds the rendered scene (its depth image is
// the scene depth, readable by shaders as "_CameraDepthTexture"), `dst` is where the effect
// writes (the next effect's source, or the screen for the last one). GetTemporary/
// ReleaseTemporary lend pooled targets for multi-pass effects; a pooled target is reused, not
// reallocated, while its size stays the same. Sizes lent in the same frame each keep their
// own target; a free one not yet used this frame is resized when another size is asked for;
// one unused for 600 frames is given back. Headless, targets have a size but no pixels.
#pragma once

#include <cstdint>

namespace ostrel {

class RenderTexture {
public:
    RenderTexture(int width, int height, bool withDepth = true);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return withDepth_; }
    // The window's back buffer as a target (write only).
    bool isScreen() const { return screen_; }
    // Changes the size (the GL images are recreated on next use).
    void Resize(int width, int height);
    // Floating-point colour (R11G11B10F: values above 1 survive until a tonemapping effect
    // rolls them off) instead of 8 bits per channel; the GL image is recreated on next use.
    bool hdr() const { return hdr_; }
    void SetHDR(bool hdr);

    // A pooled target of this size; give it back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, bool withDepth = false);
    static void ReleaseTemporary(RenderTexture* rt);

    // GL device bookkeeping.
    uint32_t gpuHandle = 0;
    uint64_t version() const { return version_; }
    static RenderTexture* ScreenTarget(int width, int height);

private:
    int width_, height_;
    bool withDepth_;
    bool screen_ = false;
    bool hdr_ = false;
    uint64_t version_ = 1;
};

}  // namespace ostrel

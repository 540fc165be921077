/*
 * Runs image-effect passes on the active GL device and reads back a target's red channel. Blit and
 * BlitRects both end in Draw; a non-null rectangle list there selects the tiled variant and
 * DrawRects. Draw settles the program first, then the destination framebuffer, the fixed state,
 * the material and last the source texture.
 */
#include "engine/render/graphics.h"

#include "engine/core/log.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/window_bridge.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace ostrel {
namespace {
int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
}  // namespace

// Draw passes only the address of the first x0, so three rectangles must lie in memory as twelve
// consecutive floats.
static_assert(sizeof(ViewRect) == 4 * sizeof(float), "DrawRects reads the rectangles as packed floats");

void Graphics::Blit(RenderTexture& src, RenderTexture& dst, Material* material) { Draw(src, dst, material, nullptr); }

void Graphics::BlitRects(RenderTexture& src, RenderTexture& dst, Material* material,
                         const std::vector<ViewRect>& rects) {
    // An empty list still draws once, a rectangle of no area: the driver builds the pass's
    // variant on its first frame (a scene's unseen warm-up), not on the frame light first
    // falls into a rectangle.
    static const std::vector<ViewRect> kNothing{ViewRect{}};
    // Null would mean a full-screen pass to Draw, and Draw takes the address of element 0, so an
    // empty list can be passed neither as null nor as it is.
    Draw(src, dst, material, rects.empty() ? &kNothing : &rects);
}

void Graphics::ReadRed(RenderTexture& target, std::vector<uint8_t>& out) {
    gl::Device* d = gl::ActiveDevice();
    // Clearing keeps pixels of an earlier call from passing for this target's.
    if (!d || target.isScreen()) {
        out.clear();
        return;
    }
    const gl::TargetGpu& t = d->Target(target);
    d->ReadRed(t.fbo, t.width, t.height, out);
}

bool Graphics::SupportsMaxReduction() {
    const gl::Device* d = gl::ActiveDevice();
    return d && d->maxReduction();
}

void Graphics::Draw(RenderTexture& src, RenderTexture& dst, Material* material, const std::vector<ViewRect>* rects) {
    gl::Device* d = gl::ActiveDevice();
    if (!d) return;
    if (src.isScreen()) {
        // The flag limits the warning to one per process; the pass is skipped each time.
        static bool warned = false;
        if (!warned) Debug::LogWarning("Graphics::Blit: the screen cannot be read as a source");
        warned = true;
        return;
    }
    // GL leaves the result undefined when a pass samples the texture it is drawing into.
    if (&src == &dst) {
        static bool warned = false;
        if (!warned) Debug::LogWarning("Graphics::Blit: source and destination are the same target");
        warned = true;
        return;
    }
    static Shader* copy = Shader::Find("Ostrel/Blit");
    Shader* shader = material && material->shader() ? material->shader() : copy;
    // Same size: each destination pixel reads exactly its own source texel (no filtering).
    const bool aligned = dst.width() == src.width() && dst.height() == src.height();
    // Joins the material's keyword bits with those of this draw. The fallback below calls it with
    // null, which drops the keywords but keeps the aligned and tiled bits.
    auto keyOf = [&](const Material* m) {
        return (m ? m->keywordMask() : 0u) | (aligned ? gl::variant::kPixelAligned : 0u) |
               (rects ? gl::variant::kTiled : 0u);
    };
    const gl::ProgramInfo* prog = d->Program(shader, keyOf(material));
    if (!prog || shader->desc().kind != ShaderKind::ImageEffect) {
        static bool warned = false;
        if (!warned && shader != copy)
            Debug::LogWarning("Graphics::Blit: " + shader->name() + " is not an image-effect shader; copying instead");
        warned = true;
        shader = copy;
        // The material's values belong to the rejected shader, so the copy runs without them.
        material = nullptr;
        prog = d->Program(copy, keyOf(nullptr));
        if (!prog) return;
    }
    const GLuint srcColor = d->Target(src).color;
    GLuint fbo;
    int w, h;
    if (dst.isScreen()) {
        // Asked for on each draw, since the screen's framebuffer can differ between frames.
        fbo = detail::CurrentScreenFbo();
        w = dst.width();
        h = dst.height();
    } else {
        const gl::TargetGpu& t = d->Target(dst);
        fbo = t.fbo;
        w = t.width;
        h = t.height;
    }
    d->BindFramebuffer(fbo, w, h);
    d->UseProgram(prog->program);
    d->SetBlend(shader->desc().blend);
    // In the codes Material uses, 8 always passes and cull 0 is off, so neither stored depth nor
    // winding rejects pixels.
    d->SetDepth(false, 8, false);
    d->SetCull(0);
    // Must precede the loop below, so that src has the last word on the "_MainTex" unit.
    d->ApplyMaterial(*prog, material);
    // The source goes to "_MainTex" without touching the material's own value.
    for (const auto& p : prog->props)
        if (p.id == MainTexId() && p.unit >= 0) {
            d->BindTexture(p.unit, srcColor, p.reduction);
            // A 640 × 360 source gives (1/640, 1/360, 640, 360).
            d->SetVec4(p.texelSizeLocation, 1.0f / float(src.width()), 1.0f / float(src.height()), float(src.width()),
                       float(src.height()));
        }
    if (rects) d->DrawRects(*prog, &(*rects)[0].x0, int(rects->size()));
    else d->DrawFullscreen();
}

}  // namespace ostrel

/*
 * Darkens occluded parts of the picture with three materials of one shader, told apart by their
 * pass number. Estimate() fills raw_ from the depth image and blurs it into blurred_;
 * OnRenderImage() then composites that over the source, while RenderOcclusion() hands it to
 * another effect. Both targets belong to the component and are reused, so a returned texture is
 * overwritten by the next call.
 */
#include "engine/render/effects/ambient_occlusion.h"

#include <algorithm>

#include "engine/render/graphics.h"

namespace ostrel {
namespace {
struct Ids {
    int radius = Shader::PropertyToID("_Radius");
    int intensity = Shader::PropertyToID("_Intensity");
    int samples = Shader::PropertyToID("_Samples");
    int pass = Shader::PropertyToID("_Pass");
    int occlusion = Shader::PropertyToID("_OcclusionTex");
};
// Looked up on the first call rather than during static initialisation.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}
}  // namespace

AmbientOcclusion::AmbientOcclusion() {
    hasImageEffect = true;
    const Ids& ids = PropertyIds();
    // Pass numbers stay fixed per material, so rendering only updates the other properties.
    estimate_.SetFloat(ids.pass, 0);
    blur_.SetFloat(ids.pass, 1);
    composite_.SetFloat(ids.pass, 2);
}

RenderTexture* AmbientOcclusion::RenderOcclusion(RenderTexture& src) { return Estimate(src, nullptr); }

RenderTexture* AmbientOcclusion::RenderOcclusion(RenderTexture& src, const std::vector<ViewRect>& rects) {
    return Estimate(src, &rects);
}

RenderTexture* AmbientOcclusion::Estimate(RenderTexture& src, const std::vector<ViewRect>* rects) {
    // The depth image is the camera's (bound as "_CameraDepthTexture" for the whole chain),
    // whichever effect's output `src` is.
    if (!enabled || intensity <= 0 || radius <= 0) return nullptr;
    const Ids& ids = PropertyIds();
    // Rounds up: 1921 becomes 961, and a single pixel never shrinks to zero.
    const int w = halfResolution ? (src.width() + 1) / 2 : src.width();
    const int h = halfResolution ? (src.height() + 1) / 2 : src.height();
    for (auto* rt : {&raw_, &blurred_}) {
        if (!*rt) *rt = std::make_unique<RenderTexture>(w, h, false);
        (*rt)->Resize(w, h);
    }
    estimate_.SetFloat(ids.radius, radius);
    estimate_.SetFloat(ids.samples, float(samples));
    if (rects) {
        Graphics::BlitRects(src, *raw_, &estimate_, *rects);
        Graphics::BlitRects(*raw_, *blurred_, &blur_, *rects);
    } else {
        Graphics::Blit(src, *raw_, estimate_);
        Graphics::Blit(*raw_, *blurred_, blur_);
    }
    return blurred_.get();
}

void AmbientOcclusion::OnRenderImage(RenderTexture& src, RenderTexture& dst) {
    RenderTexture* occlusion = RenderOcclusion(src);
    if (!occlusion) {
        // The destination still needs the picture when there is no occlusion to apply.
        Graphics::Blit(src, dst);
        return;
    }
    const Ids& ids = PropertyIds();
    // Above 1 the shader's mix would overshoot: 1.5 on a fully occluded pixel gives a factor of
    // -0.5.
    composite_.SetFloat(ids.intensity, std::min(intensity, 1.0f));
    composite_.SetTexture(ids.occlusion, occlusion);
    Graphics::Blit(src, dst, composite_);
}

}  // namespace ostrel

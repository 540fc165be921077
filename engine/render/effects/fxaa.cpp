/*
 * Copies the camera's picture from src to dst through the "Ostrel/FXAA" material. The three
 * settings are sent on every call, so a changed field shows in the next picture.
 */
#include "engine/render/effects/fxaa.h"

#include "engine/render/graphics.h"

namespace ostrel {
namespace {
struct Ids {
    int contrast = Shader::PropertyToID("_ContrastThreshold");
    int relative = Shader::PropertyToID("_RelativeThreshold");
    int subpixel = Shader::PropertyToID("_SubpixelBlend");
};
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}
}  // namespace

bool Fxaa::IsEnabled = true;

Fxaa::Fxaa() { hasImageEffect = true; }

void Fxaa::OnRenderImage(RenderTexture& src, RenderTexture& dst) {
    if (!IsEnabled || !enabled) {
        // Even when switched off it copies, or dst would not receive the picture.
        Graphics::Blit(src, dst);
        return;
    }
    const Ids& ids = PropertyIds();
    material_.SetFloat(ids.contrast, contrastThreshold);
    material_.SetFloat(ids.relative, relativeThreshold);
    material_.SetFloat(ids.subpixel, subpixelBlend);
    Graphics::Blit(src, dst, material_);
}

}  // namespace ostrel

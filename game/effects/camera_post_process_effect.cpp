// game/effects/camera_post_process_effect.cpp
#include "game/effects/camera_post_process_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/graphics.h"
#include "engine/render/shader.h"

namespace kelvane {

using namespace ostrel;

namespace {
struct Ids {
    int y = Shader::PropertyToID("_yScanline");
    int x = Shader::PropertyToID("_xScanline");
    int brightness = Shader::PropertyToID("_Brightness");
    int saturation = Shader::PropertyToID("_Saturation");
    int contrast = Shader::PropertyToID("_Contrast");
    int tint = Shader::PropertyToID("_Tint");
    int vignetteIntensity = Shader::PropertyToID("_VignetteIntensity");
    int vignetteRadius = Shader::PropertyToID("_VignetteRadius");
    int noise = Shader::PropertyToID("_NoiseAmount");
    int distortion = Shader::PropertyToID("_DistortionAmount");
    int exposure = Shader::PropertyToID("_Exposure");
    int knee = Shader::PropertyToID("_ToneKnee");
    int invGamma = Shader::PropertyToID("_InvGamma");
    int gammaShift = Shader::PropertyToID("_GammaShift");
    int fxaa = Shader::PropertyToID("_Fxaa");
    int occlusion = Shader::PropertyToID("_OcclusionTex");
    int aoIntensity = Shader::PropertyToID("_AOIntensity");
};
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}
float& Gamma() {
    static float g = 1.0f;
    return g;
}
}  // namespace

bool CameraPostProcessEffect::IsEnabled = true;

void CameraPostProcessEffect::SetGamma(float gamma) {
    // A broken stored value must not black the picture out or blind it.
    Gamma() = std::isfinite(gamma) ? std::clamp(gamma, 0.5f, 2.5f) : 1.0f;
}
float CameraPostProcessEffect::gamma() { return Gamma(); }

CameraPostProcessEffect::CameraPostProcessEffect() { hasImageEffect = true; }

void CameraPostProcessEffect::CreateMaterial() {
    if (started_) return;
    started_ = true;
    if (!shader) return;
    _material = std::make_unique<Material>(shader);
    if (Shader* dark = Shader::Find("Ostrel/PostProcessDark")) _darkMaterial = std::make_unique<Material>(dark);
}

void CameraPostProcessEffect::Start() { CreateMaterial(); }

void CameraPostProcessEffect::OnDisable() {
    _material.reset();
    _darkMaterial.reset();
}

float CameraPostProcessEffect::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) * (1.0f / 16777215.0f);
}

void CameraPostProcessEffect::AdvanceScanlines() {
    // The y line creeps down the picture; the x line slides across faster and jumps about.
    const float dt = Time::deltaTime();
    _yScanline += dt * 0.01f;
    _xScanline += dt * -0.1f;
    if (_yScanline >= 1.0f) _yScanline = NextRandom();
    if (_xScanline <= 0.0f) _xScanline = NextRandom();
    else if (NextRandom() < 0.05f) _xScanline = NextRandom();
}

void CameraPostProcessEffect::SetProperties() {
    const Ids& ids = PropertyIds();
    Material& m = *_material;
    m.SetFloat(ids.y, _yScanline);
    m.SetFloat(ids.x, _xScanline);
    m.SetFloat(ids.brightness, Brightness);
    m.SetFloat(ids.saturation, Saturation);
    m.SetFloat(ids.contrast, Contrast);
    m.SetColor(ids.tint, Tint);
    m.SetFloat(ids.vignetteIntensity, VignetteIntensity);
    m.SetFloat(ids.vignetteRadius, VignetteRadius);
    m.SetFloat(ids.noise, NoiseAmount);
    m.SetFloat(ids.distortion, DistortionAmount);
    m.SetFloat(ids.exposure, Exposure);
    m.SetFloat(ids.knee, std::clamp(ToneKnee, 0.0f, 1.0f));
    const float inv = 1.0f / Gamma();
    m.SetFloat(ids.invGamma, inv);
    m.SetFloat(ids.gammaShift, std::fabs(inv - 1.0f));
    m.SetFloat(ids.fxaa, antialiasing && Fxaa::IsEnabled ? 1.0f : 0.0f);
}

float CameraPostProcessEffect::BlackLevel() const {
    // Per channel the grade is c·k + b with k = tint·brightness·contrast and
    // b = tint·(0.25 − 0.25·contrast), after the saturation mixes c with its luma (which can
    // lift a channel up to `lift` times the brightest one); vignette and the cross scanline
    // only scale it, exposure, shoulder and gamma keep 0 at 0. So every channel at or under
    // the level ends at or under 0. A vignette stronger than 1 would turn a negative value
    // positive: no level then.
    if (VignetteIntensity > 1.0f) return -1.0f;
    const float s = Saturation;
    const float lift = s > 1.0f ? s : (s < 0.0f ? 1.0f - s : 1.0f);
    float level = 1e9f;
    for (float t : {Tint.r, Tint.g, Tint.b}) {
        const float k = t * Brightness * Contrast;
        const float b = t * (0.25f - 0.25f * Contrast);
        if (k <= 0.0f) {
            if (b > 0.0f) return -1.0f;
            continue;
        }
        level = std::min(level, -b / (k * lift));
    }
    // A margin for the GPU's rounding of the same sums.
    return level * 0.98f;
}

bool CameraPostProcessEffect::GradeByTiles(RenderTexture& src, RenderTexture& dst) {
    // Tearing moves reads across the picture by up to a few percent of its width: too far for
    // the tiles' reach, and it lasts a glitch. Those frames grade every pixel.
    if (!darkShortcut || !_darkMaterial || DistortionAmount > 0.0f) return false;
    const float level = BlackLevel();
    if (level < 0.0f) return false;
    // FXAA reads up to four pixels along an edge plus a filtered one: a pixel within five of
    // a lit one can change. The occlusion is estimated seven pixels further out: a filtered
    // read of the half-size result reaches two pixels, its blur four more, and one to spare.
    const int reach = antialiasing && Fxaa::IsEnabled ? 5 : 0;
    constexpr int kOcclusionReach = 7;
    // The bright scanline lifts even black for a few rows round its position.
    int rowLo = 0, rowHi = 0;
    if (_yScanline > -0.01f) {
        const float row = _yScanline * float(dst.height());
        const int band = int(std::ceil(0.0035f * float(dst.height()))) + 1;
        rowLo = int(std::floor(row)) - band;
        rowHi = int(std::ceil(row)) + band;
    }
    if (!tiles_.Measure(src, level)) return false;
    tiles_.Regions(reach, rowLo, rowHi, &lit_, &dark_);
    if (occlusion && occlusion->enabled) {
        const bool band = rowLo < rowHi;
        tiles_.Regions(reach + kOcclusionReach, band ? rowLo - kOcclusionReach : 0, band ? rowHi + kOcclusionReach : 0,
                       &occluded_, nullptr);
        ApplyOcclusion(src, &occluded_);
    } else {
        ApplyOcclusion(src, nullptr);
    }
    Graphics::BlitRects(src, dst, _material.get(), lit_);
    _darkMaterial->SetFloat(PropertyIds().noise, NoiseAmount);
    Graphics::BlitRects(src, dst, _darkMaterial.get(), dark_);
    return true;
}

void CameraPostProcessEffect::ApplyOcclusion(RenderTexture& src, const std::vector<ViewRect>* rects) {
    const Ids& ids = PropertyIds();
    AmbientOcclusion* ao = occlusion.get();
    RenderTexture* visibility = nullptr;
    if (ao) visibility = rects ? ao->RenderOcclusion(src, *rects) : ao->RenderOcclusion(src);
    _material->SetFloat(ids.aoIntensity, visibility ? std::min(ao->intensity, 1.0f) : 0.0f);
    if (visibility) _material->SetTexture(ids.occlusion, visibility);
}

void CameraPostProcessEffect::OnRenderImage(RenderTexture& src, RenderTexture& dst) {
    CreateMaterial();  // a camera may draw before the first Start
    byTiles_ = false;
    if (!IsEnabled || !_material) {
        Graphics::Blit(src, dst);
        return;
    }
    AdvanceScanlines();
    SetProperties();
    if (GradeByTiles(src, dst)) {
        byTiles_ = true;
        return;
    }
    ApplyOcclusion(src, nullptr);
    Graphics::Blit(src, dst, _material.get());
}

}  // namespace kelvane

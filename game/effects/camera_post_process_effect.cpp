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
    if (shader) _material = std::make_unique<Material>(shader);
}

void CameraPostProcessEffect::Start() { CreateMaterial(); }

void CameraPostProcessEffect::OnDisable() { _material.reset(); }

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

void CameraPostProcessEffect::ApplyOcclusion(RenderTexture& src) {
    const Ids& ids = PropertyIds();
    AmbientOcclusion* ao = occlusion.get();
    RenderTexture* visibility = ao ? ao->RenderOcclusion(src) : nullptr;
    _material->SetFloat(ids.aoIntensity, visibility ? std::min(ao->intensity, 1.0f) : 0.0f);
    if (visibility) _material->SetTexture(ids.occlusion, visibility);
}

void CameraPostProcessEffect::OnRenderImage(RenderTexture& src, RenderTexture& dst) {
    CreateMaterial();  // a camera may draw before the first Start
    if (!IsEnabled || !_material) {
        Graphics::Blit(src, dst);
        return;
    }
    AdvanceScanlines();
    SetProperties();
    ApplyOcclusion(src);
    Graphics::Blit(src, dst, _material.get());
}

}  // namespace kelvane

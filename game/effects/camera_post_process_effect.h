// game/effects/camera_post_process_effect.h — the found-footage look of the game camera: one
// full-screen pass ("Ostrel/PostProcess") with brightness, saturation, contrast, a warm tint, a
// vignette, film grain, sideways tearing, two slowly moving scanlines, then exposure with a
// soft shoulder (the torch's hot spot rolls off instead of burning out) and the player's gamma.
// FXAA edge smoothing runs inside the same pass (antialiasing, while Fxaa::IsEnabled).
// The glitches of CamOverlay animate Saturation, NoiseAmount and DistortionAmount.
// The material is made from `shader` the first time the component runs and thrown away when
// it is disabled (it is not made again: a re-enabled effect passes the picture through).
// The scanlines' random jumps come from the effect's own generator: drawn once per rendered
// frame, they must not shift the game's random draws (events, seeded runs) with the frame rate.
// Most of the stairwell is darkness the grade's contrast turns black: the pass first finds the
// 16-pixel tiles holding anything above this frame's black level (ostrel::LitTiles), draws the
// full grade with FXAA and the occlusion over those alone and only the grain over the rest
// ("Ostrel/PostProcessDark"). The picture is the same pixel for pixel
// (darkShortcut false grades every pixel in full; so does a tearing frame).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/effects/lit_tiles.h"
#include "engine/render/material.h"

namespace ostrel {
class AmbientOcclusion;
}

namespace kelvane {

class CameraPostProcessEffect : public ostrel::Component {
public:
    CameraPostProcessEffect();

    ostrel::Shader* shader = nullptr;  // scene-set (the game uses "Ostrel/PostProcess")

    float Brightness = 1.1f;
    float Saturation = 0.75f;
    float Contrast = 1.2f;
    ostrel::Color Tint{1.0f, 0.9f, 0.85f, 1.0f};
    float VignetteIntensity = 0.35f;
    float VignetteRadius = 0.75f;
    float NoiseAmount = 0.05f;
    float DistortionAmount = 0.0f;
    // Tonemapping: light is scaled by Exposure, then stays linear up to ToneKnee and rolls off
    // above it towards (never to) white.
    float Exposure = 0.7f;
    float ToneKnee = 0.35f;
    // FXAA edge smoothing in the same pass (while Fxaa::IsEnabled, the settings' switch): the
    // game camera needs no separate FXAA pass.
    bool antialiasing = true;
    // The camera's ambient occlusion, multiplied in by this pass (its own composite pass is
    // skipped: AddCameraEffects takes it out of the camera's effect chain). Optional.
    ostrel::Ref<ostrel::AmbientOcclusion> occlusion;
    // Grain only where the picture is certainly black (the same picture, less work).
    bool darkShortcut = true;

    // Class-wide switch: false passes every camera's picture through unchanged.
    static bool IsEnabled;
    // The player's display gamma (1 neutral; above 1 brightens the dark), for every camera.
    static void SetGamma(float gamma);
    static float gamma();

    float yScanline() const { return _yScanline; }
    float xScanline() const { return _xScanline; }
    bool hasMaterial() const { return _material != nullptr; }
    // The scene level (each channel, before the grade) at or under which this frame's grade
    // gives exactly black before the grain; negative when no level does (contrast at or
    // under 1 lifts the black).
    float BlackLevel() const;
    // Whether the last frame was graded tile by tile (false: every pixel in full).
    bool gradedByTiles() const { return byTiles_; }
    // The shortcut's measure of where light lands (its read mode, for a bench to compare).
    ostrel::LitTiles& litTiles() { return tiles_; }

    void Start() override;
    void OnDisable() override;
    void OnRenderImage(ostrel::RenderTexture& src, ostrel::RenderTexture& dst) override;

private:
    void CreateMaterial();
    void AdvanceScanlines();
    void SetProperties();
    void ApplyOcclusion(ostrel::RenderTexture& src, const std::vector<ostrel::ViewRect>* rects);
    bool GradeByTiles(ostrel::RenderTexture& src, ostrel::RenderTexture& dst);
    float NextRandom();  // 0..1 from the own generator

    float _yScanline = 0;
    float _xScanline = 0;
    std::unique_ptr<ostrel::Material> _material;
    std::unique_ptr<ostrel::Material> _darkMaterial;
    ostrel::LitTiles tiles_;
    std::vector<ostrel::ViewRect> lit_, dark_, occluded_;
    bool byTiles_ = false;
    bool started_ = false;
    uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace kelvane

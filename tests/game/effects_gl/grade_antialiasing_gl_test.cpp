// The grade's folded-in edge smoothing: a white quad turned 20° against black, drawn through a
// neutral CameraPostProcessEffect with FXAA on and off. With it on, the stair-stepped edge gains
// in-between shades and the flat inside and outside stay exactly as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/effects/camera_post_process_effect.h"

namespace kelvane {
namespace {

using namespace ostrel;

TEST(GradeAntialiasingGlTest, TheFoldedFxaaSoftensEdgesAndFollowsTheSwitch) {
    Harness h;
    WindowDesc d;
    d.width = 480;
    d.height = 270;
    d.hidden = true;
    d.vsync = false;
    d.title = "grade fxaa";
    std::string error;
    ASSERT_TRUE(OpenWindow(d, &error)) << error;
    RenderSettings::current().fog = false;

    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    auto& cam = eye.AddComponent<Camera>();
    cam.allowHDR = true;
    auto& fx = eye.AddComponent<CameraPostProcessEffect>();
    fx.shader = Shader::Find("Ostrel/PostProcess");
    fx.Brightness = fx.Saturation = fx.Contrast = fx.Exposure = fx.ToneKnee = 1;
    fx.Tint = Color::White();
    fx.VignetteIntensity = fx.NoiseAmount = fx.DistortionAmount = 0;

    auto mat = std::make_shared<Material>("Ostrel/Unlit");
    mat->SetInt("_Cull", 0);
    auto& quad = GameObject::Create("Quad");
    quad.transform().SetPosition({0, 0, 3});
    quad.transform().SetEulerAngles({0, 0, 20});
    quad.AddComponent<MeshRenderer>(procedural::Box({1.6f, 1.6f, 0.01f}), mat);

    auto frame = [&] {
        FrameImage img;
        CaptureNextFrame(&img);
        h.Step();
        return img;
    };
    h.Step(2);
    Fxaa::IsEnabled = false;
    h.Step();
    const FrameImage plain = frame();
    Fxaa::IsEnabled = true;
    h.Step();
    const FrameImage smooth = frame();
    WritePng("grade_fxaa_off.png", plain);
    WritePng("grade_fxaa_on.png", smooth);
    ASSERT_EQ(plain.rgba.size(), smooth.rgba.size());

    int plainMid = 0, smoothMid = 0, flatChanged = 0;
    const int w = plain.width, hgt = plain.height;
    for (int y = 1; y + 1 < hgt; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            auto g = [&](const FrameImage& img, int xx, int yy) {
                return int(img.rgba[(size_t(yy) * size_t(w) + size_t(xx)) * 4 + 1]);
            };
            const int p = g(plain, x, y), s = g(smooth, x, y);
            plainMid += p > 25 && p < 230;
            smoothMid += s > 25 && s < 230;
            // Away from any edge (all four neighbours equal in the plain picture) nothing moves.
            const bool flat = g(plain, x + 1, y) == p && g(plain, x - 1, y) == p && g(plain, x, y + 1) == p &&
                              g(plain, x, y - 1) == p && g(plain, x + 1, y + 1) == p && g(plain, x - 1, y - 1) == p &&
                              g(plain, x + 1, y - 1) == p && g(plain, x - 1, y + 1) == p;
            if (flat && s != p) ++flatChanged;
        }
    EXPECT_GT(smoothMid, plainMid + plainMid / 2 + 20) << "in-between shades along the edge";
    EXPECT_EQ(flatChanged, 0) << "flat areas are left alone";
    Fxaa::IsEnabled = true;
    CloseWindow();
}

}  // namespace
}  // namespace kelvane

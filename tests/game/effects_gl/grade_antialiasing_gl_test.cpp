// What the grade folds into its own pass, through a neutral CameraPostProcessEffect: FXAA (a
// white quad turned 20° against black: the stair-stepped edge gains in-between shades, flat
// areas stay exactly as they were) and ambient occlusion (an unlit grey room corner: the
// crease darkens, the open wall does not, and the AO component draws no pass of its own).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/effects/camera_effects.h"
#include "game/effects/camera_post_process_effect.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Each test opens a hidden 480 by 270 window, builds a still scene and sets the grade to neutral,
// so that its colours pass through unchanged. It then captures the scene with one switch off and
// again with it on, and compares the green channel of the two pictures. The FXAA switch is static
// and outlives a test, so each test leaves it on and closes its window at the end.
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
    // Noise or distortion would change flat pixels by itself and spoil the exact comparison below.
    fx.VignetteIntensity = fx.NoiseAmount = fx.DistortionAmount = 0;

    auto mat = std::make_shared<Material>("Ostrel/Unlit");
    mat->SetInt("_Cull", 0);
    auto& quad = GameObject::Create("Quad");
    quad.transform().SetPosition({0, 0, 3});
    quad.transform().SetEulerAngles({0, 0, 20});
    quad.AddComponent<MeshRenderer>(procedural::Box({1.6f, 1.6f, 0.01f}), mat);

    auto frame = [&] {
        FrameImage img;
        // The capture is requested before the step that draws the frame, and the image must stay
        // alive until that step has filled it.
        CaptureNextFrame(&img);
        h.Step();
        return img;
    };
    h.Step(2);
    Fxaa::IsEnabled = false;
    // One step between switch and capture lets the new setting take hold before the picture is
    // kept.
    h.Step();
    const FrameImage plain = frame();
    Fxaa::IsEnabled = true;
    h.Step();
    const FrameImage smooth = frame();
    WritePng("grade_fxaa_off.png", plain);
    WritePng("grade_fxaa_on.png", smooth);
    // The loop indexes both pictures with the plain one's width and height, so unequal sizes must
    // stop the test.
    ASSERT_EQ(plain.rgba.size(), smooth.rgba.size());

    int plainMid = 0, smoothMid = 0, flatChanged = 0;
    const int w = plain.width, hgt = plain.height;
    // The outermost pixels are left out because each pixel is compared with its eight neighbours.
    for (int y = 1; y + 1 < hgt; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            auto g = [&](const FrameImage& img, int xx, int yy) {
                // Four bytes per pixel, row after row; the added 1 picks green, enough for a white
                // shape on black.
                return int(img.rgba[(size_t(yy) * size_t(w) + size_t(xx)) * 4 + 1]);
            };
            const int p = g(plain, x, y), s = g(smooth, x, y);
            // Only values from 26 to 229 count as in-between, which leaves out near-black and
            // near-white.
            plainMid += p > 25 && p < 230;
            smoothMid += s > 25 && s < 230;
            // Away from any edge (all four neighbours equal in the plain picture) nothing moves.
            const bool flat = g(plain, x + 1, y) == p && g(plain, x - 1, y) == p && g(plain, x, y + 1) == p &&
                              g(plain, x, y - 1) == p && g(plain, x + 1, y + 1) == p && g(plain, x - 1, y - 1) == p &&
                              g(plain, x + 1, y - 1) == p && g(plain, x - 1, y + 1) == p;
            if (flat && s != p) ++flatChanged;
        }
    // With 40 such pixels in the plain picture, the smoothed one needs more than 40 + 20 + 20 =
    // 80; the fixed 20 still demands a real gain when the plain count is zero.
    EXPECT_GT(smoothMid, plainMid + plainMid / 2 + 20) << "in-between shades along the edge";
    EXPECT_EQ(flatChanged, 0) << "flat areas are left alone";
    Fxaa::IsEnabled = true;
    CloseWindow();
}

TEST(GradeAntialiasingGlTest, AmbientOcclusionIsMultipliedInByTheGrade) {
    Harness h;
    WindowDesc d;
    d.width = 480;
    d.height = 270;
    d.hidden = true;
    d.vsync = false;
    d.title = "grade ao";
    std::string error;
    ASSERT_TRUE(OpenWindow(d, &error)) << error;
    RenderSettings::current().fog = false;

    auto grey = std::make_shared<Material>("Ostrel/Unlit");
    // An unlit material takes no shading from lights, so the corner is even grey until occlusion
    // darkens it.
    grey->SetColor("_Color", {0.5f, 0.5f, 0.5f});
    grey->SetInt("_Cull", 0);
    auto box = [&](Vec3 c, Vec3 size) {
        auto& go = GameObject::Create("Box");
        go.transform().SetPosition(c);
        go.AddComponent<MeshRenderer>(procedural::Box(size), grey);
    };
    // Boxes are placed by their centres: a floor 0.2 thick at -0.1 has its top at 0, and the wall
    // centred at 3.1 has its front at 3.
    box({0, -0.1f, 1}, {5, 0.2f, 6});    // floor at y = 0
    box({0, 1.5f, 3.1f}, {5, 3, 0.2f});  // back wall at z = 3
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 1.2f, -1.5f});
    // Target minus eye gives (0, -1, 4.5), a view slightly downwards at the wall just above the
    // crease.
    eye.transform().SetForward(Vec3{0, 0.2f, 3} - Vec3{0, 1.2f, -1.5f});
    auto& cam = eye.AddComponent<Camera>();
    cam.nearClipPlane = 0.05f;
    CameraEffects fx = AddCameraEffects(cam);
    CameraPostProcessEffect& grade = *fx.post;
    grade.Brightness = grade.Saturation = grade.Contrast = grade.Exposure = grade.ToneKnee = 1;
    grade.Tint = Color::White();
    grade.VignetteIntensity = grade.NoiseAmount = grade.DistortionAmount = 0;
    // With FXAA off, edge smoothing cannot be mistaken for occlusion at the crease.
    Fxaa::IsEnabled = false;

    auto frame = [&] {
        FrameImage img;
        CaptureNextFrame(&img);
        h.Step();
        return img;
    };
    auto lum = [&](const FrameImage& img, Vec3 world) {
        const Vec3 v = cam.WorldToViewportPoint(world);
        // Viewport y grows upwards while image rows run down, hence the flip: (0.5, 0.25) lands on
        // column 240, row 202.
        const int px = int(v.x * float(img.width)), py = int((1.0f - v.y) * float(img.height));
        float sum = 0;
        int n = 0;
        // The mean of 5 by 5 pixels evens out single-pixel differences; nothing clips the square,
        // so the point must project at least two pixels inside the picture.
        for (int y = py - 2; y <= py + 2; ++y)
            for (int x = px - 2; x <= px + 2; ++x) {
                sum += img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + 1] / 255.0f;
                ++n;
            }
        return sum / float(n);
    };
    h.Step(2);
    fx.ao->enabled = false;
    h.Step();
    const FrameImage open = frame();
    fx.ao->enabled = true;
    h.Step();
    const FrameImage occluded = frame();
    WritePng("grade_ao_on.png", occluded);
    // The first point lies 0.03 from both floor and wall, the second high on the wall and far from
    // the corner.
    const Vec3 crease{0, 0.03f, 2.97f}, wall{0, 1.6f, 2.99f};
    // Reading 0.5 with occlusion off shows that the grade is neutral here, so the drop checked
    // next comes from the occlusion.
    EXPECT_NEAR(lum(open, crease), 0.5f, 0.02f);
    EXPECT_GT(lum(open, crease) - lum(occluded, crease), 0.05f) << "the crease darkens";
    EXPECT_LT(std::fabs(lum(open, wall) - lum(occluded, wall)), 0.02f) << "the open wall does not";
    Fxaa::IsEnabled = true;
    CloseWindow();
}

}  // namespace
}  // namespace kelvane

// The edge of a shadow: a wide spot light beside the camera throws a pole's shadow onto a wall.
// A soft light's edge ramps through in-between values over a texel or two of the shadow map;
// a hard light's edge jumps from lit to dark; both darken the same pixels inside the shadow.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

namespace {

struct PoleScene {
    Camera* camera = nullptr;
    Light* spot = nullptr;
};

PoleScene BuildPoleBeforeWall() {
    PoleScene s;
    RenderSettings::current().fog = false;
    auto& camGo = GameObject::Create("Camera");
    s.camera = &camGo.AddComponent<Camera>();
    s.camera->backgroundColor = {0, 0, 0, 1};

    auto grey = std::make_shared<Material>("Ostrel/Lit");
    grey->SetColor("_Color", {0.6f, 0.6f, 0.6f});
    procedural::BoxDesc wallDesc;
    wallDesc.size = {8, 5, 0.2f};
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, 3.1f});
    wall.AddComponent<MeshRenderer>(procedural::Box(wallDesc), grey);
    procedural::BoxDesc poleDesc;
    poleDesc.size = {0.12f, 5, 0.12f};
    auto& pole = GameObject::Create("Pole");
    pole.transform().SetPosition({-0.2f, 0, 1.6f});
    pole.AddComponent<MeshRenderer>(procedural::Box(poleDesc), grey);

    // Beside the camera, aimed at the wall's centre: the pole's shadow falls to its right.
    auto& lightGo = GameObject::Create("Spot");
    lightGo.transform().SetPosition({-1.2f, 0, 0});
    lightGo.transform().SetRotation(Quat::LookRotation(Vec3{0, 0, 3.0f} - Vec3{-1.2f, 0, 0}));
    s.spot = &lightGo.AddComponent<Light>();
    s.spot->type = LightType::Spot;
    s.spot->spotAngle = 100;
    s.spot->spotSoftness = 0.1f;
    s.spot->range = 12;
    s.spot->intensity = 1.2f;
    s.spot->shadowStrength = 1;
    return s;
}

struct Edge {
    int inBetween = 0;  // wall pixels part way between shadowed and lit
    int dark = 0;       // wall pixels in full shadow
};

// Walks rows of wall to the right of the pole (whose own pixels are left out), across the
// shadow, judging each pixel against the same pixel lit without shadows: that takes the
// light's own falloff across the wall out of the measure.
Edge Measure(const FrameImage& img, const FrameImage& unshadowed, int x0, int x1) {
    Edge e;
    for (int y = kHeight / 2 - 40; y <= kHeight / 2 + 40; y += 10)
        for (int x = x0; x < x1; ++x) {
            const float v = At(img, x, y).lum() / std::max(At(unshadowed, x, y).lum(), 1e-3f);
            if (v < 0.15f) {
                ++e.dark;
            } else if (v < 0.85f) {
                ++e.inBetween;
            }
        }
    return e;
}

}  // namespace

class ShadowEdge : public GlTest {};

TEST_F(ShadowEdge, SoftLightsRampAcrossTheEdgeAndHardLightsCutIt) {
    PoleScene s = BuildPoleBeforeWall();
    auto renderWith = [&](LightShadows mode, const char* png) {
        s.spot->shadows = mode;
        Render();
        FrameImage img = Render();
        WritePng(png, img);
        return img;
    };
    const FrameImage none = renderWith(LightShadows::None, "shadow_edge_none.png");
    const int x0 = ToPixel(*s.camera, {-0.2f + 0.06f, 0, 1.6f - 0.06f}, none).x + 3;
    const int x1 = kWidth * 3 / 4;
    const Edge soft = Measure(renderWith(LightShadows::Soft, "shadow_edge_soft.png"), none, x0, x1);
    const Edge hard = Measure(renderWith(LightShadows::Hard, "shadow_edge_hard.png"), none, x0, x1);
    std::printf("soft: %d dark, %d in between; hard: %d dark, %d in between\n", soft.dark, soft.inBetween, hard.dark,
                hard.inBetween);

    // The same shadow either way, a band several pixels wide on each of the nine rows.
    EXPECT_GT(soft.dark, 9 * 10);
    EXPECT_NEAR(hard.dark, soft.dark, 9 * 4);
    // Two edges per row: the soft light's ramp spans about a texel each, the hard one none.
    EXPECT_GE(soft.inBetween, 9 * 2);
    EXPECT_LE(hard.inBetween, soft.inBetween / 3);
}

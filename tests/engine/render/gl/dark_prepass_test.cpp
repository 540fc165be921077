// A lit surface with "_DarkPrepass" draws the pixels none of its lights reach flat first, then
// its own shader only where light lands: the lit pixels must be the same picture as without it,
// the dark ones the ambient on the material's tint, and the dark ones must still hide what lies
// behind them (the pre-pass writes their depth).
#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

namespace {

struct LitWall {
    Camera* camera = nullptr;
    MaterialPtr wall;
};

// A checkered wall 3 m ahead, lit in its middle by a spot on the camera; behind it a white box
// in the full light of a point that does not reach the wall.
LitWall Build() {
    LitWall s;
    RenderSettings::current().fog = false;
    RenderSettings::current().ambientLight = {0.3f, 0.3f, 0.3f, 1};
    auto& camGo = GameObject::Create("Camera");
    s.camera = &camGo.AddComponent<Camera>();
    s.camera->backgroundColor = {0, 0, 0, 1};

    auto checker = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color(1, 1, 1) : Color(0.3f, 0.3f, 0.3f));
    checker->filter = TextureFilter::Nearest;
    checker->mipmaps = false;
    s.wall = std::make_shared<Material>("Ostrel/Lit");
    s.wall->SetMainTexture(checker);
    s.wall->SetColor("_Color", {0.9f, 0.7f, 0.5f});
    procedural::BoxDesc d;
    d.size = {8, 6, 0.2f};
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, 3});
    wall.AddComponent<MeshRenderer>(procedural::Box(d), s.wall);

    auto white = std::make_shared<Material>("Ostrel/Lit");
    white->SetColor("_Color", {1, 1, 1});
    procedural::BoxDesc b;
    b.size = {2, 2, 0.2f};
    auto& box = GameObject::Create("Behind");
    box.transform().SetPosition({-2.2f, 0, 5});
    box.AddComponent<MeshRenderer>(procedural::Box(b), white);
    auto& pointGo = GameObject::Create("Point");
    pointGo.transform().SetPosition({-2.2f, 0, 4.3f});
    auto& point = pointGo.AddComponent<Light>();
    point.type = LightType::Point;
    point.range = 1.0f;
    point.intensity = 3;

    auto& spotGo = GameObject::Create("Spot", &camGo.transform());
    auto& spot = spotGo.AddComponent<Light>();
    spot.type = LightType::Spot;
    spot.spotAngle = 30;
    spot.range = 10;
    spot.intensity = 1;
    return s;
}

}  // namespace

class DarkPrepass : public GlTest {};

TEST_F(DarkPrepass, LitPixelsStayDarkOnesGoFlatAndStillHideWhatIsBehind) {
    LitWall s = Build();
    const FrameImage plain = Render();
    s.wall->SetFloat("_DarkPrepass", 1);
    const FrameImage prepassed = Render();

    // The beam's middle: the wall's own shader, the same picture.
    const Pixel centre = ToPixel(*s.camera, {0, 0, 2.9f}, plain);
    EXPECT_GT(Mean(plain, centre.x, centre.y, 4).lum(), 0.3f) << "the spot lights the middle";
    EXPECT_EQ(CountDifferent(prepassed, plain, centre.x - 60, centre.y - 60, centre.x + 60, centre.y + 60), 0);

    // Out of the beam: ambient × checker without, ambient × tint (one colour) with.
    const Pixel a = ToPixel(*s.camera, {2.6f, 1.3f, 2.9f}, plain);
    const Pixel b = ToPixel(*s.camera, {2.6f, 0.55f, 2.9f}, plain);
    int plainVaries = 0, flatVaries = 0;
    for (int y = a.y; y <= b.y; y += 3)
        for (int x = a.x - 40; x <= a.x + 40; x += 3) {
            plainVaries += std::abs(At(plain, x, y).lum() - At(plain, a.x, a.y).lum()) > 0.02f;
            flatVaries += std::abs(At(prepassed, x, y).lum() - At(prepassed, a.x, a.y).lum()) > 0.004f;
        }
    EXPECT_GT(plainVaries, 20) << "the checker shows in the ambient light without the pre-pass";
    EXPECT_EQ(flatVaries, 0);
    const Rgb flat = At(prepassed, a.x, a.y);
    EXPECT_NEAR(flat.r, 0.3f * 0.9f, 0.01f);
    EXPECT_NEAR(flat.g, 0.3f * 0.7f, 0.01f);
    EXPECT_NEAR(flat.b, 0.3f * 0.5f, 0.01f);

    // The brightly lit box behind the wall's dark left side stays hidden.
    const Pixel behind = ToPixel(*s.camera, {-2.2f, 0, 2.9f}, plain);
    EXPECT_NEAR(At(prepassed, behind.x, behind.y).lum(), flat.lum(), 0.004f);
}

TEST_F(DarkPrepass, TheWarmUpBuildsThePrepassVariantsToo) {
    LitWall s = Build();
    s.wall->SetFloat("_DarkPrepass", 1);
    auto* render = h.engine().FindModule<RenderModule>();
    render->WarmUp(true);
    render->SealShaderVariants();
    const int before = render->lateShaderVariants();
    Render();
    EXPECT_EQ(render->lateShaderVariants(), before);
}

// A surface that one point light reaches all over has no dark pixel: it is drawn once, as it
// would be without the pre-pass.
TEST_F(DarkPrepass, ASurfaceAPointLightReachesAllOverIsDrawnOnce) {
    LitWall s = Build();
    auto* render = h.engine().FindModule<RenderModule>();
    s.wall->SetFloat("_DarkPrepass", 1);
    Render();
    const int prepassed = render->lastFrameStats().drawCalls;
    auto& lampGo = GameObject::Create("Lamp");
    lampGo.transform().SetPosition({0, 0, 2});
    auto& lamp = lampGo.AddComponent<Light>();
    lamp.type = LightType::Point;
    lamp.range = 12;
    lamp.intensity = 0.2f;
    const FrameImage reached = Render();
    EXPECT_EQ(render->lastFrameStats().drawCalls, prepassed - 1);
    s.wall->SetFloat("_DarkPrepass", 0);
    const FrameImage plain = Render();
    EXPECT_EQ(CountDifferent(reached, plain, 0, 0, kWidth, kHeight), 0);
}

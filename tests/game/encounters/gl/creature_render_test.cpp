// The creatures drawn off-screen: each template from the front and the side covers the picture
// where it stands; the entity at fade amount 0 covers pixels and at 1 none, and half faded
// covers part of them; drawn in the overlay queue it shows through a wall that hides it
// otherwise; a walking shadow moves its limbs between two frames while its root stays put.
// Every frame is written as creature_<name>.png in the test's build folder for a person to see.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "tests/render/gl/gl_fixture.h"

namespace kelvane {
namespace {

using namespace ostrel;
using namespace render_test;

const Quat kFacingCamera = Quat::Euler(0, 180, 0);
const Quat kSideOn = Quat::Euler(0, 90, 0);

class CreatureRender : public GlTest {
protected:
    Camera* cam = nullptr;
    GameObject* backdrop = nullptr;

    void SetUp() override {
        GlTest::SetUp();
        RegisterCreaturePrefabs();
        RenderSettings::current().fog = false;
        RenderSettings::current().ambientLight = {0.25f, 0.25f, 0.25f, 1};
        auto& camGo = GameObject::Create("Camera");
        camGo.transform().SetPosition({0, 1.25f, -4.2f});
        camGo.transform().SetForward({0, -0.02f, 1});
        cam = &camGo.AddComponent<Camera>();
        cam->fieldOfView = 50;
        cam->backgroundColor = {0, 0, 0, 1};
        auto& lightGo = GameObject::Create("Light");
        lightGo.transform().SetPosition({0.6f, 2.2f, -3.0f});
        auto& light = lightGo.AddComponent<Light>();
        light.type = LightType::Point;
        light.range = 12;
        light.intensity = 1.4f;
        // A lit grey wall behind, so the dark shadow figure shows against it too.
        auto wallMat = std::make_shared<Material>("Ostrel/Unlit");
        wallMat->SetColor({0.55f, 0.55f, 0.55f, 1});
        backdrop = &GameObject::Create("Backdrop");
        backdrop->transform().SetPosition({0, 1.5f, 1.4f});
        backdrop->AddComponent<MeshRenderer>(procedural::Box(Vec3{8, 5, 0.1f}), wallMat);
    }

    GameObject& Spawn(const char* prefab, Vec3 at = {}, Quat rot = kFacingCamera) {
        return Instantiate(*PrefabRegistry::Find(prefab), at, rot);
    }
    FrameImage Shot(const std::string& name) {
        FrameImage img = Render();
        EXPECT_TRUE(WritePng("creature_" + name + ".png", img));
        return img;
    }
    // Pixels that differ visibly from the empty scene.
    static int Covered(const FrameImage& img, const FrameImage& empty) {
        return CountDifferent(img, empty, 0, 0, img.width, img.height, 20);
    }
};

TEST_F(CreatureRender, EachCreatureCoversThePictureFromTheFrontAndTheSide) {
    backdrop->SetActive(true);
    const FrameImage empty = Render();
    struct Case {
        const char* prefab;
        Vec3 at;
        int minPixels;  // a figure's worth at this distance, well above stray pixels
    };
    const Case cases[] = {{kKelvanePrefab, {}, 4000},
                          {kKelvaneGlimpsePrefab, {0, 1.3f, 0}, 1500},  // head, neck and one arm
                          {kShadowPrefab, {}, 4000},
                          {kSoldierPrefab, {}, 6000}};
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(c.prefab) + (side ? " side" : " front"));
            GameObject& go = Spawn(c.prefab, c.at, side ? kSideOn : kFacingCamera);
            if (auto* s = go.GetComponent<ShadowCntrl>()) s->SetVisibility(1.0f);
            const FrameImage img = Shot(std::string(c.prefab) + (side ? "_side" : "_front"));
            const int n = Covered(img, empty);
            std::printf("%s %s: %d pixels\n", c.prefab, side ? "side" : "front", n);
            EXPECT_GT(n, c.minPixels);
            DestroyImmediate(&go);
        }
    }
    // The hand prints on the wall: pressed against the backdrop's face.
    GameObject& hands = Spawn(kBloodyHandsPrefab, {-0.2f, 0.2f, 1.349f}, Quat::Identity());
    const int n = Covered(Shot("bloodyHands"), empty);
    std::printf("bloodyHands: %d pixels\n", n);
    EXPECT_GT(n, 1500);
    DestroyImmediate(&hands);
}

TEST_F(CreatureRender, TheEntityDissolvesWithItsFadeAmount) {
    const FrameImage empty = Render();
    GameObject& go = Spawn(kKelvanePrefab);
    auto* k = go.GetComponent<Kelvane_Cntrl>();
    k->SetSeeThrough(false);
    k->SetFade(1.0f);  // fade amount 0
    const int shown = Covered(Shot("kelvane_fade0"), empty);
    k->SetFade(0.5f);
    const int half = Covered(Shot("kelvane_fade05"), empty);
    k->SetFade(0.0f);  // fade amount 1
    const int gone = Covered(Shot("kelvane_fade1"), empty);
    std::printf("entity pixels: fade 0 %d, 0.5 %d, 1 %d\n", shown, half, gone);
    EXPECT_GT(shown, 4000);
    EXPECT_GT(half, shown / 5);
    EXPECT_LT(half, shown * 4 / 5);
    EXPECT_EQ(gone, 0);

    // The glimpse model dissolves the same way, on its own copy.
    GameObject& glimpse = Spawn(kKelvaneGlimpsePrefab, {0.9f, 1.4f, 0});
    glimpse.GetComponent<Kelvane_Cntrl>()->SetFade(0.5f);
    const int glimpseHalf = Covered(Shot("kelvane_1_fade05"), empty);
    EXPECT_GT(glimpseHalf, 500) << "the half-faded glimpse shows while the entity beside it is gone";
}

TEST_F(CreatureRender, AShadowDarkensTheWallBehindItByItsVisibility) {
    const FrameImage empty = Render();
    GameObject& go = Spawn(kShadowPrefab);
    auto* s = go.GetComponent<ShadowCntrl>();
    // Mean darkening of the wall over the figure's chest.
    const Pixel chest = ToPixel(*cam, {0, 1.35f, 0}, empty);
    auto darkening = [&](const FrameImage& img) {
        return Mean(empty, chest.x, chest.y, 6).lum() - Mean(img, chest.x, chest.y, 6).lum();
    };
    const float none = darkening(Shot("shadow_vis0"));
    s->SetVisibility(0.5f);
    const float half = darkening(Shot("shadow_vis05"));
    s->SetVisibility(1.0f);
    const float full = darkening(Shot("shadow_vis1"));
    std::printf("shadow darkening: 0 %.3f, 0.5 %.3f, 1 %.3f\n", none, half, full);
    EXPECT_NEAR(none, 0.0f, 0.01f) << "a new shadow is invisible";
    EXPECT_GT(full, 0.35f) << "a fully visible shadow is near black on the lit wall";
    EXPECT_GT(half, full * 0.3f);
    EXPECT_LT(half, full * 0.75f);
}

TEST_F(CreatureRender, InTheOverlayQueueTheEntityShowsThroughAWall) {
    auto wallMat = std::make_shared<Material>("Ostrel/Lit");
    wallMat->SetColor({0.3f, 0.3f, 0.32f, 1});
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 1.3f, -1.2f});
    wall.AddComponent<MeshRenderer>(procedural::Box(Vec3{3, 3.2f, 0.15f}), wallMat);
    const FrameImage empty = Render();
    GameObject& go = Spawn(kKelvanePrefab);
    auto* k = go.GetComponent<Kelvane_Cntrl>();
    k->SetSeeThrough(false);
    const int hidden = Covered(Shot("kelvane_behind_wall"), empty);
    k->SetSeeThrough(true);
    const int through = Covered(Shot("kelvane_through_wall"), empty);
    k->SetSeeThrough(false);
    const int hiddenAgain = Covered(Shot("kelvane_behind_wall_again"), empty);
    std::printf("behind the wall: %d, see-through: %d, back: %d\n", hidden, through, hiddenAgain);
    EXPECT_EQ(hidden, 0);
    EXPECT_GT(through, 4000);
    EXPECT_EQ(hiddenAgain, 0);
}

TEST_F(CreatureRender, AWalkingShadowMovesItsLimbsWhileItsRootStays) {
    GameObject& go = Spawn(kShadowPrefab, {}, kSideOn);
    auto* s = go.GetComponent<ShadowCntrl>();
    s->SetVisibility(1.0f);
    s->PlayAnim("Walk");
    h.Step();
    const Vec3 root = go.transform().position();
    const FrameImage a = Shot("shadow_walk_a");
    h.StepSeconds(0.25);  // a quarter of the stride: the legs swing through
    const FrameImage b = Shot("shadow_walk_b");
    EXPECT_EQ(go.transform().position(), root) << "the walk is in place; the events move the shadow";
    // The legs' region changes, a band across the whole figure's height is touched.
    const Pixel hip = ToPixel(*cam, {0, 0.95f, 0}, a);
    const Pixel feet = ToPixel(*cam, {0, 0.0f, 0}, a);
    const int legs = CountDifferent(a, b, hip.x - 120, hip.y, hip.x + 120, feet.y + 10, 20);
    std::printf("leg pixels changed: %d\n", legs);
    EXPECT_GT(legs, 800);
    // Frozen animator, frozen picture: the difference comes from the limbs, not from noise.
    s->SetAnimSpeed(0.0f);
    const FrameImage c = Shot("shadow_walk_c");
    const FrameImage d = Shot("shadow_walk_d");
    EXPECT_LT(CountDifferent(c, d, hip.x - 120, hip.y, hip.x + 120, feet.y + 10, 20), legs / 10);
}

}  // namespace
}  // namespace kelvane

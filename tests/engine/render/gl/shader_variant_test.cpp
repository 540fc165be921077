// Lit materials are compiled per light mix and per switched-on layer: a wall in front of the
// camera, lit by a point light, the shadowed spot, both or neither, and a blood layer switched
// on and off between frames. Each picture must follow from the lights and values of its own
// frame, never from the program the previous frame used.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "engine/render/gl/gl_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/detail_noise.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/warm_up_share.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

namespace {

struct Wall {
    Camera* camera = nullptr;
    MaterialPtr material;
    GameObject* point = nullptr;
    GameObject* spot = nullptr;
};

Wall BuildWall() {
    Wall w;
    RenderSettings::current().fog = false;
    auto& camGo = GameObject::Create("Camera");
    w.camera = &camGo.AddComponent<Camera>();
    w.camera->backgroundColor = {0, 0, 0, 1};

    w.material = std::make_shared<Material>("Ostrel/Lit");
    w.material->SetColor("_Color", {0.5f, 0.5f, 0.5f});
    auto blood = std::make_shared<Texture2D>(4, 4);
    for (size_t i = 0; i < blood->pixels().size(); i += 4) {
        blood->pixels()[i] = 200;
        blood->pixels()[i + 1] = blood->pixels()[i + 2] = 0;
        blood->pixels()[i + 3] = 255;
    }
    blood->MarkDirty();
    w.material->SetTexture("_BloodTex", blood);
    procedural::BoxDesc d;
    d.size = {6, 4, 0.2f};
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, 3});
    wall.AddComponent<MeshRenderer>(procedural::Box(d), w.material);

    w.point = &GameObject::Create("Point");
    w.point->transform().SetPosition({-0.8f, 0, 1.5f});
    auto& p = w.point->AddComponent<Light>();
    p.type = LightType::Point;
    p.range = 5;
    p.intensity = 0.5f;

    w.spot = &GameObject::Create("Spot", &camGo.transform());
    auto& s = w.spot->AddComponent<Light>();
    s.type = LightType::Spot;
    s.spotAngle = 40;
    s.range = 10;
    s.intensity = 0.5f;
    s.shadows = LightShadows::Soft;
    return w;
}

}  // namespace

class ShaderVariants : public GlTest {};

TEST_F(ShaderVariants, EachMixOfPointAndSpotLightsAddsUpOnTheSameWall) {
    Wall w = BuildWall();
    // Left of centre: inside the cone and near the point light.
    auto lum = [&](bool point, bool spot, int expectedLights) {
        w.point->SetActive(point);
        w.spot->SetActive(spot);
        FrameImage img = Render();
        EXPECT_EQ(h.engine().FindModule<RenderModule>()->lastFrameStats().lights, expectedLights);
        const Pixel px = ToPixel(*w.camera, {-0.4f, 0, 2.9f}, img);
        return Mean(img, px.x, px.y, 3).lum();
    };
    const float none = lum(false, false, 0);
    const float point = lum(true, false, 1);
    const float spot = lum(false, true, 1);
    const float both = lum(true, true, 2);
    std::printf("none %.3f point %.3f spot %.3f both %.3f\n", none, point, spot, both);
    EXPECT_LT(none, 0.03f);
    EXPECT_GT(point, none + 0.05f);
    EXPECT_GT(spot, none + 0.05f);
    // Light adds up: the two together give what each gives alone (8-bit rounding aside).
    EXPECT_NEAR(both - none, (point - none) + (spot - none), 0.02f);
    // Back to the first mix: the same picture as before.
    EXPECT_FLOAT_EQ(lum(true, false, 1), point);
}

TEST_F(ShaderVariants, ALightLightsOnlyTheLayersOfItsCullingMask) {
    Wall w = BuildWall();
    w.spot->SetActive(false);
    Light& point = *w.point->GetComponent<Light>();
    GameObject& wall = *GameObject::Find("Wall");
    w.point->SetActive(false);
    const FrameImage dark = Render();
    w.point->SetActive(true);
    const FrameImage lit = Render();
    point.cullingMask = 1u << 9;  // the wall is on layer 0
    const FrameImage masked = Render();
    wall.SetLayer(9);
    const FrameImage onItsLayer = Render();
    const Pixel px = ToPixel(*w.camera, {-0.4f, 0, 2.9f}, lit);
    EXPECT_GT(Mean(lit, px.x, px.y, 3).lum(), Mean(dark, px.x, px.y, 3).lum() + 0.05f);
    EXPECT_EQ(CountDifferent(masked, dark, 0, 0, kWidth, kHeight), 0) << "outside the mask: as if there were no light";
    EXPECT_EQ(CountDifferent(onItsLayer, lit, 0, 0, kWidth, kHeight), 0);
}

TEST_F(ShaderVariants, ALayerSwitchedOnAndOffAgainLeavesTheWallAsItWas) {
    Wall w = BuildWall();
    w.material->SetFloat("_BloodAmount", 0.0f);
    FrameImage clean = Render();
    w.material->SetFloat("_BloodAmount", 1.0f);
    FrameImage bloody = Render();
    w.material->SetFloat("_BloodAmount", 0.0f);
    FrameImage again = Render();

    const Pixel c = ToPixel(*w.camera, {-0.4f, 0, 2.9f}, clean);
    const Rgb before = Mean(clean, c.x, c.y, 3), during = Mean(bloody, c.x, c.y, 3);
    EXPECT_GT(during.r - during.g, before.r - before.g + 0.1f) << "the blood layer shows red";
    EXPECT_EQ(CountDifferent(again, clean, 0, 0, kWidth, kHeight), 0);
}

// A wall whose main texture carries the detail noise in its alpha draws the same picture as
// one that reads the noise from its own slot.
TEST_F(ShaderVariants, TheDetailBakedInTheMainTextureDrawsTheSameWall) {
    Wall w = BuildWall();
    w.spot->SetActive(false);
    constexpr int kRepeats = 4;
    auto albedo = std::make_shared<Texture2D>(procedural::kDetailNoiseSize * kRepeats,
                                              procedural::kDetailNoiseSize * kRepeats);
    for (size_t i = 0; i < albedo->pixels().size(); i += 4) {
        albedo->pixels()[i] = 230;
        albedo->pixels()[i + 1] = 220;
        albedo->pixels()[i + 2] = 200;
        albedo->pixels()[i + 3] = 255;
    }
    albedo->MarkDirty();
    w.material->SetMainTexture(albedo);
    w.material->SetFloat("_DetailScale", float(kRepeats));
    const FrameImage flat = Render();
    w.material->SetFloat("_DetailStrength", 0.8f);
    const FrameImage ownSlot = Render();
    procedural::BakeDetailNoiseIntoAlpha(*albedo, kRepeats);
    w.material->SetFloat("_DetailInAlpha", 1);
    // The noise's own slot now holds a flat grey: only the alpha can give the same picture.
    auto grey = std::make_shared<Texture2D>(4, 4);
    for (uint8_t& b : grey->pixels()) b = 128;
    grey->MarkDirty();
    w.material->SetTexture("_DetailTex", grey);
    const FrameImage inAlpha = Render();

    EXPECT_GT(CountDifferent(ownSlot, flat, 0, 0, kWidth, kHeight, 2), kWidth * kHeight / 20)
        << "the detail shows on the wall";
    EXPECT_LE(CountDifferent(inAlpha, ownSlot, 0, 0, kWidth, kHeight, 1), kWidth * kHeight / 1000);
}

// The warm-up's promise is checked while playing: once a scene's variants are sealed, a variant
// that a draw has to compile is reported, and the states the warm-up drew are not. A new scene
// starts unsealed (its own warm-up has not run yet).
TEST_F(ShaderVariants, AVariantFirstCompiledAfterTheWarmUpIsReported) {
    Wall w = BuildWall();
    auto* render = h.engine().FindModule<RenderModule>();
    w.material->SetFloat("_BloodAmount", 0.0f);
    render->WarmUp(false);
    render->SealShaderVariants();
    const int before = render->lateShaderVariants();
    LogCapture log;
    Render();
    EXPECT_EQ(render->lateShaderVariants(), before) << "the warmed state compiles nothing";
    EXPECT_FALSE(log.ContainsSubstring("compiled while drawing"));

    w.material->SetFloat("_BloodAmount", 1.0f);  // the blood layer was never warmed
    FrameImage bloody = Render();
    EXPECT_EQ(render->lateShaderVariants(), before + 1);
    EXPECT_TRUE(log.ContainsSubstring("[Render] Shader Ostrel/Lit variant"));
    EXPECT_TRUE(log.ContainsSubstring("compiled while drawing"));
    // Reported, and still drawn right.
    const Pixel c = ToPixel(*w.camera, {-0.4f, 0, 2.9f}, bloody);
    const Rgb px = Mean(bloody, c.x, c.y, 3);
    EXPECT_GT(px.r - px.g, 0.1f);

    log.Clear();
    render->OnSceneActivated();
    w.material->SetFloat("_BloodAmount", 0.5f);
    w.point->SetActive(false);  // another light mix: a new variant, but nothing is sealed
    Render();
    EXPECT_FALSE(log.ContainsSubstring("compiled while drawing"));
}

// The warm-up draws its unseen frames into a single pixel: it must still leave every program
// the picture needs compiled, and the frame after it must be the same picture as without it.
TEST_F(ShaderVariants, TheWarmUpCompilesWhatTheNextFrameDrawsAndLeavesItsPictureAlone) {
    Wall w = BuildWall();
    auto* render = h.engine().FindModule<RenderModule>();
    auto bloodyWithSpot = [&](bool on) {
        w.material->SetFloat("_BloodAmount", on ? 1.0f : 0.0f);
        w.spot->SetActive(on);
    };
    bloodyWithSpot(true);
    FrameImage reference = Render();
    bloodyWithSpot(false);
    FrameImage other = Render();  // the screen now holds another picture
    ASSERT_GT(CountDifferent(other, reference, 0, 0, kWidth, kHeight), 1000);
    render->WarmUp(true);
    bloodyWithSpot(true);
    render->WarmUp(true);
    render->SealShaderVariants();
    const int before = render->lateShaderVariants();
    FrameImage after = Render();
    EXPECT_EQ(render->lateShaderVariants(), before);
    EXPECT_EQ(CountDifferent(after, reference, 0, 0, kWidth, kHeight), 0) << "the whole frame is drawn again";
}

// The warm-up sends each draw state once: a second unseen frame of an unchanged scene draws
// nothing, a material whose state changed (here its culling) is drawn again, and a sealed
// warm-up forgets what it sent (the next scene's warm-up draws everything).
TEST_F(ShaderVariants, AWarmUpSendsEachDrawStateOnceUntilItIsSealed) {
    Wall w = BuildWall();
    procedural::BoxDesc d;
    d.size = {1, 1, 1};
    auto& twin = GameObject::Create("Twin");
    twin.transform().SetPosition({1.5f, 0, 2.5f});
    twin.AddComponent<MeshRenderer>(procedural::Box(d), w.material);  // the wall's state again
    auto* render = h.engine().FindModule<RenderModule>();
    const int first = render->WarmUp(false);
    EXPECT_GE(first, 2) << "the wall and its shadow, once each";
    EXPECT_LT(first, 4) << "the twin shares the wall's state";
    EXPECT_EQ(render->WarmUp(false), 0) << "nothing changed";
    w.material->SetInt("_Cull", 0);
    EXPECT_GE(render->WarmUp(false), 2) << "both passes see the new culling";
    EXPECT_EQ(render->WarmUp(false), 0);
    render->SealShaderVariants();
    EXPECT_EQ(render->WarmUp(false), first);
    // The warm-up's single triangles never reach the picture: the frame is drawn whole.
    render->OnSceneActivated();
    w.material->SetInt("_Cull", 2);
    FrameImage warmed = Render();
    FrameImage plain = Render();
    EXPECT_EQ(CountDifferent(warmed, plain, 0, 0, kWidth, kHeight), 0);
}

// A unit box in another shader beside the wall: a second program for a warm-up to share out.
static void AddPlainBox() {
    procedural::BoxDesc d;
    d.size = {1, 1, 1};
    auto& plain = GameObject::Create("Plain");
    plain.transform().SetPosition({1.5f, 0, 2.5f});
    plain.AddComponent<MeshRenderer>(procedural::Box(d), std::make_shared<Material>("Ostrel/Unlit"));
}

// A warm-up split over processes: each part draws only the states of its own programs, so the
// parts together send exactly what the whole warm-up sends, none twice (each part is run here
// as its own process would: sealed in between, so it starts from nothing).
TEST_F(ShaderVariants, ASplitWarmUpSendsEachDrawStateInExactlyOnePart) {
    Wall w = BuildWall();
    AddPlainBox();
    auto* render = h.engine().FindModule<RenderModule>();
    const int whole = render->WarmUp(false);
    render->SealShaderVariants();
    ASSERT_GE(whole, 3) << "the wall, its shadow and the plain box";
    for (int count : {2, 3, 5}) {
        int sum = 0, partsDrawing = 0;
        for (int k = 0; k < count; ++k) {
            render->SetWarmUpShare({k, count});
            const int sent = render->WarmUp(false);
            render->SealShaderVariants();
            sum += sent;
            partsDrawing += sent > 0;
        }
        EXPECT_EQ(sum, whole) << count << " parts";
        EXPECT_GE(partsDrawing, 2) << count << " parts: the programs are spread";
    }
    render->SetWarmUpShare({});
    EXPECT_EQ(render->WarmUp(false), whole);
}

// Pieces handed out as the warm-up reaches them: a pass draws the states of exactly the pieces
// its claim answered yes for, asks once per piece, still counts the states it leaves to others
// as met, and setting a share starts a new pass (what the last pass drew is sent again if the
// new share owns it).
TEST_F(ShaderVariants, AClaimingWarmUpDrawsExactlyThePiecesItTakes) {
    Wall w = BuildWall();
    AddPlainBox();
    auto* render = h.engine().FindModule<RenderModule>();
    // A pass: the scene as it is, then the wall with its culling off (the same programs in a
    // second state each).
    auto pass = [&] {
        int sent = render->WarmUp(false);
        w.material->SetInt("_Cull", 0);
        sent += render->WarmUp(false);
        EXPECT_EQ(render->WarmUp(false), 0) << "a pass sends each state once";
        w.material->SetInt("_Cull", 2);
        return sent;
    };
    const int whole = pass();
    ASSERT_GE(whole, 5) << "the wall and its shadow twice, and the plain box";
    const int met = render->warmUpStatesSeen();

    // Two processes sharing one pool, one pass each: whoever asks first takes the piece.
    std::map<int, int> owner, asked;
    int sum = 0;
    for (int process = 0; process < 2; ++process) {
        WarmUpShare share;
        share.claim = [&owner, &asked, process](int piece) {
            ++asked[piece];
            // The first process takes the even pieces; the second whatever no one took.
            if (process == 0 && piece % 2 != 0) return false;
            return owner.try_emplace(piece, process).second;
        };
        render->SetWarmUpShare(share);
        sum += pass();
        EXPECT_EQ(render->warmUpStatesSeen(), met) << "every state is met, drawn here or not";
    }
    EXPECT_EQ(sum, whole) << "together the passes sent the whole warm-up, none twice";
    for (const auto& [piece, times] : asked) EXPECT_EQ(times, 2) << "piece " << piece << ": once per pass";
    render->SetWarmUpShare({});
    EXPECT_EQ(pass(), whole) << "the whole share is a new pass";

    // A program this process does not take is not even compiled here.
    auto& fresh = GameObject::Create("Fresh");
    fresh.transform().SetPosition({-1.5f, 0, 2.5f});
    procedural::BoxDesc d;
    d.size = {1, 1, 1};
    fresh.AddComponent<MeshRenderer>(procedural::Box(d), std::make_shared<Material>("Ostrel/UnlitTransparent"));
    const int programs = gl::ActiveDevice()->programCount();
    WarmUpShare none;
    none.claim = [](int) { return false; };
    render->SetWarmUpShare(none);
    EXPECT_EQ(render->WarmUp(false), 0);
    EXPECT_EQ(gl::ActiveDevice()->programCount(), programs);
    render->SetWarmUpShare({});
    EXPECT_GT(render->WarmUp(false), 0);
    EXPECT_GT(gl::ActiveDevice()->programCount(), programs) << "compiled once it is this process's";
    render->SealShaderVariants();
}

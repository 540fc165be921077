// Wall overlays (partial property sets, clamping, transitions replacing each other), the
// camera post effect's material life and scanlines, ambient occlusion and FXAA following the
// saved record, and the photosensitivity switch read from the stored settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "game/content/player_arm.h"
#include "game/content/stair_materials.h"
#include "game/effects/ao_controller.h"
#include "game/effects/camera_effects.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/effects/photosensitivity_policy.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/player/settings_apply.h"

namespace kelvane {
namespace {

using namespace ostrel;

TEST(MaterialOverlayTest, AmountsReachOnlyMaterialsWithThePropertyClampedAndANewTransitionWins) {
    Harness h;
    auto lit = std::make_shared<Material>("Ostrel/Lit");
    auto unlit = std::make_shared<Material>("Ostrel/Unlit");
    auto& ctl = GameObject::Create("Overlays").AddComponent<MaterialOverlayCntrl>();
    ctl.mats = {lit, unlit, nullptr};
    lit->SetFloat("_BlendAmount", 0.5f);
    h.Step();
    EXPECT_EQ(lit->GetFloat("_BlendAmount"), 0.0f) << "every scene starts clean";

    ctl.SetDirtAmount(0.7f);
    EXPECT_FLOAT_EQ(lit->GetFloat("_BlendAmount"), 0.7f);
    EXPECT_FALSE(unlit->HasProperty("_BlendAmount"));
    ctl.SetBloodAmount(3.0f);
    EXPECT_EQ(lit->GetFloat("_BloodAmount"), 1.0f);
    ctl.SetBloodAmount(-1.0f);
    EXPECT_EQ(lit->GetFloat("_BloodAmount"), 0.0f);

    // 0 → 1 at 0.5 per second takes two seconds of game time; a later transition towards the
    // other side replaces it instead of fighting it for ever.
    ctl.SetDirtAmount(0.0f);
    ctl.LerpDirtAmount(1.0f, 0.5f);
    h.StepSeconds(1.0);
    EXPECT_NEAR(lit->GetFloat("_BlendAmount"), 0.5f, 0.02f);
    ctl.LerpDirtAmount(0.0f, 0.5f);
    h.StepSeconds(1.05);
    EXPECT_EQ(lit->GetFloat("_BlendAmount"), 0.0f);
    ctl.LerpBloodAmount(7.0f, 2.0f);
    h.StepSeconds(0.55);
    EXPECT_EQ(lit->GetFloat("_BloodAmount"), 1.0f) << "a target past full stops at full";
}

TEST(MaterialOverlayTest, TheStairwellsOverlaysAreFilteredMipmapsAndNeverReachTheArm) {
    Harness h;
    const auto mats = content::OverlayMaterials();
    ASSERT_FALSE(mats.empty());
    for (const auto& m : mats)
        for (const char* slot : {"_DirtTex", "_BloodTex"}) {
            TexturePtr t = m->GetTexture(slot);
            ASSERT_TRUE(t) << m->name << " " << slot;
            EXPECT_TRUE(t->mipmaps) << m->name << " " << slot << ": no shimmer far, no blocks near";
            EXPECT_EQ(t->filter, TextureFilter::Trilinear) << m->name << " " << slot;
        }
    const content::ArmModel& arm = content::FlashlightArm();
    for (const auto& m : {arm.cloth, arm.skin, arm.metal, arm.glass})
        for (const auto& o : mats) EXPECT_NE(m.get(), o.get()) << "the arm shares no overlay material";
}

TEST(CameraPostProcessTest, NoShaderPassesThroughAndADisabledEffectNeverMakesItsMaterialAgain) {
    Harness h;
    auto& eye = GameObject::Create("Camera");
    eye.AddComponent<Camera>();
    auto& bare = eye.AddComponent<CameraPostProcessEffect>();
    auto& fx = GameObject::Create("Camera2").AddComponent<CameraPostProcessEffect>();
    fx.shader = Shader::Find("Ostrel/PostProcess");
    fx.gameObject().AddComponent<Camera>();
    h.Step();
    EXPECT_FALSE(bare.hasMaterial());
    ASSERT_TRUE(fx.hasMaterial());

    // The scanlines: y creeps down at 0.01 per second, x slides the other way (or jumps).
    const float y0 = fx.yScanline();
    h.StepSeconds(1.0);
    EXPECT_NEAR(fx.yScanline() - y0, 0.01f, 0.002f);
    EXPECT_GE(fx.xScanline(), 0.0f);
    EXPECT_LE(fx.xScanline(), 1.0f);

    // Its jumps never draw from the game's generator (seeded runs stay frame-rate independent).
    Random::SetTestSequence({0.25f});
    h.StepSeconds(1.0);
    EXPECT_EQ(Random::Value(), 0.25f);
    Random::ClearTestSequence();

    fx.enabled = false;
    h.Step();
    EXPECT_FALSE(fx.hasMaterial());
    fx.enabled = true;
    h.Step(3);
    EXPECT_FALSE(fx.hasMaterial());
}

TEST(CameraPostProcessTest, GammaIsClampedToAUsableRange) {
    const struct {
        float in, out;
    } cases[] = {{1.0f, 1.0f}, {1.4f, 1.4f}, {0.1f, 0.5f}, {9.0f, 2.5f}, {std::nanf(""), 1.0f}};
    for (const auto& c : cases) {
        CameraPostProcessEffect::SetGamma(c.in);
        EXPECT_EQ(CameraPostProcessEffect::gamma(), c.out) << c.in;
    }
    CameraPostProcessEffect::SetGamma(1.0f);
}

// The level under which the grade draws black (its dark shortcut grades only what is above).
TEST(CameraPostProcessTest, TheBlackLevelFollowsTheLookAndVanishesWhereNothingIsCrushed) {
    CameraPostProcessEffect fx;  // the game's look: brightness 1.1, contrast 1.2, saturation 0.75
    // c·1.32 − 0.05 ≤ 0 up to c = 0.0379, less the 2 % margin.
    EXPECT_NEAR(fx.BlackLevel(), 0.05f / 1.32f * 0.98f, 1e-5f);
    struct Case {
        const char* what;
        float contrast, saturation, vignette;
        bool crushed;
    };
    for (const Case c : {Case{"contrast 1 lifts nothing to black", 1.0f, 0.75f, 0.35f, false},
                         Case{"contrast under 1 lifts black", 0.8f, 0.75f, 0.35f, false},
                         Case{"a vignette over 1 flips the sign", 1.2f, 0.75f, 1.5f, false},
                         Case{"more saturation lowers the level", 1.2f, 1.5f, 0.35f, true}}) {
        SCOPED_TRACE(c.what);
        CameraPostProcessEffect e;
        e.Contrast = c.contrast;
        e.Saturation = c.saturation;
        e.VignetteIntensity = c.vignette;
        if (c.crushed) EXPECT_NEAR(e.BlackLevel(), 0.05f / (1.32f * 1.5f) * 0.98f, 1e-5f);
        else EXPECT_LE(e.BlackLevel(), 0.0f);
    }
}

TEST(CameraSettingsTest, AmbientOcclusionAndFxaaFollowTheSavedRecord) {
    const struct {
        bool loaded, ao, autoAo, fxaa;
        bool expectAo, expectFxaa;
    } cases[] = {
        {false, true, true, false, false, true},  // no record yet: AO off, FXAA as at start
        {true, true, true, true, true, true},    {true, true, false, false, true, false},
        {true, false, true, true, false, true},  {true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        Harness h;
        GameData::ResetStatics();
        if (c.loaded) {
            GameData::data = std::make_unique<GameData>();
            GameData::data->aoEnabled = c.ao;
            GameData::data->autoAo = c.autoAo;
            GameData::data->fxaaEnabled = c.fxaa;
            GameData::dataLoaded = true;
        }
        auto& eye = GameObject::Create("Camera");
        CameraEffects fx = AddCameraEffects(eye.AddComponent<Camera>());
        auto& ctl = GameObject::Create("AO").AddComponent<AOController>();
        ctl.ao = fx.ao;
        fx.ao->enabled = !c.expectAo;
        ApplySavedCameraSettings();
        EXPECT_EQ(bool(fx.ao->enabled), c.expectAo) << "loaded " << c.loaded << " ao " << c.ao;
        EXPECT_EQ(Fxaa::IsEnabled, c.expectFxaa) << "loaded " << c.loaded << " fxaa " << c.fxaa;
        EXPECT_TRUE(eye.GetComponent<Camera>()->allowHDR);
        GameData::ResetStatics();
    }
    Fxaa::IsEnabled = true;
}

TEST(PhotosensitivityPolicyTest, TheFirstQuestionReadsTheStoredSwitchAndAChoiceOutranksIt) {
    const struct {
        const char* stored;
        bool expect;
    } cases[] = {
        {"", false},
        {R"({"photosensitivityMode":true,"gamma":1.2})", true},
        {R"({"photosensitivityMode":false})", false},
        {R"({"photosensitivityMode":"yes"})", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        Harness h;
        PlayerPrefs::SetString("SETTINGS", c.stored);
        GameSettings::ResetStatics();  // a fresh process: the settings are read from the store
        PhotosensitivityPolicy::ResetForTests();
        EXPECT_EQ(PhotosensitivityPolicy::enabled(), c.expect) << c.stored;
        EXPECT_EQ(PhotosensitivityPolicy::AllowBlackout(), !c.expect);
    }
    Harness h;  // its own data folder: the store written below is the test's, not the player's
    PhotosensitivityPolicy::SetEnabled(false);
    PlayerPrefs::SetString("SETTINGS", R"({"photosensitivityMode":true})");
    EXPECT_FALSE(PhotosensitivityPolicy::enabled()) << "the player's choice is not undone";
    EXPECT_EQ(PhotosensitivityPolicy::Distortion(0.5f), 0.5f);
    PhotosensitivityPolicy::SetEnabled(true);
    EXPECT_EQ(PhotosensitivityPolicy::Distortion(-0.5f), -PhotosensitivityPolicy::kMaxDistortion);
    EXPECT_EQ(PhotosensitivityPolicy::FadeSpeed(0.5f), 0.5f) << "slow fades stay as they are";
    PhotosensitivityPolicy::SetEnabled(false);
}

// The player's brightness and photosensitivity choices reach the camera's picture and the
// effects' policy whenever the settings are applied (the run's start, every panel change).
TEST(ScreenSettingsTest, ApplyingTheSettingsSetsTheGammaAndThePolicy) {
    Harness h;
    GameSettings s;
    s.gamma = 1.4f;
    s.photosensitivityMode = true;
    ApplyGameSettings(s);
    EXPECT_FLOAT_EQ(CameraPostProcessEffect::gamma(), 1.4f);
    EXPECT_TRUE(PhotosensitivityPolicy::enabled());
    ApplyGameSettings(GameSettings{});
    EXPECT_FLOAT_EQ(CameraPostProcessEffect::gamma(), GameSettings{}.gamma);
    EXPECT_FALSE(PhotosensitivityPolicy::enabled());
}

}  // namespace
}  // namespace kelvane

// The flashlight: trailing the camera, flickers (with exact random draws) and switching.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/testing/harness.h"
#include "game/effects/flashlight_cntrl.h"

namespace kelvane {
namespace {

using namespace ostrel;

struct Rig {
    Camera* cam = nullptr;
    Light* light = nullptr;
    FlashlightCntrl* fl = nullptr;
    GameObject* arm = nullptr;
    Light* spill = nullptr;  // a point light of 0.5 on the arm
};

// A main camera and a flashlight of full intensity 2 with an arm and its spill; one frame run.
Rig BuildRig(Harness& h) {
    Rig r;
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({1, 2, 3});
    r.cam = &eye.AddComponent<Camera>();
    auto& go = GameObject::Create("Flashlight");
    r.light = &go.AddComponent<Light>();
    r.light->type = LightType::Spot;
    r.light->intensity = 2.0f;
    r.fl = &go.AddComponent<FlashlightCntrl>();
    r.arm = &GameObject::Create("Arm", &go.transform());
    r.fl->arm = r.arm;
    auto& spill = GameObject::Create("Spill", &r.arm->transform());
    r.spill = &spill.AddComponent<Light>();
    r.spill->intensity = 0.5f;
    r.fl->spill = r.spill;
    h.Step();
    return r;
}

class FlashlightTest : public ::testing::Test {
protected:
    Harness h;
    Rig r;
    void SetUp() override { r = BuildRig(h); }
    void TearDown() override { Random::ClearTestSequence(); }
    // The light stays as it is now (no flicker changing it) for `seconds`.
    void ExpectSteady(double seconds, bool on, float intensity) {
        for (double t = 0; t < seconds; t += h.frameSeconds()) {
            h.Step();
            ASSERT_EQ(bool(r.light->enabled), on) << "at +" << t << " s";
            ASSERT_EQ(r.light->intensity, intensity) << "at +" << t << " s";
        }
    }
};

TEST_F(FlashlightTest, ANewFlickerReplacesTheRunningOne) {
    // First step: brightness 2 × 0.5, then a blink (draw below 0.05): the light goes out.
    Random::SetTestSequence({0.0f, 0.0f});
    r.fl->Flicker(10, 0.5f, 10);
    EXPECT_FALSE(r.light->enabled);
    EXPECT_FLOAT_EQ(r.light->intensity, 1.0f);
    // The second flicker starts from full brightness with the light on: 2 × (0.8 + 0.2 × 0.5).
    Random::SetTestSequence({0.5f, 1.0f});
    r.fl->Flicker(0.5f, 0.2f, 10);
    EXPECT_TRUE(r.light->enabled);
    EXPECT_FLOAT_EQ(r.light->intensity, 1.8f);
    EXPECT_TRUE(r.fl->isFlickering());
    // It runs out by itself after its 0.5 s and the first one never comes back.
    ASSERT_TRUE(h.StepUntil([&] { return !r.fl->isFlickering(); }, 60));
    EXPECT_NEAR(Time::time(), 0.5f + h.frameSeconds(), 0.05f);
    ExpectSteady(3.0, true, 2.0f);
}

TEST_F(FlashlightTest, SwitchingDuringAFlickerEndsItAndKeepsItsLastBrightness) {
    Random::SetTestSequence({0.2f, 1.0f});
    r.fl->Flicker(999, 0.5f, 15);
    ASSERT_FLOAT_EQ(r.light->intensity, 1.2f);
    r.fl->SetState(false);
    EXPECT_FALSE(r.fl->isFlickering());
    ExpectSteady(1.0, false, 1.2f);
    r.fl->SetState(true);
    ExpectSteady(1.0, true, 1.2f);
    r.fl->StopFlicker();
    EXPECT_EQ(r.light->intensity, 2.0f);
}

TEST_F(FlashlightTest, StopFlickerSwitchesALightThatIsOffBackOnAtFullBrightness) {
    r.fl->SetState(false);
    h.Step();
    r.fl->StopFlicker();
    EXPECT_TRUE(r.light->enabled);
    EXPECT_EQ(r.light->intensity, 2.0f);
}

TEST(FlashlightChaseFlickerTest, AFlickerOf999SecondsEndsOnlyWhenToldTo) {
    struct Case {
        const char* name;
        std::function<void(FlashlightCntrl&)> end;
        bool on;
        bool fullBrightness;
    };
    const Case cases[] = {
        {"StopFlicker", [](FlashlightCntrl& f) { f.StopFlicker(); }, true, true},
        {"SetState(true)", [](FlashlightCntrl& f) { f.SetState(true); }, true, false},
        {"SetState(false)", [](FlashlightCntrl& f) { f.SetState(false); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h{{.frameSeconds = 0.1}};
        Rig r = BuildRig(h);
        r.fl->Flicker(999, 0.5f, 15);
        std::set<float> seen;
        for (int i = 0; i < 1200; ++i) {  // two minutes
            h.Step();
            seen.insert(r.light->intensity);
        }
        EXPECT_TRUE(r.fl->isFlickering());
        EXPECT_GT(seen.size(), 100u) << "still flickering after two minutes";
        EXPECT_GE(*seen.begin(), 1.0f);
        EXPECT_LE(*seen.rbegin(), 2.0f);
        h.Step();
        // Not in a blink at the moment of the call, so SetState(true) has a clear meaning.
        ASSERT_TRUE(h.StepUntil([&] { return bool(r.light->enabled); }, 10));
        const float last = r.light->intensity;
        c.end(*r.fl);
        EXPECT_FALSE(r.fl->isFlickering());
        h.StepSeconds(2.0);
        EXPECT_EQ(bool(r.light->enabled), c.on);
        EXPECT_EQ(r.light->intensity, c.fullBrightness ? 2.0f : last);
    }
}

TEST_F(FlashlightTest, ItFollowsTheCameraAtMost45DegreesBehindAndCatchesUp) {
    h.Step(30);
    Transform& fl = r.fl->transform();
    Transform& cam = r.cam->transform();
    EXPECT_EQ(fl.position(), cam.position());
    EXPECT_LT(Quat::Angle(fl.rotation(), cam.rotation()), 0.01f);
    // A 90° turn in one frame leaves the light exactly 45° behind.
    cam.SetRotation(Quat::Euler(0, 90, 0));
    cam.SetPosition({4, 2, 0});
    h.Step();
    EXPECT_EQ(fl.position(), cam.position());
    float angle = Quat::Angle(fl.rotation(), cam.rotation());
    EXPECT_NEAR(angle, 45.0f, 0.05f);
    EXPECT_GT(fl.forward().x, 0.7f) << "turned towards the camera, not away";
    // Then it closes the gap by smoothSpeed × frame time of what is left, every frame.
    h.Step();
    EXPECT_NEAR(Quat::Angle(fl.rotation(), cam.rotation()), 45.0f * (1 - 5.0f / 60.0f), 0.1f);
    h.StepSeconds(2);
    EXPECT_LT(Quat::Angle(fl.rotation(), cam.rotation()), 0.5f);
    // Paused: the light holds its rotation, still within 45°.
    Time::SetTimeScale(0);
    const Quat held = fl.rotation();
    cam.SetRotation(Quat::Euler(0, 120, 0));
    h.Step(5);
    EXPECT_LT(Quat::Angle(fl.rotation(), held), 0.01f);
    cam.SetRotation(Quat::Euler(0, 200, 0));
    h.Step();
    EXPECT_NEAR(Quat::Angle(fl.rotation(), cam.rotation()), 45.0f, 0.05f);
    Time::SetTimeScale(1);
}

TEST_F(FlashlightTest, TheArmIsShownAndHidden) {
    r.fl->SetArmVisibility(false);
    EXPECT_FALSE(r.arm->activeSelf());
    r.fl->SetArmVisibility(true);
    EXPECT_TRUE(r.arm->activeSelf());
    EXPECT_EQ(FlashlightCntrl::Instance.get(), r.fl);
}

TEST_F(FlashlightTest, TheSpillOnTheArmGoesOutAndDimsWithTheBeam) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool on;
        float intensity;
    };
    const Case cases[] = {
        {"switched off", [&] { r.fl->SetState(false); }, false, 0.5f},
        {"switched on again", [&] { r.fl->SetState(true); }, true, 0.5f},
        {"the beam at half", [&] { r.light->intensity = 1.0f; }, true, 0.25f},
        {"a flicker's blackout",
         [&] {
             Random::SetTestSequence({0.5f, 0.0f});
             r.fl->Flicker(1.0f, 0.5f, 10.0f);
         },
         false, 0.25f},
        {"the flicker stopped", [&] { r.fl->StopFlicker(); }, true, 0.5f},
    };
    for (const Case& c : cases) {
        c.act();
        h.Step();
        EXPECT_EQ(bool(r.spill->enabled), c.on) << c.what;
        EXPECT_FLOAT_EQ(r.spill->intensity, c.intensity) << c.what;
    }
}

}  // namespace
}  // namespace kelvane

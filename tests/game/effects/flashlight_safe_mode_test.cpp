// The torch's flicker in the photosensitivity-safe mode: it dims and wavers, never goes out,
// changes its brightness no more than three times a second and ends at full brightness.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/testing/harness.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {
namespace {

using namespace ostrel;

TEST(FlashlightSafeModeTest, AFlickerDimsWithoutBlackoutsAtMostThreeChangesASecond) {
    Harness h;
    PhotosensitivityPolicy::SetEnabled(true);
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    auto& go = GameObject::Create("Flashlight");
    Light& light = go.AddComponent<Light>();
    light.type = LightType::Spot;
    light.intensity = 2.0f;
    auto& fl = go.AddComponent<FlashlightCntrl>();
    h.Step();
    // Draws alternate low and high; every low one would black the torch out in the normal mode.
    std::vector<float> draws;
    for (int i = 0; i < 200; ++i) draws.push_back(i % 2 ? 0.99f : 0.01f);
    Random::SetTestSequence(draws);
    fl.Flicker(1.5f, 0.5f, 15);
    std::vector<float> changes;
    float last = light.intensity;
    while (fl.isFlickering()) {
        h.Step();
        ASSERT_TRUE(light.enabled) << "no blackout in the safe mode";
        EXPECT_GE(light.intensity, 2.0f * (1.0f - 0.5f * PhotosensitivityPolicy::kFlickerLossShare) - 1e-5f);
        if (light.intensity != last) changes.push_back(Time::time());
        last = light.intensity;
        ASSERT_LT(changes.size(), 50u);
    }
    Random::ClearTestSequence();
    ASSERT_GE(changes.size(), 2u) << "it still flickers";
    for (size_t i = 0; i + 3 < changes.size(); ++i) EXPECT_GT(changes[i + 3] - changes[i], 1.0f);
    EXPECT_EQ(light.intensity, 2.0f);
    PhotosensitivityPolicy::SetEnabled(false);
}

}  // namespace
}  // namespace kelvane

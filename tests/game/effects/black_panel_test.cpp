// The black panel: real-time fades with a callback called once, replacement, a fade started
// from a callback, a panel without an image, and the safe mode's slowest fade.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "game/effects/black_panel.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Drives one panel through its fades frame by frame and reads the result from the alpha of the
// image beside it. The number given to a fade is a speed in opacity per second, so a full fade
// lasts one divided by it. Time scale and safe mode are global, so TearDown resets both for
// whichever test runs next.
class BlackPanelTest : public ::testing::Test {
protected:
    Harness h;
    Image* img = nullptr;
    BlackPanel* panel = nullptr;
    void SetUp() override {
        PhotosensitivityPolicy::SetEnabled(false);
        auto& go = GameObject::Create("Black");
        img = &go.AddComponent<Image>();
        // An opacity of 0.3 is neither end of a fade, so a jump to clear or black at the start
        // shows.
        img->color = {0, 0, 0, 0.3f};
        panel = &go.AddComponent<BlackPanel>();
        h.Step();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        PhotosensitivityPolicy::SetEnabled(false);
    }
};

TEST_F(BlackPanelTest, AFadeInReachesBlackInRealTimeWhilePausedAndCallsBackOnce) {
    Time::SetTimeScale(0);
    int calls = 0;
    panel->FadeIn(0.5f, [&] { ++calls; });
    EXPECT_EQ(img->color.a, 0.0f) << "starts clear at once";
    h.StepSeconds(1.0);
    EXPECT_NEAR(img->color.a, 0.5f, 0.02f);
    EXPECT_EQ(calls, 0);
    // At 0.5 per second black is due after 2 s; the extra 0.02 s leaves room for the frame that
    // completes it.
    h.StepSeconds(1.02);
    EXPECT_EQ(img->color.a, 1.0f);
    EXPECT_EQ(calls, 1);
    h.StepSeconds(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(img->color.r + img->color.g + img->color.b, 0.0f) << "always pure black";
}

TEST_F(BlackPanelTest, ANewFadeReplacesTheRunningOneWithItsCallback) {
    int first = 0, second = 0;
    panel->FadeIn(1.0f, [&] { ++first; });
    h.StepSeconds(0.5);
    panel->FadeOut(2.0f, [&] { ++second; });
    EXPECT_EQ(img->color.a, 1.0f) << "a fade out starts from black";
    // A fade out at 2 per second needs 0.5 s, so 0.6 s covers it.
    h.StepSeconds(0.6);
    EXPECT_EQ(img->color.a, 0.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(BlackPanelTest, AFadeStartedFromACallbackShowsItsFirstOpacityInTheSameFrame) {
    int outs = 0;
    panel->FadeIn(4.0f, [&] { panel->FadeOut(4.0f, [&] { ++outs; }); });
    h.StepUntil([&] { return img->color.a == 1.0f; }, 100);
    // The frame the fade in completed already shows the fade out's start (black), and the
    // fade out then runs to clear.
    EXPECT_EQ(img->color.a, 1.0f);
    EXPECT_TRUE(panel->isFading());
    // At 4 per second the fade out takes 0.25 s.
    h.StepSeconds(0.3);
    EXPECT_EQ(img->color.a, 0.0f);
    EXPECT_EQ(outs, 1);
}

TEST_F(BlackPanelTest, WithoutAnImageTheFadeStillCallsBack) {
    auto& bare = GameObject::Create("Bare").AddComponent<BlackPanel>();
    int calls = 0;
    bare.FadeOut(2.0f, [&] { ++calls; });
    // Setting the opacity in mid-fade must neither need an image nor cancel the callback.
    bare.SetAlpha(0.4f);
    h.StepSeconds(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(BlackPanelTest, TheSafeModeStretchesAFastFadeToOneSecond) {
    PhotosensitivityPolicy::SetEnabled(true);
    int calls = 0;
    panel->FadeIn(5.0f, [&] { ++calls; });
    h.StepSeconds(0.5);
    // Unslowed, a speed of 5 would finish in 0.2 s; half opacity after 0.5 s means the speed was
    // held to 1.
    EXPECT_NEAR(img->color.a, 0.5f, 0.03f);
    EXPECT_EQ(calls, 0);
    h.StepSeconds(0.52);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kelvane

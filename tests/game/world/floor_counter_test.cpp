// The floor counter: depth maths, the spinning digit, floor reports.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "game/world/floor_counter.h"

namespace kelvane {
namespace {

// Puts a player transform and a FloorCounter in one scene and checks how height becomes depth
// text. The counter reads the player's height through playerTransform, so tests move the player,
// step the harness and read the text back. Some tests call ComputeDepth and FormatDepth directly,
// which needs no frame, while the spin tests depend on frame length and on the scaled clock. SetUp
// must link the player before the first step, because that frame already starts a spin.
class FloorCounterTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    FloorCounter* counter = nullptr;
    ostrel::GameObject* player = nullptr;

    void SetUp() override {
        player = &ostrel::GameObject::Create("Player");
        player->transform().SetPosition({0, 1.58f, 0});
        auto& go = ostrel::GameObject::Create("Counter");
        counter = &go.AddComponent<FloorCounter>();
        counter->playerTransform = &player->transform();
    }
    int Digit() const {
        const std::string& t = counter->depthText();
        // The text ends in the spinning digit, a space and "m", so the digit is third from the
        // end: in "-0.71 m" it is the 1. The text must hold at least three characters, or the
        // unsigned index wraps.
        return t[t.size() - 3] - '0';
    }
};

TEST_F(FloorCounterTest, ScaleIsFourMetresPerThreeAndAHalfUnits) {
    EXPECT_NEAR(counter->scale, 4.0f / 3.5f, 1e-6f);
    EXPECT_EQ(FloorCounter::Instance(), counter);
}

TEST_F(FloorCounterTest, DepthIsRoundedToATenthWithHalvesToEven) {
    counter->scale = 1.0f;
    counter->startY = 0.0f;
    struct Row {
        float y;
        float depth;
    };
    // raw = y × 10 here.
    const Row rows[] = {{-1.25f, -1.2f}, {-1.35f, -1.4f}, {0.05f, 0.0f},
                        {0.15f, 0.2f},   {-1.26f, -1.3f}, {-0.04f, 0.0f}};
    // Worked through, -1.25 gives -12.5, which goes to the even -12 and so -1.2, while -1.35 gives
    // -13.5, which goes to -14 and so -1.4.
    for (const auto& r : rows) EXPECT_FLOAT_EQ(counter->ComputeDepth(r.y), r.depth) << r.y;
    // EXPECT_FLOAT_EQ treats -0 and 0 as equal, so the sign needs its own check; a negative zero
    // could otherwise print with a minus.
    EXPECT_FALSE(std::signbit(counter->ComputeDepth(-0.04f)));
}

TEST_F(FloorCounterTest, StandingOnAFloorReadsFourMetresPerFloor) {
    struct Row {
        float y;
        const char* text;
    };
    // One floor down is 1.58 - 3.5 = -1.92, and 3.5 units times 4 / 3.5 is 4 m. The 0.01 row shows
    // that small height errors vanish in the rounding to a tenth.
    const Row rows[] = {{1.58f, "0.00 m"},
                        {-1.92f, "-4.00 m"},
                        {-1.92f - 3.5f * 9, "-40.00 m"},
                        {-1.92f - 0.01f, "-4.00 m"},
                        {1.58f - 1.75f, "-2.00 m"}};
    for (const auto& r : rows) EXPECT_EQ(FloorCounter::FormatDepth(counter->ComputeDepth(r.y), 0), r.text) << r.y;
}

TEST_F(FloorCounterTest, TheFirstFrameSpinsAndTheDigitSettlesOnZeroWithinASpin) {
    h.SetFrameSeconds(0.05);
    h.Step();
    EXPECT_TRUE(counter->animatingFakeDecimal);
    std::vector<int> digits{Digit()};
    double spun = 0.05;
    while (counter->animatingFakeDecimal) {
        h.Step();
        spun += 0.05;
        digits.push_back(Digit());
        // Six frames of 0.05 s fill the 0.3 s spin; the limit leaves room for one more and stops
        // the loop if the spin never ends.
        ASSERT_LE(spun, 0.36);
    }
    std::string seq;
    for (int d : digits) seq += char('0' + d);
    EXPECT_EQ(digits.front(), 1) << seq;  // 0.05 of 0.3 s
    // The digit climbs and then settles on 0 (a frame landing on the spin's end reads 0 already).
    size_t climb = digits.size();
    while (climb > 1 && digits[climb - 1] == 0) --climb;
    EXPECT_LE(digits.size() - climb, 2u) << seq;
    for (size_t i = 1; i < climb; ++i) EXPECT_GT(digits[i], digits[i - 1]) << seq;
    EXPECT_EQ(digits.back(), 0);
    EXPECT_EQ(counter->depthText(), "0.00 m");
    EXPECT_FLOAT_EQ(counter->fakeDecimalTimer, FloorCounter::fakeDecimalDuration);
}

TEST_F(FloorCounterTest, ADepthChangeDuringASpinRestartsTheDigit) {
    h.SetFrameSeconds(0.05);
    h.Step(3);
    ASSERT_TRUE(counter->animatingFakeDecimal);
    player->transform().SetPosition({0, 1.0f, 0});
    h.Step();
    // The timer was reset and then advanced by this one frame; an uninterrupted spin would stand
    // at 0.20 s.
    EXPECT_NEAR(counter->fakeDecimalTimer, 0.05f, 1e-5f);
    // The drop of 0.58 units is about 0.66 m, rounded to -0.7, and the trailing 1 is the restarted
    // spin digit.
    EXPECT_EQ(counter->depthText(), "-0.71 m");
    h.StepSeconds(0.5);
    EXPECT_EQ(counter->depthText(), "-0.70 m");
    EXPECT_FALSE(counter->animatingFakeDecimal);
}

TEST_F(FloorCounterTest, ThePausedGameFreezesTheSpin) {
    h.Step();
    ostrel::Time::SetTimeScale(0);
    float t = counter->fakeDecimalTimer;
    h.Step(30);
    EXPECT_EQ(counter->fakeDecimalTimer, t);
    EXPECT_TRUE(counter->animatingFakeDecimal);
    // The time scale is static state, so it is put back rather than left at zero.
    ostrel::Time::SetTimeScale(1);
}

TEST_F(FloorCounterTest, FloorReportsChangeTheLabelOnlyWhenTheFloorChanges) {
    counter->FloorChanged(0);
    EXPECT_EQ(counter->floorText(), "0");
    counter->FloorChanged(3);
    EXPECT_EQ(counter->currentFloor, 3);
    EXPECT_EQ(counter->floorText(), "3");
    counter->FloorChanged(-2);  // shown as reported
    EXPECT_EQ(counter->floorText(), "-2");
}

}  // namespace
}  // namespace kelvane

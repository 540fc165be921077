// A steady frame of the staircase allocates nothing: the body walking a flight between two
// floors, the camera overlay blinking its red dot, the ambience and the HUD, once warm; nor does
// a shaking wall writing. Floor changes and events (they build sectors, spawn creatures) are
// the frame report's business.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/heap_counter.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"
#include "game/effects/glitch_text_effect.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"

namespace kelvane {
namespace {

class GameSteadyFrameTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h{{.frameSeconds = 1.0 / 50.0}};
    StairBot* bot = nullptr;
    FloorCounter* counter = nullptr;

    void SetUp() override {
        RegisterScenes();
        SetBotMode("idle");
        h.LoadScene(kGameSceneIndex);
        SetBotMode("");
        h.StepSeconds(2.0);
        bot = ostrel::FindObjectOfType<StairBot>();
        counter = FloorCounter::Instance();
        ASSERT_TRUE(bot && counter);
    }

    // Allocations over `seconds` of frames.
    uint64_t AllocationsOver(double seconds) {
        const uint64_t before = ostrel::HeapCounter::total();
        h.StepSeconds(seconds);
        return ostrel::HeapCounter::total() - before;
    }
};

TEST_F(GameSteadyFrameTest, StandingOnTheLandingAllocatesNothing) {
    ASSERT_TRUE(ostrel::HeapCounter::active());
    // Several blinks of the overlay's red dot (it switches an object on and off).
    EXPECT_EQ(AllocationsOver(5.0), 0u);
    EXPECT_EQ(counter->currentFloor, 0);
}

TEST_F(GameSteadyFrameTest, WalkingDownAFlightAllocatesNothing) {
    bot->Walk(BotMode::Descend, 1);
    h.StepSeconds(0.5);  // the leg is planned and the first steps taken
    const float startY = bot->transform().position().y;
    EXPECT_EQ(AllocationsOver(2.0), 0u);
    EXPECT_LT(bot->transform().position().y, startY - 0.5f) << "the bot must really be walking down";
    EXPECT_EQ(counter->currentFloor, 0) << "no floor change inside the measured frames";
    // Planning a leg again (as at every landing) finds the sector and fills the same path.
    const uint64_t before = ostrel::HeapCounter::total();
    for (int i = 0; i < 10; ++i) bot->Walk(BotMode::Descend, 1);
    EXPECT_EQ(ostrel::HeapCounter::total() - before, 0u);
    EXPECT_FALSE(bot->idle()) << "the leg must really be planned";
    ASSERT_TRUE(h.StepUntil([&] { return bot->floor() == 1 && bot->idle(); }, 2000));
}

TEST(GlitchingTextFrameTest, AShakingWallWritingAllocatesNothingOnceWarm) {
    ostrel::testing::Harness h{{.frameSeconds = 1.0 / 50.0}};
    auto& go = ostrel::GameObject::Create("Writing");
    go.AddComponent<ostrel::TextMesh>("GO AWAY");
    auto& fx = go.AddComponent<GlitchTextEffect>();
    fx.glitchIntervalMin = 0.05f;
    fx.glitchIntervalMax = 0.2f;
    h.StepSeconds(1.0);
    const uint64_t before = ostrel::HeapCounter::total();
    h.StepSeconds(3.0);  // some twenty glitches
    EXPECT_EQ(ostrel::HeapCounter::total() - before, 0u);
}

}  // namespace
}  // namespace kelvane

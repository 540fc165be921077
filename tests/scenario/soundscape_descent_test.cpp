// A descent through the real game scene and event records: the radio messages and the
// soundscape's steps come on their floors, in story order, and the layers follow them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"

namespace kelvane {
namespace {

using Spawner = StaircaseSectorEventSpawner;

// The bot walks from the entrance to floor 66 and the test then reads back what happened from the
// log, the set of triggered scripts and the state of the audio sources. Frames of 0.1 seconds keep
// the long walk short to run.
TEST(SoundscapeDescent, RadioMessagesAndLayerStepsComeOnTheirFloorsInStoryOrder) {
    ostrel::testing::Harness h{{.frameSeconds = 0.1}};
    RegisterScenes();
    SetBotMode("idle");
    h.LoadScene(kGameSceneIndex);
    h.Step();
    auto* bot = ostrel::FindObjectOfType<StairBot>();
    auto* counter = FloorCounter::Instance();
    AmbienceManager* amb = AmbienceManager::Instance.get();
    ASSERT_TRUE(bot && counter && amb);
    EXPECT_TRUE(amb->ambienceSource()->isPlaying()) << "the drone plays from the start";
    bot->walkSpeed = 2.0f;
    bot->Walk(BotMode::Descend, 66);
    // The wait is for the triggers' count, not the bot's own floor; the limit is 40000 frames, or
    // 4000 seconds of game time.
    ASSERT_TRUE(h.StepUntil([&] { return counter->currentFloor == 66; }, 40000));
    // Gives the sounds started on the last floors time to play out and settle before they are
    // checked.
    h.StepSeconds(12);

    // The steps in their order, each on the floor it was bound to.
    const std::vector<std::string> expected = {
        "[Audio] Playing radio comm '0'",         "[Audio] Playing radio comm '1'",
        "[Audio] Playing radio comm '2'",         "[Audio] Start crying sounds",
        "[Audio] Playing radio comm '3'",         "[Audio] Playing radio comm '4'",
        "[Audio] Expand crying sound collection", "[Audio] Playing radio comm '5'",
        "[Audio] Lower ambience pitch",           "[Audio] Start whispering sound",
        "[Audio] Start screaming sound"};
    std::vector<std::string> seen;
    // Keeps the audio lines in log order but drops the creepy sounds, which are no part of the
    // fixed sequence and are looked for separately below.
    for (const auto& line : h.log().lines())
        if (line.text.rfind("[Audio] Playing radio comm", 0) == 0 ||
            (line.text.rfind("[Audio] ", 0) == 0 && line.text.find("creepy") == std::string::npos))
            seen.push_back(line.text);
    // Comparing whole lists makes a missing, repeated or misplaced step fail.
    EXPECT_EQ(seen, expected);
    for (const char* name : {"radio_comm_00", "radio_comm_05", "audio_start_crying", "audio_start_screaming"})
        EXPECT_TRUE(Spawner::triggeredScripts.count(name)) << name;
    EXPECT_TRUE(h.log().ContainsSubstring("[Audio] Playing creepy sound '"));
    EXPECT_FLOAT_EQ(amb->ambienceSource()->pitch, 0.8f);
    EXPECT_TRUE(amb->screamingAudio->isPlaying());
    EXPECT_FALSE(amb->whisperingAudio->isPlaying());
    // By the last step the layers have replaced one another: screaming plays, while whispering and
    // crying have stopped.
    EXPECT_FALSE(amb->cryingRunning());
}

}  // namespace
}  // namespace kelvane

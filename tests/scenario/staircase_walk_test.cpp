// Whole runs through the game scene: the bot walks the real stairs through the real triggers.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "game/player/player_controller.h"

#include "engine/platform/application.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"
#include "game/events/staircase_event.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/player/game_manager.h"
#include "game/player/interactables.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"
#include "game/world/staircase_generator.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

using Spawner = StaircaseSectorEventSpawner;

// SetUp loads the scene with an idle bot, which stands until a test calls Walk. WalkTo then steps
// the scene and runs CheckFloor at each change of the counter, so the layout is verified along the
// way and not just at the end.
class StaircaseWalkTest : public ::testing::Test {
protected:
    // Ten fixed steps of 20 ms per frame would be dropped (at most five run): 0.1 s frames keep
    // the simulation exact while the test stays quick.
    ostrel::testing::Harness h{{.frameSeconds = 0.1}};
    StaircaseGenerator* gen = nullptr;
    FloorCounter* counter = nullptr;
    StairBot* bot = nullptr;

    void SetUp() override {
        RegisterScenes();
        SetBotMode("idle");
        h.LoadScene(kGameSceneIndex);
        h.Step();
        gen = StaircaseGenerator::Instance();
        counter = FloorCounter::Instance();
        bot = ostrel::FindObjectOfType<StairBot>();
        ASSERT_TRUE(gen && counter && bot);
        bot->walkSpeed = 4.0f;
    }

    // What must hold on every floor: the layout around the player, the labels, the events.
    void CheckFloor(int floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        // The ids are gathered in pool order, so the comparisons below also require the pool to
        // stay sorted from top to bottom.
        std::vector<int> shown;
        for (const auto& go : gen->sectorPool)
            if (go->activeSelf()) shown.push_back(go->GetComponent<StaircaseSector>()->currentSectorId);
        if (floor < StaircaseGenerator::shiftThresholdFloor) {
            EXPECT_TRUE(gen->startSector->activeSelf());
            EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
        } else {
            EXPECT_FALSE(gen->startSector->activeSelf());
            // Two floors share a sector, so the division groups them: floors 39 and 40 both give
            // 20, and the sectors shown are 18 to 22.
            int s = (floor + 1) / 2;
            EXPECT_EQ(shown, (std::vector<int>{s - 2, s - 1, s, s + 1, s + 2}));
        }
        for (const auto& go : gen->sectorPool) {
            if (!go->activeSelf()) continue;
            auto* sector = go->GetComponent<StaircaseSector>();
            // A sector is 7 m high and sector 1 lies at height 0, so sector 20 is at -133.
            EXPECT_FLOAT_EQ(go->transform().position().y, -7.0f * float(sector->currentSectorId - 1));
            EXPECT_EQ(sector->floorNumber_0->text, std::to_string(sector->floorStart));
            EXPECT_EQ(sector->floorNumber_1->text, std::to_string(sector->floorEnd));
            for (auto* sp : {sector->eventSpawner_0.get(), sector->eventSpawner_1.get()}) {
                int f = sp->currentFloor();
                EXPECT_TRUE(f == sector->floorStart || f == sector->floorEnd);
                // Three cases follow. A live scripted event must carry the record bound to its
                // floor and hang under its spawner. A bound floor without an event is right only
                // if that script was already triggered. A floor with neither needs no check.
                auto bound = Spawner::scriptedSpawnMap.find(f);
                if (auto* ev = sp->currentScriptedEventInstance.get()) {
                    ASSERT_NE(bound, Spawner::scriptedSpawnMap.end());
                    EXPECT_EQ(ev->GetComponent<StaircaseEvent>()->eventData, bound->second);
                    EXPECT_EQ(ev->transform().parent(), &sp->transform());
                } else if (bound != Spawner::scriptedSpawnMap.end()) {
                    EXPECT_TRUE(Spawner::triggeredScripts.count(bound->second->eventName))
                        << bound->second->eventName << " missing on floor " << f;
                }
                if (auto* ev = sp->currentMonsterEventInstance.get()) {
                    const auto& rec = *ev->GetComponent<StaircaseEvent>()->eventData;
                    EXPECT_EQ(rec.eventType, EventType::Monster);
                    // The floor range of a monster record includes both of its ends.
                    EXPECT_LE(rec.floorFrom, f);
                    EXPECT_GE(rec.floorTo, f);
                }
            }
        }
    }

    // Walks to `target`, recording each floor the counter reports and checking it.
    std::vector<int> WalkTo(BotMode mode, int target) {
        std::vector<int> reported;
        bot->Walk(mode, target);
        // The starting floor is taken as already known and so is not reported: a walk from 0 to 3
        // returns 1, 2, 3. A floor missed by the triggers would show as a gap in the list.
        int last = counter->currentFloor;
        bool arrived = h.StepUntil(
            [&] {
                if (counter->currentFloor != last) {
                    last = counter->currentFloor;
                    reported.push_back(last);
                    CheckFloor(last);
                }
                // The bot's own floor and the counter's must agree. The target is recorded and
                // checked above before this ends the loop, so it is in the returned list.
                return bot->floor() == target && counter->currentFloor == target;
            },
            20000);
        EXPECT_TRUE(arrived) << "bot on " << bot->floor() << ", counter on " << counter->currentFloor;
        EXPECT_FALSE(h.log().ContainsSubstring("[Bot] Stuck"));
        return reported;
    }
};

TEST_F(StaircaseWalkTest, TheBotWalksDownToFloorFortyAndBackThroughTheTriggers) {
    CheckFloor(0);
    std::vector<int> down = WalkTo(BotMode::Descend, 40);
    std::vector<int> expectDown;
    for (int f = 1; f <= 40; ++f) expectDown.push_back(f);
    EXPECT_EQ(down, expectDown);
    EXPECT_EQ(GameManager::FloorsCompleted, 40);
    h.StepSeconds(1.0);
    // The display counts 4 m for each floor, while the stairs drop 3.5 m, so the depth shown and
    // the bot's height differ: 1.58 - 140 is -138.42.
    EXPECT_EQ(counter->depthText(), "-160.00 m");
    EXPECT_NEAR(bot->transform().position().y, 1.58f - 3.5f * 40, 0.02f);
    // The base is the topmost sector shown: floor 40 lies in sector 20, and two sectors are kept
    // above it.
    EXPECT_EQ(gen->currentBaseSectorId, 18);

    std::vector<int> up = WalkTo(BotMode::Ascend, 0);
    std::vector<int> expectUp;
    for (int f = 39; f >= 0; --f) expectUp.push_back(f);
    EXPECT_EQ(up, expectUp);
    // Climbing back does not lower the count, which keeps the deepest floor reached.
    EXPECT_EQ(GameManager::FloorsCompleted, 40);
    CheckFloor(0);
    h.StepSeconds(1.0);
    EXPECT_EQ(counter->depthText(), "0.00 m");
    // Scripted events the bot walked through were triggered once and never came back.
    EXPECT_TRUE(Spawner::triggeredScripts.count("first_shadow_walk"));
    EXPECT_TRUE(Spawner::triggeredScripts.count("radio_comm_03"));
    EXPECT_TRUE(h.log().Contains("[Event] Scripted 'DiagnosticDisabled' configured 0-0 → SPAWN SKIP"));
}

TEST_F(StaircaseWalkTest, TurningBackMidFlightReturnsUpThroughTheSameTriggers) {
    // The bot goes on past floor 3 because -1 is no floor it can arrive at on the way down.
    bot->Walk(BotMode::Descend, -1);
    ASSERT_TRUE(h.StepUntil([&] { return counter->currentFloor == 3; }, 5000));
    // Half-way down the next flight, turn round.
    const float startY = bot->transform().position().y;
    // A drop of 1 m is well within a flight of 3.5 m, so the bot still counts as being on floor 3
    // when it turns.
    ASSERT_TRUE(h.StepUntil([&] { return bot->transform().position().y < startY - 1.0f; }, 500));
    EXPECT_EQ(bot->floor(), 3);
    std::vector<int> up = WalkTo(BotMode::Ascend, 0);
    // The counter never reached 4, so floor 3 is not reported a second time on the way up.
    EXPECT_EQ(up, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(GameManager::FloorsCompleted, 3);
}

TEST(StaircaseBotModeTest, TheGameSceneBuiltWithDescendWalksDownOnItsOwn) {
    ostrel::testing::Harness h{{.frameSeconds = 0.1}};
    RegisterScenes();
    // An unknown mode name is refused, and the caller learns it from the return value.
    EXPECT_FALSE(SetBotMode("sideways"));
    ASSERT_TRUE(SetBotMode("descend"));
    h.LoadScene(kGameSceneIndex);
    // The mode is global and is read when the scene is built, so it can be reset now for later
    // tests while this bot keeps walking.
    SetBotMode("");
    ASSERT_TRUE(
        h.StepUntil([] { return FloorCounter::Instance() && FloorCounter::Instance()->currentFloor == 6; }, 3000));
    EXPECT_TRUE(h.log().Contains("[Gen] Active floor: 6"));
    EXPECT_FALSE(StaircaseGenerator::Instance()->startSector->activeSelf());
    // The scene's game manager hears every floor change of the generator.
    EXPECT_EQ(GameManager::FloorsCompleted, 6);
}

TEST(StaircaseBotModeTest, AFinalFloorEndsTheRunOnThatFloorsLanding) {
    ostrel::testing::Harness h{{.frameSeconds = 0.1}};
    RegisterScenes();
    ASSERT_TRUE(SetBotMode("descend"));
    // Like the mode, the final floor has to be set before the scene is loaded, and it is put back
    // to -1 afterwards.
    SetBotFinalFloor(4);
    h.LoadScene(kGameSceneIndex);
    SetBotMode("");
    SetBotFinalFloor(-1);
    // Arriving on the final floor ends the application itself, so the quit request is the sign
    // that the run is over.
    ASSERT_TRUE(h.StepUntil([] { return ostrel::Application::isQuitting(); }, 3000));
    StairBot* bot = ostrel::FindObjectOfType<StairBot>();
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->floor(), 4);
    EXPECT_TRUE(bot->idle());
    // The report's floor is the one the triggers counted, and it is the bot's.
    EXPECT_EQ(GameManager::FloorsCompleted, 4);
    EXPECT_EQ(FloorCounter::Instance()->currentFloor, 4);
    EXPECT_TRUE(h.log().Contains("[Bot] Reached floor 4"));
}

TEST(StaircaseBotModeTest, WithoutABotTheGameSceneIsPlayedByThePlayer) {
    ostrel::testing::Harness h{{.frameSeconds = 0.02}};
    RegisterScenes();
    ASSERT_TRUE(SetBotMode(""));
    h.LoadScene(kGameSceneIndex);
    h.Step();
    EXPECT_EQ(ostrel::FindObjectOfType<StairBot>(), nullptr);
    PlayerController* player = PlayerController::Instance.get();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->CompareTag("Player"));
    // Here the scene itself connects the counter to its player; the test sets nothing by hand.
    EXPECT_EQ(FloorCounter::Instance()->playerTransform.get(), &player->transform());
    // The same 1.58 m above the floor as the bot's height in the walk to floor 40.
    EXPECT_NEAR(player->transform().position().y, 1.58f, 0.01f);
    // The entrance's locked door, placed by its template name, is there to be tried.
    ostrel::GameObject* door = ostrel::GameObject::FindWithTag("Entrance_Door");
    ASSERT_NE(door, nullptr);
    EXPECT_NE(door->GetComponent<EntranceDoorCntrl>(), nullptr);
}

}  // namespace
}  // namespace kelvane

// The real player walks the real staircase of the game scene, steered like a person would:
// mouse motion to face the next point of the stairwell's walking route, W held while roughly
// facing it. Every floor trigger on the way must report its floor, in order.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "game/content/stair_layout.h"
#include "game/player/game_manager.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/sector_template.h"
#include "game/world/stair_bot.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Floor n + 1's ascent walked backwards: from floor n's landing down to floor n + 1's.
std::vector<Vec3> DescentFrom(int floor) {
    for (StaircaseSector* sector : FindObjectsOfType<StaircaseSector>()) {
        const int slot = sector->floorStart == floor + 1 ? 0 : sector->floorEnd == floor + 1 ? 1 : -1;
        if (slot < 0 || !sector->gameObject().activeInHierarchy()) continue;
        if (auto* path = sector->GetComponent<StairPath>()) {
            std::vector<Vec3> leg = path->WorldAscent(slot);
            std::reverse(leg.begin(), leg.end());
            return leg;
        }
    }
    return {};
}

TEST(PlayerOnTheStaircaseTest, WalkingDownFromTheEntranceToFloorTenCrossesEveryFloorTriggerInOrder) {
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    RegisterScenes();
    SetBotMode("idle");
    h.LoadScene(kGameSceneIndex);
    // The scene's stand-in body makes way for the player.
    StairBot* bot = FindObjectOfType<StairBot>();
    ASSERT_NE(bot, nullptr);
    DestroyImmediate(&bot->gameObject());
    GameHud hud = BuildGameHud();
    PlayerController& player = SpawnPlayer(EntranceSpawnPosition(), Quat::Identity(), hud);
    FloorCounter* counter = FloorCounter::Instance();
    ASSERT_NE(counter, nullptr);
    counter->playerTransform = &player.transform();
    h.Step();
    EXPECT_NEAR(player.transform().position().y, counter->startY, 0.005f);

    std::vector<int> reported;
    int last = counter->currentFloor;
    int legFloor = 0;
    std::vector<Vec3> route = DescentFrom(0);
    size_t next = 0;
    bool arrived = h.StepUntil(
        [&] {
            if (counter->currentFloor != last) {
                last = counter->currentFloor;
                reported.push_back(last);
            }
            const Vec3 feet = player.transform().position() - Vec3{0, stair::kPlayerStandHeight, 0};
            while (next < route.size()) {
                Vec3 to = route[next] - feet;
                to.y = 0;
                if (to.Length() > 0.12f) break;
                ++next;
            }
            if (next >= route.size()) {
                if (legFloor + 1 == 10) {
                    InputSimulator::ReleaseAll();
                    return true;
                }
                ++legFloor;
                route = DescentFrom(legFloor);
                next = 0;
                if (route.empty()) return true;  // reported below
                return false;
            }
            Vec3 to = route[next] - feet;
            const float want = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
            const float turn = Mathf::DeltaAngle(player.yaw(), want);
            // 0.2° per pixel of mouse motion with the default sensitivity.
            InputSimulator::MoveMouse({Mathf::Clamp(turn / 0.2f, -90.0f, 90.0f), 0});
            InputSimulator::SetAxis("Vertical", std::fabs(turn) < 50 ? 1.0f : 0.0f);
            return false;
        },
        50 * 120);
    ASSERT_TRUE(arrived) << "stuck on floor " << legFloor << " at " << player.transform().position().x << ", "
                         << player.transform().position().y << ", " << player.transform().position().z;
    ASSERT_FALSE(route.empty()) << "no route below floor " << legFloor;
    h.StepSeconds(0.5);
    const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(counter->currentFloor, 10);
    EXPECT_EQ(GameManager::FloorsCompleted, 10);
    EXPECT_NEAR(player.transform().position().y, stair::LandingTopY(10) + stair::kPlayerStandHeight, 0.005f)
        << "standing on floor 10's landing";
    EXPECT_LT(Time::time(), 80.0f) << "about 4 s a floor at walking pace";
}

}  // namespace
}  // namespace kelvane::test

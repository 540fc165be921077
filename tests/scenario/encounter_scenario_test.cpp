// Each encounter met on the real staircase: the real player walks down from the entrance
// (simulated mouse and keys) into an encounter built from its real record and template, bound to
// floor 2 for the test, and either does what the warning says or does not.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/input/input_simulator.h"
#include "engine/testing/harness.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/content/stair_layout.h"
#include "game/events/encounters/encounter_event.h"
#include "game/events/encounters/encounter_layout.h"
#include "game/events/encounters/jumpscare_event.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/look_event.h"
#include "game/events/encounters/rush_event.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/persistence/game_data.h"
#include "game/player/death_cause.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/sector_template.h"
#include "game/world/stair_bot.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

using namespace ostrel;
using Spawner = StaircaseSectorEventSpawner;
namespace layout = encounter_layout;

constexpr int kFloor = 2;

// What the player does once the encounter has shown itself.
enum class Move {
    KeepDescending,  // walks on down the stairs as if nothing happened
    RunBackUp,       // turns and climbs back up the flight it came down
    StandStill,      // stops where it is, facing the way it faced
    TurnAround,      // stops and turns to look behind
    WatchIt,         // stops and keeps the entity in view
};

struct Scenario {
    const char* name;
    const char* eventName;  // the record under EventData
    Move move;
    const char* deathCause;  // "" when the player must survive
};

class EncounterScenarioTest : public ::testing::TestWithParam<Scenario> {
protected:
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    PlayerController* player = nullptr;
    EncounterEvent* encounter = nullptr;
    std::vector<Vec3> route;
    size_t next = 0;
    int legFloor = 0;
    float degreesPerPixel = 0.2f;

    void SetUp() override {
        DeathCause::Clear();
        RegisterScenes();
        SetBotMode("idle");
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        // The player's own sensitivity in the record: the game manager hands the record's to a player
        // spawned after it started once the facade's load arrives, mid-test.
        GameData::data->sensitivity = 4.0f;
        // Stored too: the scene's platform facade loads the record a second after it starts.
        GameData::SaveData();
        h.LoadScene(kGameSceneIndex);
        StairBot* bot = FindObjectOfType<StairBot>();
        ASSERT_NE(bot, nullptr);
        DestroyImmediate(&bot->gameObject());
        GameHud hud = BuildGameHud();
        player = &SpawnPlayer(EntranceSpawnPosition(), Quat::Identity(), hud);
        FloorCounter::Instance()->playerTransform = &player->transform();
        h.Step();
        // How far a pixel of mouse motion turns the player with the settings in effect.
        InputSimulator::MoveMouse({100, 0});
        h.Step();
        degreesPerPixel = Mathf::DeltaAngle(0, player->yaw()) / 100.0f;
        ASSERT_GT(degreesPerPixel, 0.0f);
        InputSimulator::MoveMouse({-100, 0});
        h.Step();
        PlaceOnFloor(GetParam().eventName);
        route = DescentFrom(0);
    }

    void TearDown() override {
        InputSimulator::ReleaseAll();
        DeathCause::Clear();
        GameData::ResetStatics();
    }

    // The real record, bound to kFloor alone, and that floor prepared again.
    void PlaceOnFloor(const std::string& eventName) {
        EventDataPtr found;
        for (const auto& r : Resources::LoadAll<StaircaseEventData>("EventData"))
            if (r->eventName == eventName) found = r;
        ASSERT_TRUE(found) << eventName;
        auto record = std::make_shared<StaircaseEventData>(*found);
        record->eventType = EventType::Scripted;
        record->floorFrom = record->floorTo = kFloor;
        Spawner::InitializeAllEvents({record});
        for (StaircaseSector* sector : FindObjectsOfType<StaircaseSector>()) {
            if (sector->floorStart == kFloor) sector->eventSpawner_0->Init(kFloor);
            if (sector->floorEnd == kFloor) sector->eventSpawner_1->Init(kFloor);
        }
        for (Spawner* s : FindObjectsOfType<Spawner>())
            if (s->currentFloor() == kFloor && s->currentScriptedEventInstance)
                encounter = s->currentScriptedEventInstance->GetComponent<EncounterEvent>();
        ASSERT_NE(encounter, nullptr);
    }

    static std::vector<Vec3> DescentFrom(int floor) {
        for (StaircaseSector* sector : FindObjectsOfType<StaircaseSector>()) {
            const int slot = sector->floorStart == floor + 1 ? 0 : sector->floorEnd == floor + 1 ? 1 : -1;
            if (slot < 0 || !sector->gameObject().activeInHierarchy()) continue;
            std::vector<Vec3> leg = sector->GetComponent<StairPath>()->WorldAscent(slot);
            std::reverse(leg.begin(), leg.end());
            return leg;
        }
        return {};
    }

    Vec3 Feet() const { return player->transform().position() - Vec3{0, stair::kPlayerStandHeight, 0}; }
    // A point of the encounter's floor (floor space) in the world.
    Vec3 OnFloor(Vec3 floorPoint) const { return encounter->transform().TransformPoint(layout::Local(floorPoint)); }

    void Steer(float wantYaw, bool walk) {
        const float turn = Mathf::DeltaAngle(player->yaw(), wantYaw);
        // At most 12° a frame: a quick but human turn.
        InputSimulator::MoveMouse({Mathf::Clamp(turn, -12.0f, 12.0f) / degreesPerPixel, 0});
        InputSimulator::SetAxis("Vertical", walk && std::fabs(turn) < 50 ? 1.0f : 0.0f);
    }
    float YawTo(Vec3 p) const {
        const Vec3 to = p - Feet();
        return std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    }
    // One frame along `route`, on to the next floor's descent when it ends. False when done.
    bool FollowRoute(bool continueDown) {
        while (next < route.size()) {
            Vec3 to = route[next] - Feet();
            to.y = 0;
            if (to.Length() > 0.12f) break;
            ++next;
        }
        if (next >= route.size()) {
            if (!continueDown) {
                InputSimulator::SetAxis("Vertical", 0);
                return false;
            }
            route = DescentFrom(++legFloor);
            next = 0;
            if (route.empty()) return false;
        }
        Steer(YawTo(route[next]), true);
        return true;
    }
};

TEST_P(EncounterScenarioTest, ThePlayerMeetsItOnTheStaircase) {
    const Scenario& sc = GetParam();
    // Down from the entrance until the encounter's trigger volume starts it.
    ASSERT_TRUE(h.StepUntil(
        [&] {
            FollowRoute(true);
            return encounter->isTriggered;
        },
        50 * 30))
        << "never walked into the encounter";
    Ref<GameObject> eventObject = &encounter->gameObject();
    const float triggeredAt = Time::time();
    // On the encounter's floor, or on its flights on the way down from the floor above.
    EXPECT_GE(FloorCounter::Instance()->currentFloor, kFloor - 1);
    EXPECT_LE(FloorCounter::Instance()->currentFloor, kFloor);

    // A quarter second to take in what appears, walking on; then the move.
    const float yawAtTrigger = player->yaw();
    bool reacted = false;
    auto stepMove = [&] {
        if (!reacted && Time::time() - triggeredAt >= 0.25f) {
            reacted = true;
            if (sc.move == Move::RunBackUp) {
                // Back across the landing and up the flight towards the floor above.
                route = {OnFloor({-0.4f, 0, -0.4f}), OnFloor({0.5f, 0, -0.5f}), OnFloor({0.75f, 0, 0.0f}),
                         OnFloor({0.75f, 1.2f, 1.9f})};
                next = 0;
            }
        }
        if (!reacted) {
            FollowRoute(true);
            return;
        }
        switch (sc.move) {
        case Move::KeepDescending: FollowRoute(true); break;
        case Move::RunBackUp: FollowRoute(false); break;
        case Move::StandStill: Steer(yawAtTrigger, false); break;
        case Move::TurnAround: Steer(yawAtTrigger + 180, false); break;
        case Move::WatchIt: Steer(encounter->entity() ? YawTo(encounter->EntityPoint()) : player->yaw(), false); break;
        }
    };
    // The encounter plays out to its end, or to the player's death.
    auto encounterOver = [&] {
        if (!eventObject) return true;  // a jumpscare removes itself
        if (auto* rush = dynamic_cast<RushEvent*>(encounter)) return rush->finished();
        if (auto* look = dynamic_cast<LookEvent*>(encounter)) return look->phase() == LookEvent::Phase::Ended;
        return false;
    };
    const bool over = h.StepUntil(
        [&] {
            stepMove();
            return !player->isAlive() || encounterOver();
        },
        50 * 20);
    ASSERT_TRUE(over) << "still running " << Time::time() - triggeredAt << " s after the trigger";
    std::printf("%s: %s %.2f s after the trigger\n", sc.name, player->isAlive() ? "escaped" : "caught",
                Time::time() - triggeredAt);
    if (*sc.deathCause) {
        EXPECT_FALSE(player->isAlive()) << "should have been caught";
        EXPECT_EQ(DeathCause::Last(), sc.deathCause);
    } else {
        EXPECT_TRUE(player->isAlive()) << "should have escaped";
        EXPECT_EQ(DeathCause::Last(), "");
        // A while later the player still lives and nothing of the encounter is left.
        h.StepSeconds(2);
        EXPECT_TRUE(player->isAlive());
        EXPECT_TRUE(FindObjectsOfType<Kelvane_Cntrl>().empty()) << "the entity is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encounters, EncounterScenarioTest,
    ::testing::Values(Scenario{"FrontRushRunBackEscapes", "first_front_rush", Move::RunBackUp, ""},
                      Scenario{"FrontRushKeepGoingDies", "first_front_rush", Move::KeepDescending, "rush_front"},
                      Scenario{"BackRushRunForwardEscapes", "first_back_rush", Move::KeepDescending, ""},
                      Scenario{"BackRushStandStillDies", "first_back_rush", Move::StandStill, "rush_back"},
                      Scenario{"BehindYouKeepFacingEscapes", "first_behind_you", Move::StandStill, ""},
                      Scenario{"BehindYouTurnAroundDies", "first_behind_you", Move::TurnAround, "behind_you"},
                      Scenario{"DontBlinkWatchItEscapes", "first_dont_blink", Move::WatchIt, ""},
                      Scenario{"DontBlinkLookAwayDies", "first_dont_blink", Move::TurnAround, "dont_blink"},
                      Scenario{"FrontJumpscareNeverKills", "first_front_jumpscare", Move::KeepDescending, ""},
                      Scenario{"BackJumpscareNeverKills", "first_back_jumpscare", Move::KeepDescending, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane

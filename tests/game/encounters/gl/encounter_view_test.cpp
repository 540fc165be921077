// What the player sees of each encounter at its peak, rendered offscreen on floor 3 of the game
// scene: the rushes coming up and down the stairs, the look-away moments, the two jumpscares'
// lunges into the face. Each frame is written to encounter_<name>.png in the test's build folder
// (for a person to look at). The entity's share of the screen is measured by drawing the same
// moment twice, with the entity and without it, with game time stopped in between.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/resources.h"
#include "engine/input/input_simulator.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/events/encounters/encounter_event.h"
#include "game/events/encounters/encounter_layout.h"
#include "game/events/encounters/jumpscare_event.h"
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
#include "game/world/stair_bot.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

using namespace ostrel;
namespace layout = encounter_layout;

constexpr int kWidth = 640, kHeight = 360;
constexpr int kFloor = 3;

struct View {
    const char* name;
    const char* eventName;
    Vec3 feet;         // where the player stands, floor space
    float yaw, pitch;  // the player's view, degrees (pitch up positive)
    float minCover;    // least share of the screen the entity covers at the peak
};

class EncounterViewTest : public ::testing::TestWithParam<View> {
protected:
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    PlayerController* player = nullptr;
    EncounterEvent* encounter = nullptr;
    GameHud hud;
    float degreesPerPixel = 0.2f;

    void Look(float yaw, float pitch) { InputSimulator::MoveMouse({yaw / degreesPerPixel, pitch / degreesPerPixel}); }

    void SetUp() override {
        WindowDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.hidden = true;
        d.vsync = false;
        d.title = "encounter view";
        std::string error;
        ASSERT_TRUE(OpenWindow(d, &error)) << error;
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
        DestroyImmediate(&FindObjectOfType<StairBot>()->gameObject());
        // The glitch would shake the picture between the two drawings of one moment.
        if (CamOverlay::Instance) DestroyImmediate(&CamOverlay::Instance->gameObject());
        hud = BuildGameHud();
        h.Step();  // the game manager and the generator start: floors 1 to 8 are prepared
    }
    void TearDown() override {
        InputSimulator::ReleaseAll();
        DeathCause::Clear();
        GameData::ResetStatics();
    }

    // The record bound to kFloor, the floor prepared again; the player placed in its trigger.
    void Meet(const View& v) {
        EventDataPtr found;
        for (const auto& r : Resources::LoadAll<StaircaseEventData>("EventData"))
            if (r->eventName == v.eventName) found = r;
        ASSERT_TRUE(found);
        auto record = std::make_shared<StaircaseEventData>(*found);
        record->eventType = EventType::Scripted;
        record->floorFrom = record->floorTo = kFloor;
        StaircaseSectorEventSpawner::InitializeAllEvents({record});
        for (StaircaseSector* s : FindObjectsOfType<StaircaseSector>()) {
            if (s->floorStart == kFloor) s->eventSpawner_0->Init(kFloor);
            if (s->floorEnd == kFloor) s->eventSpawner_1->Init(kFloor);
        }
        for (auto* s : FindObjectsOfType<StaircaseSectorEventSpawner>())
            if (s->currentFloor() == kFloor && s->currentScriptedEventInstance)
                encounter = s->currentScriptedEventInstance->GetComponent<EncounterEvent>();
        ASSERT_NE(encounter, nullptr);
        const Vec3 at = encounter->transform().TransformPoint(layout::Local(v.feet)) + Vec3{0, 1.58f + 0.02f, 0};
        player = &SpawnPlayer(at, Quat::Euler(0, v.yaw, 0), hud);
        FloorCounter::Instance()->playerTransform = &player->transform();
        h.Step();
        // How far a pixel of mouse motion turns the view with the settings in effect.
        InputSimulator::MoveMouse({100, 0});
        h.Step();
        degreesPerPixel = Mathf::DeltaAngle(v.yaw, player->yaw()) / 100.0f;
        ASSERT_GT(degreesPerPixel, 0.0f);
        InputSimulator::MoveMouse({-100, v.pitch / degreesPerPixel});
        hud.blackPanel->FadeOut(50.0f);
    }

    // Draws the current moment three times with game time stopped: as the player sees it
    // (written to encounter_<name>.png), with the entity's body flat magenta, and without the
    // entity. Returns the share of the view its silhouette covers.
    float Capture(const std::string& name) {
        GameObject* body = encounter->entity();
        auto* skin = body ? body->GetComponentInChildren<SkinnedMeshRenderer>() : nullptr;
        if (!skin) {
            ADD_FAILURE() << "no entity body to capture";
            return 0;
        }
        Time::SetTimeScale(0);
        FrameImage seen, mask, without;
        CaptureNextFrame(&seen);
        h.Step();
        const std::vector<MaterialPtr> own = skin->sharedMaterials();
        auto flat = std::make_shared<Material>("Ostrel/Unlit");
        flat->SetColor(Color{1, 0, 1, 1});
        skin->SetSharedMaterials(std::vector<MaterialPtr>(own.size(), flat));
        CaptureNextFrame(&mask);
        h.Step();
        skin->SetSharedMaterials(own);
        body->SetActive(false);
        CaptureNextFrame(&without);
        h.Step();
        body->SetActive(true);
        Time::SetTimeScale(1);
        EXPECT_TRUE(WritePng("encounter_" + name + ".png", seen));
        int covered = 0;
        for (size_t i = 0; i + 3 < mask.rgba.size(); i += 4) {
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(int(mask.rgba[i + c]) - int(without.rgba[i + c])));
            if (diff > 40) ++covered;
        }
        return float(covered) / float(mask.width * mask.height);
    }
};

TEST_P(EncounterViewTest, AtItsPeakTheEntityFillsTheView) {
    const View& v = GetParam();
    Meet(v);
    ASSERT_TRUE(h.StepUntil([&] { return encounter->isTriggered; }, 10)) << "the player stands in the trigger";
    const std::string name = v.name;
    // The peak of each encounter.
    std::function<bool()> peak;
    if (auto* rush = dynamic_cast<RushEvent*>(encounter)) {
        // Racing along the stairs, a few units from the eyes.
        (void)rush;
        peak = [&] {
            const Vec3 p = encounter->EntityPoint();
            return encounter->entity() &&
                   Vec3::Distance(p, encounter->transform().TransformPoint(layout::Local(layout::FrontRushPath()[0]))) >
                       2.0f &&
                   Vec3::Distance(p, player->_cameraTransform->position()) < 3.0f;
        };
        if (name == "back_rush")
            peak = [&] {
                return encounter->entity() &&
                       Vec3::Distance(encounter->EntityPoint(), player->_cameraTransform->position()) < 2.6f &&
                       h.frameSeconds() > 0 && Time::time() > 3.0f;
            };
    } else if (auto* look = dynamic_cast<LookEvent*>(encounter)) {
        if (name == "behind_you") {
            // Turned round to it: it hangs there, about to come.
            h.StepSeconds(1.5);
            Look(180, 0);
            peak = [look] { return look->phase() == LookEvent::Phase::Caught; };
        } else {
            // Looked away for a moment, and back: it is much closer.
            h.StepSeconds(1.3);
            Look(180, 0);
            h.StepSeconds(0.45);
            Look(-180, 0);
            h.Step(2);
            peak = [] { return true; };
        }
    } else {
        auto* js = dynamic_cast<JumpscareEvent*>(encounter);
        ASSERT_NE(js, nullptr);
        if (name == "back_jumpscare") {
            // Stare over, the player turns to it.
            ASSERT_TRUE(h.StepUntil([&] { return js->phase() == JumpscareEvent::Phase::WaitingToBeSeen; }, 300));
            Look(180, 25);  // up at the half-landing
        }
        // The last lit frame of the lunge is kept for a person to look at...
        ASSERT_TRUE(h.StepUntil(
            [&] {
                return js->phase() == JumpscareEvent::Phase::Lunging &&
                       Vec3::Distance(encounter->EntityPoint(), encounter->LungeTarget()) < 1.0f;
            },
            50 * 12));
        FrameImage lit;
        CaptureNextFrame(&lit);
        h.Step();
        EXPECT_TRUE(WritePng("encounter_" + name + "_lunge.png", lit));
        // ...and its end measured: the body right in front of the eyes (the torch has just died).
        peak = [js] { return js->phase() == JumpscareEvent::Phase::Lingering; };
    }
    ASSERT_TRUE(h.StepUntil(peak, 50 * 12)) << "never reached its peak";
    const float cover = Capture(name);
    std::printf("%s: the entity covers %.0f%% of the view\n", v.name, cover * 100);
    EXPECT_GE(cover, v.minCover);
}

INSTANTIATE_TEST_SUITE_P(Encounters, EncounterViewTest,
                         ::testing::Values(
                             // At the top of the flight down, looking down it.
                             // (The body is tall and thin: a few units away it is a narrow figure; in the face, its
                             // head, shoulders and the arms thrown past the edges of the view.)
                             View{"front_rush", "first_front_rush", {-0.75f, 0, 0.3f}, 0, -25, 0.03f},
                             // Half-way down the +x flight, looking back up at the half-landing.
                             View{"back_rush", "first_back_rush", {0.75f, 0.8f, 1.3f}, 0, 15, 0.03f},
                             View{"behind_you", "first_behind_you", {-0.75f, -1.25f, 2.0f}, 0, 0, 0.015f},
                             View{"dont_blink", "first_dont_blink", {-0.75f, -0.2f, 0.35f}, 0, -25, 0.04f},
                             View{"front_jumpscare", "first_front_jumpscare", {-0.75f, -0.2f, 0.35f}, 0, -25, 0.4f},
                             View{"back_jumpscare", "first_back_jumpscare", {0.75f, 0.8f, 1.3f}, 180, 0, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane

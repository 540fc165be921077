// What the player sees of each sighting and shadow event at its peak, rendered offscreen on
// floor 3 of the game scene: the entity noticed at the door up behind, standing at the turn
// below, the glimpse at the right edge of the view, a shadow walking across the half-landing
// below, the stare, the shadow springing up in the face. Each frame is written to
// sighting_<name>.png in the test's build folder (for a person to look at). The figures' share of
// the screen is measured by drawing the same moment again with them flat magenta and without
// them, with game time stopped in between.
#include <gtest/gtest.h>

#include "game/effects/camera_post_process_effect.h"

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
#include "game/events/encounters/encounter_layout.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "game/events/encounters/shadow_events.h"
#include "game/events/encounters/sighting_events.h"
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
    Vec3 feet;         // where the player stands, floor space (inside the event's trigger)
    float yaw, pitch;  // the view the player turns to, degrees (pitch up positive)
    float minCover;    // least share of the screen the figures cover at the peak
};

class SightingViewTest : public ::testing::TestWithParam<View> {
protected:
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    PlayerController* player = nullptr;
    StaircaseEvent* event = nullptr;
    GameHud hud;
    float degreesPerPixel = 0.2f;

    void SetUp() override {
        WindowDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.hidden = true;
        d.vsync = false;
        d.title = "sighting view";
        std::string error;
        ASSERT_TRUE(OpenWindow(d, &error)) << error;
        // These pictures check what stands in the stairwell, not the camera's grade (its own
        // tests cover that): its grain and moving scanlines would blur the comparisons.
        CameraPostProcessEffect::IsEnabled = false;
        DeathCause::Clear();
        RegisterScenes();
        SetBotMode("idle");
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        h.LoadScene(kGameSceneIndex);
        DestroyImmediate(&FindObjectOfType<StairBot>()->gameObject());
        // The glitch would shake the picture between the drawings of one moment.
        if (CamOverlay::Instance) DestroyImmediate(&CamOverlay::Instance->gameObject());
        hud = BuildGameHud();
        h.Step();
    }
    void TearDown() override {
        CameraPostProcessEffect::IsEnabled = true;
        InputSimulator::ReleaseAll();
        DeathCause::Clear();
        GameData::ResetStatics();
    }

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
                event = s->currentScriptedEventInstance->GetComponent<StaircaseEvent>();
        ASSERT_NE(event, nullptr);
        // One path for the walk, so the picture is always the same.
        if (auto* walk = dynamic_cast<ShadowWalkEvent*>(event)) walk->possiblePaths.resize(1);
        const Vec3 at = event->transform().TransformPoint(layout::Local(v.feet)) + Vec3{0, 1.58f + 0.02f, 0};
        // The mouse rate is measured high above the stairs, so that the test turn is not a quick
        // turn seen by the event; then the player stands in the trigger, already looking.
        player = &SpawnPlayer(at + Vec3{0, 40, 0}, Quat::Euler(0, v.yaw, 0), hud);
        FloorCounter::Instance()->playerTransform = &player->transform();
        h.Step();
        InputSimulator::MoveMouse({100, 0});
        h.Step();
        degreesPerPixel = Mathf::DeltaAngle(v.yaw, player->yaw()) / 100.0f;
        ASSERT_GT(degreesPerPixel, 0.0f);
        InputSimulator::MoveMouse({-100, v.pitch / degreesPerPixel});
        h.Step();
        player->transform().SetPosition(at);
        hud.blackPanel->FadeOut(50.0f);
    }

    // Every body of the entity and the shadows now in the scene.
    static std::vector<SkinnedMeshRenderer*> Figures() {
        std::vector<SkinnedMeshRenderer*> out;
        for (auto* k : FindObjectsOfType<Kelvane_Cntrl>())
            if (auto* r = k->GetComponentInChildren<SkinnedMeshRenderer>()) out.push_back(r);
        for (auto* s : FindObjectsOfType<ShadowCntrl>())
            if (auto* r = s->GetComponentInChildren<SkinnedMeshRenderer>()) out.push_back(r);
        return out;
    }

    // Draws the moment as seen (written to sighting_<name>.png), with the figures flat magenta
    // and without them; returns the share of the view their silhouettes cover.
    float Capture(const std::string& name) {
        const auto figures = Figures();
        if (figures.empty()) {
            ADD_FAILURE() << "nothing to capture";
            return 0;
        }
        Time::SetTimeScale(0);
        FrameImage seen, mask, without;
        CaptureNextFrame(&seen);
        h.Step();
        std::vector<std::vector<MaterialPtr>> own;
        for (auto* r : figures) {
            own.push_back(r->sharedMaterials());
            // Flat magenta, drawn with the figure's own depth state (the glimpse shows through
            // walls).
            auto flat = std::make_shared<Material>("Ostrel/Unlit");
            flat->SetColor(Color{1, 0, 1, 1});
            const MaterialPtr& mine = own.back().front();
            flat->renderQueue = mine->renderQueue;
            flat->SetFloat("_ZWriteControl", mine->zWrite() ? 1.0f : 0.0f);
            flat->SetFloat("_ZTestControl", float(mine->zTest()));
            r->SetSharedMaterials(std::vector<MaterialPtr>(own.back().size(), flat));
        }
        CaptureNextFrame(&mask);
        h.Step();
        for (size_t i = 0; i < figures.size(); ++i) {
            figures[i]->SetSharedMaterials(own[i]);
            figures[i]->enabled = false;
        }
        CaptureNextFrame(&without);
        h.Step();
        for (auto* r : figures) r->enabled = true;
        Time::SetTimeScale(1);
        EXPECT_TRUE(WritePng("sighting_" + name + ".png", seen));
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

TEST_P(SightingViewTest, AtItsPeakItIsThereToBeSeen) {
    const View& v = GetParam();
    Meet(v);
    ASSERT_TRUE(h.StepUntil([&] { return event->isTriggered; }, 10)) << "the player stands in the trigger";
    std::function<bool()> peak;
    if (auto* enc = dynamic_cast<SightingEncounterEvent*>(event)) {
        // Fully faded in: noticed (behind) or standing through its pause (down).
        peak = [enc] { return enc->phase() == SightingEncounterEvent::Phase::Pausing; };
    } else if (auto* glimpse = dynamic_cast<SideGlimpseEvent*>(event)) {
        const float t0 = Time::time();
        peak = [glimpse, t0] { return glimpse->opacity() >= 1.0f && Time::time() - t0 > 1.0f; };
    } else if (auto* walk = dynamic_cast<ShadowWalkEvent*>(event)) {
        const float t0 = Time::time();
        peak = [walk, t0] { return Time::time() - t0 >= walk->moveDuration() * 0.45f; };
    } else if (auto* stare = dynamic_cast<ShadowStareEvent*>(event)) {
        peak = [stare] {
            const auto s = stare->liveShadows();
            return !s.empty() && s.front()->visibility() >= 1.0f;
        };
    } else if (auto* js = dynamic_cast<ShadowJumpscare*>(event)) {
        // The attack pose thrown (0.4 s).
        const float t0 = Time::time();
        peak = [js, t0] { return js->shadowCntrl() && Time::time() - t0 >= 0.45f; };
    }
    ASSERT_TRUE(peak);
    Ref<GameObject> alive = &event->gameObject();
    ASSERT_TRUE(h.StepUntil([&] { return !alive || peak(); }, 50 * 12)) << "never reached its peak";
    ASSERT_TRUE(alive) << "over before its peak";
    const float cover = Capture(v.name);
    std::printf("%s: the figures cover %.1f%% of the view\n", v.name, cover * 100);
    EXPECT_GE(cover, v.minCover);
    EXPECT_TRUE(player->isAlive());
}

// The arrow that lights up on the half-landing's wall as the entity comes: drawn and then drawn
// again hidden, the difference is its share of the view (written to sighting_behind_arrow.png).
class SightingArrowTest : public SightingViewTest {};

TEST_F(SightingArrowTest, TheArrowShowsInTheDarkAheadOfThePlayer) {
    Meet(View{"behind_arrow", "first_behind_encounter", {-0.75f, -1.75f, 3.3f}, 0, 0, 0});
    auto* behind = dynamic_cast<BehindEncounterEvent*>(event);
    ASSERT_NE(behind, nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return behind->phase() == SightingEncounterEvent::Phase::WaitingToBeNoticed; }, 100));
    ASSERT_TRUE(behind->wallArrow && behind->wallArrow->activeSelf());
    Time::SetTimeScale(0);
    FrameImage lit, hidden;
    CaptureNextFrame(&lit);
    h.Step();
    behind->wallArrow->SetActive(false);
    CaptureNextFrame(&hidden);
    h.Step();
    behind->wallArrow->SetActive(true);
    Time::SetTimeScale(1);
    EXPECT_TRUE(WritePng("sighting_behind_arrow.png", lit));
    int red = 0;
    for (size_t i = 0; i + 3 < lit.rgba.size(); i += 4) {
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(lit.rgba[i + c]) - int(hidden.rgba[i + c])));
        // Changed by the arrow, and red where it shows (darker than the lit wall behind it).
        if (diff > 30 && lit.rgba[i] > 2 * std::max(lit.rgba[i + 1], lit.rgba[i + 2])) ++red;
    }
    const float share = float(red) / float(lit.width * lit.height);
    std::printf("the arrow covers %.1f%% of the view\n", share * 100);
    EXPECT_GT(share, 0.01f) << "a red arrow the player can see";
}

INSTANTIATE_TEST_SUITE_P(
    Sightings, SightingViewTest,
    ::testing::Values(
        // Stepped onto the half-landing below and turned round, looking up at the door landing.
        View{"behind_encounter", "first_behind_encounter", {-0.75f, -1.75f, 3.3f}, 180, 22, 0.004f},
        // At the top of the flight down, looking down it at the turn below.
        View{"down_encounter", "first_down_encounter", {-0.75f, 0, 0.3f}, 0, -25, 0.01f},
        // Crossing the landing towards the flight down.
        View{"side_glimpse", "first_side_glimpse", {0.3f, 0, -0.6f}, -90, 0, 0.003f},
        View{"shadow_walk", "first_shadow_walk", {-0.75f, 0, 0.3f}, 0, -25, 0.005f},
        View{"shadow_stare", "first_shadow_stare", {-0.75f, 0, 0.3f}, 0, -25, 0.01f},
        // Low on the flight down, looking ahead.
        View{"shadow_jumpscare", "first_shadow_jumpscare", {-0.75f, -1.25f, 2.0f}, 0, 0, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvane

// The scenery events as the player sees them: the game scene rendered offscreen from the
// player's eyes on floor 3 while each event plays on that floor. Each frame is written to
// scenery_<name>.png in the test's build folder (and looked at by a person); the checks compare
// regions of the frames: the writing red in the beam and gone in the dark, the soldier standing
// and then only his blood, the rock on the landing, the walls in full blood, the wall across the
// flight, the prints, the torch dead, a page picked up with its line.
#include <gtest/gtest.h>

#include "game/effects/camera_post_process_effect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/input/input_simulator.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/content/stair_layout.h"
#include "game/effects/black_panel.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/events/scenery/go_away_text_event.h"
#include "game/events/scenery/soldier_event.h"
#include "game/events/staircase_event.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"
#include "game/player/interactables.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"

namespace kelvane {
namespace {

using namespace ostrel;

constexpr int kWidth = 960, kHeight = 540;
constexpr int kFloor = 3;

struct Lum {
    float mean = 0, max = 0, redMean = 0;  // redMean: the mean of r − max(g, b)
};
Lum Region(const FrameImage& img, int x0, int y0, int x1, int y1) {
    Lum l;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
            const float v = 0.299f * r + 0.587f * g + 0.114f * b;
            l.mean += v;
            l.max = std::max(l.max, v);
            l.redMean += std::max(0.0f, r - std::max(g, b));
            ++n;
        }
    if (n) {
        l.mean /= float(n);
        l.redMean /= float(n);
    }
    return l;
}

// The share of pixels painted in blood: red well above green and blue (blood in the dim beam
// is dark: a red channel of 10 to 40 of 255).
float BloodShare(const FrameImage& img, int x0, int y0, int x1, int y1) {
    int n = 0, red = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            red += p[0] > 10 && p[0] > 3 * std::max(p[1], p[2]);
            ++n;
        }
    return n ? float(red) / float(n) : 0.0f;
}

// Mean difference of brightness between two frames over a region.
float Change(const FrameImage& a, const FrameImage& b, int x0, int y0, int x1, int y1) {
    float sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c) sum += std::fabs(float(a.rgba[i + c]) - float(b.rgba[i + c])) / 255.0f;
            ++n;
        }
    return n ? sum / float(3 * n) : 0.0f;
}

// Where the player stands, in the plan of floor 3 (x across, z along the flights), and where
// the eye looks.
struct Pose {
    Vec3 floorPos;
    float yaw;
    float pitchPixels;  // mouse travel down (5 px a degree)
};
// At the top of the flight down onto the landing, looking down it at the back wall.
constexpr Pose kTopOfFlight{{stair::kFlightCenterX, stair::kFlightRise + 0.02f, 3.25f}, 192, 100};
// The same, looking down onto the landing.
constexpr Pose kOverTheLanding{{stair::kFlightCenterX, stair::kFlightRise + 0.02f, 3.25f}, 192, 175};
// The same, turned to the wall beside the flight.
constexpr Pose kAtTheSideWall{{stair::kFlightCenterX, stair::kFlightRise + 0.02f, 3.25f}, 157, 150};

class SceneryViewTest : public ::testing::Test {
protected:
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    GameHud hud;
    PlayerController* player = nullptr;
    StaircaseSectorEventSpawner* spawner = nullptr;

    void SetUp() override {
        WindowDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.hidden = true;
        d.vsync = false;
        d.title = "scenery view";
        std::string error;
        ASSERT_TRUE(OpenWindow(d, &error)) << error;
        // These pictures check what stands in the stairwell, not the camera's grade (its own
        // tests cover that): its grain and moving scanlines would blur the comparisons.
        CameraPostProcessEffect::IsEnabled = false;
        RegisterScenes();
        SetBotMode("idle");
        h.LoadScene(kGameSceneIndex);
        StairBot* bot = FindObjectOfType<StairBot>();
        ASSERT_NE(bot, nullptr);
        DestroyImmediate(&bot->gameObject());
        h.Step();  // the generator numbers its sectors
        // Only the event under test plays: the records' own events leave the floors.
        StaircaseSectorEventSpawner::InitializeAllEvents(std::vector<EventDataPtr>{});
        for (StaircaseSectorEventSpawner* s : FindObjectsOfType<StaircaseSectorEventSpawner>()) {
            if (s->currentScriptedEventInstance) DestroyImmediate(s->currentScriptedEventInstance.get());
            if (s->currentMonsterEventInstance) DestroyImmediate(s->currentMonsterEventInstance.get());
            if (s->currentFloor() == kFloor) spawner = s;
        }
        ASSERT_NE(spawner, nullptr);
    }
    void TearDown() override {
        CameraPostProcessEffect::IsEnabled = true;
        CloseWindow();
        GameData::ResetStatics();
    }

    void Place(const Pose& pose, int floor = kFloor) {
        hud = BuildGameHud();
        Vec3 p = pose.floorPos;
        p.y += stair::LandingTopY(floor) + stair::kPlayerStandHeight;
        player = &SpawnPlayer(p, Quat::Euler(0, pose.yaw, 0), hud);
        FloorCounter::Instance()->playerTransform = &player->transform();
        h.Step();
        InputSimulator::MoveMouse({0, -pose.pitchPixels});
        hud.blackPanel->FadeOut(50.0f);  // skip the opening fade from black
        h.StepSeconds(1.0);              // the torch has caught up with the view
    }

    // The template as the floor's spawner would make it, started at once.
    GameObject& Start(const char* prefab) {
        const Prefab* p = PrefabRegistry::Find(prefab);
        EXPECT_NE(p, nullptr) << prefab;
        GameObject& go = Instantiate(*p, spawner->transform().position(), spawner->transform().rotation(),
                                     &spawner->transform());
        auto data = std::make_shared<StaircaseEventData>();
        data->eventName = prefab;
        data->eventPrefab = prefab;
        data->requiresTrigger = false;
        if (auto* ev = go.GetComponent<StaircaseEvent>()) ev->Initialize(data);
        return go;
    }

    FrameImage Shot(const std::string& name) {
        FrameImage img;
        CaptureNextFrame(&img);
        h.Step();
        EXPECT_EQ(img.width, kWidth);
        EXPECT_TRUE(WritePng("scenery_" + name + ".png", img));
        return img;
    }
    // The pixel a world point lands on.
    std::pair<int, int> Pixel(Vec3 world) const {
        const Vec3 v = player->_mainCamera->WorldToViewportPoint(world);
        EXPECT_GT(v.z, 0) << "in front of the eye";
        return {int(v.x * kWidth), int((1 - v.y) * kHeight)};
    }
    Lum Around(const FrameImage& img, Vec3 world, int half) const {
        auto [x, y] = Pixel(world);
        return Region(img, x - half, y - half, x + half, y + half);
    }
};

TEST_F(SceneryViewTest, TheWritingShowsRedInTheBeamAndIsGoneInTheDark) {
    GameData::CreateBlankSave();
    GameData::data->textLang = 1;
    // The run's manager gives the player the record's sensitivity: the poses are measured at the
    // player's own default.
    GameData::data->sensitivity = 4.0f;
    Place(kTopOfFlight);
    GameObject& go = Start("GoAwayTextEvent");
    auto& ev = *go.GetComponent<GoAwayTextEvent>();
    ev.goAwayTextInterval = {6, 6};
    h.StepSeconds(2.2);  // shown, the torch back and done flickering
    const FrameImage lit = Shot("writing_in_beam");
    const Vec3 words = ev.text[0]->transform().position();
    const Lum inBeam = Around(lit, words, 40);
    EXPECT_GT(inBeam.redMean, 0.03f) << "red paint where the torch falls";

    FlashlightCntrl::Instance->SetState(false);
    h.Step(2);
    const FrameImage dark = Shot("writing_in_dark");
    EXPECT_LT(Around(dark, words, 40).redMean, inBeam.redMean * 0.25f) << "nothing glows without the light";
}

TEST_F(SceneryViewTest, TheSoldierStandsFallsAndLeavesOnlyHisBlood) {
    Place(kOverTheLanding);
    GameObject& go = Start("SoldierEvent");
    auto& ev = *go.GetComponent<SoldierEvent>();
    ASSERT_TRUE(ev.soldierObj) << "the soldier's body is registered";
    const Vec3 chest = ev.soldierObj->transform().position() + Vec3{0, 1.2f, 0};
    h.Step(3);
    const FrameImage standing = Shot("soldier_shot");
    const Lum body = Around(standing, chest, 20);
    h.StepSeconds(4.0);
    Shot("soldier_dead");
    h.StepSeconds(2.0);
    const FrameImage after = Shot("soldier_blood");
    EXPECT_FALSE(ev.soldierObj->activeSelf());
    EXPECT_TRUE(ev.bloodPoolObj->activeSelf());
    (void)body;
    auto [cx, cy] = Pixel(chest);
    EXPECT_GT(Change(standing, after, cx - 15, cy - 20, cx + 15, cy + 20), 0.03f)
        << "he stood there, and then he is gone";
    auto [px, py] = Pixel(ev.bloodPoolObj->transform().position());
    EXPECT_GT(BloodShare(after, px - 50, py - 25, px + 50, py + 25),
              BloodShare(standing, px - 50, py - 25, px + 50, py + 25) + 0.1f)
        << "his blood on the landing, around " << px << "," << py;
}

TEST_F(SceneryViewTest, TheRockComesDownTheWellAndLiesOnTheLanding) {
    Place(kOverTheLanding);
    const Vec3 landing = spawner->transform().TransformPoint({-0.35f, 0.15f, -0.45f + 0.6f});
    const FrameImage before = Shot("rock_before");
    Start("FallingRockEvent");
    h.StepSeconds(1.2);
    Shot("rock_falling");
    h.StepSeconds(1.0);
    const FrameImage img = Shot("rock_landed");
    auto [rx, ry] = Pixel(landing);
    EXPECT_GT(Change(before, img, rx - 10, ry - 10, rx + 10, ry + 10), 0.04f) << "the rock on the landing";
}

TEST_F(SceneryViewTest, AGlimpseTurnsTheWallsToBlood) {
    Place(kOverTheLanding);
    const FrameImage before = Shot("glimpse_before");
    Start("GlimpseIntoHellEvent");
    h.StepSeconds(0.7);
    const FrameImage hell = Shot("glimpse_into_hell");
    const Lum a = Region(before, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4);
    const Lum b = Region(hell, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4);
    EXPECT_GT(b.redMean, a.redMean + 0.01f) << "blood over everything the beam shows";
}

TEST_F(SceneryViewTest, TheFakeWallStandsAcrossTheFlight) {
    Place(kTopOfFlight);
    const FrameImage before = Shot("fake_wall_before");
    Start("FakeWallEvent");
    h.StepSeconds(1.0);
    const FrameImage wall = Shot("fake_wall");
    // Bricks close in front: the middle of the view is lit much more evenly and nearer.
    const Lum a = Region(before, kWidth / 3, kHeight / 3, 2 * kWidth / 3, 2 * kHeight / 3);
    const Lum b = Region(wall, kWidth / 3, kHeight / 3, 2 * kWidth / 3, 2 * kHeight / 3);
    EXPECT_GT(b.redMean, a.redMean + 0.01f) << "red brick fills the view";
}

TEST_F(SceneryViewTest, BloodyHandsAppearOnTheWalls) {
    Place(kAtTheSideWall);
    const FrameImage before = Shot("hands_before");
    Start("BloodyHandsEvent");
    h.StepSeconds(1.0);
    const FrameImage hands = Shot("bloody_hands");
    const float a = BloodShare(before, kWidth / 4, kHeight / 6, 3 * kWidth / 4, kHeight);
    const float b = BloodShare(hands, kWidth / 4, kHeight / 6, 3 * kWidth / 4, kHeight);
    EXPECT_GT(b, a + 0.005f) << "red prints in the beam";
}

TEST_F(SceneryViewTest, TheTorchDiesAndTheStairwellGoesBlack) {
    Place(kTopOfFlight);
    const FrameImage lit = Shot("torch_before");
    Start("FlashlightFailureEvent");
    h.StepSeconds(2.2);
    const FrameImage dark = Shot("torch_failed");
    const Lum a = Region(lit, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4);
    const Lum b = Region(dark, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4);
    EXPECT_LT(b.mean, a.mean * 0.3f);
}

TEST_F(SceneryViewTest, APagePickedUpLeavesTheFloorWithItsLine) {
    GameData::CreateBlankSave();
    GameData::data->textLang = 1;
    // The run's manager gives the player the record's sensitivity: the poses are measured at the
    // player's own default.
    GameData::data->sensitivity = 4.0f;
    // On the landing, looking down at the page by the back wall.
    Place({{0.35f, 0.0f, -0.1f}, 153, 305});
    GameObject& go = Start("Document_0");
    DocumentCntrl* doc = go.GetComponentInChildren<DocumentCntrl>();
    ASSERT_NE(doc, nullptr);
    const Vec3 page = doc->transform().position();
    const std::string name = doc->docLangNames.at(1);
    h.StepSeconds(0.3);
    const FrameImage before = Shot("document_on_floor");
    ASSERT_NE(player->currentInteractable(), nullptr) << "the ray finds the page";
    InputSimulator::TapKey(Key::E);
    h.StepSeconds(0.5);
    const FrameImage after = Shot("document_picked_up");
    EXPECT_TRUE(GameData::data->documentsFound[0]);
    EXPECT_EQ(hud.subtitles->shownText(), "Document \"" + name + "\" added to main menu");
    EXPECT_GT(Around(before, page, 20).mean, Around(after, page, 20).mean + 0.02f) << "the paper is gone";
}

TEST_F(SceneryViewTest, TheEntranceDoorSwingsShutOnItsHingeAndRattlesInItsFrame) {
    GameData::CreateBlankSave();
    GameData::data->textLang = 1;
    // The run's manager gives the player the record's sensitivity: the poses are measured at the
    // player's own default.
    GameData::data->sensitivity = 4.0f;
    // At the lobby's far end, turned back to the door the player came in by.
    Place({{0.2f, 0, -1.5f}, 180, 15}, 0);
    EntranceDoorCntrl* door = FindObjectOfType<EntranceDoorCntrl>();
    ASSERT_NE(door, nullptr);
    Animator* anim = door->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    const FrameImage shut = Shot("door_shut");
    anim->Play("Start");  // the slam as the run begins, again
    h.Step(2);
    const FrameImage ajar = Shot("door_slamming");
    EXPECT_GT(Change(shut, ajar, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4), 0.01f)
        << "the leaf stands open before it slams";
    h.StepSeconds(1);
    const FrameImage closed = Shot("door_closed_again");
    EXPECT_LT(Change(shut, closed, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4), 0.004f)
        << "and it ends exactly shut";
    door->Interact();
    h.StepSeconds(0.15);
    Shot("door_locked");
    EXPECT_EQ(hud.subtitles->shownText(), "Door is locked");
}

TEST_F(SceneryViewTest, TheHoleSpeaksItsLineOnceFromTheLanding) {
    GameData::CreateBlankSave();
    GameData::data->textLang = 1;
    // The run's manager gives the player the record's sensitivity: the poses are measured at the
    // player's own default.
    GameData::data->sensitivity = 4.0f;
    Place({{0.1f, 0, -0.45f}, 90, 120});
    GameObject& go = Start("HoleInWall");
    h.StepSeconds(0.3);
    GameObject* prop = player->currentInteractable();
    ASSERT_NE(prop, nullptr) << "the ray finds it from the landing";
    EXPECT_TRUE(prop->transform().IsChildOf(go.transform()));
    EXPECT_EQ(prop->tag(), "Hole");
    InputSimulator::TapKey(Key::E);
    h.StepSeconds(3.0);
    Shot("prop_hole");
    EXPECT_EQ(hud.subtitles->shownText(), std::string(GlobalLangData::HoleInteractStrs[1]));
    EXPECT_EQ(prop->layer(), LayerMask::NameToLayer("Default")) << "used once";
}

TEST_F(SceneryViewTest, ThePhoneSpeaksItsLineOnceFromTheLanding) {
    GameData::CreateBlankSave();
    GameData::data->textLang = 1;
    // The run's manager gives the player the record's sensitivity: the poses are measured at the
    // player's own default.
    GameData::data->sensitivity = 4.0f;
    Place({{0.7f, 0, -0.2f}, 167, 45});
    GameObject& go = Start("PhoneOnWall");
    h.StepSeconds(0.3);
    GameObject* prop = player->currentInteractable();
    ASSERT_NE(prop, nullptr) << "the ray finds it from the landing";
    EXPECT_TRUE(prop->transform().IsChildOf(go.transform()));
    EXPECT_EQ(prop->tag(), "Phone");
    InputSimulator::TapKey(Key::E);
    h.StepSeconds(3.0);
    Shot("prop_phone");
    EXPECT_EQ(hud.subtitles->shownText(), std::string(GlobalLangData::PhoneInteractStrs[1]));
    EXPECT_EQ(prop->layer(), LayerMask::NameToLayer("Default")) << "used once";
}

TEST_F(SceneryViewTest, TheStoolHangsOverTheWellAndBobs) {
    Place(kOverTheLanding);
    GameObject& stool = Start("HoveringStool");
    HoveringAnomaly* hover = stool.GetComponentInChildren<HoveringAnomaly>();
    ASSERT_NE(hover, nullptr);
    h.Step();
    const Vec3 a = hover->transform().position();
    const FrameImage first = Shot("hovering_stool");
    float lowest = a.y, highest = a.y;
    for (int i = 0; i < 40; ++i) {
        h.StepSeconds(0.1);
        lowest = std::min(lowest, hover->transform().position().y);
        highest = std::max(highest, hover->transform().position().y);
    }
    const FrameImage later = Shot("hovering_stool_later");
    EXPECT_GT(highest - lowest, 0.2f) << "it bobs";
    auto [x, y] = Pixel(a);
    EXPECT_GT(Change(first, later, x - 60, y - 60, x + 60, y + 60), 0.005f) << "and is seen to move";
}

}  // namespace
}  // namespace kelvane

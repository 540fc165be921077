// What the player sees: the game scene rendered from the player's eyes on floor 3, at the top
// of the flight down to the landing with the torch on and a subtitle showing. The frame is written
// to player_view_floor3.png in the test's build folder (and looked at by a person); the checks
// compare regions of it: the beam against the dark corners, the red stencilled number in the
// beam, the arm at the bottom right, the subtitle's letters at the bottom centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input_simulator.h"
#include "engine/render/camera.h"
#include "engine/render/text/text_mesh.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/content/stair_layout.h"
#include "game/effects/black_panel.h"
#include "game/effects/flashlight_cntrl.h"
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

constexpr int kWidth = 1280, kHeight = 720;

struct Lum {
    float mean = 0, max = 0, redMax = 0;  // redMax: the largest r − max(g, b)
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
            l.redMax = std::max(l.redMax, r - std::max(g, b));
            ++n;
        }
    if (n) l.mean /= float(n);
    return l;
}

TEST(PlayerViewTest, OnFloorThreeTheBeamShowsStairsWallsAndTheNumberWithTheArmAndASubtitle) {
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    WindowDesc d;
    d.width = kWidth;
    d.height = kHeight;
    d.hidden = true;
    d.vsync = false;
    d.title = "player view";
    std::string error;
    ASSERT_TRUE(OpenWindow(d, &error)) << error;

    RegisterScenes();
    SetBotMode("idle");
    h.LoadScene(kGameSceneIndex);
    StairBot* bot = FindObjectOfType<StairBot>();
    ASSERT_NE(bot, nullptr);
    DestroyImmediate(&bot->gameObject());
    GameHud hud = BuildGameHud();
    // On the half-landing above floor 3, at the top of the flight that comes down onto its landing,
    // facing down the flight towards the landing wall.
    const float landing = stair::LandingTopY(3);
    PlayerController& player = SpawnPlayer({stair::kFlightCenterX,
                                            landing + stair::kFlightRise + stair::kPlayerStandHeight + 0.02f, 3.25f},
                                           Quat::Euler(0, 192, 0), hud);
    FloorCounter::Instance()->playerTransform = &player.transform();
    h.Step();
    InputSimulator::MoveMouse({0, -100});  // 20° down, over the steps to the landing
    hud.blackPanel->FadeOut(50.0f);        // skip the opening fade from black
    h.StepSeconds(1.0);                    // the torch has caught up with the view
    hud.subtitles->ShowSubtitle("Floor three. The numbers only ever go up.", 4, false, false);
    h.Step(3);

    FrameImage img;
    CaptureNextFrame(&img);
    h.Step();
    ASSERT_EQ(img.width, kWidth);
    const std::string path = "player_view_floor3.png";
    EXPECT_TRUE(WritePng(path, img));

    Camera& cam = *player._mainCamera;
    const Lum beam = Region(img, kWidth / 2 - 120, kHeight / 2 - 80, kWidth / 2 + 120, kHeight / 2 + 80);
    // (The top-left corner holds the floor counter's labels.)
    const Lum cornerL = Region(img, 0, 160, 120, 260), cornerR = Region(img, kWidth - 120, 0, kWidth, 100);
    EXPECT_GT(beam.mean, 0.12f) << "the torch lights what it points at";
    EXPECT_LT(cornerL.mean, 0.03f) << "darkness outside the beam";
    EXPECT_LT(cornerR.mean, 0.03f);

    // The stencilled "3" on the landing wall, red in the beam.
    TextMesh* label = nullptr;
    for (StaircaseSector* s : FindObjectsOfType<StaircaseSector>())
        if (s->floorStart == 3) label = s->floorNumber_0.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "3");
    const Vec3 v = cam.WorldToViewportPoint(label->transform().position());
    ASSERT_GT(v.z, 0);
    const int lx = int(v.x * kWidth), ly = int((1 - v.y) * kHeight);
    EXPECT_GT(lx, 0);
    EXPECT_LT(lx, kWidth);
    const Lum number = Region(img, lx - 60, ly - 60, lx + 60, ly + 60);
    EXPECT_GT(number.redMax, 0.05f) << "red paint at " << lx << "," << ly;

    // The arm and torch at the bottom right.
    const Lum arm = Region(img, int(kWidth * 0.55f), int(kHeight * 0.65f), kWidth, kHeight);
    EXPECT_GT(arm.max, 0.12f) << "the hand catches the torch's spill";
    // The subtitle's letters.
    const Lum subtitle = Region(img, kWidth / 2 - 300, int(kHeight * 0.8f), kWidth / 2 + 300, kHeight);
    EXPECT_GT(subtitle.max, 0.75f);
    EXPECT_EQ(hud.subtitles->shownText(), "Floor three. The numbers only ever go up.");
}

}  // namespace
}  // namespace kelvane

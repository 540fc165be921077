// The screen effects on real frames of the game scene, rendered off-screen.
// Flashes: a glitch-heavy sequence (several glitches, a torch flicker, a fast fade to black and
// back) is rendered frame by frame; the picture is cut into 8×8 tiles, and a *transition* is a
// swing of more than 10 % of full brightness (against the tile's last extreme, in the other
// direction than its last swing) that tiles covering more than a quarter of the screen make
// together within a quarter second, in the other direction than the last transition. With the photosensitivity mode on,
// no one-second window may hold more than three; the count with the mode off is printed for comparison. Up close:
// pressed against a wall on floor 20, the beam's spot must keep its texture (no burnt out white), the arm and torch
// must stay in view in front of the wall, and the wall overlays must leave the arm's colours alone. Frames land as
// effects_*.png in the test's build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/content/stair_layout.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/effects/photosensitivity_policy.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_hud.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/effect_demo.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"
#include "game/world/staircase_generator.h"

namespace kelvane {
namespace {

using namespace ostrel;

float Luma(const FrameImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
}

constexpr int kTiles = 8;

std::array<float, kTiles * kTiles> TileMeans(const FrameImage& img) {
    std::array<float, kTiles * kTiles> m{};
    const int tw = img.width / kTiles, th = img.height / kTiles;
    for (int ty = 0; ty < kTiles; ++ty)
        for (int tx = 0; tx < kTiles; ++tx) {
            double s = 0;
            for (int y = ty * th; y < (ty + 1) * th; y += 2)
                for (int x = tx * tw; x < (tx + 1) * tw; x += 2) s += Luma(img, x, y);
            m[size_t(ty * kTiles + tx)] = float(s / double((th / 2) * (tw / 2)));
        }
    return m;
}

// Counts screen-wide luminance transitions in a frame sequence.
class FlashCounter {
public:
    void Add(const FrameImage& img, float time) {
        const auto means = TileMeans(img);
        for (size_t i = 0; i < means.size(); ++i) {
            Tile& t = tiles_[i];
            const float v = means[i];
            if (!t.seen) {
                t = {true, v, 0, -1};
                continue;
            }
            const float d = v - t.extreme;
            if (t.dir != 0 && d * float(t.dir) > 0) t.extreme = v;  // still going the same way
            else if (std::fabs(d) > 0.1f) {
                t.dir = d > 0 ? 1 : -1;
                t.extreme = v;
                t.fired = time;
                t.firedDir = t.dir;
            }
        }
        for (int dir : {-1, 1}) {
            int n = 0;
            for (const Tile& t : tiles_)
                if (t.fired >= 0 && t.firedDir == dir && time - t.fired <= 0.25f) ++n;
            if (n * 4 > kTiles * kTiles) {
                // Transitions alternate: more of the picture catching up with the same swing
                // (a slow fade reaching the darker tiles later) is still the same transition.
                if (dir != lastDir_) transitions_.push_back(time);
                lastDir_ = dir;
                for (Tile& t : tiles_)
                    if (t.firedDir == dir) t.fired = -1;
            }
        }
    }
    int total() const { return int(transitions_.size()); }
    int worstSecond() const {
        int worst = 0;
        for (size_t i = 0; i < transitions_.size(); ++i) {
            int n = 0;
            for (size_t j = i; j < transitions_.size() && transitions_[j] - transitions_[i] < 1.0f; ++j) ++n;
            worst = std::max(worst, n);
        }
        return worst;
    }

private:
    struct Tile {
        bool seen = false;
        float extreme = 0;
        int dir = 0;
        float fired = -1;
        int firedDir = 0;
    };
    std::array<Tile, kTiles * kTiles> tiles_{};
    std::vector<float> transitions_;
    int lastDir_ = 0;
};

struct Stage {
    PlayerController* player = nullptr;
    GameHud hud;
    CameraPostProcessEffect* post = nullptr;
};

// The game scene with the player on `floor`'s landing (against the side wall when asked).
Stage OpenStage(Harness& h, int width, int height, int floor, bool facingWall) {
    WindowDesc d;
    d.width = width;
    d.height = height;
    d.hidden = true;
    d.vsync = false;
    d.title = "screen effects";
    std::string error;
    EXPECT_TRUE(OpenWindow(d, &error)) << error;
    RegisterScenes();
    SetBotMode("idle");
    h.LoadScene(kGameSceneIndex);
    if (StairBot* bot = FindObjectOfType<StairBot>()) DestroyImmediate(&bot->gameObject());
    Stage s;
    s.hud = BuildGameHud();
    DevStart start{true, floor, facingWall};
    s.player = &SpawnPlayer(DevStartPosition(start), DevStartRotation(start), s.hud);
    FloorCounter::Instance()->playerTransform = &s.player->transform();
    h.Step();
    if (floor > 0) {
        GameObject::Create("Jump").AddComponent<DevStartFloor>().floor = floor;
        h.Step();
    }
    s.hud.blackPanel->FadeOut(50.0f);
    h.StepSeconds(1.0);  // the torch has caught up with the view
    s.post = s.player->_mainCamera->gameObject().GetComponent<CameraPostProcessEffect>();
    return s;
}

FrameImage Frame(Harness& h) {
    FrameImage img;
    CaptureNextFrame(&img);
    h.Step();
    return img;
}

// The glitch-heavy sequence, one captured frame per step; returns the counter.
FlashCounter RunGlitchSequence(bool safeMode) {
    Harness h{{.frameSeconds = 1.0 / 30.0}};
    // The player's setting: the run applies it to the policy when it starts.
    GameSettings::current().photosensitivityMode = safeMode;
    PhotosensitivityPolicy::SetEnabled(safeMode);
    // Facing down the flight from the landing of floor 1: lit steps and walls fill the beam.
    Stage s = OpenStage(h, 480, 270, 1, false);
    // A worst case: the whole stairwell lit (as by a lamp on every landing), so that a change
    // of brightness reaches the whole picture and not just the torch's spot.
    RenderSettings::current().ambientLight = {0.45f, 0.45f, 0.45f, 1};
    RenderSettings::current().fog = false;
    FlashCounter counter;
    struct Cue {
        float at;
        int what;
    };
    const Cue cues[] = {{0.2f, 0}, {0.3f, 1}, {0.9f, 2}, {1.3f, 3}, {2.2f, 4}, {3.3f, 0}, {3.4f, 1}};
    size_t next = 0;
    bool first = true;
    const double t0 = Time::time();
    for (int frame = 0; frame < 165; ++frame) {
        const float t = float(Time::time() - t0);
        while (next < std::size(cues) && cues[next].at <= t) {
            switch (cues[next].what) {
            case 0: CamOverlay::Instance->Glitch(0.5f, 0.1f, 0.3f, true); break;
            case 1: FlashlightCntrl::Instance->Flicker(1.5f, 0.5f, 15); break;
            case 2: CamOverlay::Instance->Glitch(1.0f, 0.05f, 0.2f, false); break;
            case 3: CamOverlay::Instance->Glitch(0.5f, 0.15f, 0.5f, true); break;
            case 4: {
                // Two quick dips to black and back, one after the other.
                BlackPanel* p = s.hud.blackPanel;
                p->FadeIn(5.0f,
                          [p] { p->FadeOut(5.0f, [p] { p->FadeIn(5.0f, [p] { p->FadeOut(5.0f, nullptr); }); }); });
                break;
            }
            }
            ++next;
        }
        FrameImage img = Frame(h);
        if (first) {
            WritePng(safeMode ? "effects_sequence_safe_start.png" : "effects_sequence_start.png", img);
            first = false;
        }
        if (frame == 70) WritePng(safeMode ? "effects_fade_safe.png" : "effects_fade.png", img);
        if (frame == 12) WritePng(safeMode ? "effects_glitch_safe.png" : "effects_glitch.png", img);
        counter.Add(img, t);
    }
    PhotosensitivityPolicy::SetEnabled(false);
    GameSettings::current().photosensitivityMode = false;
    CloseWindow();
    return counter;
}

TEST(ScreenEffectsGlTest, WithTheSafeModeNoMoreThanThreeScreenWideTransitionsInAnySecond) {
    const FlashCounter off = RunGlitchSequence(false);
    const FlashCounter on = RunGlitchSequence(true);
    std::printf("[flashes] mode off: %d transitions, at most %d in one second\n", off.total(), off.worstSecond());
    std::printf("[flashes] mode on:  %d transitions, at most %d in one second\n", on.total(), on.worstSecond());
    EXPECT_LE(on.worstSecond(), PhotosensitivityPolicy::kMaxFlashesPerSecond);
    EXPECT_GT(off.worstSecond(), on.worstSecond()) << "the sequence does flash without the mode";
}

TEST(ScreenEffectsGlTest, PressedAgainstAWallTheBeamStaysReadableAndTheArmStaysInFront) {
    Harness h{{.frameSeconds = 1.0 / 30.0}};
    Stage s = OpenStage(h, 960, 540, 20, true);
    ASSERT_NE(s.post, nullptr);
    s.post->NoiseAmount = 0;  // grain would blur the comparisons below
    auto* gen = FindObjectOfType<StaircaseGenerator>();
    ASSERT_NE(gen, nullptr);
    GameObject* arm = FlashlightCntrl::Instance->arm.get();
    ASSERT_NE(arm, nullptr);

    const FrameImage full = Frame(h);
    WritePng("effects_wall_floor20.png", full);
    arm->SetActive(false);
    const FrameImage bare = Frame(h);
    arm->SetActive(true);
    gen->ForceTextureOverlays(0, 0);
    const FrameImage clean = Frame(h);
    WritePng("effects_wall_clean.png", clean);

    // The beam's spot: the middle of the picture.
    const int w = full.width, hgt = full.height;
    for (const FrameImage* img : {&full, &clean}) {
        int burnt = 0, n = 0;
        double sum = 0, sum2 = 0;
        for (int y = hgt / 2 - 60; y < hgt / 2 + 60; ++y)
            for (int x = w / 2 - 120; x < w / 2 + 60; ++x) {
                const float v = Luma(*img, x, y);
                burnt += v > 0.97f;
                sum += v;
                sum2 += double(v) * v;
                ++n;
            }
        const double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        EXPECT_EQ(burnt, 0) << "no burnt-out white in the spot";
        EXPECT_GT(mean, 0.15) << "the wall is lit";
        EXPECT_LT(mean, 0.9);
        EXPECT_GT(sd, 0.004) << "the wall keeps some texture";
    }

    // The arm: the pixels that change when it is hidden. It must be there, in front of the wall.
    int armPixels = 0;
    double dFull = 0, dClean = 0;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = &full.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const uint8_t* b = &bare.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) <
                12)
                continue;
            ++armPixels;
            const uint8_t* c = &clean.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            dFull += a[0] - std::max(a[1], a[2]);
            dClean += c[0] - std::max(c[1], c[2]);
        }
    EXPECT_GT(armPixels, w * hgt / 400) << "the arm and torch stay in view against the wall";
    if (armPixels > 0) {
        // The blood on the wall must not redden the arm: its red excess is the same at blood 0.
        EXPECT_NEAR(dFull / armPixels, dClean / armPixels, 3.0) << "overlays tint the world only";
    }
    CloseWindow();
}

}  // namespace
}  // namespace kelvane

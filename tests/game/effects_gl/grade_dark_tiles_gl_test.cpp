// The grade's dark shortcut: it finds the tiles light reaches (ostrel::LitTiles) and draws the
// full grade, FXAA and the occlusion only there, grain elsewhere. A torch-lit wall in a room at
// the stairwell's ambient level, graded with the game's own look: the picture is the same byte
// for byte as grading every pixel; and the tiles found hold every bright pixel within reach,
// checked against the picture on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/effects/lit_tiles.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/effects/camera_effects.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/player/player_prefab.h"

namespace kelvane {
namespace {

using namespace ostrel;

// An odd size, so the last column and row of tiles are cut short.
constexpr int kWidth = 488;
constexpr int kHeight = 270;

bool OpenTestWindow(const char* title) {
    WindowDesc d;
    d.width = kWidth;
    d.height = kHeight;
    d.hidden = true;
    d.vsync = false;
    d.title = title;
    std::string error;
    const bool ok = OpenWindow(d, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

// A concrete-grey room at the stairwell's ambient light, a torch beam on its back wall, a
// small glowing lamp glass off to one side and two faint patches in the dark; the game camera
// with its effects.
Camera& BuildTorchLitRoom() {
    RenderSettings& rs = RenderSettings::current();
    rs.fog = false;
    rs.ambientLight = {0.02f, 0.02f, 0.02f, 1};
    auto wall = std::make_shared<Material>("Ostrel/Lit");
    wall->SetColor("_Color", {0.7f, 0.68f, 0.64f});
    wall->SetInt("_Cull", 0);
    auto box = [&](Vec3 c, Vec3 size, const std::shared_ptr<Material>& m) {
        auto& go = GameObject::Create("Box");
        go.transform().SetPosition(c);
        go.AddComponent<MeshRenderer>(procedural::Box(size), m);
    };
    box({0, -0.1f, 2}, {6, 0.2f, 8}, wall);             // floor
    box({0, 1.5f, 4.1f}, {6, 3, 0.2f}, wall);           // back wall
    box({-2.6f, 1.5f, 2}, {0.2f, 3, 8}, wall);          // side wall
    box({0.4f, 0.4f, 3.2f}, {0.5f, 0.8f, 0.5f}, wall);  // a crate against the back wall
    auto glass = std::make_shared<Material>("Ostrel/Unlit");
    glass->SetColor("_Color", {1.0f, 0.3f, 0.2f});
    box({1.9f, 2.2f, 3.9f}, {0.15f, 0.15f, 0.1f}, glass);
    // Two faint patches in the dark just above the grade's black level (0.037 with the game's
    // look): they must stay in the full grade, a shade over black.
    for (const auto& [at, colour] : {std::pair{Vec3{-2.45f, 1.0f, 2.5f}, Color{0.045f, 0.045f, 0.045f}},
                                     std::pair{Vec3{-2.45f, 1.9f, 1.2f}, Color{0.055f, 0.01f, 0.01f}}}) {
        auto faint = std::make_shared<Material>("Ostrel/Unlit");
        faint->SetColor("_Color", colour);
        box(at, {0.05f, 0.4f, 0.4f}, faint);
    }

    auto& torch = GameObject::Create("Torch");
    torch.transform().SetPosition({0.3f, 1.3f, -1});
    torch.transform().SetForward(Vec3{0.2f, 0.8f, 4} - Vec3{0.3f, 1.3f, -1});
    SetUpTorchBeam(torch.AddComponent<Light>());  // the player's own torch

    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 1.4f, -1.2f});
    eye.transform().SetForward(Vec3{0, 1.0f, 4} - Vec3{0, 1.4f, -1.2f});
    auto& cam = eye.AddComponent<Camera>();
    cam.nearClipPlane = 0.05f;
    AddCameraEffects(cam);
    return cam;
}

// The frame `frames` steps into a fresh run of the room (the harness steps fixed time, so two
// runs draw the same grain and scanlines), graded with the shortcut on or off.
FrameImage TorchLitFrame(bool shortcut, bool ao, bool* byTiles) {
    Harness h;
    if (!OpenTestWindow("dark tiles")) return {};
    Camera& cam = BuildTorchLitRoom();
    CameraEffects fx{cam.gameObject().GetComponent<CameraPostProcessEffect>(),
                     cam.gameObject().GetComponent<AmbientOcclusion>()};
    fx.post->darkShortcut = shortcut;
    fx.ao->enabled = ao;
    Fxaa::IsEnabled = true;
    h.Step(30);
    FrameImage img;
    CaptureNextFrame(&img);
    h.Step();
    *byTiles = fx.post->gradedByTiles();
    CloseWindow();
    return img;
}

TEST(GradeDarkTilesGlTest, GradingOnlyTheLitTilesGivesTheFullGradesPictureByteForByte) {
    for (const bool ao : {false, true}) {
        SCOPED_TRACE(ao ? "with ambient occlusion" : "without ambient occlusion");
        bool tiled = false, untiled = true;
        const FrameImage shortcut = TorchLitFrame(true, ao, &tiled);
        const FrameImage full = TorchLitFrame(false, ao, &untiled);
        ASSERT_FALSE(shortcut.rgba.empty());
        ASSERT_EQ(shortcut.rgba.size(), full.rgba.size());
        EXPECT_TRUE(tiled) << "the shortcut ran";
        EXPECT_FALSE(untiled);
        if (ao) WritePng("grade_dark_tiles.png", shortcut);
        // The frame must hold both a lit part and darkness, or the comparison proves nothing.
        size_t lit = 0, black = 0, differing = 0;
        for (size_t i = 0; i < full.rgba.size(); i += 4) {
            const int peak = std::max({full.rgba[i], full.rgba[i + 1], full.rgba[i + 2]});
            lit += peak > 40;
            black += peak <= 8;
            differing += std::memcmp(&full.rgba[i], &shortcut.rgba[i], 3) != 0;
        }
        const size_t pixels = full.rgba.size() / 4;
        EXPECT_GT(lit, pixels / 50);
        EXPECT_GT(black, pixels / 3);
        EXPECT_EQ(differing, 0u);
    }
}

// Captures its camera's picture and runs LitTiles on it, then passes it on unchanged.
class TileProbe : public Component {
public:
    TileProbe() { hasImageEffect = true; }
    float level = 0.2f;
    int reach = 0;
    int rowLo = 0, rowHi = 0;
    bool measured = false;
    std::vector<ViewRect> lit, dark;
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        measured = tiles_.Measure(src, level);
        tiles_.Regions(reach, rowLo, rowHi, &lit, &dark);
        Graphics::Blit(src, dst);
    }

private:
    LitTiles tiles_;
};

TEST(GradeDarkTilesGlTest, TheLitTilesAreTheTilesWithABrightPixelWithinReach) {
    Harness h;
    ASSERT_TRUE(OpenTestWindow("lit tiles"));
    RenderSettings::current().fog = false;
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    auto& cam = eye.AddComponent<Camera>();
    cam.allowHDR = true;
    auto& probe = eye.AddComponent<TileProbe>();
    // Two small bright shapes on black, one of them turned, so their edges fall anywhere in
    // their tiles, and a dim one under the level.
    auto shape = [&](Vec3 at, float size, float turn, Color c) {
        auto m = std::make_shared<Material>("Ostrel/Unlit");
        m->SetColor("_Color", c);
        m->SetInt("_Cull", 0);
        auto& go = GameObject::Create("Shape");
        go.transform().SetPosition(at);
        go.transform().SetEulerAngles({0, 0, turn});
        go.AddComponent<MeshRenderer>(procedural::Box({size, size, 0.01f}), m);
    };
    shape({-1.3f, 0.4f, 5}, 0.5f, 17, {0.9f, 0.9f, 0.9f});
    shape({1.7f, -0.8f, 5}, 0.3f, 0, {0.1f, 0.6f, 0.1f});
    shape({0.2f, -0.2f, 5}, 0.6f, 0, {0.15f, 0.15f, 0.15f});
    h.Step(2);

    struct Case {
        int reach, rowLo, rowHi;
    };
    for (const Case c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{16, 0, 0}, Case{0, 100, 108}}) {
        SCOPED_TRACE("reach " + std::to_string(c.reach) + ", rows " + std::to_string(c.rowLo));
        probe.reach = c.reach;
        probe.rowLo = c.rowLo;
        probe.rowHi = c.rowHi;
        FrameImage img;
        CaptureNextFrame(&img);
        h.Step();
        ASSERT_TRUE(probe.measured);
        ASSERT_EQ(img.width, kWidth);
        // The picture as the probe saw it (an 8-bit read-back of the floating-point one: the
        // shapes' colours are far from the level, so rounding cannot move a pixel across it).
        auto bright = [&](int x, int yUp) {
            const uint8_t* p = &img.rgba[(size_t(kHeight - 1 - yUp) * size_t(kWidth) + size_t(x)) * 4];
            return std::max({p[0], p[1], p[2]}) > int(probe.level * 255.0f);
        };
        const int T = LitTiles::kTileSize;
        // A bright pixel within `reach` of a tile must mark it (a miss would grade a visible
        // pixel as black); the marks come in 8 × 2 blocks, so a tile may also be marked by one
        // up to a block further out, never more.
        auto brightWithin = [&](int tx, int ty, int dx, int dy) {
            for (int y = ty * T - dy; y < ty * T + T + dy; ++y)
                for (int x = tx * T - dx; x < tx * T + T + dx; ++x)
                    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && bright(x, y)) return true;
            return false;
        };
        int misses = 0, extras = 0, litTiles = 0;
        for (int ty = 0; ty * T < kHeight; ++ty)
            for (int tx = 0; tx * T < kWidth; ++tx) {
                const bool must = brightWithin(tx, ty, c.reach, c.reach);
                const bool may = brightWithin(tx, ty, c.reach + LitTiles::kBlockWidth - 1,
                                              c.reach + LitTiles::kBlockHeight - 1);
                litTiles += must;
                // Every row of the tile, at its first column: in exactly one list, once; the
                // band's rows lit to the row.
                for (int y = ty * T; y < std::min(kHeight, ty * T + T); ++y) {
                    const float u = (float(tx * T) + 0.5f) / float(kWidth), v = (float(y) + 0.5f) / float(kHeight);
                    int inLit = 0, inDark = 0;
                    for (const ViewRect& r : probe.lit) inLit += u >= r.x0 && u < r.x1 && v >= r.y0 && v < r.y1;
                    for (const ViewRect& r : probe.dark) inDark += u >= r.x0 && u < r.x1 && v >= r.y0 && v < r.y1;
                    ASSERT_EQ(inLit + inDark, 1) << "tile " << tx << ", " << ty << ", row " << y;
                    const bool band = y >= c.rowLo && y < c.rowHi;
                    misses += (must || band) && inLit == 0;
                    extras += inLit == 1 && !may && !band;
                }
            }
        EXPECT_EQ(misses, 0);
        EXPECT_EQ(extras, 0);
        EXPECT_GT(litTiles, 2);
    }
    CloseWindow();
}

// Lays a picture of lone pixels just above the level on black (each alone in its tile) over
// its camera's picture, and runs LitTiles on that.
class LonePixelProbe : public Component {
public:
    LonePixelProbe() { hasImageEffect = true; }
    static constexpr float kLevel = 0.2f;
    std::vector<std::pair<int, int>> pixels;  // x, y from the bottom row up
    bool maxReads = true;
    bool measured = false;
    std::vector<ViewRect> lit;
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        if (!pattern_) {
            pattern_ = std::make_unique<RenderTexture>(src.width(), src.height(), false);
            pattern_->SetHDR(true);
        }
        // Black everywhere (the dark grade without grain), then the camera's uniformly
        // just-bright picture copied into one pixel at each place.
        black_.SetFloat("_NoiseAmount", 0.0f);
        Graphics::Blit(src, *pattern_, black_);
        std::vector<ViewRect> dots;
        const float w = float(src.width()), h = float(src.height());
        for (auto [x, y] : pixels) dots.push_back({float(x) / w, float(y) / h, float(x + 1) / w, float(y + 1) / h});
        Graphics::BlitRects(src, *pattern_, nullptr, dots);
        tiles_.maxReads = maxReads;
        measured = tiles_.Measure(*pattern_, kLevel);
        tiles_.Regions(0, 0, 0, &lit, nullptr);
        Graphics::Blit(src, dst);
    }

private:
    LitTiles tiles_;
    Material black_{"Ostrel/PostProcessDark"};
    std::unique_ptr<RenderTexture> pattern_;
};

// A pixel only a little above the level, alone in its 2 × 2 block, is a quarter of it on
// average: a filtered read that averaged would lose it. Every place in an 8 × 2 block, with the
// driver's maximum filtering and pixel by pixel.
TEST(GradeDarkTilesGlTest, ALonePixelAboveTheLevelMarksItsTileInEitherReadMode) {
    Harness h;
    ASSERT_TRUE(OpenTestWindow("lone pixels"));
    RenderSettings::current().fog = false;
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    auto& cam = eye.AddComponent<Camera>();
    cam.allowHDR = true;
    auto& probe = eye.AddComponent<LonePixelProbe>();
    auto m = std::make_shared<Material>("Ostrel/Unlit");
    m->SetColor("_Color", {0.3f, 0.26f, 0.22f});
    m->SetInt("_Cull", 0);
    auto& screen = GameObject::Create("Screen");
    screen.transform().SetPosition({0, 0, 2});
    screen.AddComponent<MeshRenderer>(procedural::Box({20, 20, 0.01f}), m);
    // One pixel per tile, every other tile, at each of the 16 places of a block in turn; the
    // last column and row of the odd-sized picture too.
    const int T = LitTiles::kTileSize;
    std::set<std::pair<int, int>> tiles;
    int place = 0;
    for (int ty = 0; ty * T < kHeight; ty += 2)
        for (int tx = 0; tx * T < kWidth; tx += 2, ++place) {
            const int x = std::min(kWidth - 1, tx * T + 3 + place % LitTiles::kBlockWidth);
            const int y = std::min(kHeight - 1, ty * T + 5 + (place / LitTiles::kBlockWidth) % LitTiles::kBlockHeight);
            probe.pixels.push_back({x, y});
            tiles.insert({x / T, y / T});
        }
    probe.pixels.push_back({kWidth - 1, kHeight - 1});
    tiles.insert({(kWidth - 1) / T, (kHeight - 1) / T});
    for (bool maxReads : {true, false}) {
        SCOPED_TRACE(maxReads ? "maximum filtering" : "pixel by pixel");
        probe.maxReads = maxReads;
        h.Step(2);
        ASSERT_TRUE(probe.measured);
        auto litAt = [&](int tx, int ty) {
            const float u = (float(tx * T) + 0.5f) / float(kWidth), v = (float(ty * T) + 0.5f) / float(kHeight);
            for (const ViewRect& r : probe.lit)
                if (u >= r.x0 && u < r.x1 && v >= r.y0 && v < r.y1) return true;
            return false;
        };
        int litTiles = 0, missed = 0;
        for (int ty = 0; ty * T < kHeight; ++ty)
            for (int tx = 0; tx * T < kWidth; ++tx) {
                const bool wanted = tiles.count({tx, ty}) > 0;
                litTiles += litAt(tx, ty);
                missed += wanted && !litAt(tx, ty);
            }
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(litTiles, int(tiles.size()));
    }
    CloseWindow();
}

}  // namespace
}  // namespace kelvane

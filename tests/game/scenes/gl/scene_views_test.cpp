// Every scene and menu panel as the player sees it, at 1280×720 (the menu also at 3840×2160), in
// English and Russian. Each frame is written as scene_<name>_<lang>_<width>.png in the test's
// build folder for a person to look at; the checks compare regions of it: the panel's box is
// lit with text where the bare menu is dark, and the two languages draw different captions.
#include <gtest/gtest.h>

#include "game/player/death_cause.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "engine/video/video_player.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/persistence/run_statistics.h"
#include "game/player/game_layers.h"
#include "game/player/game_manager.h"
#include "game/scenes/first_start.h"
#include "game/scenes/game_over_scene_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/main_menu_manager.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Renders each listed view in a hidden window and judges the captured pixels by brightness and by
// difference from another frame. A View names a scene and two hooks: SceneViews::Shoot resets the
// game's statics, prepares a save, runs one hook before the load and the other after it, then
// captures a frame, writes it out and returns it. The test measures rectangles given as fractions
// of the frame, so one rectangle fits both sizes. The English menu frame is kept as the reference
// for the panels, so "menu" has to stand before them in the list.
struct Lum {
    float mean = 0, max = 0;
};
// Fractions are cut to whole pixels and the right and bottom edges are left out: 0.05 to 0.30 of
// 1280 covers columns 64 to 383. They must stay within 0 to 1, or the index leaves the buffer. A
// box with no pixels returns zeros.
Lum Region(const FrameImage& img, float x0, float y0, float x1, float y1) {  // fractions of the frame
    Lum l;
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            // The weights add up to 1, so white gives 1.0 and pure green 0.587, which is just
            // short of the 0.6 the checks ask of letters. Alpha is ignored.
            const float v = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
            l.mean += v;
            l.max = std::max(l.max, v);
            ++n;
        }
    if (n) l.mean /= float(n);
    return l;
}
// Mean change of the green byte alone, scaled to 0..1. The pixel index comes from a's size and is
// used for both images, so b must have the same dimensions. One pixel in 100 changing by 51 gives
// 0.2 / 100 = 0.002.
float Difference(const FrameImage& a, const FrameImage& b, float x0, float y0, float x1, float y1) {
    float d = 0;
    int n = 0;
    for (int y = int(y0 * a.height); y < int(y1 * a.height); ++y)
        for (int x = int(x0 * a.width); x < int(x1 * a.width); ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            d += std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) / 255.0f;
            ++n;
        }
    return n ? d / float(n) : 0;
}

struct View {
    // Goes into the PNG's name and also selects the checks in the test, so renaming a view can
    // change what is asked of it.
    std::string name;
    int scene;
    bool firstStart = false;  // leave the first-start screens to show
    // Runs one step after the scene has loaded, so it can look up the scene's objects.
    std::function<void(Harness&)> setUp;
    // Runs after the save is written and before the scene loads, for state the scene should find
    // already in place. Left empty, it is skipped.
    std::function<void(Harness&)> beforeLoad = nullptr;
};

class SceneViews : public ::testing::Test {
protected:
    // The same clearing Shoot begins with, so the last view's statics and window don't reach the
    // next test.
    void TearDown() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        GameSettings::ResetStatics();
        CloseWindow();
    }

    // Takes one view from a clean start to a finished image. lang is 0 for Russian and 1 for
    // English. The harness is local and ends with the call, so the returned image doesn't depend
    // on it.
    FrameImage Shoot(const View& v, int lang, int width, int height) {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        GameSettings::ResetStatics();
        CloseWindow();
        WindowDesc d;
        d.width = width;
        d.height = height;
        d.hidden = true;
        d.vsync = false;
        d.title = "scene views";
        std::string error;
        // EXPECT and not ASSERT here and below: gtest's fatal checks only compile in functions
        // returning void.
        EXPECT_TRUE(OpenWindow(d, &error)) << error;
        Harness h{{.frameSeconds = 1.0 / 30.0}};
        // Remembered because a beforeLoad hook may point the assets root at a fixture folder. It
        // is put back only after the capture, so the whole view runs on the fixture.
        const auto shipped = Resources::assetsRoot();
        SetUpGameLayers();
        RegisterScenes();
        SetBotMode("idle");
        SetSkipIntro(false);
        // A player some way in: a record with a best depth, a found document, a few runs.
        EnsurePersistentServices();
        h.StepSeconds(1.2);
        GameData::data->textLang = lang;
        GameData::data->maxFloorsCompleted = 23;
        GameData::data->documentsFound = {true, false, true, false};
        GameData::SaveData();
        // The arguments start with seconds and floors; 23 floors agrees with the best depth saved
        // above.
        RunStatistics::RecordRun(1460, 23, "behind_you", 2);
        // Without the saved flag the first-start screens would stand in front of the menu views.
        if (!v.firstStart) {
            GameSettings::current().firstStartDone = true;
            GameSettings::Save();
        }
        if (v.beforeLoad) v.beforeLoad(h);
        h.LoadScene(v.scene);
        h.Step();
        if (v.setUp) v.setUp(h);
        h.Step(4);
        FrameImage img;
        // Only asks for the capture: img is filled by the step that follows, so it must outlive
        // that step and can't be read before it.
        CaptureNextFrame(&img);
        h.Step();
        Resources::SetAssetsRoot(shipped);
        EXPECT_EQ(img.width, width);
        const std::string path = "scene_" + v.name + "_" + (lang == 0 ? "ru" : "en") + "_" + std::to_string(width) +
                                 ".png";
        EXPECT_TRUE(WritePng(path, img)) << path;
        SetBotMode("");
        return img;
    }
};

// Needs a loaded main menu, so it belongs in setUp hooks and not in beforeLoad.
MainMenuManager& Menu() { return *MainMenuManager::Instance; }

TEST_F(SceneViews, EveryPanelIsLitAndReadableInBothLanguages) {
    // At 1280×720 this is columns 409 to 869 and rows 216 to 503.
    const float kBoxL = 0.32f, kBoxR = 0.68f, kBoxT = 0.30f, kBoxB = 0.70f;  // the centre of the screen
    const std::vector<View> views{
        {"startup_logo", kStartupSceneIndex, false, [](Harness& h) { h.StepSeconds(1.6); }},
        {"startup_video", kStartupSceneIndex, false,
         [](Harness& h) {
             // Straight on to the video once it is ready.
             auto* m = FindObjectOfType<InitSceneManager>();
             h.StepUntil([&] { return m->introPlayer->isPrepared(); }, 2000);
             m->OstrelIntroEnded();
             h.StepSeconds(2.5);
         }},
        {"first_start_warning", kMainMenuSceneIndex, true, [](Harness& h) { h.StepSeconds(2.2); }},
        {"first_start_brightness", kMainMenuSceneIndex, true,
         [](Harness& h) {
             Menu().firstStartPanel->ContinueToBrightness();
             h.StepSeconds(2.2);
         }},
        {"menu", kMainMenuSceneIndex, false, [](Harness& h) { h.StepSeconds(2.5); }},
        {"menu_settings", kMainMenuSceneIndex, false,
         [](Harness& h) {
             h.StepSeconds(2.2);  // the menu has come out of black
             Menu().OpenPanel(Menu().settingsPanel.get());
         }},
        {"menu_documents", kMainMenuSceneIndex, false,
         [](Harness& h) {
             h.StepSeconds(2.2);
             Menu().OpenPanel(Menu().documentsPanel.get());
         },
         [](Harness& h) {
             // Two fixture notes (the real ones are the scenery's), the rest of the assets as shipped.
             const auto root = h.dataDir() / "assets";
             std::filesystem::create_directories(root / "Documents");
             // Documents is left out because a real folder of that name was just created, and a
             // link with the same name would fail.
             for (const auto& e : std::filesystem::directory_iterator(Resources::assetsRoot()))
                 if (e.path().filename() != "Documents")
                     std::filesystem::create_symlink(e.path(), root / e.path().filename());
             // Indexed by language: 0 is Russian, 1 is English.
             const char* names[4] = {"Записка вахтёра", "Watchman's note", "", ""};
             for (int lang : {0, 1})
                 for (int id : {0, 2}) {
                     // Ids 0 and 2 are the two documents Shoot marks as found. Language 1 with id
                     // 2 writes doc2_en.txt, headed "Watchman's note 3".
                     std::ofstream(root / "Documents" /
                                   ("doc" + std::to_string(id) + "_" + (lang ? "en" : "ru") + ".txt"))
                         << names[lang] << " " << id + 1 << "\n\n"
                         << (lang ? "The lamps on the lower floors were never wired. I hear steps under "
                                    "the landing at night, slower than mine, and they stop when I stop."
                                  : "Лампы на нижних этажах так и не подключили. По ночам под площадкой "
                                    "слышны шаги, медленнее моих, и они замирают, когда замираю я.");
                 }
             Resources::SetAssetsRoot(root);
         }},
        {"menu_credits", kMainMenuSceneIndex, false,
         [](Harness& h) {
             h.StepSeconds(2.2);  // the menu has come out of black
             Menu().OpenPanel(Menu().creditsPanel.get());
         }},
        {"menu_data_wipe", kMainMenuSceneIndex, false,
         [](Harness& h) {
             h.StepSeconds(2.2);  // the menu has come out of black
             Menu().OpenPanel(Menu().dataRemovalPanel.get());
             h.StepSeconds(1.2);
         }},
        {"menu_loading_game", kMainMenuSceneIndex, false,
         [](Harness& h) {
             h.StepSeconds(2.2);  // the menu has come out of black
             Menu().PlayGame();
             h.StepSeconds(1.0);
         }},
        {"game_over", kGameOverSceneIndex, false, [](Harness& h) { h.StepSeconds(1.5); },
         [](Harness&) {
             // 17 floors stays below the saved best of 23, so this view gets the best-depth line;
             // the next one ties with 23, which counts as a record.
             GameManager::FloorsCompleted = 17;
             GameManager::CompletionTime = 754;
         }},
        {"game_over_record", kGameOverSceneIndex, false, [](Harness& h) { h.StepSeconds(1.5); },
         [](Harness&) {
             GameManager::FloorsCompleted = 23;
             GameManager::CompletionTime = 1931;
         }},
    };
    // Empty until the loop reaches "menu"; the comparison below is skipped while it is.
    FrameImage bareMenu;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        // Set once ahead of both shots, so the English and Russian frames show the same cause.
        if (v.scene == kGameOverSceneIndex) DeathCause::Set(v.name == "game_over" ? "rush_back" : "dont_blink");
        FrameImage en = Shoot(v, 1, 1280, 720);
        FrameImage ru = Shoot(v, 0, 1280, 720);
        if (v.name == "menu") bareMenu = en;
        const Lum box = Region(en, kBoxL, kBoxT, kBoxR, kBoxB);
        if (v.name == "menu") {
            // The title and the play button on the left are lit; the shaft behind is dim.
            EXPECT_GT(Region(en, 0.03f, 0.08f, 0.35f, 0.20f).max, 0.6f);
            EXPECT_GT(Region(en, 0.05f, 0.25f, 0.30f, 0.40f).max, 0.6f);
            EXPECT_LT(Region(en, 0.45f, 0.35f, 0.95f, 0.85f).mean, 0.25f);
        } else if (v.name != "startup_video") {
            // The maximum, because letters cover few pixels and would hardly move the mean.
            EXPECT_GT(box.max, 0.6f) << "letters in the middle of the screen";
        } else {
            // The mean, because one bright pixel is no proof of a picture; 0.02 is an average of
            // about 5 out of 255.
            EXPECT_GT(box.mean, 0.02f) << "a picture from the video";
        }
        // rfind at position 0 tests for a prefix. "menu" has no underscore and so isn't compared
        // with itself. The box holds about 133,000 pixels, so 0.01 equals some 1,300 of them
        // changing fully.
        if (!bareMenu.rgba.empty() && v.name.rfind("menu_", 0) == 0 && v.name != "menu_loading_game")
            EXPECT_GT(Difference(en, bareMenu, kBoxL, kBoxT, kBoxR, kBoxB), 0.01f) << "the panel covers the menu";
        // Captions are a small part of the frame, hence the low limit: 0.001 of 921,600 pixels is
        // about 922 changing fully.
        if (v.name != "startup_logo" && v.name != "startup_video")
            EXPECT_GT(Difference(en, ru, 0.0f, 0.0f, 1.0f, 1.0f), 0.001f) << "the languages draw different words";
    }
    // The menu at 4K: the same layout, twice the size.
    SetBotMode("idle");
    FrameImage big = Shoot({"menu", kMainMenuSceneIndex, false, [](Harness& h) { h.StepSeconds(2.5); }}, 1, 3840, 2160);
    EXPECT_GT(Region(big, 0.05f, 0.25f, 0.30f, 0.40f).max, 0.6f);
    // The image is dropped: this shot is for the PNG, and only the checks inside Shoot apply to
    // it.
    Shoot({"menu_settings", kMainMenuSceneIndex, false,
           [](Harness& h) {
               h.StepSeconds(2.2);
               Menu().OpenPanel(Menu().settingsPanel.get());
           }},
          0, 3840, 2160);
}

}  // namespace
}  // namespace kelvane

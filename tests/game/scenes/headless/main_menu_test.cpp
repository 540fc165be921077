// The main menu: waiting for the record, copying it into the controls, saving settings once,
// the wipe countdown, the documents reader and the background load of a run.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/player_prefs.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/run_statistics.h"
#include "game/scenes/first_start.h"
#include "game/scenes/menu_panels.h"
#include "game/ui/settings_panel.h"
#include "scene_support.h"

namespace kelvane::scene_test {
namespace {

using namespace ostrel;

// Plays the menu scene frame by frame and checks the widgets, the live record and the stored data
// against each other. Tests usually begin with OpenReadyMenu, which marks the first-start screens
// as done, waits for the record and gives the menu one more frame to copy it into its controls.
// The waiting test and the first-start test load the scene themselves, because they examine what
// that helper skips. Changes then go in through the same sliders, toggles and panel calls the menu
// listens to, and a frame is stepped where the result appears only on the next update.
class Menu : public SceneTest {};

// Counts over the whole log, so a test takes the number beforehand and compares the difference.
int SaveWrites(LogCapture& log) { return log.Count("[Save] Local save written"); }

TEST_F(Menu, WaitsForTheRecordBehindTheLoadingPanelThenShowsTheBlankRecord) {
    MarkFirstStartDone();
    h.LoadScene(kMainMenuSceneIndex);
    auto& menu = *MainMenuManager::Instance;
    // Half a second is still inside the one-second wait, so the menu has no record to show yet.
    h.StepSeconds(0.5);
    EXPECT_TRUE(menu.loadingPanel->activeSelf());
    EXPECT_TRUE(menu.initializing);
    // The facade loads the record one second after it started.
    ASSERT_TRUE(h.StepUntil([] { return GameData::dataLoaded; }, 120));
    // The menu notices the loaded record in its own update, so the panel is checked one frame
    // after the flag turns true.
    h.Step();
    EXPECT_FALSE(menu.loadingPanel->activeSelf());
    EXPECT_FALSE(menu.initializing);
    EXPECT_FLOAT_EQ(menu.sensitivitySlider->value(), 2.0f);
    EXPECT_TRUE(menu.soundToggle->isOn());
    // Entry 0 of both language lists is the automatic choice; a record value n sits at entry n +
    // 1.
    EXPECT_EQ(menu.textLanguageDropdown->value(), 0);
    EXPECT_EQ(menu.voiceLanguageDropdown->value(), 0);
    EXPECT_EQ(menu.textureQualityDropdown->value(), 1);
    EXPECT_TRUE(menu.FXAAToggle->isOn());
    EXPECT_TRUE(GameData::data->autoAo);  // copying the record in is not the player's choice
    EXPECT_EQ(menu.maxFloorCompletedTxt->txt->text, "Best depth: 0");
    // The comparison is exact: the text must end right after the space, with no platform suffix
    // behind it.
    EXPECT_EQ(menu.versionTxt->text, "v." + Application::version() + " ");
    EXPECT_TRUE(menu.docsLockedBtn->activeSelf());
    EXPECT_FALSE(menu.docsBtn->activeSelf());
    // Copying the record in changed nothing that needs saving.
    EXPECT_FALSE(menu.unsavedSettings);
}

TEST_F(Menu, SettingsChangesAreSavedOnceWhenThePanelCloses) {
    auto& menu = OpenReadyMenu();
    // Taken after the menu is ready, so writes made while opening it do not count.
    const int before = SaveWrites(h.log());
    menu.OpenPanel(menu.settingsPanel.get());
    menu.sensitivitySlider->SetValue(4.5f);
    menu.textLanguageDropdown->SetValue(1);  // Russian
    menu.FXAAToggle->SetIsOn(false);
    menu.AOToggle->SetIsOn(true);
    h.Step();
    EXPECT_TRUE(menu.unsavedSettings);
    // The player's own ambient-occlusion choice ends the automatic one and shows on the camera.
    EXPECT_FALSE(GameData::data->autoAo);
    EXPECT_TRUE(FindObjectOfType<AmbientOcclusion>(true)->enabled);
    // Changes reach the live record at once, but nothing is written while the panel is open.
    EXPECT_EQ(SaveWrites(h.log()), before);
    // Entry 1 was chosen and 0 is held, one less, because entry 0 is the automatic language.
    EXPECT_EQ(GameData::data->textLang, 0);
    EXPECT_EQ(menu.maxFloorCompletedTxt->txt->text, "Лучшая глубина: 0");
    menu.ClosePanels();
    menu.ClosePanels();  // a second close has nothing left to save
    EXPECT_EQ(SaveWrites(h.log()), before + 1);
    // Reads the stored text instead of the live record, which would hold the new values even
    // without a save.
    auto stored = GameData::FromJson(PlayerPrefs::GetString(GameData::kStoreKey));
    ASSERT_TRUE(stored);
    EXPECT_FLOAT_EQ(stored->sensitivity, 4.5f);
    EXPECT_EQ(stored->textLang, 0);
    EXPECT_FALSE(stored->fxaaEnabled);
    EXPECT_TRUE(stored->aoEnabled);
    EXPECT_FALSE(menu.unsavedSettings);
}

TEST_F(Menu, DataWipeOnlyAfterTheFullCountdownAndClosingEarlyCancels) {
    auto& menu = OpenReadyMenu();
    // Puts values other than zero in both the record and the run statistics, so that the zeros at
    // the end prove a wipe.
    GameData::data->maxFloorsCompleted = 14;
    GameData::SaveData();
    RunStatistics::RecordRun(300, 14, "behind_you", 1);
    auto* wipe = menu.dataRemovalPanel->GetComponent<DataRemovalPanel>();
    menu.OpenPanel(menu.dataRemovalPanel.get());
    h.Step();
    EXPECT_FALSE(wipe->confirmRemovalBtn->interactable);
    EXPECT_EQ(wipe->timerLabel->text, "3");
    h.StepSeconds(1.5);
    // About 1.5 s of the 3 are left and the label says 2: a started second is shown whole.
    EXPECT_EQ(wipe->timerLabel->text, "2");
    // Closed half-way: the next opening starts from 3 again.
    menu.ClosePanels();
    EXPECT_FALSE(wipe->counting());
    menu.OpenPanel(menu.dataRemovalPanel.get());
    h.Step();
    EXPECT_EQ(wipe->timerLabel->text, "3");
    EXPECT_FALSE(wipe->confirmRemovalBtn->interactable);
    // With the frame before it this makes about 2.53 s, just short of the 3; the 0.6 s further
    // down brings it to about 3.13 s and unlocks the button.
    h.StepSeconds(2.5);
    EXPECT_FALSE(wipe->confirmRemovalBtn->interactable);
    // Running the countdown deletes nothing; only the confirm button does.
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 14);
    h.StepSeconds(0.6);
    ASSERT_TRUE(wipe->confirmRemovalBtn->interactable);
    EXPECT_TRUE(wipe->btnLabel->activeSelf());
    wipe->confirmRemovalBtn->onClick.Invoke();
    h.Step(2);
    EXPECT_EQ(ActiveScene(), kStartupSceneIndex);
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 0);
    EXPECT_EQ(RunStatistics::Load().runs, 0);
}

TEST_F(Menu, PlayLoadsTheGameWithTheBarRisingMonotonicallyToFull) {
    auto& menu = OpenReadyMenu();
    // Leaves an unsaved change behind, so the check after PlayGame shows that starting a run saves
    // it.
    menu.sensitivitySlider->SetValue(3.0f);
    menu.PlayGame();
    EXPECT_FALSE(menu.unsavedSettings);  // saved before the load
    EXPECT_TRUE(menu.loadingGamePanel->activeSelf());
    Ref<Image> bar = menu.loadingBar;
    // A fullSince of -1 means the bar has not been full yet; the first full frame sets it once.
    float last = 0, fullSince = -1;
    const bool arrived = h.StepUntil(
        [&] {
            // Tested before the bar is read, since the bar belongs to the menu scene that the game
            // scene replaces.
            if (ActiveScene() == kGameSceneIndex) return true;
            // The fill can go above 1 when it comes from the timer, so it is capped before
            // comparing.
            const float fill = std::min(bar->fillAmount, 1.0f);
            EXPECT_GE(fill + 1e-6f, last);
            if (fill >= 1 && fullSince < 0) fullSince = Time::time();
            last = fill;
            return false;
        },
        600);
    ASSERT_TRUE(arrived);
    EXPECT_FLOAT_EQ(last, 1.0f);
    // Held full for a second before the game scene took over.
    EXPECT_GE(Time::time() - fullSince, 0.95f);
    EXPECT_NE(GameManager::Instance(), nullptr);
}

TEST_F(Menu, TheBarFollowsTheRealProgressOfASlowLoad) {
    auto& menu = OpenReadyMenu();
    // A game scene whose loading thread takes its time, step by step.
    SceneManager::Register(kGameSceneIndex,
                           SceneDesc{"SlowGame",
                                     [](const ProgressFn& progress) {
                                         // Nothing to report at first: the timer
                                         // estimate runs ahead of the load.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(150));
                                         // Ten reports from 0.1 to 1.0, 40 ms apart, spread the
                                         // load over some 400 ms of real time after the silent
                                         // start.
                                         for (int i = 1; i <= 10; ++i) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(40));
                                             progress(float(i) / 10);
                                         }
                                     },
                                     [] { GameObject::Create("SlowGameRoot"); }});
    menu.PlayGame();
    Ref<Image> bar = menu.loadingBar;
    std::vector<float> fills;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (ActiveScene() == kGameSceneIndex) return true;
            // The loading thread runs on real time while each frame advances the game clock by a
            // fixed 1/30 s. Without this pause the 2000 frames could be used up before the load
            // ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fills.push_back(std::min(bar->fillAmount, 1.0f));
            return false;
        },
        2000));
    ASSERT_FALSE(fills.empty());
    int partial = 0;
    for (size_t i = 1; i < fills.size(); ++i) {
        // The timer estimate can stand higher than the first real progress, for example 0.33 after
        // one second against a load that has just begun. The bar must hold its place then, not
        // drop back.
        EXPECT_GE(fills[i] + 1e-6f, fills[i - 1]) << i;
        // Counts only fills clearly between the ends, so a bar that jumps from empty to full
        // fails.
        if (fills[i] > 0.15f && fills[i] < 0.95f) ++partial;
    }
    EXPECT_GT(partial, 0) << "the bar stood between empty and full while the load ran";
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

TEST_F(Menu, TheFirstStartShowsTheWarningAndBrightnessOnceAndStoresTheChoices) {
    // Does not use OpenReadyMenu, which would mark the first-start screens as done and keep the
    // panel closed.
    h.LoadScene(kMainMenuSceneIndex);
    ASSERT_TRUE(h.StepUntil([] { return GameData::dataLoaded; }, 120));
    h.Step();
    auto& menu = *MainMenuManager::Instance;
    FirstStartPanel& first = *menu.firstStartPanel;
    ASSERT_TRUE(first.isOpen());
    EXPECT_FALSE(menu.mainButtons->activeSelf());
    EXPECT_TRUE(first.warningPage->activeSelf());
    first.photosensitivityToggle->SetIsOn(true);
    first.ContinueToBrightness();
    EXPECT_TRUE(first.brightnessPage->activeSelf());
    // Remembers the symbol's red channel at the starting gamma, as the base for the comparison
    // after the slider moves.
    const float dim = first.symbol->color.r;
    first.gammaSlider->SetValue(1.6f);
    EXPECT_GT(first.symbol->color.r, dim);  // brighter gamma lifts the faint symbol
    first.Finish();
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(menu.mainButtons->activeSelf());
    GameSettings::ResetStatics();  // read back what was stored
    const GameSettings& s = GameSettings::current();
    EXPECT_TRUE(s.firstStartDone);
    EXPECT_TRUE(s.brightnessChecked);
    EXPECT_TRUE(s.photosensitivityMode);
    EXPECT_FLOAT_EQ(s.gamma, 1.6f);

    // The next menu goes straight to its buttons; the settings panel shows the choices.
    menu.OpenPanel(menu.settingsPanel.get());
    EXPECT_TRUE(menu.settings->photosensitivityToggle->isOn());
    EXPECT_FLOAT_EQ(menu.settings->gammaSlider->value(), 1.6f);
    // Loading the scene again builds a new menu, so from here on it is reached through Instance
    // and not through the old reference.
    h.LoadScene(kMainMenuSceneIndex);
    h.Step();
    EXPECT_FALSE(MainMenuManager::Instance->firstStartPanel->isOpen());
    EXPECT_TRUE(MainMenuManager::Instance->mainButtons->activeSelf());
}

TEST_F(Menu, TheReaderOpensOnTheFirstFoundDocumentAndKeepsItsPlaceWhenAskedForItAgain) {
    // Long fixture documents in a scratch assets folder.
    const auto root = h.dataDir() / "assets";
    std::filesystem::create_directories(root / "Documents");
    for (int i = 0; i < 4; ++i) {
        std::ofstream f(root / "Documents" / ("doc" + std::to_string(i) + "_en.txt"));
        f << "Note " << i << "\n\n";
        // With 120 lines the note is taller than its view, which the scroll positions below depend
        // on.
        for (int line = 0; line < 120; ++line) f << "Line " << line << " of a long note.\n";
    }
    // The assets root is shared by the whole process, so the old one is kept and put back at the
    // end. The switch comes before the menu opens, so the reader finds the scratch notes.
    const auto shipped = Resources::assetsRoot();
    Resources::SetAssetsRoot(root);
    auto& menu = OpenReadyMenu();
    // Documents 1 and 3 are found; 0 is not, so the reader must pass over it and open on 1.
    GameData::data->documentsFound = {false, true, false, true};
    menu.OpenPanel(menu.documentsPanel.get());
    h.Step();
    DocumentReader& reader = *menu.documentReader;
    EXPECT_EQ(reader.activeDocId(), 1);
    EXPECT_TRUE(reader.documentSelectors[1]->activeSelf());
    ScrollRect& scroll = *reader.scrollRect;
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-3f);  // at the top
    // A place that is neither top nor bottom, so a reset to either end would be noticed.
    scroll.SetVerticalNormalizedPosition(0.4f);
    h.Step();
    reader.SetDocumentId(1);  // the document already shown: nothing moves
    h.Step();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.4f, 1e-3f);
    // A different document starts at the top again and moves the selection mark from 1 to 3.
    reader.SetDocumentId(3);
    h.Step();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_FALSE(reader.documentSelectors[1]->activeSelf());
    EXPECT_TRUE(reader.documentSelectors[3]->activeSelf());
    Resources::SetAssetsRoot(shipped);
}

}  // namespace
}  // namespace kelvane::scene_test

// Death to game over and back: the results, the record line, the death cause, the statistics,
// the ad gate of retry and menu, and the whole loop without leaked objects.
#include <filesystem>
#include <fstream>

#include "engine/ui/text.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/run_statistics.h"
#include "game/player/death_cause.h"
#include "game/player/player_controller.h"
#include "game/scenes/game_over_scene_manager.h"
#include "game/scenes/menu_panels.h"
#include "scene_support.h"
#include "tests/game/phone_ads.h"

namespace kelvane::scene_test {
namespace {

using namespace ostrel;

// Ends runs in different ways and checks both what the next scene displays and what GameData and
// RunStatistics keep. Four of the six tests go through FinishRun, which starts from a blank save
// with a chosen best, loads the game scene, plants the run's results in GameManager's statics and
// ends the run, then returns the manager of the game over scene. The other two leave from the
// pause panel or play the loop from the startup scene. Scene changes take effect over the
// following steps, so each request is followed by stepping before anything is checked.
class GameOver : public SceneTest {
protected:
    // A loaded record with a previous best, then a finished run of `floors` floors.
    GameOverSceneManager& FinishRun(int previousBest, int floors, int64_t seconds, int textLang = 1,
                                    const std::string& cause = "") {
        // Skipped when the services already exist, as on the later rows of the results table.
        if (!BrevoltGamesSDK::Instance) {
            // The facade has done its start-up (it resets the ad clock then) before the run.
            EnsurePersistentServices();
            h.StepSeconds(1.2);
        }
        // Puts attemptsCount back to zero, which the counts expected below rely on. The lifetime
        // statistics are kept apart and survive it.
        GameData::CreateBlankSave();
        GameData::data->maxFloorsCompleted = previousBest;
        GameData::data->textLang = textLang;
        h.LoadScene(kGameSceneIndex);
        h.Step();
        // Planted after the load, because a freshly loaded game scene starts its own clock from 0.
        GameManager::FloorsCompleted = floors;
        GameManager::CompletionTime = seconds;
        // An empty cause is cleared explicitly, so one set by an earlier run can't show up in this
        // one.
        if (std::string_view(cause).empty()) DeathCause::Clear();
        else DeathCause::Set(cause);
        GameManager::Instance()->GameOver();
        h.Step(2);
        EXPECT_EQ(ActiveScene(), kGameOverSceneIndex);
        auto* m = FindObjectOfType<GameOverSceneManager>();
        EXPECT_NE(m, nullptr);
        // Belongs to the scene just loaded; after another scene change the manager has to be
        // looked up again.
        return *m;
    }
};

TEST_F(GameOver, ShowsTimeFloorsAndTheBestDepthOrTheNewRecordLine) {
    struct Case {
        int best, floors, lang;
        int64_t seconds;
        const char* time;
        const char* floorsLine;
        const char* recordLine;
    };
    // Languages are 0 Russian, 1 English, 2 Spanish, 3 Portuguese. 3725 s is 1 × 3600 + 2 × 60 +
    // 5, so 01:02:05, and 359999 s is the last time that fits two-digit hours.
    const Case cases[] = {
        {12, 7, 1, 3725, "01:02:05", "Floors completed: 7", "Best depth: 12"},
        {7, 12, 1, 59, "00:00:59", "Floors completed: 12", "New record!"},
        {7, 12, 0, 3600, "01:00:00", "Пройдено этажей: 12", "Новый рекорд!"},
        {7, 12, 2, 0, "00:00:00", "Pisos completados: 12", "¡Nuevo récord!"},
        {7, 12, 3, 359999, "99:59:59", "Andares concluídos: 12", "Novo recorde!"},
        {12, 12, 1, 10, "00:00:10", "Floors completed: 12", "New record!"},  // a tie reads as a record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " / " + std::to_string(c.floors) + " lang " + std::to_string(c.lang));
        auto& m = FinishRun(c.best, c.floors, c.seconds, c.lang);
        h.Step();
        EXPECT_EQ(m.timeTxt->text, c.time);
        EXPECT_EQ(m.floorCountTxt->txt->text, c.floorsLine);
        EXPECT_EQ(m.recordTxt->txt->text, c.recordLine);
        // The save keeps the larger value: a run of 7 against a best of 12 leaves 12, a run of 12
        // against 7 raises it to 12.
        EXPECT_EQ(GameData::data->maxFloorsCompleted, std::max(c.best, c.floors));
    }
}

TEST_F(GameOver, ShowsTheDeathCauseAndAddsTheRunToTheLifetimeStatistics) {
    // An earlier run of 100 s and 9 floors. With the 65 s and 4 floors below, the totals come to
    // 165 and 13, while the deepest stays 9.
    RunStatistics::RecordRun(100, 9, "rush_front", 0);
    auto& m = FinishRun(9, 4, 65, 1, "dont_blink");
    h.Step();
    EXPECT_EQ(m.deathCauseTxt->text, "You looked away.");
    const RunStatistics s = RunStatistics::Load();
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.totalSeconds, 165);
    EXPECT_EQ(s.totalFloors, 13);
    EXPECT_EQ(s.deepestFloor, 9);
    // The statistics store the cause's key; the sentence is only what the scene displays.
    EXPECT_EQ(s.lastDeathCause, "dont_blink");
    EXPECT_EQ(m.statisticsTxt->text, "Runs: 2   Deepest ever: 9");
    // One and not two: RecordRun adds to the statistics without touching the save's attempts.
    EXPECT_EQ(GameData::data->attemptsCount, 1);
}

TEST_F(GameOver, RetryAndMenuGoThroughTheAdGateWithoutCountingAnotherAttempt) {
    // Retry long after the last ad: an ad shows, then the game scene loads behind the bar.
    auto& m = FinishRun(3, 5, 30);
    kelvane::testing::PhoneAds ads;
    // The ad has to be loaded before the retry, or there would be nothing to show.
    ASSERT_TRUE(ads.WaitReady(h));
    // Moves the last ad 100 s into the past, beyond the 61 s during which a new one is skipped.
    BrevoltGamesSDK::Instance->prevAdShowTime = Time::time() - 100;
    m.RetryRequest();
    EXPECT_TRUE(ads.service()->interstitialOnScreen());
    // The loading panel waits for the ad: it is still off here and comes on once the ad is closed.
    EXPECT_FALSE(m.loadingGamePanel->activeSelf());
    ASSERT_TRUE(ads.Close(h, [&] { return m.loadingGamePanel->activeSelf(); }));
    EXPECT_TRUE(m.loadingPanel->activeSelf());
    EXPECT_TRUE(m.loadingGamePanel->activeSelf());
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kGameSceneIndex; }, 400));
    h.Step();
    // The attempt was counted when the run ended, so the retry leaves it at 1.
    EXPECT_EQ(GameData::data->attemptsCount, 1);
    EXPECT_EQ(GameManager::CompletionTime, 0);  // a new run's clock

    // Back to the menu within 61 s of that ad: skipped, the menu loads at once.
    GameManager::Instance()->GameOver();
    h.Step(2);
    // Looked up anew, since m belonged to the game over scene that the retry left.
    auto* again = FindObjectOfType<GameOverSceneManager>();
    ASSERT_NE(again, nullptr);
    again->ToMainMenuRequest();
    EXPECT_FALSE(ads.service()->interstitialOnScreen());
    h.Step(2);
    EXPECT_TRUE(h.log().Contains("[SDK] Ad skipped (called too early)"));
    EXPECT_EQ(ActiveScene(), kMainMenuSceneIndex);
    // The second GameOver() made it 2; going to the menu from the game over scene adds nothing.
    EXPECT_EQ(GameData::data->attemptsCount, 2);
}

TEST_F(GameOver, LeavingARunFromThePausePanelCountsTheAttemptAndTheStatistics) {
    EnsurePersistentServices();
    h.StepSeconds(1.2);
    GameData::CreateBlankSave();
    h.LoadScene(kGameSceneIndex);
    // A little over 3 s, so that the whole seconds come to 3 even if the summed frame times fall
    // slightly short.
    h.StepSeconds(3.1);
    GameManager::Instance()->UpdateFloorsCompleted(4);
    // Here the request goes to GameManager with the run still going, so it must close the run
    // itself; the game over scene's request of the same name finds it already counted.
    GameManager::Instance()->ToMainMenuRequest();
    h.Step(3);
    EXPECT_EQ(ActiveScene(), kMainMenuSceneIndex);
    EXPECT_EQ(GameData::data->attemptsCount, 1);
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 4);
    const RunStatistics s = RunStatistics::Load();
    EXPECT_EQ(s.runs, 1);
    EXPECT_EQ(s.totalSeconds, 3);
    EXPECT_EQ(s.deepestFloor, 4);
    // Nobody died, so no cause is recorded.
    EXPECT_EQ(s.lastDeathCause, "");
}

TEST_F(GameOver, DocumentsFoundInARunAppearInTheMenusReader) {
    // Fixture documents in a scratch assets folder.
    const auto root = h.dataDir() / "assets";
    for (int i = 0; i < 4; ++i)
        for (const char* lang : {"ru", "en", "es", "pt"}) {
            std::filesystem::create_directories(root / "Documents");
            // Written with \r\n line ends, while the reader's text is expected with plain \n.
            std::ofstream(root / "Documents" / ("doc" + std::to_string(i) + "_" + lang + ".txt"))
                << "Note " << i << " " << lang << "\r\n\r\nBody of note " << i << ".\r\n";
        }
    const auto shipped = Resources::assetsRoot();
    // Set before FinishRun, so both the game scene and the later menu load with the fixture folder
    // in place.
    Resources::SetAssetsRoot(root);
    FinishRun(0, 3, 20);
    // FinishRun began from a blank save, so this is the only document found. It is saved before
    // the menu loads.
    GameData::data->documentsFound[2] = true;  // picked up during the run
    GameData::SaveData();
    FindObjectOfType<GameOverSceneManager>()->ToMainMenuRequest();
    h.Step(3);
    ASSERT_EQ(ActiveScene(), kMainMenuSceneIndex);
    auto& menu = *MainMenuManager::Instance;
    h.Step();
    EXPECT_TRUE(menu.docsBtn->activeSelf());
    // Each slot shows exactly one of its two buttons, open or locked.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu.documentBtns[size_t(i)]->activeSelf(), i == 2) << i;
        EXPECT_EQ(menu.documentLockedBtns[size_t(i)]->activeSelf(), i != 2) << i;
    }
    menu.OpenPanel(menu.documentsPanel.get());
    h.Step();
    // The reader opens on the found document and not on slot 0, which is still locked.
    EXPECT_EQ(menu.documentReader->activeDocId(), 2);
    EXPECT_TRUE(menu.documentReader->documentSelectors[2]->activeSelf());
    EXPECT_FALSE(menu.documentReader->documentSelectors[0]->activeSelf());
    auto* text = menu.documentsPanel->GetComponentInChildren<Text>(true);
    // The panel holds several texts, so the body is picked by its object name and not by its
    // position.
    for (auto* t : menu.documentsPanel->GetComponentsInChildren<Text>(true))
        if (t->name() == "DocumentText") text = t;
    EXPECT_EQ(text->text, "Note 2 en\n\nBody of note 2.\n");
    // The found document's button carries its name.
    EXPECT_EQ(menu.documentBtns[2]->GetComponentInChildren<Text>(true)->text, "Note 2 en");
    Resources::SetAssetsRoot(shipped);
}

TEST_F(GameOver, TheWholeLoopLeavesNoObjectsBehind) {
    SetSkipIntro(true);
    MarkFirstStartDone();
    h.LoadScene(kStartupSceneIndex);
    ASSERT_TRUE(h.StepUntil([] { return GameData::dataLoaded && MainMenuManager::Instance; }, 300));
    h.Step(3);
    // The baseline is taken three steps after the menu is up, and the final count is taken three
    // steps after its return, so both see the menu at a similar stage.
    const size_t menuObjects = LiveObjectCount();

    // A run with the first-person player, ended by its own death sequence.
    SetBotMode("");
    MainMenuManager::Instance->PlayGame();
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kGameSceneIndex; }, 600));
    h.StepSeconds(2.0);
    ASSERT_TRUE(PlayerController::Instance);
    PlayerController::Instance->TriggerGameOver();
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kGameOverSceneIndex; }, 600));
    h.StepSeconds(1.0);
    FindObjectOfType<GameOverSceneManager>()->ToMainMenuRequest();
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kMainMenuSceneIndex; }, 60));
    h.Step(3);
    // Equality, so an object left by the game or game over scene fails it, and so does a menu that
    // comes back with fewer.
    EXPECT_EQ(LiveObjectCount(), menuObjects);
    EXPECT_EQ(GameData::data->attemptsCount, 1);
    EXPECT_EQ(RunStatistics::Load().runs, 1);
    // Two seconds of walking and the death sequence's few seconds on the run's clock.
    EXPECT_GE(RunStatistics::Load().totalSeconds, 4);
    EXPECT_LE(RunStatistics::Load().totalSeconds, 8);
}

}  // namespace
}  // namespace kelvane::scene_test

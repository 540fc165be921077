// game/scenes/game_over_scene_manager.cpp — the results of a run and the way back in.
#include "game/scenes/game_over_scene_manager.h"

#include <algorithm>

#include "engine/input/cursor.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "game/ads/ads_sticky_controller.h"
#include "game/effects/black_panel.h"
#include "game/localisation/global_lang_data.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/run_statistics.h"
#include "game/player/game_manager.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/main_menu_manager.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Fills the results screen when the scene starts, then leads out of it again. Start takes the
// run's figures from GameManager, compares them with the saved record, adds the run to the
// lifetime statistics and writes the texts. The two request methods share one flag, so the first
// press decides where the player goes. Each hands its scene change to the SDK's ad call as a
// callback, or runs it at once when there is no SDK instance.
struct CauseLines {
    std::string_view key;
    std::array<std::string_view, 4> lines;
};

constexpr std::array<CauseLines, 4> kCauses{{
    {"rush_front",
     {"Его встретили лицом к лицу.", "It met you face to face.", "Te encontró cara a cara.",
      "Ele te encontrou cara a cara."}},
    {"rush_back",
     {"Вы не успели убежать.", "You did not outrun it.", "No lograste escapar.", "Você não conseguiu fugir."}},
    {"behind_you", {"Вы обернулись.", "You turned around.", "Te diste la vuelta.", "Você se virou."}},
    {"dont_blink", {"Вы отвели взгляд.", "You looked away.", "Apartaste la mirada.", "Você desviou o olhar."}},
}};

std::string CompletedRunStatistics(const RunStatistics& s, int lang) {
    // Indexed by text language, with out-of-range ids clamped to the nearest entry. Each string
    // must keep a %lld followed by a %d, because one snprintf call with one argument list serves
    // them all.
    static constexpr std::array<const char*, 4> kFormat{"Забегов: %lld   Глубже всего: %d",
                                                        "Runs: %lld   Deepest ever: %d",
                                                        "Partidas: %lld   Lo más profundo: %d",
                                                        "Partidas: %lld   Mais fundo: %d"};
    char buf[160];
    std::snprintf(buf, sizeof buf, kFormat[size_t(std::clamp(lang, 0, 3))], (long long)s.runs, s.deepestFloor);
    return buf;
}

}  // namespace

std::string DeathCauseLine(std::string_view key, int langId) {
    // Keys are compared exactly. With "rush_back" and language 1 this yields "You did not outrun
    // it."; a language id of 7 clamps to 3 and picks the last line.
    for (const auto& c : kCauses)
        if (c.key == key) return std::string(c.lines[size_t(std::clamp(langId, 0, 3))]);
    return {};
}

void GameOverSceneManager::Start() {
    Application::SetTargetFrameRate(60);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    const int lang = GameData::TextLang();

    if (timeTxt) timeTxt->text = GameManager::ParseTime(GameManager::CompletionTime);
    if (floorCountTxt) {
        floorCountTxt->SetAdditionalText(" " + std::to_string(GameManager::FloorsCompleted));
        floorCountTxt->UpdateText();
    }
    // The game manager has already raised the best depth when it was beaten, so equality
    // (also a tie with the old best) is a new record.
    const GameData* d = GameData::data.get();
    // With 12 floors reached and a best of 20, the texts differ from a record run and " 20" is
    // appended. With 20 and 20 the else branch replaces the whole line.
    if (d && GameManager::FloorsCompleted != d->maxFloorsCompleted) {
        if (recordTxt) {
            recordTxt->SetAdditionalText(" " + std::to_string(d->maxFloorsCompleted));
            recordTxt->UpdateText();
        }
    } else {
        newRecord_ = true;
        if (recordTxt && recordTxt->txt) {
            recordTxt->txt->text = std::string(GlobalLangData::NewRecordStrs[size_t(lang)]);
            recordTxt->txt->color = Theme::current().accentBrightColor;
        }
    }
    if (deathCauseTxt) deathCauseTxt->text = DeathCauseLine(deathCause, lang);

    // Stays 0 when no record is loaded.
    int docs = 0;
    if (d)
        for (bool f : d->documentsFound) docs += f ? 1 : 0;
    // This call records the run as well as returning the totals, so it belongs in a place that
    // runs once per results screen. Calling it again just to refresh the text would count the run
    // twice.
    const RunStatistics stats = RunStatistics::RecordRun(GameManager::CompletionTime, GameManager::FloorsCompleted,
                                                         deathCause, docs);
    if (statisticsTxt) statisticsTxt->text = CompletedRunStatistics(stats, lang);
    // Phones show the sticky banner at the top while the scene is up.
    AdsStickyController::Show();
    AdsStickyController::Move(true);
    if (BlackPanel* fade = BlackPanel::Instance.get()) fade->FadeOut(1.0f);
}

void GameOverSceneManager::RetryRequest() {
    // The flag is never cleared here, so a double click, or a press on the other button while the
    // ad is up, cannot start a second ad or scene load.
    if (requested_) return;
    requested_ = true;
    if (loadingPanel) loadingPanel->SetActive(true);
    // The callback may run well after the press, so it holds a Ref and tests it before touching
    // the component.
    Ref<GameOverSceneManager> self(this);
    auto go = [self] {
        AdsStickyController::Hide();
        if (self) self->LoadGameScene();
    };
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->ShowAd(go);
    else go();
}

void GameOverSceneManager::ToMainMenuRequest() {
    if (requested_) return;
    requested_ = true;
    if (loadingPanel) loadingPanel->SetActive(true);
    // The banner is not hidden on this path, since the menu's Start shows it again and moves it to
    // the bottom. Nothing of this component is captured, so the callback does not depend on it
    // still existing.
    auto go = [] { SceneManager::LoadScene(kMainMenuSceneIndex); };
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->ShowAd(go);
    else go();
}

void GameOverSceneManager::LoadGameScene() {
    if (loadingGamePanel) loadingGamePanel->SetActive(true);
    // No beforeLoad step is passed: on the retry path the banner has already been hidden by the
    // callback that calls this.
    StartRoutine(LevelLoadingRoutine(loadingBar, nullptr));
}

}  // namespace kelvane

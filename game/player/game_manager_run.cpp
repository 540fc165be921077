// game/player/game_manager_run.cpp — the end of a run: after a death, or back to the menu.
// Both ends count the attempt, raise the best depth (sent to the leaderboard only when beaten)
// and save the record once, then change the scene.
#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/run_statistics.h"
#include "game/player/game_manager.h"

namespace kelvane {

namespace {
constexpr int kMainMenuScene = 1;
constexpr int kGameScene = 2;
constexpr int kGameOverScene = 3;
}  // namespace

void GameManager::SaveSessionData() {
    GameData* d = GameData::data.get();
    if (!d) return;
    d->attemptsCount += 1;
    if (FloorsCompleted > d->maxFloorsCompleted) {
        d->maxFloorsCompleted = FloorsCompleted;
        if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->SaveToLeaderboard(d->maxFloorsCompleted);
    }
    GameData::SaveData();
    ++sessionSaves_;
}

// The sound comes back for the next scene unless the player turned it off.
void GameManager::RestoreListenerVolume() {
    const GameData* d = GameData::data.get();
    if (d && d->soundEnabled) ostrel::AudioListener::SetVolume(1.0f);
}

void GameManager::GameOver() {
    if (runEnded_) return;  // a run ends once
    runEnded_ = true;
    ostrel::Time::SetTimeScale(1.0f);
    if (GameData::data) {
        RestoreListenerVolume();
        SaveSessionData();
    }
    // Without a game-over scene (tools, tests) the stairwell starts again.
    ostrel::SceneManager::LoadScene(ostrel::SceneManager::IsRegistered(kGameOverScene) ? kGameOverScene : kGameScene);
}

void GameManager::ToMainMenuRequest() {
    if (runEnded_) return;  // a second click while the advert or the load runs
    runEnded_ = true;
    if (loadingPanel) loadingPanel->SetActive(true);
    auto leave = [] {
        ostrel::Time::SetTimeScale(1.0f);
        // The manager may be gone when the advert ends: the live one saves, if any.
        if (GameManager* gm = GameManager::Instance(); gm && GameData::data) {
            gm->RestoreListenerVolume();
            gm->SaveSessionData();
            // A run left from the pause panel counts in the lifetime statistics too (no cause).
            int docs = 0;
            for (bool found : GameData::data->documentsFound) docs += found ? 1 : 0;
            RunStatistics::RecordRun(CompletionTime, FloorsCompleted, "", docs);
        }
        ostrel::SceneManager::LoadScene(kMainMenuScene);
    };
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->ShowAd(leave);
    else leave();
}

}  // namespace kelvane

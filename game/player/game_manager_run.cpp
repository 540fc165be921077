// game/player/game_manager_run.cpp — the end of a run.
#include "engine/core/core.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/player/game_manager.h"

namespace kelvane {

void GameManager::GameOver() {
    if (GameData* d = GameData::data.get()) {
        d->attemptsCount += 1;
        if (FloorsCompleted > d->maxFloorsCompleted) {
            d->maxFloorsCompleted = FloorsCompleted;
            if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->SaveToLeaderboard(d->maxFloorsCompleted);
        }
        GameData::SaveData();
    }
    ostrel::SceneManager::LoadScene(ostrel::SceneManager::IsRegistered(3) ? 3 : 2);
}

}  // namespace kelvane

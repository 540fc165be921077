// game/player/game_manager_run.cpp — the run's clock and the end of a run.
#include "engine/core/core.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/player/game_manager.h"

namespace kelvane {

std::string GameManager::ParseTime(int64_t time) {
    if (time < 0) time = 0;
    int64_t hours = time / 3600, minutes = (time % 3600) / 60, seconds = time % 60;
    char buf[8];
    buf[0] = char('0' + (hours / 10) % 10);
    buf[1] = char('0' + hours % 10);
    buf[2] = ':';
    buf[3] = char('0' + minutes / 10);
    buf[4] = char('0' + minutes % 10);
    buf[5] = ':';
    buf[6] = char('0' + seconds / 10);
    buf[7] = char('0' + seconds % 10);
    return std::string(buf, 8);
}

ostrel::Routine GameManager::RunTimerRoutine() {
    for (;;) {
        co_await ostrel::Wait(1.0f);
        CompletionTime += 1;
    }
}

void GameManager::GameOver() {
    ostrel::Time::SetTimeScale(1.0f);
    if (GameData* d = GameData::data.get()) {
        d->attemptsCount += 1;
        if (FloorsCompleted > d->maxFloorsCompleted) {
            d->maxFloorsCompleted = FloorsCompleted;
            if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->SaveToLeaderboard(d->maxFloorsCompleted);
        }
        GameData::SaveData();
    }
    ostrel::SceneManager::LoadScene(3);
}

}  // namespace kelvane

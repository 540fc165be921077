#include "game/player/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane {

namespace {
ostrel::Ref<GameManager> gInstance;
}

GameManager* GameManager::Instance() { return gInstance.get(); }

void GameManager::Awake() {
    // A newer manager replaces an older live one.
    if (auto* old = gInstance.get(); old && old != this) ostrel::Destroy(&old->gameObject());
    gInstance = this;
}

void GameManager::OnDestroy() {
    if (gInstance.get() == this) gInstance = nullptr;
}

void GameManager::Start() {
    FloorsCompleted = 0;
    CompletionTime = 0;
    StaircaseSectorEventSpawner::InitializeAllEvents();
    StartRoutine(RunTimerRoutine());
}

void GameManager::UpdateFloorsCompleted(int floorCount) {
    if (floorCount > FloorsCompleted) FloorsCompleted = floorCount;
}

}  // namespace kelvane

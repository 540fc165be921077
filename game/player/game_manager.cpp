#include "game/player/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/world/staircase_generator.h"

namespace kelvane {

ostrel::SceneInstance<GameManager> GameManager::Instance;

void GameManager::Awake() {
    // A newer manager replaces an older live one.
    Instance.ClaimReplacing(this);
}

void GameManager::OnDestroy() {
    Instance.Release(this);
}

void GameManager::Start() {
    FloorsCompleted = 0;
    StaircaseSectorEventSpawner::InitializeAllEvents();
    // Every floor the staircase shows raises the run's deepest floor.
    if (StaircaseGenerator* gen = StaircaseGenerator::Instance.get())
        gen->onActiveFloor = [](int floor) {
            if (GameManager* gm = Instance.get()) gm->UpdateFloorsCompleted(floor);
        };
}

void GameManager::UpdateFloorsCompleted(int floorCount) {
    if (floorCount > FloorsCompleted) FloorsCompleted = floorCount;
}

}  // namespace kelvane

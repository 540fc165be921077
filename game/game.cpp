// game/game.cpp — registration of the game's scenes, templates and process-wide services.
#include "game/game.h"

#include "engine/core/core.h"
#include "game/persistence/brevolt_games_sdk.h"

namespace kelvane {

void RegisterGame(const LaunchOptions& options) { (void)options; }

int DefaultStartScene() {
    for (int index : {0, 1, 2})
        if (ostrel::SceneManager::IsRegistered(index)) return index;
    return -1;
}

void CreatePersistentServices() {
    if (BrevoltGamesSDK::Instance) return;
    auto& go = ostrel::GameObject::Create("BrevoltGamesSDK");
    go.AddComponent<BrevoltGamesSDK>();
}

}  // namespace kelvane

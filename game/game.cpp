// game/game.cpp — registration of the game's scenes, templates and process-wide services.
#include "game/game.h"

#include "engine/core/core.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/game_layers.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {

void RegisterGame(const LaunchOptions& options) {
    SetUpGameLayers();
    RegisterScenes();
    if (!options.bot.empty()) SetBotMode(options.bot);
}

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

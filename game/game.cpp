// game/game.cpp — registration of the game's scenes and templates; where the game starts.
#include "game/game.h"

#include "engine/core/core.h"
#include "game/scenes/init_scene_manager.h"
#include "game/player/game_layers.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {

void RegisterGame(const LaunchOptions& options) {
    SetUpGameLayers();
    RegisterScenes();
    if (!options.bot.empty()) SetBotMode(options.bot);
    SetSkipIntro(options.skipIntro);
}

int DefaultStartScene() {
    for (int index : {0, 1, 2})
        if (ostrel::SceneManager::IsRegistered(index)) return index;
    return -1;
}

}  // namespace kelvane

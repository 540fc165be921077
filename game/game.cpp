// game/game.cpp — registration of the game's scenes and templates; where the game starts.
#include "game/game.h"

#include "engine/core/core.h"
#include "game/ads/demo_ad_service.h"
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
    if (auto fill = ParseAdFillMode(options.ads)) DemoAdService::DefaultSettings().fill = *fill;
}

int DefaultStartScene() {
    // A stair-walking bot is for runs of the staircase itself: it starts there.
    if (!CurrentBotMode().empty() && ostrel::SceneManager::IsRegistered(kGameSceneIndex)) return kGameSceneIndex;
    for (int index : {kStartupSceneIndex, kMainMenuSceneIndex, kGameSceneIndex})
        if (ostrel::SceneManager::IsRegistered(index)) return index;
    return -1;
}

}  // namespace kelvane

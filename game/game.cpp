// game/game.cpp — registration of the game's scenes, templates and process-wide services.
#include "game/game.h"

#include "engine/core/core.h"
#include <cstdlib>

#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_manager.h"
#include "game/ui/frame_overlay.h"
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
    if (!ostrel::GameObject::Find("FrameOverlay")) FrameOverlay::Create();
    if (BrevoltGamesSDK::Instance) return;
    auto& go = ostrel::GameObject::Create("BrevoltGamesSDK");
    go.AddComponent<BrevoltGamesSDK>();
}

int DeepestFloorReached() { return GameManager::FloorsCompleted; }

DisplayChoice SavedDisplayChoice() {
    const GameSettings& s = GameSettings::current();
    DisplayChoice d;
    if (const size_t x = s.resolution.find('x'); x != std::string::npos) {
        d.width = std::atoi(s.resolution.c_str());
        d.height = std::atoi(s.resolution.c_str() + x + 1);
    }
    d.borderless = s.windowMode == WindowMode::Borderless;
    d.vsync = s.vsync;
    return d;
}

}  // namespace kelvane

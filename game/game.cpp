// game/game.cpp — registration of the game's scenes, templates and process-wide services.
#include "game/game.h"

#include "engine/core/core.h"
#include "engine/platform/cli.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/game_layers.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {

void AddCommandLineFlags(ostrel::CommandLineParser& parser, LaunchOptions& options) {
    parser.SetDescription("Kelvane: walk down an endless staircase.");
    parser.SetScenes(4, "0 start-up, 1 menu, 2 game, 3 game over");
    parser.AddChoice("--lang", {"ru", "en", "es", "pt"}, "override the system language", &options.lang);
    parser.AddSwitch("--skip-intro", "skip the logo and intro video", &options.skipIntro);
    parser.AddChoice("--bot", {"descend", "ascend"}, "let a bot walk the stairs (testing and soak runs)", &options.bot);
}

void RegisterGame(const LaunchOptions& options) {
    SetUpGameLayers();
    RegisterScenes();
    if (!options.bot.empty()) SetBotMode(options.bot);
    SetSkipIntro(options.skipIntro);
    if (options.skipIntro && !ostrel::SceneManager::IsRegistered(0))
        ostrel::Debug::Log("--skip-intro: this build has no start-up scene; the game starts in the first scene there is");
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

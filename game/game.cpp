// game/game.cpp — registration of the game's scenes and templates; where the game starts.
#include "game/game.h"

#include <cstdlib>

#include "engine/core/core.h"
#include "engine/platform/cli.h"
#include "game/ads/demo_ad_service.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_layers.h"
#include "game/player/game_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {

// Connects the command line to the game's start and hands the executable the few values it needs
// back. The flags are parsed into a LaunchOptions, RegisterGame turns that into layers, scenes,
// bot and ad settings, and DefaultStartScene then looks at the registered scenes and the bot mode,
// so it has to run after RegisterGame. The parser is given pointers and a reference into
// `options`, which must therefore outlive the parsing.
void AddCommandLineFlags(ostrel::CommandLineParser& parser, LaunchOptions& options) {
    parser.SetDescription("Kelvane: walk down an endless staircase.");
    parser.SetScenes(4, "0 start-up, 1 menu, 2 game, 3 game over; \"gallery\": the creature gallery");
    parser.AddChoice("--lang", {"ru", "en", "es", "pt"}, "override the system language", &options.lang);
    parser.AddSwitch("--skip-intro", "skip the logo and intro video", &options.skipIntro);
    parser.AddChoice("--bot", {"descend", "ascend"}, "let a bot walk the stairs (testing and soak runs)", &options.bot);
    parser.AddValue("--bot-floor", "N", "with --bot: stop on floor N and end the run (a fixed benchmark path)",
                    [&options](const std::string& v) {
                        char* end = nullptr;
                        const long n = std::strtol(v.c_str(), &end, 10);
                        // Takes whole numbers from 0 to 100000. "12x" leaves `end` on the x and is
                        // refused; an empty value needs its own test, because strtol would return
                        // 0 with `end` on the terminator. A number too large for long is clamped
                        // to its limit and fails the range test.
                        if (v.empty() || *end != '\0' || n < 0 || n > 100000) return false;
                        options.botFloor = int(n);
                        return true;
                    });
    parser.AddChoice("--ads", {"fail", "slow", "none"}, "phone builds: ads fail to open, load slowly or never fill",
                     &options.ads);
}

void RegisterGame(const LaunchOptions& options) {
    SetUpGameLayers();
    RegisterScenes();
    if (!options.bot.empty()) SetBotMode(options.bot);
    // A floor without a bot only earns a warning; it is still passed on below.
    if (options.botFloor >= 0 && options.bot.empty())
        ostrel::Debug::LogWarning("kelvane: --bot-floor needs --bot; the player walks as usual");
    SetBotFinalFloor(options.botFloor);
    SetSkipIntro(options.skipIntro);
    // Without a recognised mode the ad service keeps the fill setting it already had.
    if (auto fill = ParseAdFillMode(options.ads)) DemoAdService::DefaultSettings().fill = *fill;
}

int DefaultStartScene() {
    // A stair-walking bot is for runs of the staircase itself: it starts there.
    if (!CurrentBotMode().empty() && ostrel::SceneManager::IsRegistered(kGameSceneIndex)) return kGameSceneIndex;
    // The first registered scene in this order wins; −1 means that none of the three is
    // registered.
    for (int index : {kStartupSceneIndex, kMainMenuSceneIndex, kGameSceneIndex})
        if (ostrel::SceneManager::IsRegistered(index)) return index;
    return -1;
}

int DeepestFloorReached() { return GameManager::FloorsCompleted; }

DisplayChoice SavedDisplayChoice() {
    const GameSettings& s = GameSettings::current();
    DisplayChoice d;
    // "1920x1080" gives 1920, since atoi stops at the x, and then 1080 from the character after
    // it. Text without an x leaves both sizes at 0.
    if (const size_t x = s.resolution.find('x'); x != std::string::npos) {
        d.width = std::atoi(s.resolution.c_str());
        d.height = std::atoi(s.resolution.c_str() + x + 1);
    }
    d.borderless = s.windowMode == WindowMode::Borderless;
    d.vsync = s.vsync;
    return d;
}

}  // namespace kelvane

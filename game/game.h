// game/game.h — what the executable asks of the game: register its scenes and templates, and
// say where the game starts. The platform facade is created by the first scene that opens.
#pragma once

#include <string>

namespace ostrel {
class CommandLineParser;
}

namespace kelvane {

// The game's own command-line flags, filled by the parser.
struct LaunchOptions {
    std::string bot;         // --bot: "descend" | "ascend" | "" (a stair-walking bot replaces the player)
    int botFloor = -1;       // --bot-floor: the bot stops on this floor and the run ends (−1: walks on)
    std::string lang;        // --lang: "ru" | "en" | "es" | "pt" | "" (the system's language)
    bool skipIntro = false;  // --skip-intro: start past the logo and intro video
    std::string ads;         // --ads: "fail" | "slow" | "none" | "" (how the phone build's ad service fills)
};

// Adds the game's flags (--lang, --skip-intro, --bot, --bot-floor, --ads), its scene numbers and its description to
// the engine's parser; parsing then fills `options`.
void AddCommandLineFlags(ostrel::CommandLineParser& parser, LaunchOptions& options);

// Registers the scenes (build indices 0–3) and every template data files can name.
void RegisterGame(const LaunchOptions& options);
// The scene the game starts in when no --scene is given: the start-up scene, or the staircase
// when a bot walks it.
int DefaultStartScene();

// The deepest floor of the current or last run (the frame report's floorReached).
int DeepestFloorReached();

// The window the player chose in the settings (width 0: the default size).
struct DisplayChoice {
    int width = 0, height = 0;
    bool borderless = false;
    bool vsync = false;
};
DisplayChoice SavedDisplayChoice();

}  // namespace kelvane

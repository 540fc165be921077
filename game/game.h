// game/game.h — what the executable asks of the game: register its scenes and templates, and
// create the services that live for the whole process.
#pragma once

#include <string>

namespace ostrel {
class CommandLineParser;
}

namespace kelvane {

// The game's own command-line flags, filled by the parser.
struct LaunchOptions {
    std::string bot;         // --bot: "descend" | "ascend" | "" (a stair-walking bot replaces the player)
    std::string lang;        // --lang: "ru" | "en" | "es" | "pt" | "" (the system's language)
    bool skipIntro = false;  // --skip-intro: start past the logo and intro video
};

// Adds the game's flags (--lang, --skip-intro, --bot), its scene numbers and its description to
// the engine's parser; parsing then fills `options`.
void AddCommandLineFlags(ostrel::CommandLineParser& parser, LaunchOptions& options);

// Registers the scenes (build indices 0–3) and every template data files can name.
void RegisterGame(const LaunchOptions& options);
// The scene the game starts in when no --scene is given.
int DefaultStartScene();
// Creates the platform facade's object (kept across scene loads) unless one is live.
void CreatePersistentServices();

}  // namespace kelvane

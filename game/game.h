// game/game.h — what the executable asks of the game: register its scenes and templates, and
// create the services that live for the whole process.
#pragma once

#include <string>

namespace kelvane {

struct LaunchOptions {
    std::string bot;  // "descend" | "ascend" | "" (a stair-walking bot replaces the player)
};

// Registers the scenes (build indices 0–3) and every template data files can name.
void RegisterGame(const LaunchOptions& options);
// The scene the game starts in when no --scene is given.
int DefaultStartScene();
// Creates the platform facade's object (kept across scene loads) unless one is live.
void CreatePersistentServices();

}  // namespace kelvane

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
// Creates the platform facade's object (kept across scene loads) unless one is live, and the
// frame-time overlay (F3).
void CreatePersistentServices();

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

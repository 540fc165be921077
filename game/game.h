// game/game.h — what the executable asks of the game: register its scenes and templates, and
// say where the game starts. The platform facade is created by the first scene that opens.
#pragma once

#include <string>

namespace kelvane {

struct LaunchOptions {
    std::string bot;  // "descend" | "ascend" | "" (a stair-walking bot replaces the player)
    bool skipIntro = false;  // the start-up scene goes straight on to the main menu
};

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

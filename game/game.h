// game/game.h — what the executable asks of the game: register its scenes and templates, and
// say where the game starts. The platform facade is created by the first scene that opens.
#pragma once

#include <string>

namespace kelvane {

struct LaunchOptions {
    std::string bot;  // "descend" | "ascend" | "" (a stair-walking bot replaces the player)
    bool skipIntro = false;  // the start-up scene goes straight on to the main menu
    std::string ads;  // "fail" | "slow" | "none" | "" (how the phone build's ad service fills)
};

// Registers the scenes (build indices 0–3) and every template data files can name.
void RegisterGame(const LaunchOptions& options);
// The scene the game starts in when no --scene is given: the start-up scene, or the staircase
// when a bot walks it.
int DefaultStartScene();

}  // namespace kelvane

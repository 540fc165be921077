// game/scenes/game_scene.h — the game scene (build index 2): the endless staircase.
// BuildGameScene creates the game manager, the wall overlay controller, the staircase root with
// the start sector, the generator (five pooled sectors), the floor counter with its HUD labels
// and the body that walks the stairs: the first-person player with its HUD, or with a bot mode
// (SetBotMode: --bot descend/ascend, "idle" for tests) a StairBot tagged "Player" in its place;
// SetBotFinalFloor (--bot-floor) makes the bot end the run on that floor.
// Runs headless.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

inline constexpr int kGameSceneIndex = 2;

// "descend", "ascend" or "" (stand still); read by the next game scene built. Anything else is
// refused with a warning and leaves the mode unchanged. Returns whether it was accepted.
bool SetBotMode(std::string_view mode);
// The mode set last ("" for the player); the start scene depends on it.
const std::string& CurrentBotMode();

// The floor a walking bot stops on, ending the run there (−1: it walks on forever). A run that
// ends on a fixed floor takes the same path whatever the frame rate: benchmarks use it.
void SetBotFinalFloor(int floor);

// Builds the game scene's objects into the active scene.
void BuildGameScene();

}  // namespace kelvane

// game/player/game_layers.h — the project's layer table: "Interact" for what the player's ray
// may use, "FirstPerson" for the arm holding the torch (the only layer the torch's spill light
// reaches), "Default" (0) for walls and everything else solid.
#pragma once

namespace kelvane {

inline constexpr int kInteractLayer = 8;
inline constexpr int kFirstPersonLayer = 9;
// Names the game's layers (idempotent). Called at start-up and by tests.
void SetUpGameLayers();

}  // namespace kelvane

// game/player/game_layers.h — the project's layer table: "Interact" for what the player's ray
// may use, "Default" (0) for walls and everything else solid.
#pragma once

namespace kelvane {

inline constexpr int kInteractLayer = 8;
// Names the game's layers (idempotent). Called at start-up and by tests.
void SetUpGameLayers();

}  // namespace kelvane

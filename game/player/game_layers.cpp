// game/player/game_layers.cpp
#include "game/player/game_layers.h"

#include "engine/physics/layer_mask.h"

namespace kelvane {
// Must run before anything asks LayerMask::NameToLayer for these names, as
// EntranceDoorCntrl::Start does.
void SetUpGameLayers() {
    ostrel::LayerMask::SetLayerName(kInteractLayer, "Interact");
    ostrel::LayerMask::SetLayerName(kFirstPersonLayer, "FirstPerson");
}
}  // namespace kelvane

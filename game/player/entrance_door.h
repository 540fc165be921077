// game/player/entrance_door.h — the entrance level's locked door as the prefab "EntranceDoor":
// the rusted leaf on its hinge with the dark doorway behind it, a box collider the player's ray
// can hit, the "Entrance_Door" tag, the "Interact" layer, the animator and EntranceDoorCntrl. The start sector places
// it by name through the prefab registry, so the world never needs the player's classes.
#pragma once

#include "engine/core/prefab.h"

namespace kelvane {

inline constexpr const char* kEntranceDoorPrefab = "EntranceDoor";

const ostrel::Prefab& EntranceDoorPrefab();

}  // namespace kelvane

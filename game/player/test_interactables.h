// game/player/test_interactables.h — small interactable props, one per interaction tag, for
// tests, tools and the entrance level: a locked door ("Entrance_Door", with EntranceDoorCntrl),
// a sheet of paper ("Document", with DocumentCntrl), a dark hole in a wall ("Hole") and an old
// wall telephone ("Phone"). Each root carries the tag, the "Interact" layer and a box collider
// the player's ray can hit; the visible model is a child without a collider.
// Registered as the prefabs "Interactable_<tag>".
#pragma once

#include <string>
#include <string_view>

#include "engine/core/prefab.h"

namespace ostrel {
class GameObject;
}

namespace kelvane {

// Turns `root` into the prop for `tag` (one of the four interaction tags; anything else gives
// a plain tagged box on the "Interact" layer).
void BuildInteractable(ostrel::GameObject& root, std::string_view tag);
std::string InteractablePrefabName(std::string_view tag);
// Registers the four prefabs.
void RegisterInteractablePrefabs();

}  // namespace kelvane

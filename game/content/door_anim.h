// game/content/door_anim.h — the entrance door's animation.
// States: "Closed" (default, at rest), "Start" (the door, left ajar, slams shut behind the
// player when the run begins: 0.55 s) and "Interact" (a locked door shaken on its bolt: 0.6 s).
// The clips turn the child "DoorLeaf" about its own origin, which sits on the hinge line. Neither
// clip moves the leaf's position, and both end closed. One shared controller per process.
// The door opens inwards, into the lobby (a negative turn about +y, hinge at the leaf's −x
// edge): it was left ajar, the draught slams it, and a pull on the handle moves it a fraction
// towards the player before the bolt stops it.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/render/mesh.h"

namespace kelvane::content {

inline constexpr const char* kDoorLeafPath = "DoorLeaf";
inline constexpr float kDoorAjarDegrees = -17.0f;  // how far the door stands open before the slam

const ostrel::AnimatorControllerPtr& EntranceDoorController();

// A copy of a door mesh built in place, moved so that `hinge` is its origin: the leaf's mesh
// for a "DoorLeaf" child standing at the hinge.
ostrel::MeshPtr HingedCopy(const ostrel::MeshPtr& mesh, ostrel::Vec3 hinge);

}  // namespace kelvane::content

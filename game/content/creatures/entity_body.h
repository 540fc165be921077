// game/content/creatures/entity_body.h — the staircase entity: a 2.4 m emaciated, bloodless
// figure with limbs too long, twig fingers hanging below its knees and a head too large and
// tilted, with a dark hollow where the face should be; and its second model for the side
// glimpse, crouched and leaning in from beside the view with a craning neck, one hand gripping.
// Both are built once and shared; animator states are listed in this folder's README.
#pragma once

#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

// States of the standing entity.
inline constexpr const char* kEntityIdle = "Idle";    // swaying, head twitching (default)
inline constexpr const char* kEntityRun = "Run";      // loping along the stairs, leaning forward
inline constexpr const char* kEntityStare = "Stare";  // dead still, the head slowly tilting
inline constexpr const char* kEntityLunge = "Lunge";  // arms thrown at the viewer (holds its end)
// State of the glimpse model.
inline constexpr const char* kGlimpseLean = "Lean";  // craning in, fingers creeping (default)

const CreatureBody& EntityBody();
const CreatureBody& GlimpseBody();

}  // namespace kelvane::content

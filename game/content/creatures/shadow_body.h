// game/content/creatures/shadow_body.h — the shadow figure: a human silhouette a little taller
// and thinner than a man, smooth and featureless (the shadow shader makes it a body of smoky
// darkness thinning at its edges), with "Walk", "Idle" (swaying) and "Attack" (arms thrown
// forward, lunging). Built once and shared.
#pragma once

#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

inline constexpr const char* kShadowWalk = "Walk";
inline constexpr const char* kShadowIdle = "Idle";
inline constexpr const char* kShadowAttack = "Attack";

const CreatureBody& ShadowBody();

}  // namespace kelvane::content

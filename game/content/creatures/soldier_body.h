// game/content/creatures/soldier_body.h — the soldier of the scenery event: a man in a dark
// wool uniform, helmet and boots with a rifle slung across his back, standing guard ("Idle",
// the default) until he is shot and collapses onto his back ("Dead", holds its last pose);
// the blood pool left where he fell. Built once and shared.
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

inline constexpr const char* kSoldierIdle = "Idle";
inline constexpr const char* kSoldierDead = "Dead";

const CreatureBody& SoldierBody();

// The rifle, in the chest bone's rest frame (slung diagonally across the back).
struct SoldierRifle {
    ostrel::MeshPtr wood, metal;
    ostrel::MaterialPtr woodMaterial, metalMaterial;
};
const SoldierRifle& SoldierRifleModel();

// A dark, wet, irregular pool about 1.6 × 1.1 m lying on y = 0 (a thin slab, top at 4 mm).
struct BloodPool {
    ostrel::MeshPtr mesh;
    ostrel::MaterialPtr material;
};
const BloodPool& SoldierBloodPool();

}  // namespace kelvane::content

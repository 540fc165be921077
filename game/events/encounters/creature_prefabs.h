// game/events/encounters/creature_prefabs.h — the creature templates every encounter and scenery
// event names: "kelvanePrefab" (the staircase entity), "kelvane_1Prefab" (its side-glimpse
// model), "shadowPrefab" (a shadow figure), "soldierPrefab" (the soldier, state "Dead") and
// "bloodyHandsPrefab" (hand prints for a wall). Bodies, clips and materials come from
// game/content/creatures and are shared by every instance; each instance's controller takes its
// own material copy.
#pragma once

namespace ostrel {
struct Prefab;
}

namespace kelvane {

inline constexpr const char* kKelvanePrefab = "kelvanePrefab";
inline constexpr const char* kKelvaneGlimpsePrefab = "kelvane_1Prefab";
inline constexpr const char* kShadowPrefab = "shadowPrefab";
inline constexpr const char* kSoldierPrefab = "soldierPrefab";
inline constexpr const char* kBloodyHandsPrefab = "bloodyHandsPrefab";

// Registers the five templates in the PrefabRegistry.
void RegisterCreaturePrefabs();

// The templates themselves (also what the registry holds).
ostrel::Prefab KelvanePrefab();
ostrel::Prefab KelvaneGlimpsePrefab();
ostrel::Prefab ShadowPrefab();
ostrel::Prefab SoldierPrefab();
ostrel::Prefab BloodyHandsPrefab();

}  // namespace kelvane

// game/events/encounters/sighting_prefabs.h — the templates of the sightings and shadow events
// that event records name. Each is built for the floor it is spawned on (anchored like every
// event at the landing's middle, facing the stairs; records keep positionOffset 0): its trigger
// volume where a descending player walks into it, its points where the entity or the shadows
// stand and go (sighting_layout.h). Where in the descent: the "Sightings and shadows" section of
// assets/EventData/README.md.
#pragma once

#include "engine/core/prefab.h"

namespace kelvane {

inline constexpr const char* kBehindEncounterPrefab = "BehindEncounterEvent";
inline constexpr const char* kDownEncounterPrefab = "DownEncounterEvent";
inline constexpr const char* kSideGlimpsePrefab = "SideGlimpseEvent";
inline constexpr const char* kShadowWalkPrefab = "ShadowWalkEvent";
inline constexpr const char* kShadowStarePrefab = "ShadowStareEvent";
inline constexpr const char* kShadowJumpscarePrefab = "ShadowJumpscare";

const ostrel::Prefab& BehindEncounterTemplate();
const ostrel::Prefab& DownEncounterTemplate();
const ostrel::Prefab& SideGlimpseTemplate();
const ostrel::Prefab& ShadowWalkTemplate();
const ostrel::Prefab& ShadowStareTemplate();
const ostrel::Prefab& ShadowJumpscareTemplate();

// Registers the six templates above under their names (after the creature templates, which
// they look up).
void RegisterSightingPrefabs();

}  // namespace kelvane

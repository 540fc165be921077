// game/events/encounters/encounter_prefabs.h — the encounter templates event records name.
// Each template is built for the floor it is spawned on (anchored like every event at the
// landing's middle, facing the stairs; records keep positionOffset 0): its trigger volume sits
// where a descending player walks into the encounter, its path and spawn points where the entity
// appears and runs. Where and why: the "Encounters" section of assets/EventData/README.md.
#pragma once

#include "engine/core/prefab.h"

namespace kelvane {

inline constexpr const char* kFrontRushPrefab = "FrontRushEvent";
inline constexpr const char* kBackRushPrefab = "BackRushEvent";
inline constexpr const char* kBehindYouPrefab = "BehindYouEvent";
inline constexpr const char* kDontBlinkPrefab = "DontBlinkEvent";
inline constexpr const char* kFrontJumpscarePrefab = "FrontJumpscareEvent";
inline constexpr const char* kBackJumpscarePrefab = "BackJumpscareEvent";

// The entity's template name (built by the creatures code).
inline constexpr const char* kEntityPrefab = "kelvanePrefab";

const ostrel::Prefab& FrontRushTemplate();
const ostrel::Prefab& BackRushTemplate();
const ostrel::Prefab& BehindYouTemplate();
const ostrel::Prefab& DontBlinkTemplate();
const ostrel::Prefab& FrontJumpscareTemplate();
const ostrel::Prefab& BackJumpscareTemplate();

// Registers the six templates above under their names.
void RegisterEncounterPrefabs();

}  // namespace kelvane

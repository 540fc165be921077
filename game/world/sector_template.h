// game/world/sector_template.h — the templates of the staircase: a pooled sector and the
// entrance structure above sector 1.
// A sector ("StaircaseSector") holds two floors, each a landing with its sealed door and red
// stencilled number (floorNumber_0 / floorNumber_1), two flights of ten steps with a
// half-landing, painted walls, rails, a FloorTrigger over the landing and an event spawner
// anchored on it; colliders match the visible steps. The start sector ("StartSector") is the
// entrance level: floor 0's landing and lobby with the locked entrance door, a dead lamp, a
// bricked-up window, and its two owner-less floor-0 triggers. Both carry a StairPath.
// Geometry numbers: stair_layout.h. Meshes and materials: game/content.
#pragma once

#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace kelvane {

// The pooled sector template, registered as "StaircaseSector".
const ostrel::Prefab& StaircaseSectorTemplate();
// The entrance structure, registered as "StartSector".
const ostrel::Prefab& StartSectorTemplate();
// Registers both templates.
void RegisterWorldPrefabs();

// Where a player (or the bot) starts a run: in the lobby, facing the stairs (transform pose).
ostrel::Vec3 EntranceSpawnPosition();

// The floor-trigger volume over a landing, in the floor's space (landing top at y = 0): the
// whole width, from the back wall to half a metre onto the flights, 2.2 high.
inline constexpr ostrel::Vec3 kFloorTriggerCenter{0.0f, 1.1f, -0.35f};
inline constexpr ostrel::Vec3 kFloorTriggerSize{2.6f, 2.2f, 1.7f};

}  // namespace kelvane

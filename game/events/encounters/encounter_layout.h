// game/events/encounters/encounter_layout.h — where the encounters happen on a floor.
// Points are written in the floor's own space (stair_layout.h: landing top y = 0, landing from
// the door wall z = −1.2 to the flights at z = 0, this floor's +x flight rising to its
// half-landing at y = 1.75, z 2.8–4.0; the floor below's −x flight falling from this landing to
// the half-landing below at y = −1.75). A descending player comes down the +x flight, crosses the
// landing and goes on down the −x flight facing +z. The entity's origin floats kEntityRise above
// the step it stands on (its lunge ends 0.5 below the player's eyes, so its origin is its chest).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "game/world/stair_layout.h"

namespace kelvane::encounter_layout {

using ostrel::Vec3;

// The event anchor (the floor spawner) in the floor's space: the landing's middle.
inline constexpr Vec3 kAnchor{0, 0, (stair::kLandingZMin + stair::kFlightZ0) / 2};
// Height of the point held (EncounterEvent::entityCentre) above the ground the entity stands on.
inline constexpr float kEntityRise = 1.85f;

// Floor space → the event's local space.
inline Vec3 Local(Vec3 floorPoint) { return floorPoint - kAnchor; }
// A point where the entity stands on ground of height groundY.
inline Vec3 Standing(float x, float groundY, float z) { return {x, groundY + kEntityRise, z}; }

struct Box {
    Vec3 centre;  // floor space
    Vec3 size;
};

// Trigger volumes.
// The top of the flight down to the next floor: the player has just turned into it.
inline constexpr Box kTopOfFlightDown{{-0.75f, 1.0f, 0.3f}, {1.1f, 2.4f, 0.6f}};
// Half-way down this floor's +x flight, the half-landing behind the player.
inline constexpr Box kOnFlightIntoLanding{{0.75f, 1.85f, 1.3f}, {1.1f, 2.8f, 0.6f}};
// Low on the flight down to the next floor, the landing behind the player.
inline constexpr Box kLowOnFlightDown{{-0.75f, -0.15f, 2.0f}, {1.1f, 2.6f, 0.6f}};

// The half-landing below, against the wall: visible from the top of the flight down.
inline Vec3 BelowTurn() { return Standing(-0.6f, -stair::kFlightRise, 3.7f); }
// This floor's half-landing, behind a player on the lower part of its +x flight.
inline Vec3 HalfLandingBehind() { return Standing(0.2f, stair::kFlightRise, 3.7f); }

// The front rush: up the flight from the half-landing below, across the landing, to the foot of
// the flight the player came down. Escaping means being back up that flight.
inline std::vector<Vec3> FrontRushPath() {
    return {BelowTurn(), Standing(-0.75f, -stair::kFlightRise, 2.8f), Standing(-0.75f, 0, 0.0f),
            Standing(0.0f, 0, -0.5f), Standing(0.75f, 0, 0.1f)};
}
// The back rush: from the half-landing behind, down the +x flight, onto the landing's +x side.
// Escaping means being across the landing, on the way down.
inline std::vector<Vec3> BackRushPath() {
    return {HalfLandingBehind(), Standing(0.75f, stair::kFlightRise, 2.8f), Standing(0.75f, 0, 0.0f),
            Standing(0.75f, 0, -0.6f)};
}

}  // namespace kelvane::encounter_layout

// game/events/encounters/sighting_layout.h — where the sightings and shadows happen on a floor,
// in the floor's own space (see encounter_layout.h for the plan: landing y = 0 with the sealed
// door at z = −1.2, the flight down along −x to the half-landing below at y = −1.75, z 2.8–4.0,
// then the next flight down along +x back towards −z). Entity points are its face (Standing);
// shadow points are their feet.
#pragma once

#include "game/events/encounters/encounter_layout.h"

namespace kelvane::sighting_layout {

using encounter_layout::Box;
using encounter_layout::Standing;
using ostrel::Vec3;

inline constexpr float kHalfLandingBelowY = -stair::kFlightRise;

// Trigger volumes.
// Stepping off the flight down onto the half-landing below; the door landing is up behind.
inline constexpr Box kOntoHalfLandingBelow{{-0.75f, -0.55f, 3.45f}, {1.1f, 2.4f, 0.5f}};
// Crossing this landing from the flight the player came down towards the flight down.
inline constexpr Box kAcrossLanding{{0.0f, 1.2f, -0.6f}, {2.6f, 2.4f, 1.2f}};

// The behind encounter: in front of the sealed door, gliding back through it; the arrow on the
// half-landing's front wall, at eye height, pointing the way the player has to turn.
inline Vec3 BeforeTheDoor() { return Standing(0.0f, 0, -1.0f); }
inline Vec3 BehindTheDoor() { return Standing(0.0f, 0, -2.4f); }
inline constexpr Vec3 kArrowOnFrontWall{-0.8f, kHalfLandingBelowY + 1.62f, stair::kHalfLandingZMax - 0.012f};

// The down encounter: on the half-landing below, sliding round the corner and down the next
// flight out of sight.
inline Vec3 DownOnTheTurn() { return Standing(-0.55f, kHalfLandingBelowY, 3.65f); }
inline Vec3 DownTheNextFlight() { return Standing(0.75f, -stair::kFloorHeight, 0.3f); }

// Shadow walks (feet), seen from the top of the flight down.
struct Walk {
    Vec3 from, to;
    float duration;
};
inline constexpr Walk kShadowWalks[] = {
    // across the half-landing below, one way and the other
    {{-1.0f, kHalfLandingBelowY, 3.6f}, {1.05f, kHalfLandingBelowY, 3.6f}, 2.6f},
    {{1.05f, kHalfLandingBelowY, 3.3f}, {-1.0f, kHalfLandingBelowY, 3.3f}, 2.6f},
    // out of the far corner towards the foot of the flight, towards the player, and gone there
    {{-1.05f, kHalfLandingBelowY, 3.85f}, {-0.75f, kHalfLandingBelowY, 2.9f}, 2.4f},
};

// The stare: figures on the half-landing below, turned up the flight towards the player.
inline constexpr Vec3 kStareSpots[] = {
    {-0.95f, kHalfLandingBelowY, 3.75f},
    {-0.05f, kHalfLandingBelowY, 3.85f},
    {0.8f, kHalfLandingBelowY, 3.55f},
};
// Where they look: the top of the flight down, at eye height.
inline constexpr Vec3 kStareAt{-0.75f, 1.58f, 0.2f};

}  // namespace kelvane::sighting_layout

// game/content/stair_layout.h — the stairwell's numbers, shared by the sector template, the bot
// and the player.
// Every floor: a landing, a flight of ten 0.175 × 0.28 steps up along +x towards +z, a
// half-landing, a flight along −x back towards −z to the next landing above: 3.5 units per floor.
// Floor n's landing top is at world y = −3.5 n (the entrance level, floor 0, at y = 0); a player
// standing there has its transform at landing top + kPlayerStandHeight, which gives the floor
// counter's 1.58 on floor 0 and −1.92 on floor 1. In a sector (local space, sector N at
// y = −7 (N − 1)), the upper floor's landing top is at −3.5 and the lower floor's at −7.
#pragma once

#include "engine/core/math.h"

namespace kelvane::stair {

inline constexpr float kStepRise = 0.175f;
inline constexpr float kStepRun = 0.28f;
inline constexpr int kStepsPerFlight = 10;
inline constexpr float kFlightRise = kStepRise * kStepsPerFlight;  // 1.75
inline constexpr float kFlightRun = kStepRun * kStepsPerFlight;    // 2.8
inline constexpr float kFloorHeight = 2 * kFlightRise;             // 3.5
inline constexpr float kSectorHeight = 2 * kFloorHeight;           // 7

// Plan (x across, z along the flights), inner faces of the walls.
inline constexpr float kInnerHalfWidth = 1.3f;                                   // walls' inner faces at x = ±1.3
inline constexpr float kWellHalfWidth = 0.2f;                                    // flights' inner edges at x = ±0.2
inline constexpr float kFlightWidth = kInnerHalfWidth - kWellHalfWidth;          // 1.1
inline constexpr float kFlightCenterX = (kInnerHalfWidth + kWellHalfWidth) / 2;  // 0.75
inline constexpr float kLandingZMin = -1.2f;                                     // back wall (door side)
inline constexpr float kFlightZ0 = 0.0f;                                         // flights meet the landing here
inline constexpr float kFlightZ1 = kFlightRun;                                   // and the half-landing here
inline constexpr float kHalfLandingZMax = 4.0f;                                  // front wall
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kSlabThickness = 0.2f;

// Sector-local landing tops.
inline constexpr float kUpperLandingY = -kFloorHeight;   // floor 2N − 1
inline constexpr float kLowerLandingY = -kSectorHeight;  // floor 2N

// The faint red emergency lamp on the lower landing of every sector (floor-local position,
// high on the back wall to the left of the door) and how far its light carries.
inline constexpr ostrel::Vec3 kEmergencyLampPosition{-0.95f, 2.4f, kLandingZMin + 0.03f};
inline constexpr float kEmergencyLampRange = 3.5f;

// The player's (and the bot's) character controller. The transform sits at eye height.
inline constexpr float kPlayerStandHeight = 1.58f;  // transform above the ground when standing
inline constexpr float kControllerHeight = 1.8f;
inline constexpr float kControllerRadius = 0.3f;
inline constexpr float kControllerSkinWidth = 0.08f;  // air the controller keeps below itself
// The capsule's bottom rests skinWidth above the ground: centre = h/2 + skin − stand height.
inline constexpr float kControllerCenterY = kControllerHeight / 2 + kControllerSkinWidth - kPlayerStandHeight;  // −0.60
inline constexpr float kControllerStepOffset = 0.3f;

// World height of floor n's landing top (the start sector and sector 1 stand at the origin).
inline constexpr float LandingTopY(int floor) { return -kFloorHeight * float(floor); }

}  // namespace kelvane::stair

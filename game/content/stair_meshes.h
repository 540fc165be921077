// game/content/stair_meshes.h — the shared meshes of the stairwell, built once per process.
// A floor's meshes are in the floor's own space: its landing top at y = 0, the first flight
// climbing along +x towards +z to the half-landing at 1.75, the second along −x back to the
// next landing at 3.5 (game/content/stair_layout.h has the numbers). Every floor of every sector
// draws the same meshes; the entrance level has its own. Walls are one-sided, facing inwards,
// with the painted-wall texture's v running from the walking surface (0) to 3.5 above it (1),
// so the green paint line follows the stairs.
#pragma once

#include <vector>

#include "engine/render/mesh.h"

namespace kelvane::content {

// A floor's concrete and walls come in pieces, each drawn by its own renderer: a renderer is
// lit by the lights that reach its bounds, so the emergency lamps, which reach only the landing
// end of a band (of their own floor and the floors either side), cost nothing on the pixels of
// the half-landing end. Pieces are grouped by the lamps that reach them, not cut finer: every
// draw costs the main thread its own set-up and binning.
struct FloorMeshes {
    // The landing with the flight up from it, the flight down from the half-landing, and the
    // half-landing (the far end).
    std::vector<ostrel::MeshPtr> concrete;
    // The four painted walls of the floor's band: the back wall with the −x wall beside the
    // landing and the flight; the +x wall beside the landing and the flight; and the far end
    // (the front wall and both side walls beside the half-landing).
    std::vector<ostrel::MeshPtr> walls;
    ostrel::MeshPtr metal;          // balusters, door frame, lamp housing, cable
    ostrel::MeshPtr handrail;       // wooden handrails along both flights
    ostrel::MeshPtr door;           // the sealed flat door on the landing
    ostrel::MeshPtr glass;          // the dead ceiling lamp's cover
    ostrel::MeshPtr rubbish;        // a few bits of paper and cardboard
    ostrel::MeshPtr emergencyLamp;  // small red lamp housing (used on some landings)
};

struct EntranceMeshes {
    ostrel::MeshPtr concrete;  // floor-0 landing and lobby floor, ceiling
    ostrel::MeshPtr walls;     // lobby and stairwell walls up to the ceiling
    ostrel::MeshPtr metal;     // balustrade at the landing edge, door frame, lamp housing
    ostrel::MeshPtr handrail;
    ostrel::MeshPtr door;   // the heavy entrance door leaf
    ostrel::MeshPtr brick;  // the bricked-up window's infill
    ostrel::MeshPtr glass;  // the dead lamp's broken cover
    ostrel::MeshPtr rubbish;
};

const FloorMeshes& Floor();
const EntranceMeshes& Entrance();

// Entrance lobby extent (local = world at the start sector): the lobby runs from the landing
// back to the entrance door at z = kLobbyZMin.
inline constexpr float kLobbyZMin = -4.2f;

}  // namespace kelvane::content

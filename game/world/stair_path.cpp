#include "game/world/stair_path.h"

#include "engine/core/transform.h"
#include "game/content/stair_layout.h"

namespace kelvane {

std::vector<ostrel::Vec3> StairPath::WorldAscent(int slot) const {
    std::vector<ostrel::Vec3> out;
    WorldAscent(slot, out);
    return out;
}

void StairPath::WorldAscent(int slot, std::vector<ostrel::Vec3>& out) const {
    out.clear();
    if (slot < 0 || slot > 1) return;
    for (const auto& p : ascent[size_t(slot)]) out.push_back(transform().TransformPoint(p));
}

std::vector<ostrel::Vec3> StairPath::FloorAscent(float y) {
    using namespace stair;
    const float x = kFlightCenterX;
    const float half = y + kFlightRise;
    const float next = y + kFloorHeight;
    const float halfZ = (kFlightZ1 + kHalfLandingZMax) / 2;  // middle of the half-landing
    const float landingZ = -0.5f;                            // on the landing, clear of the steps
    return {
        {x, y, landingZ},                          // landing, below the flight up
        {x, y, kFlightZ0},                         // foot of the first flight
        {x, half, kFlightZ1},                      // its top: the half-landing
        {x, half, halfZ},      {-x, half, halfZ},  // across the half-landing
        {-x, half, kFlightZ1},                     // foot of the second flight
        {-x, next, kFlightZ0},                     // its top: the next landing
        {-x, next, landingZ},
    };
}

}  // namespace kelvane

// game/world/stair_path.h — the walking path of the stairwell, exposed by the sector template.
// For each floor an object carries (slot 0 the sector's upper floor, 1 its lower floor; the
// start sector's floor 0 is slot 0), `ascent[slot]` lists feet-level waypoints in this object's
// local space from that floor's landing up to the landing above: landing, flight, half-landing,
// flight, next landing. Walking down is the next floor's ascent in reverse. The bot, soak runs
// and benchmarks walk these; they are the route a player takes.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelvane {

class StairPath : public ostrel::Component {
public:
    std::array<std::vector<ostrel::Vec3>, 2> ascent;  // local space, per floor slot

    // The ascent of `slot` in world space (empty when the slot has none).
    std::vector<ostrel::Vec3> WorldAscent(int slot) const;
    // The same into `out` (cleared first; its capacity is reused).
    void WorldAscent(int slot, std::vector<ostrel::Vec3>& out) const;

    // The standard ascent of a floor whose landing top is at local height landingY.
    static std::vector<ostrel::Vec3> FloorAscent(float landingY);
};

}  // namespace kelvane

// game/events/scenery/placed_prop_event.h — the event base of a prop a record places on a floor
// (a page, the hole, the telephone, a hovering anomaly). A prop has nothing to start when it
// is placed: what it does is in its own components (the player uses it, or it floats). It
// carries the event base so the spawner, its records and its checks treat it like every other
// floor event; its templates have no trigger volume.
#pragma once

#include "game/events/staircase_event.h"

namespace kelvane {

class PlacedPropEvent : public StaircaseEvent {
protected:
    void ActivateEvent() override {}
};

}  // namespace kelvane

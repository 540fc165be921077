// game/world/staircase_sector.h — one pooled sector of the staircase (two floors).
// Sector number N (N >= 1) holds floor 2N − 1 (upper) and 2N (lower). Init(N) renumbers the
// object: the wall labels show the two floor numbers and the two floors' event spawners replace
// their events. Re-initialising with the current number does nothing at all, so the generator
// may call it freely. Only the generator calls Init; the floor triggers call GetFloorId.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ostrel {
class TextMesh;
}

namespace kelvane {

class StaircaseSectorEventSpawner;

class StaircaseSector : public ostrel::Component {
public:
    int currentSectorId = -1;                                 // none yet
    ostrel::Ref<ostrel::TextMesh> floorNumber_0;              // upper floor's wall label
    ostrel::Ref<ostrel::TextMesh> floorNumber_1;              // lower floor's wall label
    ostrel::Ref<StaircaseSectorEventSpawner> eventSpawner_0;  // upper floor; may be absent
    ostrel::Ref<StaircaseSectorEventSpawner> eventSpawner_1;  // lower floor; may be absent
    int floorStart = -1;                                      // 2N − 1
    int floorEnd = -1;                                        // 2N

    // Makes this object represent sector `sectorId`.
    void Init(int sectorId);
    // floorStart for triggerId 0, floorEnd for any other value.
    int GetFloorId(int triggerId) const { return triggerId == 0 ? floorStart : floorEnd; }
};

}  // namespace kelvane

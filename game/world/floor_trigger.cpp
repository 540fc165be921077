/*
 * Turns the player's entry into a volume into a floor report, asking the owner for the floor at
 * that moment; without a live counter the entry is dropped.
 */
#include "game/world/floor_trigger.h"

#include "engine/physics/collider.h"
#include "game/world/floor_counter.h"
#include "game/world/staircase_sector.h"

namespace kelvane {

int FloorTrigger::FloorId() const {
    if (auto* sector = owner.get()) return sector->GetFloorId(triggerId);
    return 0;
}

void FloorTrigger::OnTriggerEnter(ostrel::Collider& other) { HandleTriggerEnter(other); }

void FloorTrigger::HandleTriggerEnter(const ostrel::Component& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* counter = FloorCounter::Instance()) counter->FloorChanged(FloorId());
}

}  // namespace kelvane

// game/world/floor_trigger.h — a trigger volume that marks one floor.
// When a collider tagged "Player" enters, it reports owner.GetFloorId(triggerId) to the live
// FloorCounter, or floor 0 when it has no owner (the entrance level). Other colliders are
// ignored. The volume itself is a trigger collider on the same object (the sector template
// places one per floor so that every pass up or down the stairs crosses it).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kelvane {

class StaircaseSector;

class FloorTrigger : public ostrel::Component {
public:
    int triggerId = -1;                  // 0 the owner's upper floor, any other its lower floor
    ostrel::Ref<StaircaseSector> owner;  // empty on the entrance level: floor 0

    // The floor this trigger stands for now.
    int FloorId() const;

    void OnTriggerEnter(ostrel::Collider& other) override;

protected:
    // Same as OnTriggerEnter, on the collider's component.
    void HandleTriggerEnter(const ostrel::Component& other);
};

}  // namespace kelvane

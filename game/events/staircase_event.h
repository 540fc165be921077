// game/events/staircase_event.h — the base behaviour of every floor event.
// The spawner creates the event's template as its child and calls Initialize(record) at once;
// an event whose record has requiresTrigger == false starts inside that call. Otherwise the
// event waits until a collider tagged "Player" enters its trigger volume; the first such contact
// reports the record to the nearest spawner above (so a scripted event never comes back this
// game) and then starts the event. Concrete events implement ActivateEvent only.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "game/events/staircase_event_data.h"

namespace kelvane {

class StaircaseEvent : public ostrel::Component {
public:
    EventDataPtr eventData;    // the record this instance was created from
    bool isTriggered = false;  // the player has entered the trigger volume; never reset

    // Stores the record; starts the event at once when the record needs no trigger.
    // Overrides must call this base behaviour.
    virtual void Initialize(EventDataPtr data);

    // The trigger-entry handler: the first contact of a "Player" collider triggers the event.
    void OnTriggerEnter(ostrel::Collider& other) override;

protected:
    // Same as OnTriggerEnter, on the collider's component (also the seam for tests that have no
    // physics contact to offer).
    virtual void HandleTriggerEnter(const ostrel::Component& other);
    // The event's own behaviour; called at most once from Initialize and once from the handler.
    virtual void ActivateEvent() = 0;
};

}  // namespace kelvane

#include "game/events/staircase_event.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane {

void StaircaseEvent::Initialize(EventDataPtr data) {
    eventData = std::move(data);
    if (eventData && !eventData->requiresTrigger) ActivateEvent();
}

void StaircaseEvent::OnTriggerEnter(ostrel::Collider& other) { HandleTriggerEnter(other); }

void StaircaseEvent::HandleTriggerEnter(const ostrel::Component& other) {
    if (isTriggered) return;
    if (!other.CompareTag("Player")) return;
    isTriggered = true;
    // Events are created as children of their floor's spawner; one placed by hand in a scene has
    // none above it and simply skips the report.
    if (auto* spawner = GetComponentInParent<StaircaseSectorEventSpawner>()) spawner->ReportTriggered(eventData);
    ActivateEvent();
}

}  // namespace kelvane

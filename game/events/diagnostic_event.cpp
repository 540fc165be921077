/*
 * Counts and logs each activation of an event that does nothing else, and builds the prefab that
 * pairs the event with a trigger box on the same root object.
 */
#include "game/events/diagnostic_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"

namespace kelvane {

void DiagnosticEvent::ActivateEvent() {
    ++activationCount;
    // Without eventData the name is logged as empty quotes, and the activation still counts.
    ostrel::Debug::Log("[Event] Diagnostic '" + (eventData ? eventData->eventName : std::string()) + "' activated");
}

const ostrel::Prefab& DiagnosticEvent::Template() {
    static const ostrel::Prefab prefab{"DiagnosticEvent", [](ostrel::GameObject& root) {
                                           root.AddComponent<DiagnosticEvent>();
                                           auto& volume = root.AddComponent<ostrel::BoxCollider>(
                                               ostrel::Vec3{0, 1.1f, 0}, ostrel::Vec3{2.4f, 2.2f, 1.6f});
                                           volume.isTrigger = true;
                                       }};
    return prefab;
}

}  // namespace kelvane

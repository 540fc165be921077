/*
 * Makes the DiagnosticEvent template available by name in the prefab registry.
 */
#include "game/events/event_prefabs.h"

#include "engine/core/prefab.h"
#include "game/events/diagnostic_event.h"

namespace kelvane {

void RegisterEventPrefabs() { ostrel::PrefabRegistry::Register(DiagnosticEvent::Template()); }

}  // namespace kelvane

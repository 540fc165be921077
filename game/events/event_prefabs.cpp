#include "game/events/event_prefabs.h"

#include "engine/core/prefab.h"
#include "game/events/diagnostic_event.h"
#include "game/events/scenery/audio_comm_event.h"
#include "game/events/scenery/audio_state_event.h"

namespace kelvane {

void RegisterEventPrefabs() {
    ostrel::PrefabRegistry::Register(DiagnosticEvent::Template());
    AudioStateEvent::RegisterTemplates();
    AudioCommEvent::RegisterTemplates();
}

}  // namespace kelvane

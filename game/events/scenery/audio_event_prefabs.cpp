// game/events/scenery/audio_event_prefabs.cpp
#include "game/events/scenery/audio_event_prefabs.h"

#include "game/events/scenery/audio_comm_event.h"
#include "game/events/scenery/audio_state_event.h"

namespace kelvane {

// Registers the templates of both audio events; until it has run, neither kind is in the prefab
// registry.
void RegisterAudioEventPrefabs() {
    AudioStateEvent::RegisterTemplates();
    AudioCommEvent::RegisterTemplates();
}

}  // namespace kelvane

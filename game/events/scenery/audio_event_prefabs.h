// game/events/scenery/audio_event_prefabs.h — the audio events' templates for event records:
// "AudioState_StartCrying", "AudioState_ExpandCrying", "AudioState_LowerAmbiencePitch",
// "AudioState_StartWhispering", "AudioState_StartScreaming" and the radio messages
// "RadioComm_00" … "RadioComm_05". Called from kelvane::RegisterPrefabs().
#pragma once

namespace kelvane {

void RegisterAudioEventPrefabs();

}  // namespace kelvane

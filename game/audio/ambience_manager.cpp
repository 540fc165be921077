// game/audio/ambience_manager.cpp
#include "game/audio/ambience_manager.h"

#include "engine/audio/audio_source.h"

namespace kelvane {

ostrel::Ref<AmbienceManager> AmbienceManager::Instance;

void AmbienceManager::Awake() {
    Instance = this;
    if (!sfxAudio) sfxAudio = GetComponent<ostrel::AudioSource>();
    if (!sfxAudio) sfxAudio = &gameObject().AddComponent<ostrel::AudioSource>();
}
void AmbienceManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}
void AmbienceManager::PlaySFX(const ostrel::AudioClipPtr& clip) {
    if (sfxAudio && clip) sfxAudio->PlayOneShot(clip);
}

}  // namespace kelvane

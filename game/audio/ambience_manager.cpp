// game/audio/ambience_manager.cpp
#include "game/audio/ambience_manager.h"

#include "engine/audio/audio_source.h"

namespace kelvane {

ostrel::SceneInstance<AmbienceManager> AmbienceManager::Instance;

void AmbienceManager::Awake() {
    Instance.Claim(this);
    if (!sfxAudio) sfxAudio = GetComponent<ostrel::AudioSource>();
    if (!sfxAudio) sfxAudio = &gameObject().AddComponent<ostrel::AudioSource>();
}
void AmbienceManager::OnDestroy() {
    Instance.Release(this);
}
void AmbienceManager::PlaySFX(const ostrel::AudioClipPtr& clip) {
    if (sfxAudio && clip) sfxAudio->PlayOneShot(clip);
}

}  // namespace kelvane

#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"

namespace ostrel {

void AudioListener::SetVolume(float volume) {
    if (!Engine::exists()) return;
    Engine::current().GetOrAddModule<AudioModule>().SetListenerVolume(volume);
}

float AudioListener::volume() {
    if (!Engine::exists()) return 1.0f;
    const auto* m = Engine::current().FindModule<AudioModule>();
    return m ? m->listenerVolume() : 1.0f;
}

void AudioListener::SetPause(bool paused) {
    if (!Engine::exists()) return;
    Engine::current().GetOrAddModule<AudioModule>().SetListenerPaused(paused);
}

bool AudioListener::pause() {
    if (!Engine::exists()) return false;
    const auto* m = Engine::current().FindModule<AudioModule>();
    return m && m->listenerPaused();
}

}  // namespace ostrel

/*
 * Forwards the static listener calls to the current engine's audio module. Setters create the
 * module when it is not there yet, while getters just look it up and answer with the defaults, so
 * asking for a volume never opens an output device. Without an engine, setters do nothing and the
 * value is not remembered for a later engine.
 */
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
    // Without a module nobody has paused this engine's sound, so the answer is false.
    const auto* m = Engine::current().FindModule<AudioModule>();
    return m && m->listenerPaused();
}

}  // namespace ostrel

namespace ostrel {

void AudioListener::SetMasterVolume(float volume) {
    if (!Engine::exists()) return;
    Engine::current().GetOrAddModule<AudioModule>().SetMasterVolume(volume);
}

float AudioListener::masterVolume() {
    if (!Engine::exists()) return 1.0f;
    const auto* m = Engine::current().FindModule<AudioModule>();
    return m ? m->masterVolume() : 1.0f;
}

void AudioListener::SetBusVolume(AudioBus bus, float volume) {
    if (!Engine::exists()) return;
    Engine::current().GetOrAddModule<AudioModule>().SetBusVolume(bus, volume);
}

float AudioListener::busVolume(AudioBus bus) {
    if (!Engine::exists()) return 1.0f;
    const auto* m = Engine::current().FindModule<AudioModule>();
    return m ? m->busVolume(bus) : 1.0f;
}

}  // namespace ostrel

// engine/audio/audio_bus.h — the mixer's three buses, each with its own volume.
// Every source belongs to one bus (AudioSource::bus, Effects unless set); a voice's gain is
// listener volume × master volume × bus volume × source volume (AudioListener holds the
// first three). Music carries ambience and its layers, Effects the one-shots and stingers,
// Voice the spoken radio lines.
#pragma once

#include <cstdint>

namespace ostrel {

enum class AudioBus : uint8_t { Music, Effects, Voice };

constexpr int kAudioBusCount = 3;

}  // namespace ostrel

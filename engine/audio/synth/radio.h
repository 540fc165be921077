// engine/audio/synth/radio.h — the handheld-radio treatment for spoken lines.
// Band-limits the voice to the radio's band (about 300–3400 Hz, two poles each side plus a
// presence bump), squeezes it with a compressor and light saturation, lays a static bed
// under it and frames it with squelch: a key-up click and a short noise burst before the
// voice, a key-down click and a longer burst after it. Deterministic from params.seed; used by
// the voice-line generator offline and available to the game at run time. Output is mono at
// the input's rate, peak-normalised to params.peak.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/synth/buffer.h"

namespace ostrel::synth {

struct RadioParams {
    float lowHz = 300.0f;
    float highHz = 3400.0f;
    float drive = 2.2f;           // saturation
    float staticLevel = 0.05f;    // of the final peak, under the voice
    float crackleDensity = 9.0f;  // clicks per second in the static
    double leadIn = 0.18;         // static before the voice starts
    double tail = 0.22;           // static after it ends
    double squelchStart = 0.09;   // noise burst lengths
    double squelchEnd = 0.16;
    float squelchLevel = 0.35f;
    float peak = 0.9f;
    uint64_t seed = 1;
};

Buffer RadioTreatment(const Buffer& voice, const RadioParams& params = {});
AudioClipPtr RadioClip(const AudioClip& voice, std::string name, const RadioParams& params = {});

}  // namespace ostrel::synth

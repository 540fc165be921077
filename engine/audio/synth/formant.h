// engine/audio/synth/formant.h — vowel formants and a voice built from them.
// FormantFilter: three parallel band-pass resonators at a vowel's formant frequencies, with
// the usual falling gains for F2 and F3; Morph() glides between vowels while running. Feed it
// a buzz (glottal pulses) for a voiced sound, or noise for a whisper.
// Vocalize(): a sung or cried line from notes (pitch glide, vowel, loudness) with vibrato,
// jitter and breath — the child's laugh, crying and wailing layers are built from it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/synth/biquad.h"

namespace ostrel::synth {

class Buffer;

enum class Vowel { A, E, I, O, U };
enum class VoiceType { Man, Woman, Child };

struct Formants {
    float freq[3];
    float bandwidth[3];
    float gain[3];
};
Formants VowelFormants(Vowel v, VoiceType voice);
Formants Lerp(const Formants& a, const Formants& b, float t);

class FormantFilter {
public:
    FormantFilter(const Formants& f, int sampleRate);
    void Morph(const Formants& f);  // takes effect at once, filter state kept
    float Process(float x);

private:
    int rate_;
    Formants f_;
    Biquad bands_[3];
};

struct VocalNote {
    double seconds = 0.3;
    float pitchStart = 300.0f;  // Hz
    float pitchEnd = 300.0f;
    Vowel vowel = Vowel::A;
    float loudness = 1.0f;  // 0 = a rest
};

struct VocalParams {
    VoiceType voice = VoiceType::Child;
    std::vector<VocalNote> notes;
    float breathiness = 0.15f;  // 0 clean buzz … 1 whisper
    float vibratoHz = 5.5f;
    float vibratoDepth = 0.015f;  // fraction of pitch
    float jitter = 0.01f;         // random pitch wobble, fraction
    float shimmer = 0.1f;         // random loudness wobble
    double attack = 0.03;         // per-note fade in/out
    int sampleRate = 48000;
    uint64_t seed = 1;
};

Buffer Vocalize(const VocalParams& params);

}  // namespace ostrel::synth

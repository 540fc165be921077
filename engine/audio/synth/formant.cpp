/*
 * Synthesises a voice by passing a buzz mixed with breath noise through three resonators tuned to
 * a vowel. Vocalize writes the notes one after another into a mono buffer, and for each frame sets
 * the pitch, mixes the source, filters it and applies loudness. Oscillator phase, filter state,
 * vibrato and the current vowel live outside the note loop, so they carry across note boundaries.
 */
#include "engine/audio/synth/formant.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth/buffer.h"
#include "engine/audio/synth/noise.h"
#include "engine/audio/synth/oscillator.h"
#include "engine/audio/synth/rng.h"

namespace ostrel::synth {

namespace {
// Average first three formant frequencies (Hz) of adult male, adult female and child speakers.
constexpr float kTable[3][5][3] = {
    {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}},
    {{850, 1220, 2810}, {610, 2330, 2990}, {310, 2790, 3310}, {590, 920, 2710}, {370, 950, 2670}},
    {{1030, 1370, 3170}, {690, 2610, 3570}, {370, 3200, 3730}, {680, 1060, 3180}, {430, 1170, 3260}},
};
constexpr float kBandwidth[3] = {90, 110, 170};
constexpr float kGain[3] = {1.0f, 0.5f, 0.25f};
}  // namespace

Formants VowelFormants(Vowel v, VoiceType voice) {
    Formants f{};
    const auto& row = kTable[int(voice)][int(v)];
    const float scale = voice == VoiceType::Man ? 1.0f : voice == VoiceType::Woman ? 1.15f : 1.3f;
    for (int i = 0; i < 3; ++i) {
        f.freq[i] = row[i];
        f.bandwidth[i] = kBandwidth[i] * scale;
        f.gain[i] = kGain[i];
    }
    return f;
}

Formants Lerp(const Formants& a, const Formants& b, float t) {
    Formants f{};
    for (int i = 0; i < 3; ++i) {
        f.freq[i] = a.freq[i] + (b.freq[i] - a.freq[i]) * t;
        f.bandwidth[i] = a.bandwidth[i] + (b.bandwidth[i] - a.bandwidth[i]) * t;
        f.gain[i] = a.gain[i] + (b.gain[i] - a.gain[i]) * t;
    }
    return f;
}

FormantFilter::FormantFilter(const Formants& f, int sampleRate) : rate_(sampleRate), f_(f) { Morph(f); }

void FormantFilter::Morph(const Formants& f) {
    f_ = f;
    // Q is centre frequency over bandwidth: 730 Hz with 90 Hz gives about 8.1. The floor of 1
    // avoids dividing by zero.
    for (int i = 0; i < 3; ++i)
        bands_[i].Set(FilterType::BandPass, rate_, f.freq[i], f.freq[i] / std::max(1.0f, f.bandwidth[i]));
}

float FormantFilter::Process(float x) {
    float y = 0.0f;
    for (int i = 0; i < 3; ++i) y += bands_[i].Process(x) * f_.gain[i];
    return y;
}

Buffer Vocalize(const VocalParams& p) {
    double total = 0;
    for (const auto& n : p.notes) total += std::max(0.0, n.seconds);
    Buffer out(1, size_t(total * p.sampleRate), p.sampleRate);
    // The front() calls below need at least one note.
    if (p.notes.empty()) return out;
    Rng rng(p.seed);
    Oscillator glottis(Wave::Saw, p.notes.front().pitchStart, p.sampleRate);
    // A seed derived from p.seed gives the breath a different random stream from jitter and
    // shimmer.
    NoiseGenerator breath(NoiseColor::White, p.seed * 31 + 7);
    Biquad tilt(FilterType::LowPass, p.sampleRate, 4000.0f);  // soften the buzz
    FormantFilter formants(VowelFormants(p.notes.front().vowel, p.voice), p.sampleRate);
    Formants current = VowelFormants(p.notes.front().vowel, p.voice);
    float vibPhase = 0.0f;
    float jitter = 0.0f, shimmer = 0.0f;
    size_t at = 0;
    const int morphEvery = 32;
    for (size_t ni = 0; ni < p.notes.size(); ++ni) {
        const VocalNote& n = p.notes[ni];
        const size_t len = size_t(std::max(0.0, n.seconds) * p.sampleRate);
        const Formants target = VowelFormants(n.vowel, p.voice);
        const size_t fadeLen = std::max<size_t>(1, size_t(p.attack * p.sampleRate));
        // Each note's length is truncated separately from the total, so the bound on at keeps
        // writes inside the buffer.
        for (size_t i = 0; i < len && at < out.frames(); ++i, ++at) {
            const float u = len > 1 ? float(i) / float(len - 1) : 0.0f;
            // Each update closes a fraction of the remaining gap, so the vowel approaches its
            // target ever more slowly. A 14400-frame note moves about 1.1% per update. The next
            // note starts from wherever current got to.
            if (i % morphEvery == 0) {
                // Glide the vowel over the first fifth of the note.
                current = Lerp(current, target, std::min(1.0f, float(morphEvery) / (0.2f * float(len) + 1.0f)));
                formants.Morph(current);
                // Smoothing makes the wobble drift instead of jumping at each update. Both values
                // draw from one generator, so swapping these lines changes the output for a given
                // seed.
                jitter = jitter * 0.9f + 0.1f * rng.Bipolar();
                shimmer = shimmer * 0.9f + 0.1f * rng.Bipolar();
            }
            vibPhase += p.vibratoHz / float(p.sampleRate);
            if (vibPhase > 1.0f) vibPhase -= 1.0f;
            // The glide is geometric, so equal times cover equal musical intervals: from 200 to
            // 800 Hz, halfway is 400.
            const float pitch = n.pitchStart * std::pow(n.pitchEnd / std::max(1.0f, n.pitchStart), u);
            const float f0 = pitch *
                             (1.0f + p.vibratoDepth * std::sin(6.2831853f * vibPhase) + p.jitter * jitter * 3.0f);
            glottis.SetFrequency(f0);
            const float buzz = tilt.Process(glottis.Next());
            const float source = buzz * (1.0f - p.breathiness) + breath.Next() * p.breathiness * 0.8f;
            float amp = n.loudness * (1.0f + p.shimmer * shimmer * 3.0f);
            // The fade in starts at exactly 0 and the fade out ends at 1/fadeLen. When a note is
            // shorter than two fades, both factors apply to the overlapping frames and the note
            // never reaches full level.
            if (i < fadeLen) amp *= float(i) / float(fadeLen);
            if (len - i <= fadeLen) amp *= float(len - i) / float(fadeLen);
            out.At(at) = formants.Process(source) * amp;
        }
    }
    // Peak scaling comes last, so note loudness matters only relative to the other notes.
    return out.Normalize(0.9f);
}

}  // namespace ostrel::synth

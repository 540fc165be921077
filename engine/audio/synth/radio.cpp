#include "engine/audio/synth/radio.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

namespace {

// A squelch burst: band-limited noise with a sharp edge at `clickAt` (0 = start, 1 = end).
Buffer SquelchBurst(double seconds, const RadioParams& p, int rate, uint64_t seed, bool opening) {
    Buffer b = Noise(NoiseColor::White, seconds, seed, 1.0f, rate);
    b.HighPass(p.lowHz * 2.0f).LowPass(p.highHz * 1.1f);
    const size_t n = b.frames();
    for (size_t i = 0; i < n; ++i) {
        const float u = n > 1 ? float(i) / float(n - 1) : 0.0f;
        // Opening: loud at once, decays into the voice. Closing: swells then cuts hard.
        const float g = opening ? std::exp(-3.0f * u) : 0.35f + 0.65f * u;
        b.At(i) *= g;
    }
    // The click of the key: a single-sided spike with a fast decay.
    const size_t clickAt = opening ? 0 : n > 40 ? n - 40 : 0;
    for (size_t i = 0; i < 40 && clickAt + i < n; ++i) b.At(clickAt + i) += 1.6f * std::exp(-float(i) / 5.0f);
    return b.Gain(p.squelchLevel);
}

}  // namespace

Buffer RadioTreatment(const Buffer& voiceIn, const RadioParams& p) {
    const int rate = voiceIn.sampleRate();
    Buffer voice = voiceIn;
    voice.ToMono().RemoveDc().Normalize(0.8f);

    // The radio's voice band: two poles below, two above, a little honk in the middle.
    voice.HighPass(p.lowHz).HighPass(p.lowHz).LowPass(p.highHz).LowPass(p.highHz).Peaking(1700.0f, 1.0f, 5.0f);
    voice.Compress(-22.0f, 4.0f, 0.003, 0.06).Normalize(0.8f);
    voice.Distort(p.drive, Shape::Tanh).Normalize(0.8f);

    const double total = p.leadIn + p.squelchStart + voice.seconds() + p.squelchEnd + p.tail;
    Buffer out = Silence(total, 1, rate);
    const double voiceAt = p.leadIn + p.squelchStart;
    out.Mix(voice, voiceAt);

    // Static bed: hiss in the radio band with crackle, over the whole transmission.
    Buffer hiss = Noise(NoiseColor::Pink, total, p.seed * 977 + 1, 1.0f, rate);
    hiss.Mix(Crackle(p.crackleDensity, total, p.seed * 131 + 3, 0.6f, rate));
    hiss.HighPass(p.lowHz).LowPass(p.highHz * 1.2f).Normalize(1.0f).Gain(p.staticLevel);
    hiss.FadeIn(0.01).FadeOut(0.01);
    out.Mix(hiss);

    out.Mix(SquelchBurst(p.squelchStart + 0.04, p, rate, p.seed * 7 + 11, true), p.leadIn);
    out.Mix(SquelchBurst(p.squelchEnd, p, rate, p.seed * 13 + 17, false), voiceAt + voice.seconds());
    out.FadeOut(0.004);
    return out.Normalize(p.peak);
}

AudioClipPtr RadioClip(const AudioClip& voice, std::string name, const RadioParams& params) {
    return RadioTreatment(Buffer::FromClip(voice), params).ToClip(std::move(name));
}

}  // namespace ostrel::synth

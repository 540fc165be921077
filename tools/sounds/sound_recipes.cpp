// tools/sounds/sound_recipes.cpp — rendering, encoding and the shared building blocks.
#include "tools/sounds/sound_recipes.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/wav_file.h"

namespace kelvane::sounds {

using namespace ostrel::synth;

// Turns a recipe into finished audio and supplies the pieces recipes are built from. Render() runs
// the recipe's builder, then settles channels, sample rate and the opening fade before Master()
// measures loudness, since any of those steps done later would shift the level or peak just set.
// Encode() packs the result as 16-bit PCM. The remaining functions synthesise or loop buffers and
// take their randomness from the seed passed in, so equal arguments give equal samples.
Buffer Render(const Recipe& r) {
    Buffer b = r.build();
    if (!r.stereo) b.ToMono();
    else b.ToStereo();
    if (b.sampleRate() != r.storeRate) b.Resample(r.storeRate);
    // One-shots start from silence (a 1 ms edge keeps the hardest hit click-free); a loop's first
    // sample continues its last and is left alone.
    if (r.name.find("_loop") == std::string::npos) b.FadeIn(0.001);
    Master(b, r.role);
    return b;
}

std::vector<uint8_t> Encode(const Buffer& b) {
    return ostrel::audio::EncodeWav(b.samples().data(), b.frames(), b.channels(), b.sampleRate(),
                                    ostrel::audio::WavEncoding::Pcm16);
}

// At i = 0 the gains are 0 and 1, so the output starts with b[len], the sample that follows the
// loop's last one, b[len - 1]. With 40 s, 3 s and 32000 Hz, len is 1280000 and fade 96000. A zero
// fade skips the loop and its division.
Buffer LoopCrossfade(const Buffer& b, double loopSeconds, double fadeSeconds) {
    const size_t len = size_t(loopSeconds * b.sampleRate());
    const size_t fade = size_t(fadeSeconds * b.sampleRate());
    Buffer out = b.Slice(0.0, double(len) / b.sampleRate());
    for (size_t i = 0; i < fade && len + i < b.frames(); ++i) {
        const double u = double(i) / double(fade);
        const float in = float(std::sin(u * M_PI / 2)), outG = float(std::cos(u * M_PI / 2));
        for (int c = 0; c < b.channels(); ++c) out.At(i, c) = b.At(i, c) * in + b.At(len + i, c) * outG;
    }
    return out;
}

Buffer Thump(uint64_t seed, float lowPassHz, float thumpHz, double decay, int rate) {
    Buffer body = Noise(NoiseColor::Brown, decay * 1.5, seed, 1.0f, rate)
                      .LowPass(lowPassHz)
                      .ApplyEnvelope(Envelope({{0, 0}, {0.003, 1}, {decay * 0.3, 0.35f}, {decay * 1.5, 0}},
                                              Envelope::Curve::Linear));
    // The sweep falls from 1.6 to 0.7 times thumpHz: 60 gives 96 down to 42 Hz.
    Buffer thump = Sweep(Wave::Sine, thumpHz * 1.6f, thumpHz * 0.7f, decay, 1.0f, rate)
                       .ApplyEnvelope(Envelope({{0, 0}, {0.002, 1}, {decay, 0}}, Envelope::Curve::Linear));
    return body.Normalize(0.8f).Mix(thump, 0.0, 0.7f);
}

Buffer MetalHit(uint64_t seed, float baseHz, double decay, int rate) {
    // Partial ratios of a struck bar, slightly detuned per hit.
    static constexpr float kRatios[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.3f};
    Rng rng(seed);
    Buffer out = Silence(decay, 1, rate);
    for (int k = 0; k < 5; ++k) {
        const float f = baseHz * kRatios[k] * (1.0f + 0.01f * rng.Bipolar());
        // Ratios ascend, so the first partial too near Nyquist ends the series. At 48000 Hz the
        // limit is 21600: a 2000 Hz base keeps 17860 and drops 26600, before detuning.
        if (f > rate * 0.45f) break;
        const double d = decay / (1.0 + 0.6 * k);
        out.Mix(Tone(Wave::Sine, f, d, 1.0f / float(k + 1), rate)
                    .ApplyEnvelope(Envelope({{0, 0}, {0.001, 1}, {d, 0.0f}}, Envelope::Curve::Linear)));
    }
    out.Mix(Noise(NoiseColor::White, 0.02, seed + 1, 0.5f, rate).HighPass(2000).FadeOut(0.018));
    return out;
}

}  // namespace kelvane::sounds

// engine/audio/synth/noise.h — noise sources, deterministic from a seed.
// White: uniform. Pink: −3 dB/octave (a sum of first-order filters over white noise).
// Brown: −6 dB/octave (leaky integral of white). Each is scaled to peak near ±1.
// Crackle: sparse random clicks (vinyl, radio static); density = clicks per second.
#pragma once

#include <cstdint>

#include "engine/audio/synth/rng.h"

namespace ostrel::synth {

enum class NoiseColor { White, Pink, Brown };

class NoiseGenerator {
public:
    explicit NoiseGenerator(NoiseColor color, uint64_t seed = 1) : color_(color), rng_(seed) {}
    float Next();

private:
    NoiseColor color_;
    Rng rng_;
    float p_[7] = {};
    float brown_ = 0.0f;
};

class CrackleGenerator {
public:
    CrackleGenerator(float density, int sampleRate, uint64_t seed = 1);
    float Next();

private:
    float chance_;
    Rng rng_;
    float level_ = 0.0f;
    float decay_;
    float sign_ = 1.0f;
};

}  // namespace ostrel::synth

// engine/audio/synth/rng.h — the synth's own deterministic random numbers.
// Every generator that needs randomness takes a seed and owns an Rng, so a sound built from the
// same seed is the same bit for bit on every machine and independent of ostrel::Random.
#pragma once

#include <cstdint>

namespace ostrel::synth {

class Rng {
public:
    explicit Rng(uint64_t seed = 1) : state_(seed ^ 0x9E3779B97F4A7C15ull) { Next(); }
    // splitmix64: full-period, good enough for audio noise.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    float Uniform() { return float(Next() >> 40) * (1.0f / 16777216.0f); }
    // [-1, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    // [lo, hiExclusive)
    int RangeInt(int lo, int hiExclusive) {
        return hiExclusive <= lo ? lo : lo + int(Next() % uint64_t(hiExclusive - lo));
    }
    bool Chance(float p) { return Uniform() < p; }

private:
    uint64_t state_;
};

}  // namespace ostrel::synth

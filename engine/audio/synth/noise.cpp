/*
 * Produces one sample per call by shaping uniform random values. Coloured noise filters white
 * noise through state kept between calls, so samples must be drawn in sequence. Crackle instead
 * triggers short decaying bursts at random.
 */
#include "engine/audio/synth/noise.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

float NoiseGenerator::Next() {
    const float w = rng_.Bipolar();
    switch (color_) {
    case NoiseColor::White: return w;
    case NoiseColor::Pink: {
        // Seven one-pole sections spread over the audio band approximate a 1/f slope.
        p_[0] = 0.99886f * p_[0] + w * 0.0555179f;
        p_[1] = 0.99332f * p_[1] + w * 0.0750759f;
        p_[2] = 0.96900f * p_[2] + w * 0.1538520f;
        p_[3] = 0.86650f * p_[3] + w * 0.3104856f;
        p_[4] = 0.55000f * p_[4] + w * 0.5329522f;
        p_[5] = -0.7616f * p_[5] - w * 0.0168980f;
        const float pink = p_[0] + p_[1] + p_[2] + p_[3] + p_[4] + p_[5] + p_[6] + w * 0.5362f;
        // Stored after the sum, so this term enters one sample late.
        p_[6] = w * 0.115926f;
        return std::clamp(pink * 0.2f, -1.0f, 1.0f);
    }
    // The division is the leak that keeps the running sum bounded: a constant input of 1 settles
    // at 1.
    case NoiseColor::Brown: brown_ = (brown_ + 0.02f * w) / 1.02f; return std::clamp(brown_ * 3.5f, -1.0f, 1.0f);
    }
    return w;
}

CrackleGenerator::CrackleGenerator(float density, int sampleRate, uint64_t seed)
    : chance_(std::max(0.0f, density) / float(std::max(1, sampleRate))),
      rng_(seed),
      decay_(std::exp(-1.0f / (0.0004f * float(std::max(1, sampleRate))))) {}

float CrackleGenerator::Next() {
    if (rng_.Uniform() < chance_) {
        level_ = rng_.Range(0.3f, 1.0f);
        sign_ = rng_.Chance(0.5f) ? 1.0f : -1.0f;
    }
    const float y = level_ * sign_;
    level_ *= decay_;
    sign_ = -sign_ * (rng_.Chance(0.3f) ? -1.0f : 1.0f);
    return y;
}

}  // namespace ostrel::synth

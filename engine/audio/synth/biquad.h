// engine/audio/synth/biquad.h — second-order IIR filters (the usual audio-EQ cookbook set).
// One Biquad filters one channel (it holds that channel's state). `q` is the quality factor
// (0.707 = Butterworth for low/high pass); bandpass has 0 dB gain at its centre. Magnitude()
// gives the filter's gain at a frequency, for checks and for drawing responses.
#pragma once

namespace ostrel::synth {

enum class FilterType { LowPass, HighPass, BandPass, Notch, Peaking, LowShelf, HighShelf };

class Biquad {
public:
    Biquad() = default;
    Biquad(FilterType type, int sampleRate, float frequency, float q = 0.7071f, float gainDb = 0.0f);
    // Changes the response and keeps the state (for sweeps).
    void Set(FilterType type, int sampleRate, float frequency, float q = 0.7071f, float gainDb = 0.0f);
    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Reset() { z1_ = z2_ = 0.0f; }
    float Magnitude(float frequency, int sampleRate) const;

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

}  // namespace ostrel::synth

// engine/audio/synth/oscillator.h — periodic waveforms.
// Oscillator is a phase accumulator whose frequency may change every sample (sweeps, vibrato,
// FM). Saw and square (any pulse width) are band-limited with polynomial BLEP corrections;
// the triangle's harmonics already fall at 12 dB/octave, so it is left naive. Output in [-1, 1].
#pragma once

namespace ostrel::synth {

enum class Wave { Sine, Square, Saw, Triangle };

class Oscillator {
public:
    Oscillator(Wave wave, float frequency, int sampleRate, float phase = 0.0f);
    void SetFrequency(float hz) { freq_ = hz; }
    float frequency() const { return freq_; }
    float Next();
    float phase() const { return float(phase_); }

private:
    Wave wave_;
    float freq_;
    int rate_;
    double phase_;
    float width_ = 0.5f;
};

}  // namespace ostrel::synth

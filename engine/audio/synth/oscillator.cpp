/*
 * Generates waveforms from a phase kept in [0, 1), reading the phase before advancing it. Saw and
 * square edges are smoothed over one sample step on either side to reduce aliasing.
 */
#include "engine/audio/synth/oscillator.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

namespace {
// Polynomial band-limited step correction around a discontinuity at phase 0.
double PolyBlep(double t, double dt) {
    // At t = 0 this returns -1, which puts a rising square edge at 0, the middle of its jump.
    if (dt <= 0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

Oscillator::Oscillator(Wave wave, float frequency, int sampleRate, float phase)
    : wave_(wave), freq_(frequency), rate_(std::max(1, sampleRate)), phase_(phase - std::floor(phase)) {}

float Oscillator::Next() {
    const double dt = std::min(0.5, std::fabs(double(freq_)) / rate_);
    const double t = phase_;
    double y = 0.0;
    switch (wave_) {
    case Wave::Sine: y = std::sin(2.0 * M_PI * t); break;
    case Wave::Saw: y = 2.0 * t - 1.0 - PolyBlep(t, dt); break;
    case Wave::Square: {
        const double w = width_;
        y = t < w ? 1.0 : -1.0;
        y += PolyBlep(t, dt);
        // Shifts the phase so the falling edge at t = w lands on 0, where the correction expects
        // it.
        double t2 = t + 1.0 - w;
        t2 -= std::floor(t2);
        y -= PolyBlep(t2, dt);
        break;
    }
    case Wave::Triangle: y = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t; break;
    }
    phase_ += double(freq_) / rate_;
    // Subtracting the floor also wraps correctly when a negative frequency runs the phase
    // backwards.
    phase_ -= std::floor(phase_);
    return float(y);
}

}  // namespace ostrel::synth

/*
 * Computes second-order filter coefficients from a type, frequency, q and gain, and evaluates the
 * resulting response. Set works in double precision, picks the numerator and denominator for the
 * type, then stores them as floats for the per-sample recursion. It leaves the filter state alone,
 * so it can be called between samples.
 */
#include "engine/audio/synth/biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ostrel::synth {

Biquad::Biquad(FilterType type, int sampleRate, float frequency, float q, float gainDb) {
    Set(type, sampleRate, frequency, q, gainDb);
}

void Biquad::Set(FilterType type, int sampleRate, float frequency, float q, float gainDb) {
    const double rate = std::max(1, sampleRate);
    // Keeps the angle w above 0 and below π, where sin(w) is positive; at 48000 Hz the highest
    // frequency is 23520.
    const double f = std::clamp(double(frequency), 1.0, rate * 0.49);
    const double w = 2.0 * M_PI * f / rate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = sw / (2.0 * std::max(0.01, double(q)));
    // A is the square root of the linear gain, because the peaking form multiplies by A above and
    // divides by A below: 12 dB gives A ≈ 1.995 and a centre gain of A² ≈ 3.98.
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
    case FilterType::LowPass:
        b0 = (1 - cw) / 2;
        b1 = 1 - cw;
        b2 = (1 - cw) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    case FilterType::HighPass:
        b0 = (1 + cw) / 2;
        b1 = -(1 + cw);
        b2 = (1 + cw) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    case FilterType::BandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    case FilterType::Notch:
        b0 = 1;
        b1 = -2 * cw;
        b2 = 1;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    case FilterType::Peaking:
        b0 = 1 + alpha * A;
        b1 = -2 * cw;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cw;
        a2 = 1 - alpha / A;
        break;
    case FilterType::LowShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) - (A - 1) * cw + s);
        b1 = 2 * A * ((A - 1) - (A + 1) * cw);
        b2 = A * ((A + 1) - (A - 1) * cw - s);
        a0 = (A + 1) + (A - 1) * cw + s;
        a1 = -2 * ((A - 1) + (A + 1) * cw);
        a2 = (A + 1) + (A - 1) * cw - s;
        break;
    }
    case FilterType::HighShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * cw + s);
        b1 = -2 * A * ((A - 1) + (A + 1) * cw);
        b2 = A * ((A + 1) + (A - 1) * cw - s);
        a0 = (A + 1) - (A - 1) * cw + s;
        a1 = 2 * ((A - 1) - (A + 1) * cw);
        a2 = (A + 1) - (A - 1) * cw - s;
        break;
    }
    }
    // Dividing everything by a0 makes the leading denominator term 1, so it need not be stored.
    b0_ = float(b0 / a0);
    b1_ = float(b1 / a0);
    b2_ = float(b2 / a0);
    a1_ = float(a1 / a0);
    a2_ = float(a2 / a0);
}

// Evaluates numerator over denominator on the unit circle at angle w. Pass the sample rate given
// to Set, or the frequency axis is scaled.
float Biquad::Magnitude(float frequency, int sampleRate) const {
    const double w = 2.0 * M_PI * frequency / std::max(1, sampleRate);
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    const auto num = double(b0_) + double(b1_) * z1 + double(b2_) * z2;
    const auto den = 1.0 + double(a1_) * z1 + double(a2_) * z2;
    return float(std::abs(num / den));
}

}  // namespace ostrel::synth

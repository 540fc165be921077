/*
 * Turns a time into a gain without changing state, so times may be queried in any order. The ADSR
 * evaluates its attack/decay curve at the gate to learn where release begins. Breakpoints are
 * sorted once and binary-searched per query.
 */
#include "engine/audio/synth/envelope.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

namespace {
float AttackDecay(const Adsr& e, double t) {
    if (t < 0) return 0.0f;
    if (t < e.attack) return float(t / std::max(1e-6f, e.attack));
    t -= e.attack;
    if (t < e.decay) return 1.0f + (e.sustain - 1.0f) * float(t / std::max(1e-6f, e.decay));
    return e.sustain;
}
}  // namespace

float Adsr::Value(double t, double gate) const {
    if (t < gate) return AttackDecay(*this, t);
    // A gate of 0.05 with attack 0.1 releases from 0.5 rather than from sustain, so a short note
    // fades without a jump.
    const float from = AttackDecay(*this, gate);
    const double r = t - gate;
    if (r >= release) return 0.0f;
    return from * float(1.0 - r / std::max(1e-6f, release));
}

Envelope::Envelope(std::vector<std::pair<double, float>> points, Curve curve)
    : points_(std::move(points)), curve_(curve) {
    std::stable_sort(points_.begin(), points_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

float Envelope::Value(double t) const {
    if (points_.empty()) return 1.0f;
    if (t <= points_.front().first) return points_.front().second;
    if (t >= points_.back().first) return points_.back().second;
    // The returns above keep t strictly between the end points, so it and it - 1 are both valid.
    auto it = std::upper_bound(points_.begin(), points_.end(), t, [](double v, auto& p) { return v < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double span = b.first - a.first;
    const float u = span > 0 ? float((t - a.first) / span) : 1.0f;
    // The ratio needs both ends above zero, so near-zero points fall back to linear. From 1 to
    // 0.25, halfway gives 0.5.
    if (curve_ == Curve::Exponential && a.second > 1e-4f && b.second > 1e-4f)
        return a.second * std::pow(b.second / a.second, u);
    return a.second + (b.second - a.second) * u;
}

}  // namespace ostrel::synth

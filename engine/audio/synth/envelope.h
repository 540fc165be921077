// engine/audio/synth/envelope.h — amplitude shapes over time.
// Adsr: attack/decay/release in seconds, sustain level 0…1; the gate is how long the note is
// held (release starts there, from whatever level was reached). Envelope: breakpoints
// (time, value), linear or exponential between them, held flat after the last point.
#pragma once

#include <utility>
#include <vector>

namespace ostrel::synth {

struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
    // Level at `t` seconds for a note held for `gate` seconds.
    float Value(double t, double gate) const;
    double totalSeconds(double gate) const { return gate + release; }
};

class Envelope {
public:
    enum class Curve { Linear, Exponential };
    Envelope() = default;
    Envelope(std::vector<std::pair<double, float>> points, Curve curve = Curve::Linear);
    float Value(double t) const;
    double endSeconds() const { return points_.empty() ? 0.0 : points_.back().first; }

private:
    std::vector<std::pair<double, float>> points_;
    Curve curve_ = Curve::Linear;
};

}  // namespace ostrel::synth

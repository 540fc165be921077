// engine/core/curve.h — a keyed float curve.
// Keys are (time, value) sorted by time; Evaluate interpolates linearly between neighbours and
// holds the first/last value outside the keys. An empty curve evaluates to 0.
#pragma once

#include <initializer_list>
#include <vector>

namespace ostrel {

struct Keyframe {
    float time = 0;
    float value = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    void AddKey(float time, float value);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace ostrel

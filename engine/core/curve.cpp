// engine/core/curve.cpp — linear key interpolation, clamped outside the keys.
#include "engine/core/curve.h"

#include <algorithm>

namespace ostrel {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    // Going through AddKey lets the list be given in any time order.
    for (auto& k : keys) AddKey(k.time, k.value);
}
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) { return {{t0, v0}, {t1, v1}}; }
AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) { return {{t0, v}, {t1, v}}; }

void AnimationCurve::AddKey(float time, float value) {
    // upper_bound places a key after existing ones with the same time, so equal times keep their
    // insertion order and form a step.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, Keyframe{time, value});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The early returns leave t strictly between the first and last key, so both neighbours exist.
    // With keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.25 = 2.5.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float tt, const Keyframe& k) { return tt < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

}  // namespace ostrel

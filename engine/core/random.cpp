// engine/core/random.cpp — the shared generator (mt19937_64) and the test sequence.
#include "engine/core/random.h"

#include <chrono>
#include <deque>
#include <random>

namespace ostrel {
namespace {
struct RandomState {
    std::mt19937_64 gen{uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::deque<float> sequence;
};
RandomState& S() {
    static RandomState s;
    return s;
}
// Uniform in [0, 1] inclusive at both ends.
double Unit() {
    auto& s = S();
    if (!s.sequence.empty()) {
        float v = s.sequence.front();
        s.sequence.pop_front();
        return Mathf::Clamp01(v);
    }
    // The top 53 bits fit a double exactly, and dividing by the largest such value, 2^53 - 1,
    // makes 1.0 reachable.
    return double(s.gen() >> 11) / double((uint64_t(1) << 53) - 1);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    S().gen.seed(seed);
    // Queued draws would otherwise still be answered before the newly seeded generator.
    S().sequence.clear();
}
float Random::Value() { return float(Unit()); }
float Random::Range(float min, float max) {
    // Returns without drawing, so a queued test value stays for the next call.
    if (min == max) return min;
    return float(min + (double(max) - min) * Unit());
}
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    int64_t span = int64_t(maxExclusive) - min;
    int64_t k = int64_t(Unit() * double(span));
    // Unit() can return exactly 1: Range(0, 4) then gets k = 4, which is pulled back to 3.
    if (k >= span) k = span - 1;
    return int(min + k);
}
Vec3 Random::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
// Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw of
// 0.125 gives radius 0.5.
Vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(Value()); }
Vec2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    // Half the radius holds a quarter of the area, so a draw of 0.25 must map to 0.5.
    float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}
void Random::SetTestSequence(std::vector<float> values) { S().sequence.assign(values.begin(), values.end()); }
void Random::ClearTestSequence() { S().sequence.clear(); }

}  // namespace ostrel

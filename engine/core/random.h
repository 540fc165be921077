// engine/core/random.h — the one shared random generator.
// Range(float, float) includes both ends; Range(int, int) excludes the upper bound (and returns
// min when max <= min); Value() lies in [0, 1] inclusive. Seeded from the clock by default, from
// --seed or the harness for reproducible runs. Tests can queue exact draws with
// SetTestSequence: each queued v in [0, 1] answers the next Value() (Range(a, b) = a + (b-a)·v,
// int Range = min + floor(v·(max-min)) clamped below max), then normal draws resume.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

class Random {
public:
    static void InitState(uint64_t seed);
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int maxExclusive);
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static Vec3 onUnitSphere();
    static void SetTestSequence(std::vector<float> values);
    static void ClearTestSequence();
};

}  // namespace ostrel

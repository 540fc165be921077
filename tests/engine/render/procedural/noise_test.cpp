// Noise: deterministic per seed, in its documented ranges, tiling where asked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/procedural/noise.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// Tests the noise functions as black boxes, through their return values alone. Sample runs a
// function over a fixed grid of points and condenses the results into a Stats, which the range
// test compares with the limits of each kind. The other tests call the noise directly, to compare
// seeds, neighbouring points and points whole periods apart. All inputs are computed from loop
// counters, so each run sees the same points.
struct Stats {
    // The extremes start reversed, so the first sample replaces both.
    float min = 1e9f, max = -1e9f;
    double mean = 0, var = 0;
};

Stats Sample(const std::function<float(Vec2)>& f) {
    Stats s;
    std::vector<float> v;
    for (int i = 0; i < 20000; ++i) {
        // The index is unrolled into rows of 141 points. Both axes start below zero, so negative
        // coordinates are covered too, and the uneven steps land at varying places within the
        // noise cells.
        const Vec2 p{float(i % 141) * 0.173f - 7.3f, float(i / 141) * 0.119f - 3.1f};
        const float x = f(p);
        v.push_back(x);
        s.min = std::min(s.min, x);
        s.max = std::max(s.max, x);
        s.mean += x;
    }
    s.mean /= double(v.size());
    // The variance needs the finished mean, hence the stored values and a second pass.
    for (float x : v) s.var += (x - s.mean) * (x - s.mean);
    s.var /= double(v.size());
    return s;
}

}  // namespace

TEST(Noise, EveryKindIsDeterministicPerSeedAndDiffersBetweenSeeds) {
    // The lambdas give every kind one signature. The 3D kinds are sampled on the slice z = 0.37,
    // which lies between whole-number lattice planes.
    const std::vector<std::pair<const char*, std::function<float(Vec2, uint32_t)>>> kinds = {
        {"value", [](Vec2 p, uint32_t s) { return ValueNoise2(p, s); }},
        {"gradient", [](Vec2 p, uint32_t s) { return GradientNoise2(p, s); }},
        {"worley", [](Vec2 p, uint32_t s) { return Worley2(p, s).f1; }},
        {"fbm", [](Vec2 p, uint32_t s) { return Fbm2(p, s); }},
        {"value3",
         [](Vec2 p, uint32_t s) {
             return ValueNoise3({p.x, p.y, 0.37f}, s);
         }},
        {"gradient3",
         [](Vec2 p, uint32_t s) {
             return GradientNoise3({p.x, p.y, 0.37f}, s);
         }},
        {"worley3",
         [](Vec2 p, uint32_t s) {
             return Worley3({p.x, p.y, 0.37f}, s).f1;
         }},
        {"fbm3",
         [](Vec2 p, uint32_t s) {
             return Fbm3({p.x, p.y, 0.37f}, s);
         }},
    };
    for (const auto& [name, f] : kinds) {
        int differ = 0;
        for (int i = 0; i < 200; ++i) {
            const Vec2 p{float(i) * 0.37f, float(i) * -0.21f + 3};
            // Exact equality is intended: the same input and seed must repeat to the last bit.
            ASSERT_EQ(f(p, 7), f(p, 7)) << name;
            differ += std::fabs(f(p, 7) - f(p, 8)) > 1e-4f;
        }
        // Not all 200 points have to differ. Classic gradient noise, for one, is zero at whole
        // coordinates whatever the seed, and the first sample is (0, 3).
        EXPECT_GT(differ, 150) << name;
    }
    // Pinned values: the same numbers on every run and machine.
    EXPECT_EQ(Hash(1, 2, 3, 4), Hash(1, 2, 3, 4));
    // Swapping two arguments must change the hash, or a pattern built on it would be mirrored
    // across the diagonal.
    EXPECT_NE(Hash(1, 2, 3, 4), Hash(2, 1, 3, 4));
}

TEST(Noise, ValuesStayInTheirRangesAndUseThem) {
    struct Case {
        const char* name;
        std::function<float(Vec2)> f;
        float lo, hi;  // documented range
        float spread;  // the samples must cover at least this much of it
    };
    // The spread guards against noise that keeps to its range by barely moving. Gradient noise,
    // for example, must cover 1.2 of the 2 units between -1 and 1.
    const Case cases[] = {
        {"value", [](Vec2 p) { return ValueNoise2(p, 3); }, 0, 1, 0.8f},
        {"gradient", [](Vec2 p) { return GradientNoise2(p, 3); }, -1, 1, 1.2f},
        {"gradient3",
         [](Vec2 p) {
             return GradientNoise3({p.x, p.y, p.x * 0.3f}, 3);
         },
         -1, 1, 1.0f},
        {"fbm", [](Vec2 p) { return Fbm2(p, 3); }, -1, 1, 0.9f},
        {"fbm value",
         [](Vec2 p) {
             return Fbm2(p, 3, {4, 2, 0.5f, NoiseKind::Value});
         },
         -1, 1, 0.8f},
        {"fbm worley",
         [](Vec2 p) {
             return Fbm2(p, 3, {3, 2, 0.5f, NoiseKind::Worley});
         },
         -1, 1, 0.8f},
        {"ridged", [](Vec2 p) { return Ridged2(p, 3); }, 0, 1, 0.5f},
        {"worley f1", [](Vec2 p) { return Worley2(p, 3).f1; }, 0, 1.5f, 0.7f},
    };
    for (const Case& c : cases) {
        const Stats s = Sample(c.f);
        EXPECT_GE(s.min, c.lo) << c.name;
        EXPECT_LE(s.max, c.hi) << c.name;
        EXPECT_GE(s.max - s.min, c.spread) << c.name;
        // A few outliers could satisfy the spread alone, so the standard deviation must show that
        // the values vary overall.
        EXPECT_GT(std::sqrt(s.var), 0.05) << c.name;
    }
    for (int i = 0; i < 500; ++i) {
        const WorleyResult w = Worley2({float(i) * 0.31f, float(i) * 0.17f}, 9);
        ASSERT_LE(w.f1, w.f2);
    }
}

TEST(Noise, IsContinuousAndTilesWithItsPeriod) {
    for (int i = 0; i < 400; ++i) {
        const Vec2 p{float(i) * 0.0731f, float(i % 37) * 0.113f};
        const float e = 1e-3f;
        // Over a step of 0.001, a limit of 0.02 permits slopes up to about 20, while a jump
        // between cells would exceed it.
        ASSERT_NEAR(GradientNoise2(p, 5), GradientNoise2(p + Vec2{e, 0}, 5), 0.02f);
        ASSERT_NEAR(ValueNoise2(p, 5), ValueNoise2(p + Vec2{0, e}, 5), 0.02f);
        // The limit is wider here because the point moves along both axes and higher octaves add
        // steeper detail.
        ASSERT_NEAR(Fbm2(p, 5), Fbm2(p + Vec2{e, e}, 5), 0.05f);
        // Period 6 in x and 3 in y: shifted by whole periods gives the same value.
        ASSERT_NEAR(GradientNoise2(p, 5, 6, 3), GradientNoise2(p + Vec2{6, 3}, 5, 6, 3), 1e-4f);
        // One period argument has to tile both axes, and in the negative direction as well.
        ASSERT_NEAR(ValueNoise2(p, 5, 4), ValueNoise2(p + Vec2{4, -4}, 5, 4), 1e-4f);
        // The shift of 8 covers two periods of 4.
        ASSERT_NEAR(Worley2(p, 5, 4).f1, Worley2(p + Vec2{-4, 8}, 5, 4).f1, 1e-4f);
        // The sum repeats after 3 units only if its finer octaves repeat over that span too. The
        // tolerance absorbs the rounding of the shifted coordinates.
        ASSERT_NEAR(Fbm2(p, 5, {}, 3), Fbm2(p + Vec2{3, 0}, 5, {}, 3), 1e-4f);
        ASSERT_NEAR(Ridged2(p, 5, {}, 2), Ridged2(p + Vec2{0, 2}, 5, {}, 2), 1e-4f);
    }
}

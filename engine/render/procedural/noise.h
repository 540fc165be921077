// engine/render/procedural/noise.h — deterministic lattice noise (value, gradient, cellular, fBm).
// Every function is a pure function of its position and seed (same result on every run and
// platform). `period` > 0 makes 2D noise tile every `period` lattice cells (textures built from
// uv × period tile seamlessly); `periodY` (default: the same) sets the y period separately for
// stretched patterns; fBm multiplies the periods by the (integer) lacunarity per octave.
// Ranges: ValueNoise [0, 1]; GradientNoise and Fbm [-1, 1]; Worley distances in cell units,
// f1 in [0, 1.5). Read Fbm2 and Worley2 first.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace ostrel::procedural {

// 32-bit integer hash of a lattice point.
uint32_t Hash(int x, int y, int z, uint32_t seed);
// Uniform float in [0, 1) from a hash.
float HashToUnit(uint32_t h);

float ValueNoise2(Vec2 p, uint32_t seed, int period = 0, int periodY = -1);
float ValueNoise3(Vec3 p, uint32_t seed);
float GradientNoise2(Vec2 p, uint32_t seed, int period = 0, int periodY = -1);
float GradientNoise3(Vec3 p, uint32_t seed);

struct WorleyResult {
    float f1 = 0;     // distance to the nearest feature point
    float f2 = 0;     // distance to the second nearest
    uint32_t id = 0;  // hash of the nearest feature's cell (stable per cell)
    Vec2 nearest;     // nearest feature point (2D only)
};
WorleyResult Worley2(Vec2 p, uint32_t seed, int period = 0, int periodY = -1);
WorleyResult Worley3(Vec3 p, uint32_t seed);

enum class NoiseKind { Value, Gradient, Worley };

struct FbmSettings {
    int octaves = 5;
    float lacunarity = 2.0f;  // frequency multiplier per octave (rounded when tiling)
    float gain = 0.5f;        // amplitude multiplier per octave
    NoiseKind kind = NoiseKind::Gradient;
};

// Fractal sum of octaves, normalised to [-1, 1]. Value noise maps to 2v - 1, Worley to 1 - 2·f1.
float Fbm2(Vec2 p, uint32_t seed, const FbmSettings& settings = {}, int period = 0, int periodY = -1);
float Fbm3(Vec3 p, uint32_t seed, const FbmSettings& settings = {});
// Ridged fBm in [0, 1]: sharp crests where gradient noise crosses zero (cracks, veins).
float Ridged2(Vec2 p, uint32_t seed, const FbmSettings& settings = {}, int period = 0, int periodY = -1);

}  // namespace ostrel::procedural

// Lattice noise: integer hashing, quintic interpolation, cellular distances, fractal sums.
#include "engine/render/procedural/noise.h"

#include <algorithm>
#include <cmath>

namespace ostrel::procedural {

namespace {

// Computes value, gradient and cellular noise from position and seed alone, so equal input gives
// equal output. Each sampler finds the cell around the point, hashes integer cell coordinates with
// the seed, and turns the hash into a value, a direction or a feature point. The lattice samplers
// blend cell corners with a curve whose first and second derivatives vanish at both ends, so cells
// join smoothly. The fractal sums bring the chosen kind to -1..1, add octaves of it and divide by
// the total amplitude.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// A period of 0 or less means no tiling. The % operator keeps the sign of i, so a negative
// remainder is moved up: with period 4, -1 becomes 3.
inline int Wrap(int i, int period) {
    if (period <= 0) return i;
    int r = i % period;
    return r < 0 ? r + period : r;
}
// A plain int conversion would turn -0.3 into 0; floor gives -1, which keeps the fraction within
// the cell from going negative.
inline int FloorInt(float v) { return int(std::floor(v)); }

// Gradients come from small tables of unit vectors picked by hash bits (no trigonometry in
// the inner loop): 32 evenly spaced directions in 2D, the 12 cube-edge directions (Perlin's
// set, 16 entries with four repeated) plus 16 more diagonals in 3D.
struct GradientTables {
    Vec2 g2[32];
    Vec3 g3[32];
    GradientTables() {
        for (int i = 0; i < 32; ++i) {
            // The half step starts at 5.625 degrees, so with steps of 11.25 no direction lies
            // along an axis.
            const float a = (float(i) + 0.5f) * (2 * Mathf::PI / 32);
            g2[i] = {std::cos(a), std::sin(a)};
        }
        const Vec3 edges[16] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};
        for (int i = 0; i < 16; ++i) g3[i] = Vec3::Normalize(edges[i]);
        // Bits 0 to 2 choose a cube corner and bit 3 the axis of the tilt, so each corner yields
        // two directions: i = 0 normalises (-1, -1, -0.7), i = 8 normalises (-0.7, -1, -1).
        for (int i = 0; i < 16; ++i) {
            const Vec3 d{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
            const Vec3 tilt = (i & 8) ? Vec3{0.3f, 0, 0} : Vec3{0, 0, 0.3f};
            g3[16 + i] = Vec3::Normalize(d + tilt);
        }
    }
};

const GradientTables& Tables() {
    static const GradientTables t;
    return t;
}

// The top five bits give an index from 0 to 31, so the tables must hold 32 entries.
inline Vec2 Gradient2(uint32_t h) { return Tables().g2[h >> 27]; }
inline Vec3 Gradient3(uint32_t h) { return Tables().g3[h >> 27]; }

// Each octave is shifted by a seed-derived fraction of a cell so that the octaves' lattice
// points (where gradient noise is always zero) do not line up.
inline Vec2 OctaveOffset2(uint32_t seed, int o) {
    const uint32_t h = Hash(o, 17, 29, seed);
    // Octave 0 is not shifted, so a one-octave sum samples the noise at p itself. Later shifts lie
    // between 0.1 and 0.9 of a cell, never near a whole one.
    return o == 0 ? Vec2{} : Vec2{HashToUnit(h) * 0.8f + 0.1f, HashToUnit(h * 0x2C1B3C6Du + 1) * 0.8f + 0.1f};
}

inline uint32_t OctaveSeed(uint32_t seed, int o) {
    return seed + uint32_t(o) * 0x9E3779B9u + 0x632BE5ABu * uint32_t(o != 0);
}

}  // namespace

// Negative coordinates convert modulo 2^32, which is well defined. The closing shifts and
// multiplications spread the input into the high bits, which HashToUnit and the gradient lookups
// read. Changing a constant changes the patterns that existing seeds produce.
uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x27D4EB2Fu + 0x165667B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= uint32_t(z) * 0x9E3779B1u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216.
// Converting all 32 bits could round up to 1.
float HashToUnit(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

float ValueNoise2(Vec2 p, uint32_t seed, int period, int periodY) {
    // A negative periodY copies the x period, while 0 leaves y untiled.
    if (periodY < 0) periodY = period;
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y);
    const float fx = p.x - float(x0), fy = p.y - float(y0);
    // The corners are wrapped separately, after the fraction was taken from the unwrapped cell.
    // With period 4, x = 3.5 blends corners 3 and 0, so the tile's right edge meets its left.
    const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int ya = Wrap(y0, periodY), yb = Wrap(y0 + 1, periodY);
    const float v00 = HashToUnit(Hash(xa, ya, 0, seed)), v10 = HashToUnit(Hash(xb, ya, 0, seed));
    const float v01 = HashToUnit(Hash(xa, yb, 0, seed)), v11 = HashToUnit(Hash(xb, yb, 0, seed));
    const float u = Fade(fx), v = Fade(fy);
    return Lerp(Lerp(v00, v10, u), Lerp(v01, v11, u), v);
}

float ValueNoise3(Vec3 p, uint32_t seed) {
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y), z0 = FloorInt(p.z);
    const float u = Fade(p.x - float(x0)), v = Fade(p.y - float(y0)), w = Fade(p.z - float(z0));
    float c[2][2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) c[dz][dy][dx] = HashToUnit(Hash(x0 + dx, y0 + dy, z0 + dz, seed));
    const float a = Lerp(Lerp(c[0][0][0], c[0][0][1], u), Lerp(c[0][1][0], c[0][1][1], u), v);
    const float b = Lerp(Lerp(c[1][0][0], c[1][0][1], u), Lerp(c[1][1][0], c[1][1][1], u), v);
    return Lerp(a, b, w);
}

float GradientNoise2(Vec2 p, uint32_t seed, int period, int periodY) {
    if (periodY < 0) periodY = period;
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y);
    const float fx = p.x - float(x0), fy = p.y - float(y0);
    const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int ya = Wrap(y0, periodY), yb = Wrap(y0 + 1, periodY);
    const Vec2 g00 = Gradient2(Hash(xa, ya, 0, seed)), g10 = Gradient2(Hash(xb, ya, 0, seed));
    const Vec2 g01 = Gradient2(Hash(xa, yb, 0, seed)), g11 = Gradient2(Hash(xb, yb, 0, seed));
    // Each term is a corner's gradient dotted with the offset from that corner, hence fx - 1 on
    // the right. At a lattice point that corner's offset is zero and the others have no weight, so
    // the noise is 0.
    const float n00 = g00.x * fx + g00.y * fy, n10 = g10.x * (fx - 1) + g10.y * fy;
    const float n01 = g01.x * fx + g01.y * (fy - 1), n11 = g11.x * (fx - 1) + g11.y * (fy - 1);
    const float u = Fade(fx), v = Fade(fy);
    // Unit gradients peak at sqrt(2)/2 in 2D.
    return std::clamp(Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v) * 1.41421356f, -1.0f, 1.0f);
}

float GradientNoise3(Vec3 p, uint32_t seed) {
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y), z0 = FloorInt(p.z);
    const float fx = p.x - float(x0), fy = p.y - float(y0), fz = p.z - float(z0);
    float c[2][2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const Vec3 g = Gradient3(Hash(x0 + dx, y0 + dy, z0 + dz, seed));
                c[dz][dy][dx] = g.x * (fx - float(dx)) + g.y * (fy - float(dy)) + g.z * (fz - float(dz));
            }
    const float u = Fade(fx), v = Fade(fy), w = Fade(fz);
    const float a = Lerp(Lerp(c[0][0][0], c[0][0][1], u), Lerp(c[0][1][0], c[0][1][1], u), v);
    const float b = Lerp(Lerp(c[1][0][0], c[1][0][1], u), Lerp(c[1][1][0], c[1][1][1], u), v);
    // Unit gradients peak at sqrt(3)/2 in 3D.
    return std::clamp(Lerp(a, b, w) * 1.15470054f, -1.0f, 1.0f);
}

WorleyResult Worley2(Vec2 p, uint32_t seed, int period, int periodY) {
    if (periodY < 0) periodY = period;
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y);
    WorleyResult r;
    float d1 = 1e30f, d2 = 1e30f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = x0 + dx, cy = y0 + dy;
            // The hash uses the wrapped cell, the position below the unwrapped one: with period 4,
            // cell 4 takes its jitter from cell 0 yet still lies beside a sample at 3.9.
            const uint32_t h = Hash(Wrap(cx, period), Wrap(cy, periodY), 1, seed);
            const Vec2 f{float(cx) + HashToUnit(h), float(cy) + HashToUnit(h * 0x2C1B3C6Du + 0x297A2D39u)};
            const float d = (f - p).SqrLength();
            // The former nearest becomes the second nearest. Squared distances sort the same way,
            // so the roots can wait until the end.
            if (d < d1) {
                d2 = d1;
                d1 = d;
                r.id = h;
                r.nearest = f;
            } else if (d < d2) {
                d2 = d;
            }
        }
    r.f1 = std::sqrt(d1);
    r.f2 = std::sqrt(d2);
    return r;
}

WorleyResult Worley3(Vec3 p, uint32_t seed) {
    const int x0 = FloorInt(p.x), y0 = FloorInt(p.y), z0 = FloorInt(p.z);
    WorleyResult r;
    float d1 = 1e30f, d2 = 1e30f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = x0 + dx, cy = y0 + dy, cz = z0 + dz;
                // The altered seed keeps these points from reusing the hashes of the 3D lattice
                // noise at the same coordinates.
                const uint32_t h = Hash(cx, cy, cz, seed ^ 0xA511E9B3u);
                const Vec3 f{float(cx) + HashToUnit(h), float(cy) + HashToUnit(h * 0x2C1B3C6Du + 0x297A2D39u),
                             float(cz) + HashToUnit(h * 0x5851F42Du + 0x14057B7Eu)};
                const float d = (f - p).SqrLength();
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    r.id = h;
                } else if (d < d2) {
                    d2 = d;
                }
            }
    r.f1 = std::sqrt(d1);
    r.f2 = std::sqrt(d2);
    return r;
}

namespace {

float Octave2(NoiseKind kind, Vec2 p, uint32_t seed, int period, int periodY) {
    switch (kind) {
    case NoiseKind::Value: return ValueNoise2(p, seed, period, periodY) * 2 - 1;
    case NoiseKind::Gradient: return GradientNoise2(p, seed, period, periodY);
    // f1 = 0 gives 1, 0.5 gives 0, and distances of 1 or more are held at -1.
    case NoiseKind::Worley: return std::clamp(1 - 2 * Worley2(p, seed, period, periodY).f1, -1.0f, 1.0f);
    }
    return 0;
}

float Octave3(NoiseKind kind, Vec3 p, uint32_t seed) {
    switch (kind) {
    case NoiseKind::Value: return ValueNoise3(p, seed) * 2 - 1;
    case NoiseKind::Gradient: return GradientNoise3(p, seed);
    case NoiseKind::Worley: return std::clamp(1 - 2 * Worley3(p, seed).f1, -1.0f, 1.0f);
    }
    return 0;
}

}  // namespace

float Fbm2(Vec2 p, uint32_t seed, const FbmSettings& s, int period, int periodY) {
    if (periodY < 0) periodY = period;
    const bool tiles = period > 0 || periodY > 0;
    // A tile needs a whole number of cells in each octave, so a lacunarity of 2.3 becomes 2, and
    // period 4 goes on to 8 and 16.
    const float lac = tiles ? std::max(1.0f, std::round(s.lacunarity)) : s.lacunarity;
    float sum = 0, amp = 1, norm = 0, freq = 1;
    int per = period, perY = periodY;
    // One octave runs even for a count of 0 or less, so the sum is not divided by an untouched
    // norm.
    for (int o = 0; o < std::max(1, s.octaves); ++o) {
        sum += amp * Octave2(s.kind, p * freq + OctaveOffset2(seed, o), OctaveSeed(seed, o), per, perY);
        norm += amp;
        amp *= s.gain;
        freq *= lac;
        per = int(float(per) * lac);
        perY = int(float(perY) * lac);
    }
    return std::clamp(sum / norm, -1.0f, 1.0f);
}

float Fbm3(Vec3 p, uint32_t seed, const FbmSettings& s) {
    float sum = 0, amp = 1, norm = 0, freq = 1;
    for (int o = 0; o < std::max(1, s.octaves); ++o) {
        const Vec2 off = OctaveOffset2(seed, o);
        sum += amp * Octave3(s.kind, p * freq + Vec3{off.x, off.y, off.x * 0.7f}, OctaveSeed(seed, o));
        norm += amp;
        amp *= s.gain;
        freq *= s.lacunarity;
    }
    // With gain 0.5 and three octaves, norm is 1 + 0.5 + 0.25 = 1.75, which scales the sum back to
    // -1..1.
    return std::clamp(sum / norm, -1.0f, 1.0f);
}

float Ridged2(Vec2 p, uint32_t seed, const FbmSettings& s, int period, int periodY) {
    // Crests where the fractal sum crosses zero: curves, not the lattice's points.
    FbmSettings g = s;
    // Replaces the caller's kind; the other settings still apply.
    g.kind = NoiseKind::Gradient;
    // A sum of 0 gives the full height 1, while 0.5 or -0.5 gives 0.5, which the squaring lowers
    // to 0.25 and so narrows the crest.
    const float n = 1 - std::fabs(Fbm2(p, seed, g, period, periodY));
    return std::clamp(n * n, 0.0f, 1.0f);
}

}  // namespace ostrel::procedural

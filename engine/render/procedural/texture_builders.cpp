// Procedural surface textures: concrete, painted wall, grime, blood, metal, rust, wood.
#include "engine/render/procedural/texture_builders.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/render/procedural/noise.h"

namespace ostrel::procedural {

namespace {

// Paints square tileable surface textures, with colour in RGB and a height, growth amount or
// similar surface value in alpha. Each builder gets a texture from NewTexture and computes its
// pixels row by row on several threads, each pixel depending only on its position and the seed.
// Blood and metal first stamp shapes into a MaskCanvas on one thread, placed by a seeded Rng, and
// the pixel pass then reads that canvas. Noise sampled in uv is given a period equal to its
// frequency so that it repeats at the texture's edges; change the two together. Different seed
// offsets keep the layers from following one another.
float Sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Edges may be given in falling order for a ramp that goes down: Smooth(0.12, 0, v) is 1 at v = 0,
// 0.5 at 0.06 and 0 from 0.12 up. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = Sat((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Clamping t lets callers pass sums that leave [0, 1]. Alpha is blended too, so builders that
// store a value there set it after their last Mix.
Color Mix(Color a, Color b, float t) {
    t = Sat(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Channels may go above 1 here; Byte clamps them at the end.
Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
uint8_t Byte(float v) { return uint8_t(std::lround(Sat(v) * 255.0f)); }

// Small deterministic generator for placing features.
struct Rng {
    uint64_t state;
    // One step is taken at once so that the first number drawn already comes from a stirred state.
    // Each draw advances the state, so adding or removing one changes every feature placed after
    // it.
    explicit Rng(uint32_t seed) : state(0x853C49E6748FEA9Bull ^ (uint64_t(seed) * 0x9E3779B97F4A7C15ull)) { Next(); }
    uint32_t Next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = uint32_t(old >> 59u);
        // The mask matters when rot is 0: shifting a 32-bit value by 32 is undefined, and (32 - 0)
        // & 31 makes it 0.
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216 and 1 is never
    // reached.
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // Both ends are included: Range(6, 10) takes the remainder by 5 and yields 6 to 10. b must not
    // be less than a. Integer arguments select this overload, float arguments the one above.
    int Range(int a, int b) { return a + int(Next() % uint32_t(b - a + 1)); }
};

TexturePtr NewTexture(int size, const char* name) {
    // The texture may differ from the requested size, so later code must take its dimension from
    // width().
    size = std::clamp(size, 4, 8192);
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = name;
    t->wrap = TextureWrap::Repeat;
    t->filter = TextureFilter::Trilinear;
    t->mipmaps = true;
    return t;
}

int Threads(int rows) {
    if (rows < 64) return 1;
    // hardware_concurrency may report 0 when the count is unknown, hence the inner maximum.
    return int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
}

template <typename F> void ParallelRows(int rows, F&& body) {
    const int threads = Threads(rows);
    if (threads <= 1) {
        for (int y = 0; y < rows; ++y) body(y);
        return;
    }
    // The counter hands each row to exactly one thread. The body may therefore write to its own
    // row without locks, but must only read whatever the rows share.
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Each thread stops on its first number past the end, so the counter finishes above
            // rows, which does no harm.
            for (int y = next++; y < rows; y = next++) body(y);
        });
    // The threads hold references to body and next, so they must finish before this function
    // returns.
    for (auto& th : pool) th.join();
}

// Fills every pixel from f(u, v) -> Color (alpha included); v = 0 is the bottom row.
template <typename F> void Fill(Texture2D& tex, F&& f) {
    const int n = tex.width();
    auto& px = tex.pixels();
    ParallelRows(n, [&](int y) {
        // Samples are taken at pixel centres: for n = 4 the first row is at 0.125, not 0.
        const float v = (float(y) + 0.5f) / float(n);
        uint8_t* row = px.data() + size_t(y) * size_t(n) * 4;
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n);
            const Color c = f(u, v);
            row[x * 4 + 0] = Byte(c.r);
            row[x * 4 + 1] = Byte(c.g);
            row[x * 4 + 2] = Byte(c.b);
            row[x * 4 + 3] = Byte(c.a);
        }
    });
}

// Lacunarity keeps its default of 2, a whole number, so the periods double exactly with the
// octaves and tiling holds.
FbmSettings Oct(int octaves, float gain = 0.5f, NoiseKind kind = NoiseKind::Gradient) {
    FbmSettings s;
    s.octaves = octaves;
    s.gain = gain;
    s.kind = kind;
    return s;
}

// The grey of bare concrete at (u, v) with its height; shared by the concrete and the wall.
struct ConcreteSample {
    float grey;
    float height;
};

ConcreteSample Concrete(float u, float v, uint32_t seed) {
    const Vec2 p{u, v};
    float grey = 0.50f + 0.10f * Fbm2(p * 6, seed, Oct(5), 6);
    grey += 0.05f * Fbm2(p * 2, seed + 11, Oct(2), 2);              // form-work blotches
    // Value noise lies in [0, 1]; taking away 0.5 centres it, so the speckle shifts the grey by up
    // to 0.05 either way without changing its average level much.
    grey += 0.10f * (ValueNoise2(p * 160, seed + 12, 160) - 0.5f);  // aggregate speckle
    grey += 0.05f * (ValueNoise2(p * 320, seed + 13, 320) - 0.5f);
    float height = 0.8f + 0.2f * Fbm2(p * 12, seed + 14, Oct(3), 12);
    // Air-bubble pits: a few cells of a fine cellular pattern hold a round pit.
    const WorleyResult w = Worley2(p * 28, seed + 15, 28);
    // The id is the same for every pixel nearest to one feature point, so a whole pit agrees on
    // whether it exists, its size and its depth. About three cells in ten get one.
    const float h = HashToUnit(w.id);
    if (h < 0.3f) {
        // Multiplying the id by different odd constants draws further numbers from the same cell.
        // The product of two favours small pits: two halves give 0.06 + 0.2 * 0.25 = 0.11 of a
        // cell, against a limit of 0.26.
        const float radius = 0.06f + 0.2f * HashToUnit(w.id * 0x9E3779B1u) * HashToUnit(w.id * 0x7FEB352Du);
        // A falling ramp: full depth within 55% of the radius, nothing beyond the radius.
        const float pit = Smooth(radius, radius * 0.55f, w.f1);
        grey -= (0.10f + 0.1f * HashToUnit(w.id * 0x2C1B3C6Du)) * pit;
        height -= 0.55f * pit;
    }
    // Hairline cracks, only in some stretches of the wall.
    const float crack = Smooth(0.975f, 0.995f, Ridged2(p * 3, seed + 16, Oct(5, 0.6f), 3)) *
                        Smooth(0.1f, 0.4f, Fbm2(p * 2, seed + 17, Oct(2), 2));
    grey -= 0.12f * crack;
    height -= 0.4f * crack;
    return {Sat(grey), Sat(height)};
}

}  // namespace

TexturePtr MakeConcreteTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Concrete");
    Fill(*t, [&](float u, float v) {
        const ConcreteSample c = Concrete(u, v, seed);
        // One noise value raises red and lowers blue, drifting the tint between warm and cool by
        // up to 0.015 per channel.
        const float warm = 0.015f * Fbm2({u * 3, v * 3}, seed + 21, Oct(2), 3);
        return Color{c.grey + warm, c.grey, c.grey - 0.02f - warm, c.height};
    });
    return t;
}

TexturePtr MakePaintedWallTexture(int size, uint32_t seed, const PaintedWallSettings& s) {
    TexturePtr t = NewTexture(size, "PaintedWall");
    Fill(*t, [&](float u, float v) {
        const Vec2 p{u, v};
        // The offset of 100 moves all of Concrete's seeds clear of the ones used for the paint
        // below.
        const ConcreteSample under = Concrete(u, v, seed + 100);
        const Color bare{under.grey * 0.9f, under.grey * 0.9f, under.grey * 0.88f, 1};
        // Painted by hand: the paint line wanders a little.
        const float line = s.paintLine + 0.004f * GradientNoise2({u * 14, 0.5f}, seed + 1, 14);
        // Both borders sample noise at a fixed y of 0.5, so they depend on u alone and each column
        // has a single paint line. The stripe's width varies by up to 15%.
        const float stripeTop = line + s.stripeWidth * (1.0f + 0.15f * GradientNoise2({u * 30, 0.5f}, seed + 2, 30));
        Color c;
        float height = 1.0f;
        // v = 0 is the bottom row, so the branches run upwards: lower paint, stripe, whitewash.
        if (v < line) {
            c = Scale(s.lowerPaint, 1.0f + 0.06f * Fbm2(p * 5, seed + 3, Oct(4), 5));
            // Old oil paint flaking off: chips down to the concrete, more near the floor.
            const float chipField = Fbm2(p * 9, seed + 4, Oct(5, 0.55f), 9) + 0.35f * Smooth(0.12f, 0.0f, v);
            const float chip = Smooth(0.36f, 0.40f, chipField);
            // The lighter rim occupies the band just outside a chip. At chipField 0.36 edge is 1
            // and chip 0; at 0.38 both are 0.5; from 0.40 only bare concrete is left.
            const float edge = Smooth(0.30f, 0.36f, chipField) * (1 - chip);
            c = Mix(c, Scale(s.lowerPaint, 1.25f), edge * 0.5f);
            // Applied after the rim so that the concrete covers it inside the chip.
            c = Mix(c, bare, chip);
            height = 1.0f - 0.35f * chip;
            // Shoe scuffs along the floor: dark horizontal smudges.
            const float scuff = Smooth(0.10f, 0.02f, v) *
                                Smooth(0.2f, 0.6f, Fbm2({u * 8, v * 64}, seed + 5, Oct(3), 8, 64));
            // The scuff noise has 8 cells across and 64 up, which makes the smudges eight times
            // wider than they are tall; they are gone above v = 0.10.
            c = Mix(c, Color{0.08f, 0.08f, 0.07f, 1}, scuff * 0.7f);
        } else if (v < stripeTop) {
            // Here the stretch is the other way, 40 cells across and 8 up, so brush marks run
            // vertically.
            const float brush = Fbm2({u * 40, v * 8}, seed + 6, Oct(3), 40, 8);
            c = Scale(s.stripe, 1.0f + 0.15f * brush);
            height = 0.98f;
        } else {
            c = Scale(s.upperPaint, 0.93f + 0.07f * Fbm2(p * 7, seed + 7, Oct(4), 7));
            // Whitewash: thin and blotchy, concrete shows through; yellowed unevenly.
            const float through = Smooth(0.25f, 0.6f, Fbm2(p * 4, seed + 8, Oct(5), 4)) * 0.55f;
            // Even where the blotch is strongest, no more than 55% of the concrete shows.
            c = Mix(c, bare, through);
            const float yellow = Smooth(-0.2f, 0.6f, Fbm2(p * 2, seed + 9, Oct(3), 2));
            c = Mix(c, Color{0.66f, 0.60f, 0.46f, 1}, yellow * 0.35f);
            // The thin coat follows the pits and cracks beneath at a tenth of their depth.
            height = 0.9f + 0.1f * under.height;
        }
        // Must follow the mixes, which also blend alpha and would overwrite the height.
        c.a = height;
        return c;
    });
    return t;
}

TexturePtr MakeGrimeTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Grime");
    Fill(*t, [&](float u, float v) {
        const Vec2 p{u, v};
        // Remapped from [-1, 1] to [0, 1], this puts the base film between 0.45 and 0.57. The
        // layers below raise grow above that where they are stronger, and a higher grow means dirt
        // that shows earlier.
        const float f4 = Fbm2(p * 4, seed, Oct(5), 4);
        // General film of dirt: comes last.
        float grow = 0.45f + 0.12f * (f4 * 0.5f + 0.5f);
        Color col = {0.46f, 0.42f, 0.36f, 1};
        // Soot where the wall meets floor and ceiling, creeping outwards unevenly.
        const float wob = Fbm2(p * 8, seed + 1, Oct(4), 8);
        // Soot fades exponentially from v = 0 and v = 1. The noise varies the fading lengths, 0.05
        // to 0.11 at the floor and 0.07 to 0.15 at the ceiling, so the divisors stay positive.
        // With wob = 0, soot at v = 0.08 is down to about 0.37.
        const float soot = std::max(std::exp(-v / (0.08f + 0.03f * wob)), std::exp(-(1 - v) / (0.11f + 0.04f * wob)));
        // Layers join by maximum, not sum, so overlapping dirt keeps its strongest value. Their
        // colours, by contrast, are painted over one another in code order.
        grow = std::max(grow, 0.5f + 0.5f * soot);
        col = Mix(col, Color{0.07f, 0.07f, 0.07f, 1}, Smooth(0.15f, 0.8f, soot));
        // Streaks running down from the ceiling: thin ridges, longer where the wall is wetter.
        const float n = GradientNoise2({u * 44, v * 2}, seed + 2, 44, 2);
        // Only places where the noise is within 0.2 of zero survive, which leaves thin lines; with
        // 44 cells across and 2 up they run vertically.
        const float lines = Sat(1 - std::fabs(n) * 5) * (0.6f + 0.4f * Fbm2({u * 90, v * 6}, seed + 3, Oct(2), 90, 6));
        // Strongest at the ceiling and fading downwards, with noise shifting the fade by up to
        // 0.25 of the height.
        const float reach = Smooth(0.05f, 0.9f, v + 0.25f * Fbm2({u * 6, v * 2}, seed + 4, Oct(3), 6, 2));
        const float streak = Sat(lines * reach);
        grow = std::max(grow, 0.5f + 0.4f * streak);
        col = Mix(col, Color{0.22f, 0.18f, 0.13f, 1}, streak * 0.9f);
        // Damp stains with darker tide lines, spreading from their centres.
        const float f = Fbm2(p * 2, seed + 5, Oct(5, 0.55f), 2);
        const float inner = Smooth(0.2f, 0.55f, f);
        // A narrow bell around f = 0.2, the contour where the stain begins: 1 on the contour,
        // about 0.37 at 0.22.
        const float rim = std::exp(-((f - 0.2f) * (f - 0.2f)) / (0.02f * 0.02f));
        // Growth jumps to 0.58 at the contour and climbs to 0.98 further in, so the centre shows
        // first and the stain spreads outwards.
        grow = std::max(grow, (f > 0.2f ? 0.58f + 0.4f * inner : 0.0f));
        col = Mix(col, Color{0.34f, 0.30f, 0.21f, 1}, (f > 0.2f ? 0.6f : 0.0f));
        // Painted after the flat stain colour, so the dark line covers that colour's hard edge.
        col = Mix(col, Color{0.17f, 0.13f, 0.08f, 1}, rim * 0.8f);
        col.a = Sat(grow);
        return col;
    });
    return t;
}

namespace {

// Growth mask and colour age being painted by the blood builder.
struct MaskCanvas {
    // Width and height of the square canvas; grow holds n * n values, row by row.
    int n;
    std::vector<float> grow;
    void Put(int x, int y, float value) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again: with n = 512, -3 becomes 509.
        x = ((x % n) + n) % n;
        y = ((y % n) + n) % n;
        float& g = grow[size_t(y) * size_t(n) + size_t(x)];
        // Keeping the maximum makes the result independent of the order of stamps. The read and
        // write are not synchronised, so stamping must stay on one thread.
        g = std::max(g, value);
    }
    // Visits the pixels within `radius` (uv) of (cx, cy), wrapping; f(dx, dy, u, v) -> value.
    template <typename F> void Stamp(float cx, float cy, float rx, float ry, F&& f) {
        // The box may run past the texture; only Put wraps. With cx = 0.01, rx = 0.03 and n = 512
        // it starts at column -11, which lands on 501, while dx stays continuous across the seam.
        const int x0 = int(std::floor((cx - rx) * float(n))), x1 = int(std::ceil((cx + rx) * float(n)));
        const int y0 = int(std::floor((cy - ry) * float(n))), y1 = int(std::ceil((cy + ry) * float(n)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
                const float value = f(u - cx, v - cy, u, v);
                // A value of zero or less means the pixel is outside the shape and is left as it
                // was.
                if (value > 0) Put(x, y, value);
            }
    }
};

void Splatter(MaskCanvas& c, Rng& rng, float cx, float cy) {
    const float r0 = rng.Range(0.022f, 0.055f);
    const uint32_t edgeSeed = rng.Next();
    // Noise pushes the rim out to at most 1.3 * r0, so a box of 1.5 * r0 does not cut it off.
    c.Stamp(cx, cy, r0 * 1.5f, r0 * 1.5f, [&](float dx, float dy, float u, float v) {
        const float d = std::sqrt(dx * dx + dy * dy);
        const float rr = r0 * (1.0f + 0.3f * GradientNoise2({u * 40, v * 40}, edgeSeed, 40));
        if (d >= rr) return 0.0f;
        // Falls from 1 at the centre to 0.67 at the rim, so the blot grows outwards as the amount
        // rises.
        return 1.0f - 0.33f * (d / rr) * (d / rr);
    });
    // Droplets thrown outwards, stretched along their flight.
    const int drops = rng.Range(10, 26);
    for (int i = 0; i < drops; ++i) {
        const float a = rng.Range(0.0f, 2 * Mathf::PI);
        const float dist = r0 * rng.Range(1.15f, 3.4f);
        // Droplets shrink with distance: the last factor is about 1.01 at 1.15 * r0 and 0.45 at
        // 3.4 * r0, so it stays positive.
        const float rad = r0 * rng.Range(0.05f, 0.2f) * (1.3f - 0.25f * dist / r0);
        const float stretch = rng.Range(1.3f, 2.6f);
        const float px = cx + std::cos(a) * dist, py = cy + std::sin(a) * dist;
        // Distant droplets also show later: 0.745 for the nearest, 0.52 for the farthest.
        const float value = 0.86f - 0.1f * (dist / r0);
        const float ca = std::cos(a), sa = std::sin(a);
        // The ellipse can point in any direction, so the square box uses its longer half axis,
        // plus two pixels of margin.
        const float reach = rad * stretch + 2.0f / float(c.n);
        c.Stamp(px, py, reach, reach, [&](float dx, float dy, float, float) {
            // Turns the offset into the flight direction, so that only the along axis is
            // stretched.
            const float along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
            const float e = (along * along) / (rad * rad * stretch * stretch) + (across * across) / (rad * rad);
            return e < 1 ? value : 0.0f;
        });
    }
    // Drips running down from the bottom of the splatter, lengthening as the amount grows.
    const int drips = rng.Range(2, 6);
    for (int i = 0; i < drips; ++i) {
        const float ox = r0 * rng.Range(-0.7f, 0.7f);
        // Begins the drip at 80% of the depth of the blot's lower edge at this offset, so it joins
        // the blot without a gap.
        const float sx = cx + ox, sy = cy - std::sqrt(std::max(0.0f, r0 * r0 - ox * ox)) * 0.8f;
        const float len = rng.Range(0.05f, 0.32f);
        // The added pixel keeps drips visible on small textures.
        const float w = rng.Range(0.0022f, 0.0048f) + 1.0f / float(c.n);
        const float wig = rng.Range(0.0f, 0.004f), wf = rng.Range(20.0f, 40.0f);
        c.Stamp(sx, sy - len * 0.5f, w * 3 + wig, len * 0.5f + w * 3, [&](float dx, float dy, float, float) {
            const float s = -(dy - len * 0.5f);  // distance below the start, 0..len
            if (s < 0 || s > len + w * 2) return 0.0f;
            const float centre = wig * std::sin(s * wf);
            const float t = Sat(s / len);
            // The drip narrows by 35% on its way down and widens again into a bead at the tip,
            // which runs up to 2 * w past len.
            const float width = w * (1.0f - 0.35f * t) * (s > len - w ? 1.7f : 1.0f);
            if (std::fabs(dx - centre) > width) return 0.0f;
            // The value falls from 0.9 to 0.28 along the drip, which makes its top show first and
            // its tip last.
            return 0.9f - 0.62f * t;
        });
    }
}

// Tests each pixel against a hand made of thick segments, measured in palm half widths and tilted
// by a random angle of up to 0.6 radians. Every pixel of the print gets the same value, so it
// appears all at once.
void HandPrint(MaskCanvas& c, Rng& rng, float cx, float cy) {
    const float s = rng.Range(0.019f, 0.026f);  // palm half width (uv)
    const float ang = rng.Range(-0.6f, 0.6f);
    const float ca = std::cos(ang), sa = std::sin(ang);
    const uint32_t patchSeed = rng.Next();
    struct Seg {
        Vec2 a, b;
        float r;
    };
    std::vector<Seg> parts;
    // Palm as a fat segment, four fingers and a thumb, in palm units (y along the fingers).
    parts.push_back({{0, -0.3f}, {0, 0.4f}, 1.0f});
    const float fx[4] = {-0.75f, -0.25f, 0.25f, 0.75f};
    const float fl[4] = {1.5f, 1.9f, 2.0f, 1.8f};
    for (int i = 0; i < 4; ++i) parts.push_back({{fx[i], 1.0f}, {fx[i] * 1.1f, 1.0f + fl[i]}, 0.22f});
    parts.push_back({{-0.95f, 0.0f}, {-1.9f, 1.0f}, 0.26f});
    const float value = rng.Range(0.68f, 0.76f);
    // The box is centred one palm unit above cy, and that point is also the palm's origin. Its
    // size leaves room for the fingers, which reach 3.22 units up.
    c.Stamp(cx, cy + s, s * 3.2f, s * 4.2f, [&](float dx, float dy, float u, float v) {
        // Into palm space.
        const float lx = (dx * ca + dy * sa) / s, ly = (-dx * sa + dy * ca) / s;
        bool in = false;
        for (const Seg& g : parts) {
            const Vec2 pa{lx - g.a.x, ly - g.a.y}, ba = g.b - g.a;
            // Clamping h gives each part round ends. No part has coinciding end points, so the
            // divisor is never zero.
            const float h = Sat(Vec2::Dot(pa, ba) / Vec2::Dot(ba, ba));
            const Vec2 q{pa.x - ba.x * h, pa.y - ba.y * h};
            if (q.SqrLength() < g.r * g.r) {
                in = true;
                break;
            }
        }
        if (!in) return 0.0f;
        // Prints are patchy: the skin leaves gaps.
        const float patch = GradientNoise2({u * 150, v * 150}, patchSeed, 150);
        return patch > -0.35f ? value : 0.0f;
    });
}

void Smear(MaskCanvas& c, Rng& rng, float cx, float cy) {
    const float ang = rng.Range(-0.5f, 0.5f) + (rng.Unit() < 0.5f ? 0.0f : Mathf::PI);
    const float len = rng.Range(0.12f, 0.34f);
    const float w = rng.Range(0.012f, 0.03f);
    const float bow = rng.Range(-0.04f, 0.04f);
    const float ca = std::cos(ang), sa = std::sin(ang);
    const uint32_t st = rng.Next();
    // (cx, cy) is where the stroke starts, but Stamp wants the middle of its box, so the midpoint
    // is passed and the lambda shifts back.
    const float ex = cx + ca * len * 0.5f, ey = cy + sa * len * 0.5f;
    const float reach = len * 0.5f + w * 2 + std::fabs(bow);
    c.Stamp(ex, ey, reach, reach, [&](float dx, float dy, float, float) {
        // Along the stroke from its start (0) to its end (len).
        const float ox = dx + ca * len * 0.5f, oy = dy + sa * len * 0.5f;
        const float along = ox * ca + oy * sa;
        if (along < 0 || along > len) return 0.0f;
        const float t = along / len;
        // 4 * t * (1 - t) is 0 at both ends and 1 halfway, so the stroke bends by bow in the
        // middle and keeps its ends in place.
        const float across = -ox * sa + oy * ca - bow * 4 * t * (1 - t);
        // The stroke narrows to 45% of its width by the end. This noise uses the stroke's own
        // coordinates, not uv, so it needs no period.
        const float width = w * (1.0f - 0.55f * t) * (1.0f + 0.25f * GradientNoise2({t * 12, 0.5f}, st, 0));
        if (std::fabs(across) > width) return 0.0f;
        // Finger striations across the stroke.
        const float stria = GradientNoise2({across / w * 3.0f, t * 2}, st + 1, 0);
        // The noise changes faster across the stroke than along it, so the gaps are drawn out
        // lengthwise.
        if (stria < -0.45f) return 0.0f;
        return 0.86f - 0.36f * t;
    });
}

}  // namespace

TexturePtr MakeBloodTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Blood");
    const int n = t->width();
    // Uses the texture's real width, which NewTexture may have clamped.
    MaskCanvas canvas{n, std::vector<float>(size_t(n) * size_t(n), 0.0f)};
    // Broad stains that only show near the full amount.
    ParallelRows(n, [&](int y) {
        const float v = (float(y) + 0.5f) / float(n);
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n);
            const float f = Fbm2({u * 3, v * 3}, seed + 1, Oct(5, 0.55f), 3);
            // Capped at 0.5, below the main blots, which therefore show first. This pass assigns
            // values directly, so it must run before the stamps.
            canvas.grow[size_t(y) * size_t(n) + size_t(x)] = 0.5f * Smooth(-0.3f, 0.55f, f);
        }
    });
    // Placement stays on one thread: the draws depend on their order, and overlapping stamps write
    // the same pixels.
    Rng rng(seed);
    const int splatters = rng.Range(6, 10);
    for (int i = 0; i < splatters; ++i) {
        const float sx = rng.Unit(), sy = rng.Unit();
        Splatter(canvas, rng, sx, sy);
    }
    const int smears = rng.Range(1, 3);
    for (int i = 0; i < smears; ++i) {
        // Separate statements: the order of the two draws must not depend on the compiler.
        const float sx = rng.Unit(), sy = rng.Unit();
        Smear(canvas, rng, sx, sy);
    }
    const int hands = rng.Range(1, 2);
    for (int i = 0; i < hands; ++i) {
        const float hx = rng.Unit(), hy = rng.Unit();
        HandPrint(canvas, rng, hx, hy);
    }

    auto& px = t->pixels();
    ParallelRows(n, [&](int y) {
        const float v = (float(y) + 0.5f) / float(n);
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n);
            const float g = canvas.grow[size_t(y) * size_t(n) + size_t(x)];
            // Thick, recent blood is deep red; thin and old blood browner and darker.
            const float age = Sat(0.5f + 0.5f * Fbm2({u * 5, v * 5}, seed + 2, Oct(3), 5));
            // Freshness grows with thickness and is halved at full age: g = 1 with age 0 gives
            // 0.95, g = 0.5 with age 1 gives 0.2.
            const float fresh = Sat(g * 1.1f - 0.15f) * (1 - 0.5f * age);
            Color c = Mix(Color{0.17f, 0.035f, 0.02f, 1}, Color{0.46f, 0.025f, 0.03f, 1}, fresh);
            c = Scale(c, 0.85f + 0.15f * ValueNoise2({u * 90, v * 90}, seed + 3, 90));
            uint8_t* p = px.data() + (size_t(y) * size_t(n) + size_t(x)) * 4;
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            // Alpha carries the growth value itself, so the texture can be revealed step by step
            // by comparing it with an amount.
            p[3] = Byte(g);
        }
    });
    return t;
}

TexturePtr MakeMetalTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Metal");
    const int n = t->width();
    // Scratches: thin straight strokes, mostly along the grain, a few across it.
    MaskCanvas scratches{n, std::vector<float>(size_t(n) * size_t(n), 0.0f)};
    Rng rng(seed ^ 0x5CA7C4u);
    const int count = rng.Range(50, 80);
    for (int i = 0; i < count; ++i) {
        const float cx = rng.Unit(), cy = rng.Unit();
        // Three in four scratches stay within 0.35 radians of horizontal, the direction of the
        // grain painted below; the others take any direction.
        const float ang = rng.Unit() < 0.75f ? rng.Range(-0.35f, 0.35f) : rng.Range(0.0f, Mathf::PI);
        const float len = rng.Range(0.015f, 0.12f);
        // At least 0.6 of a pixel, so scratches do not vanish on small textures.
        const float w = 0.6f / float(n) + rng.Range(0.0f, 0.0008f);
        const float depth = rng.Range(0.5f, 1.0f);
        const float ca = std::cos(ang), sa = std::sin(ang);
        const float reach = len * 0.5f + 2.0f / float(n);
        scratches.Stamp(cx, cy, reach, reach, [&](float dx, float dy, float, float) {
            const float along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
            if (std::fabs(along) > len * 0.5f) return 0.0f;
            const float taper = 1.0f - std::fabs(along) / (len * 0.5f);
            // The line thins to 40% of its width towards its ends. d up to 0.5 keeps full strength
            // and the rest fades out by 1.5, which softens the edge: d = 1 gives half.
            const float d = std::fabs(across) / (w * (0.4f + 0.6f * taper));
            return d < 1.5f ? depth * Sat(1.5f - d) * Sat(taper * 4) : 0.0f;
        });
    }
    Fill(*t, [&](float u, float v) {
        const Vec2 p{u, v};
        const float grain = GradientNoise2({u * 4, v * 220}, seed, 4, 220);
        const float blot = Fbm2(p * 5, seed + 1, Oct(4), 5);
        Color c{0.20f, 0.22f, 0.22f, 1};
        c = Scale(c, 1.0f + 0.05f * grain + 0.12f * blot);
        // Turns the pixel centre back into its index; the minimum guards against rounding up to n.
        const int x = std::min(n - 1, int(u * float(n))), y = std::min(n - 1, int(v * float(n)));
        const float scratch = scratches.grow[size_t(y) * size_t(n) + size_t(x)];
        c = Mix(c, Color{0.58f, 0.59f, 0.60f, 1}, scratch);
        // Worn, darker patches where hands touch.
        c = Mix(c, Color{0.12f, 0.12f, 0.12f, 1}, 0.4f * Smooth(0.3f, 0.7f, Fbm2(p * 3, seed + 3, Oct(3), 3)));
        // Scratches lower alpha by up to 0.3, and the grain varies it by 0.04 either way.
        c.a = Sat(0.92f + 0.04f * grain - 0.3f * scratch);
        return c;
    });
    return t;
}

TexturePtr MakeRustTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Rust");
    Fill(*t, [&](float u, float v) {
        const Vec2 p{u, v};
        const float f = Fbm2(p * 6, seed, Oct(6, 0.55f), 6);
        // Flaking scale: cells of a warped cellular pattern, their edges only faintly darker.
        const Vec2 warp{Fbm2(p * 4, seed + 3, Oct(2), 4), Fbm2(p * 4, seed + 4, Oct(2), 4)};
        // The warp shifts the lookup by up to 1.2 cells and bends the cell borders. It repeats
        // with the texture itself, so the warped pattern still tiles.
        const WorleyResult w = Worley2(p * 14 + warp * 1.2f, seed + 1, 14);
        // On a border between cells the two nearest features are equally far, so f2 - f1 nears
        // zero and marks the flake's edge. The second factor removes edges where f is low.
        const float flakeEdge = Smooth(0.06f, 0.0f, w.f2 - w.f1) * Smooth(-0.2f, 0.4f, f);
        const WorleyResult pw = Worley2(p * 40, seed + 5, 40);
        // About 30% of the small cells hold a pit, full within 0.1 of a cell from its centre and
        // gone at 0.3.
        const float pits = HashToUnit(pw.id) < 0.3f ? Smooth(0.3f, 0.1f, pw.f1) : 0.0f;
        // The cell's id gives each flake its own shift of up to 0.075, so neighbours differ
        // slightly in tone.
        const float tone = Sat(0.5f + 0.7f * f + 0.15f * (HashToUnit(w.id) - 0.5f));
        Color c = Mix(Color{0.17f, 0.075f, 0.035f, 1}, Color{0.56f, 0.27f, 0.09f, 1}, tone);
        c = Mix(c, Color{0.10f, 0.05f, 0.03f, 1}, flakeEdge * 0.35f + pits * 0.5f);
        // Alpha comes from a separate, coarser noise, so its patches do not follow the colour.
        c.a = Smooth(-0.35f, 0.35f, Fbm2(p * 3, seed + 2, Oct(5), 3));
        return c;
    });
    return t;
}

TexturePtr MakeWoodTexture(int size, uint32_t seed) {
    TexturePtr t = NewTexture(size, "Wood");
    Fill(*t, [&](float u, float v) {
        const Vec2 p{u, v};
        const float warp = Fbm2({u * 2, v * 6}, seed, Oct(4), 2, 6);
        // Exactly 14 cycles fit in the height, and the warp repeats too, so the rings meet at top
        // and bottom. Change 14 only to another whole number.
        const float rings = 0.5f + 0.5f * std::sin((v * 14 + warp * 1.6f) * 2 * Mathf::PI);
        // With 10 cells across and 320 up, the fibres are drawn out along u, as the rings are.
        const float fibre = GradientNoise2({u * 10, v * 320}, seed + 1, 10, 320);
        // The weights keep the blend in range: rings alone span 0.15 to 0.85, and the fibre adds
        // or takes away at most 0.15.
        Color c = Mix(Color{0.20f, 0.105f, 0.05f, 1}, Color{0.40f, 0.235f, 0.11f, 1},
                      rings * 0.7f + 0.15f + 0.15f * fibre);
        // Varnish worn through by hands: lighter, greyer wood.
        const float worn = Smooth(0.25f, 0.6f, Fbm2(p * 3, seed + 2, Oct(4), 3));
        c = Mix(c, Color{0.48f, 0.37f, 0.26f, 1}, worn * 0.55f);
        // Alpha is highest on the light rings and dips where the fibre noise is strong in either
        // direction.
        c.a = Sat(0.85f + 0.1f * rings - 0.1f * std::fabs(fibre));
        return c;
    });
    return t;
}

}  // namespace ostrel::procedural

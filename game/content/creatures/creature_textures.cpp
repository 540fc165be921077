// game/content/creatures/creature_textures.cpp — dead skin and uniform cloth.
#include "game/content/creatures/creature_textures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/procedural/noise.h"

namespace kelvane::content {

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// Generates two tiling surface textures by evaluating a colour function at the centre of each
// texel. Build owns the pixel loop and sampling settings, while each maker passes it a lambda that
// layers several noises, told apart by small offsets to one seed. In the noise calls the last
// argument equals the factor applied to the coordinates, which makes the pattern repeat at the
// tile's edge, so the two must change together. The shared accessors keep one texture each, built
// with the default size and seed.
float Sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at a to 1 at b, with a and b distinct: for 0.35 and 0.75, a value of 0.45 gives t =
// 0.25 and a result of about 0.16.
float Smooth(float a, float b, float v) {
    const float t = Sat((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

FbmSettings Octaves(int n, float gain = 0.5f) {
    FbmSettings s;
    s.octaves = n;
    s.gain = gain;
    return s;
}

template <typename F> TexturePtr Build(int size, const char* name, F&& f) {
    // The texture can differ from the requested size, so the loop and the coordinates below use
    // the clamped value.
    size = std::clamp(size, 4, 2048);
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = name;
    t->wrap = TextureWrap::Repeat;
    t->filter = TextureFilter::Trilinear;
    t->mipmaps = true;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, f((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)));
    t->MarkDirty();
    return t;
}

}  // namespace

TexturePtr MakeDeadSkinTexture(int size, uint32_t seed) {
    return Build(size, "DeadSkin", [seed](float u, float v) {
        const Vec2 p{u, v};
        // Base: bloodless grey-white, cooler where the mottling pools.
        const float blotch = Fbm2(p * 4, seed, Octaves(4), 4);
        const float pores = GradientNoise2(p * 64, seed + 1, 64);
        Color c = Mix(Color{0.86f, 0.85f, 0.80f}, Color{0.70f, 0.70f, 0.71f}, Smooth(-0.4f, 0.8f, blotch));
        // Livid bruise patches, greenish-grey.
        const float bruise = Smooth(0.35f, 0.75f, Fbm2(p * 3 + Vec2{0.37f, 0.11f}, seed + 2, Octaves(4), 3));
        c = Mix(c, Color{0.58f, 0.60f, 0.57f}, bruise * 0.45f);
        // Veins: thin dark ridges of a warped ridged noise.
        const float veins = Ridged2(p * 5, seed + 3, Octaves(4, 0.55f), 5);
        // The narrow, high range keeps just the crests of the ridges; a value of 0.935 is halfway
        // and mixes in 0.225 of the vein colour.
        c = Mix(c, Color{0.50f, 0.52f, 0.60f}, Smooth(0.88f, 0.99f, veins) * 0.45f);
        c = c * (0.96f + 0.05f * pores);
        c.a = 1;
        return c;
    });
}

TexturePtr MakeUniformClothTexture(int size, uint32_t seed) {
    return Build(size, "UniformCloth", [seed](float u, float v) {
        const Vec2 p{u, v};
        // Twill: diagonal ribs, 48 per tile.
        const float twill = 0.5f + 0.5f * std::sin((u + v) * 48 * 2 * Mathf::PI);
        const float fuzz = GradientNoise2(p * 96, seed, 96);
        float shade = 0.82f + 0.12f * twill + 0.06f * fuzz;
        // Worn, greasy and muddy patches.
        const float wear = Smooth(0.2f, 0.7f, Fbm2(p * 3, seed + 1, Octaves(4), 3));
        // Full wear takes away a quarter of the brightness, so a shade of 0.8 drops to 0.6.
        shade *= 1.0f - 0.25f * wear;
        Color c = Color{1, 1, 1} * shade;
        const float stain = Smooth(0.45f, 0.8f, Fbm2(p * 5 + Vec2{0.5f, 0.2f}, seed + 2, Octaves(3), 5));
        c = Mix(c, Color{0.55f, 0.45f, 0.36f}, stain * 0.5f);
        // Set last, so the scaling and mixing above cannot leave the cloth partly transparent.
        c.a = 1;
        return c;
    });
}

const TexturePtr& DeadSkinTexture() {
    static const TexturePtr t = MakeDeadSkinTexture();
    return t;
}

const TexturePtr& UniformClothTexture() {
    static const TexturePtr t = MakeUniformClothTexture();
    return t;
}

}  // namespace kelvane::content

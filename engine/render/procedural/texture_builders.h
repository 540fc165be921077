// engine/render/procedural/texture_builders.h — the stairwell's surfaces, generated from noise.
// Every builder is a pure function of (size, seed): the same seed gives the same pixels at a
// given size, and features are placed in UV space so 512 and 1024 (the two quality levels) show
// the same picture at different sharpness. All textures tile in both directions (Repeat wrap,
// trilinear, mipmaps). Colours are display (sRGB) values.
// Albedo textures (concrete, painted wall, metal, wood) carry a height in alpha (1 = surface,
// lower = pits, chips, scratches). The two overlay masks carry a *growth* value in alpha: the
// order in which texels are covered as the game's amount rises from 0 to 1. A shader covers a
// texel when alpha > 1 - amount (soft: smoothstep(1 - amount, 1.12 - amount, alpha)), so a
// rising amount reads as dirt or blood spreading; see README.md for the two overlays' RGB.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ostrel::procedural {

// Grey, pitted cast concrete: aggregate speckle, air-bubble pits, form-work blotches, cracks.
TexturePtr MakeConcreteTexture(int size = 512, uint32_t seed = 1);

struct PaintedWallSettings {
    // The texture spans the wall from floor (v = 0) to ceiling (v = 1).
    float paintLine = 0.45f;                // top of the green paint, fraction of the height
    float stripeWidth = 0.02f;              // the dark stripe above the paint line, fraction of the height
    Color lowerPaint{0.37f, 0.47f, 0.34f};  // sick institutional green
    Color upperPaint{0.80f, 0.78f, 0.72f};  // dirty whitewash
    Color stripe{0.17f, 0.19f, 0.15f};
};
// Lower half green oil paint with chips down to concrete and scuffs near the floor, a dark
// stripe, upper half blotchy whitewash with concrete showing through.
TexturePtr MakePaintedWallTexture(int size = 512, uint32_t seed = 1, const PaintedWallSettings& settings = {});

// Dirt overlay. RGB: the dirt's colour as a darkening factor (multiply the albedo; near-black
// browns and greys). Alpha: growth — soot along the floor and ceiling edges and damp-stain tide
// lines first, then grime streaks running down, last a general film (never below 0.45, so at
// amount 1 the whole wall is dirty).
TexturePtr MakeGrimeTexture(int size = 512, uint32_t seed = 1);

// Blood overlay. RGB: the blood's colour (fresh dark red to dried brown-black; replaces the
// albedo where covered). Alpha: growth — splatter cores first, then their droplets, hand prints
// and smears, drips lengthening downwards, last broad stains (at amount 1 most of the wall).
TexturePtr MakeBloodTexture(int size = 512, uint32_t seed = 1);

// Dark painted metal (balusters, doors): brushed grain, scratches to bare steel.
TexturePtr MakeMetalTexture(int size = 512, uint32_t seed = 1);
// Rust: orange to brown-black flaking scale. Alpha: how rusted (blend over metal).
TexturePtr MakeRustTexture(int size = 512, uint32_t seed = 1);
// Worn varnished wood (handrail): grain along u, rings, worn lighter patches.
TexturePtr MakeWoodTexture(int size = 512, uint32_t seed = 1);

}  // namespace ostrel::procedural

// engine/render/procedural/detail_noise.h — the grey noise tile that lit surfaces read as their
// detail height (the default "_DetailTex"), and the bake that carries it in an albedo texture's
// alpha instead, so a surface with "_DetailInAlpha" reads one texture where it read two. On a
// software rasteriser every texture read costs about a tenth of a wall's pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

namespace ostrel::procedural {

inline constexpr int kDetailNoiseSize = 128;  // texels of the tile, each way

// kDetailNoiseSize² bytes, row by row: two octaves of tiling value noise around mid-grey.
std::vector<uint8_t> DetailNoise();

// Overwrites `albedo`'s alpha with the detail noise tiled `repeats` times each way, which is
// what a material reads with "_DetailScale" = repeats. An albedo exactly repeats × 128 texels
// wide and high holds the noise texel for texel (the same picture, mip level by mip level);
// other sizes sample it bilinearly at their texel centres. RGB is left as it was.
void BakeDetailNoiseIntoAlpha(Texture2D& albedo, int repeats);

}  // namespace ostrel::procedural

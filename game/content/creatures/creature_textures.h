// game/content/creatures/creature_textures.h — the creatures' surfaces, generated from noise and
// built once per process (every body of a kind shares its texture).
// Like the stairwell's textures they tile in both directions and are pure functions of
// (size, seed); the bodies map them by box projection (creature_rig.h BoxMapUVs).
#pragma once

#include <cstdint>

#include "engine/render/texture.h"

namespace kelvane::content {

// Pale grey-white dead skin: blotchy bruise-grey mottling, fine pores and faint dark veins.
ostrel::TexturePtr MakeDeadSkinTexture(int size = 256, uint32_t seed = 7);
// Coarse wool of a uniform: a twill weave, fibre fuzz, worn and stained patches.
ostrel::TexturePtr MakeUniformClothTexture(int size = 256, uint32_t seed = 9);

// The shared instances (256², built on first use).
const ostrel::TexturePtr& DeadSkinTexture();
const ostrel::TexturePtr& UniformClothTexture();

}  // namespace kelvane::content

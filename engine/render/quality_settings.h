// engine/render/quality_settings.h — quality levels: 0 low, 1 high (the default).
// Level 1: 512² flashlight shadow map, full-size textures, trilinear filtering where a texture
// asks for it. Level 0: 256² shadow map (the same one tap: its soft edge is twice as wide),
// textures above 256 px uploaded at half size, trilinear textures drawn with the nearest mip
// level (bilinear within it). Changing the level takes effect from the next frame (textures
// are re-uploaded once).
#pragma once

namespace ostrel {

class QualitySettings {
public:
    static void SetQualityLevel(int level);  // clamped to 0..1
    static int GetQualityLevel();
    static int shadowMapSize();
    // Textures wider or taller than this many pixels are halved (0 = never).
    static int textureHalvingThreshold();
    // False at level 0: TextureFilter::Trilinear samples one mip level.
    static bool trilinearFiltering();
    static constexpr int kLevelCount = 2;
};

}  // namespace ostrel

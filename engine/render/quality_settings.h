// engine/render/quality_settings.h — quality levels: 0 low, 1 high (the default).
// Level 0: 1024² shadow map with a single filtered tap, textures above 256 px uploaded at half
// size. Level 1: 2048² shadow map with 4-tap PCF soft edges, full-size textures. Changing the
// level takes effect from the next frame (textures are re-uploaded once).
#pragma once

namespace ostrel {

class QualitySettings {
public:
    static void SetQualityLevel(int level);  // clamped to 0..1
    static int GetQualityLevel();
    static int shadowMapSize();
    static bool softShadows();
    // Textures wider or taller than this many pixels are halved (0 = never).
    static int textureHalvingThreshold();
    static constexpr int kLevelCount = 2;
};

}  // namespace ostrel

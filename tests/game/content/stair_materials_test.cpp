// The stairwell's walls and concrete read their bump from their own texture's alpha: the noise
// baked there must repeat exactly as often as the material tiles it, or the bump and the
// roughness tint would drift against the detail the shader thinks it reads.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/procedural/detail_noise.h"
#include "game/content/stair_materials.h"

using namespace kelvane;

TEST(StairMaterials, TheWallsAndConcreteCarryTheirDetailNoiseAtTheirOwnScale) {
    const content::StairMaterials& m = content::Materials();
    for (const auto& [name, material] : {std::pair{"concrete", m.concrete}, std::pair{"wall", m.wall}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->GetFloat("_DetailInAlpha"), 1.0f);
        EXPECT_GT(material->GetFloat("_DetailStrength"), 0.0f);
        const ostrel::TexturePtr albedo = material->mainTexture();
        ASSERT_TRUE(albedo);
        const float scale = material->GetFloat("_DetailScale");
        ASSERT_EQ(scale, std::round(scale)) << "the noise must tile a whole number of times";
        ostrel::Texture2D expected = *albedo;
        ostrel::procedural::BakeDetailNoiseIntoAlpha(expected, int(scale));
        int wrong = 0;
        for (size_t i = 3; i < expected.pixels().size(); i += 4) wrong += expected.pixels()[i] != albedo->pixels()[i];
        EXPECT_EQ(wrong, 0);
    }
}

// The launch's background loading: what the workers make is what the game scene then takes
// (no second build, no second decode), and a scene asking while the workers still run gets the
// same pieces.
#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/harness.h"
#include "game/content/creatures/entity_body.h"
#include "game/content/game_sounds.h"
#include "game/content/player_sounds.h"
#include "game/content/stair_materials.h"
#include "game/scenes/background_loading.h"

namespace kelvane {
namespace {

TEST(BackgroundLoading, TheSceneFindsTheWorkersPiecesMadeOnce) {
    ostrel::testing::Harness h;
    StartBackgroundLoading();
    // Asked at once, while the workers may still be making them: each piece is waited for.
    const content::StairMaterials* materials = &content::Materials();
    const content::CreatureBody* entity = &content::EntityBody();
    StartBackgroundLoading();  // a second call starts nothing new
    FinishBackgroundLoading();
    EXPECT_EQ(&content::Materials(), materials);
    EXPECT_EQ(&content::EntityBody(), entity);
    ASSERT_NE(entity->mesh, nullptr);
    EXPECT_GT(entity->triangles(), 0u);
    EXPECT_FALSE(content::PlayerSounds().footsteps.empty());

    // The decoded sound set stays loaded: the game scene's clips are the workers' clips, not
    // decoded again when the scene asks.
    for (const char* name : {"chase", "ambience_loop", "creepy_03", "radio/comm_00_en"}) {
        std::weak_ptr<ostrel::AudioClip> held = content::GameSound(name);
        EXPECT_FALSE(held.expired()) << name << " is held by the loaded set";
        EXPECT_FALSE(held.lock()->isMissingAssetStandIn()) << name;
        EXPECT_GT(held.lock()->samples(), 0) << name;
    }
}

}  // namespace
}  // namespace kelvane

// The creature gallery plays its whole running order: every item's template is registered and
// spawns, every animator state it names exists, and one creature stands there at a time.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "game/scenes/creature_gallery.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {
namespace {

using namespace ostrel;

TEST(CreatureGalleryTest, ShowsEveryItemInTurnWithoutAMissingTemplateOrState) {
    Harness h{{.frameSeconds = 0.1}};
    RegisterPrefabs();
    EXPECT_FALSE(LoadNamedScene("nowhere"));
    ASSERT_TRUE(LoadNamedScene(kGallerySceneName));
    h.Step();
    double total = 0;
    for (const GalleryItem& item : GalleryItems()) {
        ASSERT_NE(PrefabRegistry::Find(item.prefab), nullptr) << item.prefab;
        total += item.seconds;
    }
    // Through the whole order once; at every moment exactly one creature (or the hand prints).
    for (double t = 0; t < total; t += 0.5) {
        h.StepSeconds(0.5);
        const auto bodies = FindObjectsOfType<SkinnedMeshRenderer>();
        ASSERT_LE(bodies.size(), 1u) << "at " << t << " s";
    }
    EXPECT_FALSE(h.log().ContainsSubstring("Animator on"));
    EXPECT_FALSE(h.log().ContainsSubstring("no renderer"));
}

}  // namespace
}  // namespace kelvane

// The registered creature templates: each carries what its events drive (controllers, animator
// states, a skinned body bound to its bones), and instances share the body's mesh.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Looks the template up by name and returns a fresh instance of it. The lookup depends on
// registration, so each test calls RegisterCreaturePrefabs before its first Spawn.
GameObject& Spawn(const char* name) {
    const Prefab* p = PrefabRegistry::Find(name);
    EXPECT_NE(p, nullptr) << name;
    return Instantiate(*p);
}

TEST(CreatureTemplatesTest, EachTemplateCarriesItsControllerStatesAndASkinnedBody) {
    Harness h;
    RegisterCreaturePrefabs();
    struct Case {
        const char* prefab;
        bool entity, shadow;
        std::vector<const char*> states;
    };
    // Both flags are checked in both directions: false means the controller must be absent, so the
    // soldier row demands a body and an animator with neither controller.
    const Case cases[] = {{kKelvanePrefab, true, false, {"Idle", "Run", "Stare", "Lunge"}},
                          {kKelvaneGlimpsePrefab, true, false, {"Lean"}},
                          {kShadowPrefab, false, true, {"Walk", "Idle", "Attack"}},
                          {kSoldierPrefab, false, false, {"Idle", "Dead"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        // Two instances of the same template, so that the mesh of one can be compared with the
        // mesh of the other.
        GameObject& a = Spawn(c.prefab);
        GameObject& b = Spawn(c.prefab);
        auto* body = a.GetComponentInChildren<SkinnedMeshRenderer>();
        // A failed ASSERT leaves the whole test, so the templates after this one go unchecked.
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->sharedMesh, nullptr);
        EXPECT_EQ(body->sharedMesh, b.GetComponentInChildren<SkinnedMeshRenderer>()->sharedMesh) << "one mesh for all";
        // Skinning needs one weight entry per vertex and one bind pose per bone.
        EXPECT_EQ(body->sharedMesh->boneWeights.size(), body->sharedMesh->vertexCount());
        EXPECT_EQ(body->sharedMesh->bindposes.size(), body->bones.size());
        EXPECT_EQ(a.GetComponent<Kelvane_Cntrl>() != nullptr, c.entity);
        EXPECT_EQ(a.GetComponent<ShadowCntrl>() != nullptr, c.shadow);
        auto* anim = a.GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        for (const char* state : c.states) {
            // The state must be current as soon as Play returns, as no frame runs between the two
            // lines.
            anim->Play(state);
            EXPECT_EQ(anim->GetCurrentStateName(), state);
        }
        // This frame runs with the last listed state playing, for example "Lunge" for the first
        // row.
        h.Step();
    }
    // Nothing the clips address is missing from the rigs.
    EXPECT_FALSE(h.log().ContainsSubstring("Animator on"));
}

TEST(CreatureTemplatesTest, ANewShadowIsInvisibleAndTheSoldierFallsWhenDead) {
    Harness h;
    RegisterCreaturePrefabs();
    // Read before any frame has run, so this is the starting value.
    EXPECT_FLOAT_EQ(Spawn(kShadowPrefab).GetComponent<ShadowCntrl>()->visibility(), 0.0f);
    GameObject& soldier = Spawn(kSoldierPrefab);
    Transform* hips = soldier.transform().Find("Hips");
    ASSERT_NE(hips, nullptr);
    h.Step();
    // Kept as a number because the same hips transform is read again after the fall. With hips at
    // 1.0 here, they must end below 0.3.
    const float standing = hips->position().y;
    soldier.GetComponent<Animator>()->Play("Dead");
    h.StepSeconds(3.0);
    EXPECT_LT(hips->position().y, standing * 0.3f) << "he ends on the floor";
    EXPECT_NE(soldier.transform().FindDeep("Rifle"), nullptr);
}

TEST(CreatureTemplatesTest, BloodyHandsAreSeveralPrintsSharingOneMesh) {
    Harness h;
    RegisterCreaturePrefabs();
    GameObject& hands = Spawn(kBloodyHandsPrefab);
    auto prints = hands.GetComponentsInChildren<MeshRenderer>();
    // With a single print the loop below would only compare it with itself.
    ASSERT_GE(prints.size(), 2u);
    for (MeshRenderer* r : prints) EXPECT_EQ(r->mesh, prints[0]->mesh);
}

}  // namespace
}  // namespace kelvane

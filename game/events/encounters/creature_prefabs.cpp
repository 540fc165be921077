// game/events/encounters/creature_prefabs.cpp — assembling the creature templates.
#include "game/events/encounters/creature_prefabs.h"

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/content/creatures/bloody_hands.h"
#include "game/content/creatures/entity_body.h"
#include "game/content/creatures/shadow_body.h"
#include "game/content/creatures/soldier_body.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Assembles the body on the root and hands back its renderer, so a caller can still adjust it, as
// ShadowPrefab does. The Animator is added after the body is assembled, and only when the body has
// a controller; without one the root gets no Animator.
SkinnedMeshRenderer& AnimatedBody(GameObject& root, const content::CreatureBody& body) {
    SkinnedMeshRenderer& r = content::Assemble(root, body);
    if (body.controller) root.AddComponent<Animator>(body.controller);
    return r;
}

}  // namespace

Prefab KelvanePrefab() {
    return {kKelvanePrefab, [](GameObject& root) {
                AnimatedBody(root, content::EntityBody());
                root.AddComponent<Kelvane_Cntrl>();
            }};
}

// Differs from KelvanePrefab in its name and body only: both carry the same Kelvane_Cntrl, so a
// change to that component reaches both.
Prefab KelvaneGlimpsePrefab() {
    return {kKelvaneGlimpsePrefab, [](GameObject& root) {
                AnimatedBody(root, content::GlimpseBody());
                root.AddComponent<Kelvane_Cntrl>();
            }};
}

Prefab ShadowPrefab() {
    return {kShadowPrefab, [](GameObject& root) {
                SkinnedMeshRenderer& r = AnimatedBody(root, content::ShadowBody());
                // Smoke casts no hard shadow in the torch beam.
                r.castShadows = false;
                // Shadows are off in both directions, so other objects' shadows do not fall on the
                // smoke either.
                r.receiveShadows = false;
                root.AddComponent<ShadowCntrl>();
            }};
}

// Unlike the other animated creatures here, the soldier gets no control component from this
// template.
Prefab SoldierPrefab() {
    return {kSoldierPrefab, [](GameObject& root) {
                const content::CreatureBody& body = content::SoldierBody();
                AnimatedBody(root, body);
                // The rifle rides on his back and falls with him.
                Transform* chest = root.transform().Find(body.skeleton.Path("Chest"));
                const content::SoldierRifle& rifle = content::SoldierRifleModel();
                // Parented to the chest bone, the rifle follows the animated pose. If the skeleton
                // path finds nothing it hangs from the root instead, still present but no longer
                // moving with the chest.
                auto& gun = GameObject::Create("Rifle", chest ? chest : &root.transform());
                gun.AddComponent<MeshRenderer>(rifle.wood, rifle.woodMaterial);
                // The metal is a second mesh with its own material. As a child of the wooden part
                // it needs no placement of its own and moves with it.
                auto& barrel = GameObject::Create("RifleMetal", &gun.transform());
                barrel.AddComponent<MeshRenderer>(rifle.metal, rifle.metalMaterial);
            }};
}

// Static prints, with no skeleton, Animator or control component: one child object per placement,
// named Hand0, Hand1 and so on in list order.
Prefab BloodyHandsPrefab() {
    return {kBloodyHandsPrefab, [](GameObject& root) {
                const content::BloodyHandsModel& hands = content::BloodyHands();
                int i = 0;
                for (const content::HandPrintPlacement& p : hands.placements) {
                    auto& go = GameObject::Create("Hand" + std::to_string(i++), &root.transform());
                    go.transform().SetLocalPosition(p.position);
                    go.transform().SetLocalRotation(Quat::Euler(0, 0, p.angle));
                    // One mesh serves both hands: a right hand is mirrored by negating x. A scale
                    // of 0.5 gives (-0.5, 0.5, 0.5) for a right hand and (0.5, 0.5, 0.5) for a
                    // left one.
                    go.transform().SetLocalScale(Vec3{p.right ? -p.scale : p.scale, p.scale, p.scale});
                    go.AddComponent<MeshRenderer>(hands.print, hands.material);
                }
            }};
}

// A new creature template needs its own line here to be registered along with these.
void RegisterCreaturePrefabs() {
    PrefabRegistry::Register(KelvanePrefab());
    PrefabRegistry::Register(KelvaneGlimpsePrefab());
    PrefabRegistry::Register(ShadowPrefab());
    PrefabRegistry::Register(SoldierPrefab());
    PrefabRegistry::Register(BloodyHandsPrefab());
}

}  // namespace kelvane

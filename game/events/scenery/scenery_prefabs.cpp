// game/events/scenery/scenery_prefabs.cpp — the scenery event templates and the placed props.
#include "game/events/scenery/scenery_prefabs.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text/text_mesh.h"
#include "game/content/creatures/soldier_body.h"
#include "game/content/game_sounds.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/effects/glitch_text_effect.h"
#include "game/events/scenery/bloody_hands_event.h"
#include "game/events/scenery/fake_wall_event.h"
#include "game/events/scenery/falling_rock_event.h"
#include "game/events/scenery/flashlight_failure_event.h"
#include "game/events/scenery/glimpse_into_hell_event.h"
#include "game/events/scenery/go_away_text_event.h"
#include "game/events/scenery/placed_prop_event.h"
#include "game/events/scenery/scenery_models.h"
#include "game/events/scenery/soldier_event.h"
#include "game/events/scenery/wall_writing.h"
#include "game/localisation/global_lang_data.h"
#include "game/player/interactables.h"
#include "game/player/test_interactables.h"

namespace kelvane {

namespace {

using namespace ostrel;
using namespace kelvane::stair;

// The spawner stands in the middle of the landing; templates are laid out in the floor's own
// plan (z from the back wall at −1.2 to the front wall at 4.0) through this.
constexpr float kSpawnerZ = (kLandingZMin + kFlightZ0) / 2;
constexpr Vec3 F(float x, float y, float z) { return {x, y, z - kSpawnerZ}; }

// Where the player walks on the way down, as trigger volumes: the upper flight (from the
// landing above to the half-landing), the half-landing, the lower flight in two halves, and
// the landing.
struct Volume {
    Vec3 center, size;
};
constexpr Volume kUpperFlight{F(-kFlightCenterX, 2.9f, 1.4f), {kFlightWidth, 2.6f, 1.6f}};
constexpr Volume kHalfLanding{F(0, kFlightRise + 1.1f, (kFlightZ1 + kHalfLandingZMax) / 2),
                              {2 * kInnerHalfWidth, 2.2f, kHalfLandingZMax - kFlightZ1}};
constexpr Volume kLowerFlightTop{F(kFlightCenterX, 2.1f, 2.1f), {kFlightWidth, 2.4f, 1.2f}};
constexpr Volume kLowerFlightFoot{F(kFlightCenterX, 1.4f, 0.8f), {kFlightWidth, 2.4f, 1.4f}};
constexpr Volume kLanding{F(0, 1.1f, kSpawnerZ), {2 * kInnerHalfWidth, 2.2f, kFlightZ0 - kLandingZMin}};

void AddTrigger(GameObject& root, const Volume& v) {
    auto& box = root.AddComponent<BoxCollider>(v.center, v.size);
    box.isTrigger = true;
}

GameObject& Child(GameObject& parent, const char* name, Vec3 localPosition, Vec3 euler = {}) {
    auto& go = GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    go.transform().SetLocalEulerAngles(euler);
    return go;
}

// An instance of a creature template under `pivot`, or nothing (with a warning) while the
// template is not registered.
GameObject* CreatureBody(const char* prefabName, GameObject& pivot) {
    const Prefab* prefab = PrefabRegistry::Find(prefabName);
    if (!prefab || !*prefab) {
        Debug::LogWarning(std::string("[Event] Scenery template: '") + prefabName + "' is not registered");
        return nullptr;
    }
    return &InstantiateLocal(*prefab, &pivot.transform());
}

// --- the seven events ---

// A chunk of concrete comes down the well from two floors up, out from under the flight above
// and onto the landing, in front of the player walking down the lower flight.
void BuildFallingRock(GameObject& root) {
    auto& ev = root.AddComponent<FallingRockEvent>();
    AddTrigger(root, kLowerFlightTop);
    ev.path[0] = &Child(root, "RockStart", F(0, 6.6f, 0.95f)).transform();
    ev.path[1] = &Child(root, "RockLanding", F(-0.35f, 0.15f, -0.45f)).transform();
    auto& rock = Child(root, "Rock", F(0, 6.6f, 0.95f), {12, 40, 0});
    rock.AddComponent<MeshRenderer>(scenery::RockMesh(), scenery::RockMaterial());
    ev.rockT = &rock.transform();
    ev.hitFloorClip = content::GameSound("rock_impact");
}

void Writing(GameObject& root, GoAwayTextEvent& ev, const char* name, Vec3 pos, Vec3 euler, float size) {
    auto& go = Child(root, name, pos, euler);
    auto& text = go.AddComponent<TextMesh>();
    text.fontSize = size;
    text.bold = true;
    text.characterSpacing = 0.04f;
    text.color = Color::White();  // the writing material carries the colour
    auto& writing = go.AddComponent<WallWriting>();
    writing.textMesh = &text;
    for (auto s : GlobalLangData::GoAwayStrs) writing.langStrs.emplace_back(s);
    ev.text.push_back(&go);
}

// Smeared across the sealed door on the back wall, smaller beside it, and twice more, crooked,
// on the side wall by the landing: the player sees them walking down the lower flight.
void BuildGoAwayText(GameObject& root) {
    auto& ev = root.AddComponent<GoAwayTextEvent>();
    AddTrigger(root, kLowerFlightTop);
    const float door = kLandingZMin + 0.064f;  // the sealed door's face
    const float back = kLandingZMin + 0.012f;
    const float side = -kInnerHalfWidth + 0.012f;
    Writing(root, ev, "Writing_0", F(0.0f, 1.4f, door), {0, 180, -4}, 0.3f);
    Writing(root, ev, "Writing_1", F(0.9f, 0.75f, back), {0, 180, 9}, 0.16f);
    Writing(root, ev, "Writing_2", F(side, 1.85f, -0.55f), {0, -90, 7}, 0.22f);
    Writing(root, ev, "Writing_3", F(side, 0.8f, -0.15f), {0, -90, -11}, 0.17f);
}

void BuildGlimpseIntoHell(GameObject& root) {
    root.AddComponent<GlimpseIntoHellEvent>();
    AddTrigger(root, kLanding);
}

// Bricks across the lower flight half-way down, from below the steps to above head height;
// the trigger is the half-landing, so the wall is there as the player turns to go on.
void BuildFakeWall(GameObject& root) {
    auto& ev = root.AddComponent<FakeWallEvent>();
    AddTrigger(root, kHalfLanding);
    constexpr float kHeight = 3.9f;
    auto& wall = Child(root, "FakeWall", F(kFlightCenterX, -0.2f, 1.9f));
    wall.AddComponent<MeshRenderer>(scenery::FakeWallMesh(kFlightWidth + 0.02f, kHeight), content::Materials().brick);
    wall.AddComponent<BoxCollider>(Vec3{0, kHeight / 2, 0}, Vec3{kFlightWidth + 0.02f, kHeight, 0.12f});
    ev.wall = &wall;
}

// Two spreads of prints on the wall beside the lower flight, where someone coming down pressed
// against the paint and slid: one at hand height over the steps, one by the landing. Each spread
// is one instance of the creature template (its origin on the floor, +z into the wall, the
// prints running along its x).
void BuildBloodyHands(GameObject& root) {
    auto& ev = root.AddComponent<BloodyHandsEvent>();
    AddTrigger(root, kLowerFlightTop);
    const float wall = kInnerHalfWidth - 0.006f;
    struct Pose {
        Vec3 pos, euler;
    };
    const Pose poses[] = {{F(wall, 1.2f, 2.15f), {0, 90, 0}}, {F(wall, 0, -0.3f), {0, 90, 0}}};
    if (!PrefabRegistry::Find("bloodyHandsPrefab")) {
        Debug::LogWarning("[Event] Scenery template: 'bloodyHandsPrefab' is not registered");
        return;
    }
    int i = 0;
    for (const Pose& p : poses) {
        auto& pivot = Child(root, ("Hands_" + std::to_string(i++)).c_str(), p.pos, p.euler);
        CreatureBody("bloodyHandsPrefab", pivot);
        ev.hands.push_back(&pivot);
    }
}

// The soldier stands on the landing at the foot of the flight, turned up the stairs towards the
// player; he falls on his back along the landing, and the pool spreads under him.
void BuildSoldier(GameObject& root) {
    auto& ev = root.AddComponent<SoldierEvent>();
    AddTrigger(root, kLowerFlightTop);
    auto& pivot = Child(root, "Soldier", F(0.55f, 0, -0.5f), {0, 75, 0});
    if (GameObject* body = CreatureBody("soldierPrefab", pivot)) {
        ev.soldierAnim = body->GetComponentInChildren<Animator>(true);
        ev.soldierObj = &pivot;
    }
    auto& pool = Child(root, "BloodPool", F(-0.2f, 0.002f, -0.7f), {0, 75, 0});
    const content::BloodPool& blood = content::SoldierBloodPool();
    auto& r = pool.AddComponent<MeshRenderer>(blood.mesh, blood.material);
    r.castShadows = false;
    pool.SetActive(false);
    ev.bloodPoolObj = &pool;
    ev.shootingClip = content::GameSound("gunshot");
}

void BuildFlashlightFailure(GameObject& root) {
    root.AddComponent<FlashlightFailureEvent>();
    AddTrigger(root, kUpperFlight);
}

// --- the props ---

// Where each page lies: on the landing by the walls, or on the half-landing.
struct PagePose {
    Vec3 pos;
    float yaw;
};
constexpr PagePose kPagePoses[DocumentCntrl::kDocumentCount] = {
    {F(0.85f, 0.006f, -0.8f), 24},
    {F(-0.95f, 0.006f, -0.35f), -38},
    {F(0.6f, kFlightRise + 0.006f, 3.55f), 71},
    {F(-0.25f, 0.006f, -0.95f), 6},
};

void BuildDocument(GameObject& root, int docId) {
    root.AddComponent<PlacedPropEvent>();
    auto& page = Child(root, "Document", kPagePoses[docId].pos, {0, kPagePoses[docId].yaw, 0});
    BuildInteractable(page, "Document");
    auto& doc = *page.GetComponent<DocumentCntrl>();
    doc.docId = docId;
    doc.docLangNames = DocumentLangNames(docId);
}

void BuildHole(GameObject& root) {
    root.AddComponent<PlacedPropEvent>();
    auto& hole = Child(root, "Hole", F(kInnerHalfWidth - 0.012f, 1.05f, -0.55f), {0, 90, 0});
    BuildInteractable(hole, "Hole");
}

void BuildPhone(GameObject& root) {
    root.AddComponent<PlacedPropEvent>();
    auto& phone = Child(root, "Phone", F(0.92f, 1.42f, kLandingZMin + 0.04f), {0, 180, 0});
    BuildInteractable(phone, "Phone");
}

void BuildHovering(GameObject& root, const MeshPtr& mesh, const MaterialPtr& mat, Vec3 pos, float amplitude,
                   float speed, float turn) {
    root.AddComponent<PlacedPropEvent>();
    auto& thing = Child(root, "Anomaly", pos, {8, 0, 5});
    thing.AddComponent<MeshRenderer>(mesh, mat);
    auto& hover = thing.AddComponent<HoveringAnomaly>();
    hover.hoverAmplitude = amplitude;
    hover.hoverSpeed = speed;
    hover.rotationSpeed = turn;
}

}  // namespace

void RegisterSceneryPrefabs() {
    // The writing shakes now and then, a little, like everything the camera does not trust.
    WallWriting::attachGlitch = [](ostrel::GameObject& writing, ostrel::TextMesh&) {
        writing.AddComponent<GlitchTextEffect>().glitchMagnitude = 0.015f;
    };
    PrefabRegistry::Register({"FallingRockEvent", BuildFallingRock});
    PrefabRegistry::Register({"GoAwayTextEvent", BuildGoAwayText});
    PrefabRegistry::Register({"GlimpseIntoHellEvent", BuildGlimpseIntoHell});
    PrefabRegistry::Register({"FakeWallEvent", BuildFakeWall});
    PrefabRegistry::Register({"BloodyHandsEvent", BuildBloodyHands});
    PrefabRegistry::Register({"SoldierEvent", BuildSoldier});
    PrefabRegistry::Register({"FlashlightFailureEvent", BuildFlashlightFailure});
    for (int id = 0; id < DocumentCntrl::kDocumentCount; ++id)
        PrefabRegistry::Register(
            {"Document_" + std::to_string(id), [id](GameObject& root) { BuildDocument(root, id); }});
    PrefabRegistry::Register({"HoleInWall", BuildHole});
    PrefabRegistry::Register({"PhoneOnWall", BuildPhone});
    // A stool over the well, bobbing slowly; a dark stone turning above the landing.
    PrefabRegistry::Register({"HoveringStool", [](GameObject& root) {
                                  BuildHovering(root, scenery::StoolMesh(), scenery::StoolMaterial(), F(0, 1.7f, 1.3f),
                                                0.35f, 0.8f, 22);
                              }});
    PrefabRegistry::Register({"HoveringStone", [](GameObject& root) {
                                  BuildHovering(root, scenery::StoneMesh(), scenery::StoneMaterial(),
                                                F(0.1f, 2.45f, -0.45f), 0.18f, 1.3f, 40);
                              }});
}

}  // namespace kelvane

// game/events/encounters/sighting_prefabs.cpp — building the sightings' and shadows' templates.
#include "game/events/encounters/sighting_prefabs.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "game/content/game_sounds.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/encounter_template_parts.h"
#include "game/events/encounters/shadow_events.h"
#include "game/events/encounters/sighting_events.h"
#include "game/events/encounters/sighting_layout.h"

namespace kelvane {

namespace {

using namespace sighting_layout;
using encounter_layout::Local;
using ostrel::GameObject;
using ostrel::Quat;
using ostrel::Transform;
using ostrel::Vec3;

using encounter_parts::AddTrigger;
using encounter_parts::Marker;

// A rough arrow daubed in red on a wall, pointing to the viewer's right (+x), seen from −z. It
// glows faintly so that it reads in the dark.
ostrel::MeshPtr ArrowMesh() {
    // Built on the first call and kept; later calls hand out the same mesh, so the wall arrows
    // share one copy.
    static const ostrel::MeshPtr mesh = [] {
        ostrel::procedural::MeshBuilder b;
        // All the paint lies in the z = 0 plane with its normal towards −z, the side it is looked
        // at from. The reversed triangles reuse the same vertices, and so this normal too.
        const Vec3 n{0, 0, -1};
        // Points in paint-stroke units; the arrow is about 0.42 m long.
        constexpr float kScale = 0.6f;
        // Corners come in stroke units and are scaled here: the tip at x = 0.3 ends up 0.18 m
        // right of the origin, the tail at −0.36 lands 0.216 m left of it. Each call adds its own
        // three vertices, so neighbouring triangles can differ in colour along a shared edge.
        auto tri = [&](Vec3 a, Vec3 c, Vec3 d, ostrel::Color col) {
            const uint32_t i0 = b.AddVertex(a * kScale, n, {0, 0}, col), i1 = b.AddVertex(c * kScale, n, {0, 1}, col),
                           i2 = b.AddVertex(d * kScale, n, {1, 0}, col);
            b.AddTriangle(i0, i1, i2);
            b.AddTriangle(i0, i2, i1);  // seen from either side
        };
        // Neither tint is red: the red is ArrowMaterial's colour, and these only tell full strokes
        // from dry ones.
        const ostrel::Color wet{1, 1, 1, 1}, dry{0.55f, 0.5f, 0.5f, 1};
        // The shaft, thinning and uneven where the brush ran dry, and the head in two strokes.
        tri({-0.36f, -0.03f, 0}, {-0.34f, 0.025f, 0}, {-0.1f, -0.035f, 0}, dry);
        // Shares the slanting edge from (−0.34, 0.025) to (−0.1, −0.035) with the triangle above.
        // The next two repeat the corners at x = −0.1 exactly, so the shaft has no gap where dry
        // paint meets wet.
        tri({-0.34f, 0.025f, 0}, {-0.1f, 0.045f, 0}, {-0.1f, -0.035f, 0}, dry);
        tri({-0.1f, -0.035f, 0}, {-0.1f, 0.045f, 0}, {0.14f, -0.04f, 0}, wet);
        tri({-0.1f, 0.045f, 0}, {0.14f, 0.05f, 0}, {0.14f, -0.04f, 0}, wet);
        tri({0.07f, 0.17f, 0}, {0.3f, 0.015f, 0}, {0.11f, 0.11f, 0}, wet);
        tri({0.11f, 0.11f, 0}, {0.3f, 0.015f, 0}, {0.14f, 0.0f, 0}, wet);
        tri({0.06f, -0.15f, 0}, {0.13f, -0.0f, 0}, {0.3f, 0.0f, 0}, wet);
        tri({0.06f, -0.15f, 0}, {0.3f, 0.0f, 0}, {0.1f, -0.09f, 0}, dry);
        // Runs of paint dripping from the shaft and the head.
        tri({-0.05f, -0.035f, 0}, {-0.025f, -0.035f, 0}, {-0.04f, -0.26f, 0}, wet);
        // A drip is a triangle with its short top edge at the stroke's underside and its third
        // point hanging below: this one falls 0.1 units, 0.06 m after scaling.
        tri({-0.22f, -0.03f, 0}, {-0.205f, -0.03f, 0}, {-0.215f, -0.13f, 0}, dry);
        tri({0.1f, -0.1f, 0}, {0.115f, -0.1f, 0}, {0.108f, -0.22f, 0}, wet);
        return b.Build("WallArrow");
    }();
    return mesh;
}

// One material serves the arrows, so a colour changed through this pointer changes for each
// renderer that uses it.
ostrel::MaterialPtr ArrowMaterial() {
    static const ostrel::MaterialPtr mat = [] {
        auto m = std::make_shared<ostrel::Material>("Ostrel/Unlit");
        m->name = "WallArrowPaint";
        m->SetColor({0.34f, 0.03f, 0.02f, 1});
        return m;
    }();
    return mat;
}

// The parts both entity encounters have in common. The caller gets the event back to set what
// differs; fadeDuration and delay keep their class defaults of 1 s and 1.5 s.
template <typename Sighting> Sighting& BuildSighting(GameObject& root, const Box& trigger, Vec3 spawn, Vec3 end) {
    auto& ev = root.AddComponent<Sighting>();
    // The registry is asked when a root is built, so the entity's template has to be registered by
    // then.
    ev.kelvanePrefab = ostrel::PrefabRegistry::Find(kKelvanePrefab);
    // Without a spawn point AppearRoutine falls back to the event's anchor; without an end point
    // the entity fades where it stands. The end point is read anew in each frame of the glide.
    ev.spawnPosition = &Marker(root, "SpawnPosition", spawn);
    ev.endPoint = &Marker(root, "EndPoint", end);
    AddTrigger(root, trigger);
    return ev;
}

// Yaw only: the height difference is dropped so that a figure turns without tipping back. From the
// stare spot (−0.95, −1.75, 3.75) to kStareAt (−0.75, 1.58, 0.2) the direction becomes (0.2, 0,
// −3.55), mostly along −z.
Quat Facing(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    d.y = 0;
    // Points less than 0.0001 apart on plan give no usable direction, so they get no turn at all.
    return d.SqrLength() > 1e-8f ? Quat::LookRotation(d, Vec3::Up()) : Quat::Identity();
}

}  // namespace

// The prefab is made on the first call and lives until the program ends, so the returned reference
// stays valid. The other templates below work the same way.
const ostrel::Prefab& BehindEncounterTemplate() {
    static const ostrel::Prefab prefab{kBehindEncounterPrefab, [](GameObject& root) {
                                           // The player steps onto the half-landing below; the entity stands up behind,
                                           // at the door.
                                           auto& ev = BuildSighting<BehindEncounterEvent>(root, kOntoHalfLandingBelow,
                                                                                          BeforeTheDoor(),
                                                                                          BehindTheDoor());
                                           // A slow glide back through the door rather than a dart: 1.6 units over the
                                           // second.
                                           ev.moveSpeed = 2.0f;
                                           // Left active here: the event's Start switches it off,
                                           // and ShowArrow switches it on once the entity has
                                           // appeared in the dark.
                                           auto& arrow = GameObject::Create("WallArrow", &root.transform());
                                           arrow.transform().SetLocalPosition(Local(kArrowOnFrontWall));
                                           arrow.AddComponent<ostrel::MeshRenderer>(ArrowMesh(), ArrowMaterial());
                                           ev.wallArrow = &arrow;
                                       }};
    return prefab;
}

const ostrel::Prefab& DownEncounterTemplate() {
    static const ostrel::Prefab prefab{kDownEncounterPrefab, [](GameObject& root) {
                                           // Seen from the top of the flight down, standing at the turn below; it
                                           // slides away round the corner and down the next flight.
                                           auto& ev = BuildSighting<DownEncounterEvent>(
                                               root, encounter_layout::kTopOfFlightDown, DownOnTheTurn(),
                                               DownTheNextFlight());
                                           // Slower than the default of 10. Over the 1 s fade the
                                           // glide can cover about 4 units, and the two points lie
                                           // roughly 3.6 apart on plan, so the entity is still
                                           // moving for most of the fade.
                                           ev.moveSpeed = 4.0f;
                                       }};
    return prefab;
}

// No points are placed: the event positions its figure relative to the main camera when it starts.
const ostrel::Prefab& SideGlimpseTemplate() {
    static const ostrel::Prefab prefab{kSideGlimpsePrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<SideGlimpseEvent>();
                                           // If this is set by the time Awake runs, the hidden
                                           // model is built there; otherwise ActivateEvent builds
                                           // it when it is shown. With no template the event logs
                                           // a warning and destroys itself.
                                           ev.kelvane_1Prefab = ostrel::PrefabRegistry::Find(kKelvaneGlimpsePrefab);
                                           AddTrigger(root, kAcrossLanding);
                                       }};
    return prefab;
}

const ostrel::Prefab& ShadowWalkTemplate() {
    static const ostrel::Prefab prefab{kShadowWalkPrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<ShadowWalkEvent>();
                                           ev.shadowPrefab = ostrel::PrefabRegistry::Find(kShadowPrefab);
                                           int i = 0;
                                           // One path for each row of kShadowWalks, so a new row
                                           // there is enough to add a walk. The index keeps the
                                           // marker names apart, starting with PathStart0 and
                                           // PathEnd0.
                                           for (const Walk& w : kShadowWalks) {
                                               PathAB path;
                                               path.startPoint = &Marker(root, "PathStart" + std::to_string(i), w.from);
                                               path.endPoint = &Marker(root, "PathEnd" + std::to_string(i), w.to);
                                               // Duration and distance together set the pace: the
                                               // first walk covers 2.05 units in 2.6 s, about 0.8
                                               // per second, the last only about 1 unit in 2.4 s.
                                               path.duration = w.duration;
                                               ev.possiblePaths.push_back(path);
                                               ++i;
                                           }
                                           AddTrigger(root, encounter_layout::kTopOfFlightDown);
                                       }};
    return prefab;
}

const ostrel::Prefab& ShadowStareTemplate() {
    static const ostrel::Prefab prefab{kShadowStarePrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<ShadowStareEvent>();
                                           ev.shadowPrefab = ostrel::PrefabRegistry::Find(kShadowPrefab);
                                           int i = 0;
                                           // Each marker carries a rotation as well as a place,
                                           // already turned towards kStareAt.
                                           for (Vec3 spot : kStareSpots)
                                               ev.shadowsSpawns.push_back(&Marker(root,
                                                                                  "ShadowSpot" + std::to_string(i++),
                                                                                  spot, Facing(spot, kStareAt)));
                                           ev.shadowStareInterval = {3, 5};
                                           // The same volume starts the down encounter and the
                                           // shadow walk, whose figures also appear on the
                                           // half-landing below.
                                           AddTrigger(root, encounter_layout::kTopOfFlightDown);
                                       }};
    return prefab;
}

const ostrel::Prefab& ShadowJumpscareTemplate() {
    static const ostrel::Prefab prefab{kShadowJumpscarePrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<ShadowJumpscare>();
                                           ev.shadowPrefab = ostrel::PrefabRegistry::Find(kShadowPrefab);
                                           ev.jumpscareClip = content::GameSound("jumpscare");
                                           // The figure is held by its head (its origin is at its feet).
                                           ev.headHeight = 1.6f;
                                           AddTrigger(root, encounter_layout::kLowOnFlightDown);
                                       }};
    return prefab;
}

void RegisterSightingPrefabs() {
    // Calling the functions here builds those templates not yet made. Their addresses stay good
    // because each is a static, and none of the six looks up another, so their order is free.
    for (const ostrel::Prefab* p : {&BehindEncounterTemplate(), &DownEncounterTemplate(), &SideGlimpseTemplate(),
                                    &ShadowWalkTemplate(), &ShadowStareTemplate(), &ShadowJumpscareTemplate()})
        ostrel::PrefabRegistry::Register(*p);
}

}  // namespace kelvane

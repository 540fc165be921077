/*
 * Assembles the six encounter templates from an event component, a trigger volume and, where the
 * encounter needs them, marker points. The template functions choose positions from
 * encounter_layout and pass them to the builders, which convert them from floor space to the
 * event's local space. SetUpEncounter gives all six the same entity, stings and lunge end, so a
 * change there reaches every encounter. RegisterEncounterPrefabs hands the results to the
 * PrefabRegistry, where they are found by name.
 */
#include "game/events/encounters/encounter_prefabs.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "game/content/game_sounds.h"
#include "game/events/encounters/encounter_layout.h"
#include "game/events/encounters/jumpscare_event.h"
#include "game/events/encounters/look_event.h"
#include "game/events/encounters/rush_event.h"

namespace kelvane {

namespace {

using namespace encounter_layout;
using ostrel::GameObject;
using ostrel::Transform;

// Only the centre goes through Local; a size is the same in both spaces. With the anchor at z =
// -0.6, kTopOfFlightDown's centre z of 0.3 becomes 0.9.
void AddTrigger(GameObject& root, const Box& box) {
    auto& volume = root.AddComponent<ostrel::BoxCollider>(Local(box.centre), box.size);
    volume.isTrigger = true;
}

// The point is a child of the event's root, so it follows the event to whichever floor it is
// placed on. BelowTurn, at floor height -1.75 + 1.85 = 0.1 and z 3.7, becomes local y 0.1 and z
// 4.3.
Transform& Marker(GameObject& root, const std::string& name, ostrel::Vec3 floorPoint) {
    auto& go = GameObject::Create(name, &root.transform());
    go.transform().SetLocalPosition(Local(floorPoint));
    return go.transform();
}

// The entity and the stings every encounter shares.
void SetUpEncounter(EncounterEvent& ev) {
    // Looked up while an encounter is being built, so the creature templates have to be registered
    // before that happens.
    ev.kelvanePrefab = ostrel::PrefabRegistry::Find(kEntityPrefab);
    ev.jumpscareClip = content::GameSound("jumpscare");
    ev.panicClip = content::GameSound("panic");
    // The lunge ends with the face (the point held) half a unit from the eyes, just below them:
    // the face fills the view, the arms reach past its edges.
    ev.approachDistance = 0.5f;
    ev.camYOffset = -0.1f;
}

// Rush must be an EncounterEvent with a chaseClip and a pathPoints list.
template <typename Rush> void BuildRush(GameObject& root, const Box& trigger, const std::vector<ostrel::Vec3>& path) {
    auto& ev = root.AddComponent<Rush>();
    SetUpEncounter(ev);
    ev.chaseClip = content::GameSound("chase");
    // The markers keep the order of `path`, which is the order of travel: FrontRushPath's five
    // points become PathPoint0 to PathPoint4.
    for (size_t i = 0; i < path.size(); ++i)
        ev.pathPoints.push_back(&Marker(root, "PathPoint" + std::to_string(i), path[i]));
    AddTrigger(root, trigger);
}

template <typename Jumpscare> void BuildJumpscare(GameObject& root, const Box& trigger, ostrel::Vec3 spawn,
                                                  float skipDelayDistance, ostrel::Vec2 delayInterval) {
    auto& ev = root.AddComponent<Jumpscare>();
    SetUpEncounter(ev);
    ev.spawnPosition = &Marker(root, "SpawnPosition", spawn);
    // The stairwell is narrow: at the default ten units the stare would never last.
    ev.skipDelayDistance = skipDelayDistance;
    // x is the shortest stare and y the longest; JumpscareSequence draws one value between them.
    ev.delayInterval = delayInterval;
    AddTrigger(root, trigger);
}

}  // namespace

// The static is built on the first call and lives until the program ends, so the returned
// reference and its address stay valid. The other template functions work the same way.
const ostrel::Prefab& FrontRushTemplate() {
    static const ostrel::Prefab prefab{kFrontRushPrefab, [](GameObject& root) {
                                           BuildRush<FrontRushEvent>(root, kTopOfFlightDown, FrontRushPath());
                                       }};
    return prefab;
}

const ostrel::Prefab& BackRushTemplate() {
    static const ostrel::Prefab prefab{kBackRushPrefab, [](GameObject& root) {
                                           BuildRush<BackRushEvent>(root, kOnFlightIntoLanding, BackRushPath());
                                       }};
    return prefab;
}

// The one template here without a marker: it sets no path or spawn point, only the trigger low on
// the flight.
const ostrel::Prefab& BehindYouTemplate() {
    static const ostrel::Prefab prefab{kBehindYouPrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<BehindYouEvent>();
                                           SetUpEncounter(ev);
                                           ev.chaseClip = content::GameSound("chase");
                                           AddTrigger(root, kLowOnFlightDown);
                                       }};
    return prefab;
}

// Shares its trigger volume with the front rush and the front jumpscare, and its starting point
// with the first point of the rush's path.
const ostrel::Prefab& DontBlinkTemplate() {
    static const ostrel::Prefab prefab{kDontBlinkPrefab, [](GameObject& root) {
                                           auto& ev = root.AddComponent<DontBlinkEvent>();
                                           SetUpEncounter(ev);
                                           ev.chaseClip = content::GameSound("chase");
                                           ev.spawnPoint = &Marker(root, "SpawnPoint", BelowTurn());
                                           AddTrigger(root, kTopOfFlightDown);
                                       }};
    return prefab;
}

const ostrel::Prefab& FrontJumpscareTemplate() {
    static const ostrel::Prefab prefab{
        kFrontJumpscarePrefab, [](GameObject& root) {
            // Walking down towards it brings it on; a player who stops to look gets the full stare.
            BuildJumpscare<FrontJumpscareEvent>(root, kTopOfFlightDown, BelowTurn(), 3.5f, {5, 8});
        }};
    return prefab;
}

// The trigger spans z 1.0 to 1.6 and the entity stands at z 3.7, so a camera inside the volume is
// at least 2.1 away and the 1.5 limit does not cut the stare short at once.
const ostrel::Prefab& BackJumpscareTemplate() {
    static const ostrel::Prefab prefab{
        kBackJumpscarePrefab, [](GameObject& root) {
            // A short stare: the player turning into the next flight faces it through the stairs.
            BuildJumpscare<BackJumpscareEvent>(root, kOnFlightIntoLanding, HalfLandingBehind(), 1.5f, {2, 3.5f});
        }};
    return prefab;
}

// Taking the addresses is sound because the templates are statics; this call also builds those not
// yet used.
void RegisterEncounterPrefabs() {
    for (const ostrel::Prefab* p : {&FrontRushTemplate(), &BackRushTemplate(), &BehindYouTemplate(),
                                    &DontBlinkTemplate(), &FrontJumpscareTemplate(), &BackJumpscareTemplate()})
        ostrel::PrefabRegistry::Register(*p);
}

}  // namespace kelvane

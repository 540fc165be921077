/*
 * Builds the object trees of the two staircase prefabs and registers them by name. A sector is one
 * floor built twice at different heights, with each copy wiring its trigger, spawner and number
 * label into the shared StaircaseSector; the entrance is built separately, without such a
 * component. Visible meshes and collision are independent: Draw adds renderers, while Solid adds
 * plain boxes computed from the layout constants, so a change of shape has to be made in both.
 * Slot 0 is the upper floor and slot 1 the lower one throughout.
 */
#include "game/world/sector_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text/text_mesh.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/world/floor_trigger.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::Vec3;
using namespace kelvane::stair;

// Stencil red: dim, because the label's text shader is unlit and must not glow in the dark.
constexpr ostrel::Color kStencilRed{0.20f, 0.025f, 0.018f, 0.92f};

void Draw(GameObject& parent, const char* name, const ostrel::MeshPtr& mesh, const ostrel::MaterialPtr& mat,
          bool castShadows = true) {
    auto& go = GameObject::Create(name, &parent.transform());
    auto& r = go.AddComponent<ostrel::MeshRenderer>(mesh, mat);
    r.castShadows = castShadows;
}

// Can be called repeatedly on one object: each call adds another box, and centres are in that
// object's own space.
void Solid(GameObject& go, Vec3 center, Vec3 size) { go.AddComponent<ostrel::BoxCollider>(center, size); }

// The solid parts of one floor's band: landing, half-landing, twenty steps, four walls and a
// thin blocker in the well so nobody steps across from one flight to the other.
void FloorColliders(GameObject& go) {
    const float w = 2 * kInnerHalfWidth;
    // The centre lies half a slab below zero, which puts the walking surface exactly at y = 0 in
    // the floor's space.
    Solid(go, {0, -kSlabThickness / 2, (kLandingZMin + kFlightZ0) / 2}, {w, kSlabThickness, kFlightZ0 - kLandingZMin});
    // Same idea one flight higher: the top of the half-landing is at kFlightRise, where the first
    // flight ends and the second begins.
    Solid(go, {0, kFlightRise - kSlabThickness / 2, (kFlightZ1 + kHalfLandingZMax) / 2},
          {w, kSlabThickness, kHalfLandingZMax - kFlightZ1});
    // Each pass adds one step to both flights. For k = 1 the first flight's box spans z from 0 to
    // kStepRun with its top at kStepRise; the second flight starts at kFlightZ1 on the other side
    // and climbs back towards the landing. The first flight counts z from 0, so it meets the
    // landing slab only while kFlightZ0 is 0.
    for (int k = 1; k <= kStepsPerFlight; ++k) {
        const float top = kStepRise * float(k);
        Solid(go, {kFlightCenterX, top - kStepRise / 2, kStepRun * float(k) - kStepRun / 2},
              {kFlightWidth, kStepRise, kStepRun});
        Solid(go, {-kFlightCenterX, kFlightRise + top - kStepRise / 2, kFlightZ1 - kStepRun * float(k) + kStepRun / 2},
              {kFlightWidth, kStepRise, kStepRun});
    }
    // The walls are one slab thickness taller than the floor and centred on it, so they reach half
    // a slab past it at both ends and overlap those of the floors above and below.
    const float wallH = kFloorHeight + kSlabThickness;
    const float midZ = (kLandingZMin + kHalfLandingZMax) / 2;
    // The added wall thickness at each end lets the side walls cover the ends of the front and
    // back walls, leaving no gap in the corners.
    const float len = kHalfLandingZMax - kLandingZMin + 2 * kWallThickness;
    Solid(go, {kInnerHalfWidth + kWallThickness / 2, kFloorHeight / 2, midZ}, {kWallThickness, wallH, len});
    Solid(go, {-kInnerHalfWidth - kWallThickness / 2, kFloorHeight / 2, midZ}, {kWallThickness, wallH, len});
    Solid(go, {0, kFloorHeight / 2, kLandingZMin - kWallThickness / 2},
          {w + 2 * kWallThickness, wallH, kWallThickness});
    Solid(go, {0, kFloorHeight / 2, kHalfLandingZMax + kWallThickness / 2},
          {w + 2 * kWallThickness, wallH, kWallThickness});
    // Four centimetres thick and a full floor high along the whole flight run, so the way between
    // flights leads over the landings.
    Solid(go, {0, kFloorHeight / 2, (kFlightZ0 + kFlightZ1) / 2}, {0.04f, kFloorHeight, kFlightRun});
}

// Leaves triggerId and owner at their defaults. BuildFloor fills in both; the entrance leaves
// them, which makes FloorId return 0.
FloorTrigger& AddFloorTrigger(GameObject& parent, const char* name, Vec3 center, Vec3 size) {
    auto& go = GameObject::Create(name, &parent.transform());
    auto& box = go.AddComponent<ostrel::BoxCollider>(center, size);
    // Without this the box would be solid and block the landing it is meant to watch.
    box.isTrigger = true;
    return go.AddComponent<FloorTrigger>();
}

void BuildFloor(GameObject& root, StaircaseSector& sector, int slot) {
    const auto& mesh = content::Floor();
    const auto& mat = content::Materials();
    auto& floor = GameObject::Create(slot == 0 ? "UpperFloor" : "LowerFloor", &root.transform());
    // Only the height differs between the slots. Everything below is a child of this object and
    // placed in its space, so both floors share the same coordinates.
    floor.transform().SetLocalPosition({0, slot == 0 ? kUpperLandingY : kLowerLandingY, 0});

    for (const ostrel::MeshPtr& piece : mesh.concrete) Draw(floor, "Concrete", piece, mat.concrete);
    for (const ostrel::MeshPtr& piece : mesh.walls) Draw(floor, "Walls", piece, mat.wall);
    Draw(floor, "Balustrade", mesh.metal, mat.metal);
    Draw(floor, "Handrail", mesh.handrail, mat.wood);
    Draw(floor, "SealedDoor", mesh.door, mat.rust);
    Draw(floor, "DeadLamp", mesh.glass, mat.glass, false);
    Draw(floor, "Rubbish", mesh.rubbish, mat.rubbish, false);

    auto& structure = GameObject::Create("Structure", &floor.transform());
    FloorColliders(structure);

    FloorTrigger& trigger = AddFloorTrigger(floor, "FloorTrigger", kFloorTriggerCenter, kFloorTriggerSize);
    // The slot doubles as the trigger id that the sector translates into a floor number, so it
    // must agree with the _0 and _1 fields assigned below.
    trigger.triggerId = slot;
    trigger.owner = &sector;

    // Events are anchored in the middle of the landing, facing the stairs.
    auto& anchor = GameObject::Create("EventSpawner", &floor.transform());
    anchor.transform().SetLocalPosition({0, 0, (kLandingZMin + kFlightZ0) / 2});
    auto& spawner = anchor.AddComponent<StaircaseSectorEventSpawner>();

    // The stencilled number above the sealed door, readable from the landing.
    auto& label = GameObject::Create(slot == 0 ? "floorNumber_0" : "floorNumber_1", &floor.transform());
    // The 12 mm offset keeps the lettering in front of the back wall instead of in the same plane.
    label.transform().SetLocalPosition({0, 2.52f, kLandingZMin + 0.012f});
    label.transform().SetLocalEulerAngles({0, 180, 0});
    auto& text = label.AddComponent<ostrel::TextMesh>();
    text.fontSize = 0.62f;
    text.bold = true;
    text.color = kStencilRed;
    text.characterSpacing = 0.06f;

    // No text is set here; the sector only receives the reference to the label for its slot.
    if (slot == 0) {
        sector.eventSpawner_0 = &spawner;
        sector.floorNumber_0 = &text;
    } else {
        sector.eventSpawner_1 = &spawner;
        sector.floorNumber_1 = &text;
        // A faint red emergency lamp on every other landing.
        auto& lamp = GameObject::Create("EmergencyLamp", &floor.transform());
        // Only slot 1 gets a lamp, and a sector holds two floors, which gives the alternation.
        lamp.transform().SetLocalPosition(kEmergencyLampPosition);
        lamp.AddComponent<ostrel::MeshRenderer>(mesh.emergencyLamp, mat.emergency).castShadows = false;
        auto& light = lamp.AddComponent<ostrel::Light>();
        light.type = ostrel::LightType::Point;
        light.color = {1.0f, 0.12f, 0.08f};
        light.intensity = 0.35f;
        light.range = kEmergencyLampRange;
    }
}

// The sector component comes first because both BuildFloor calls store references in it.
void BuildSector(GameObject& root) {
    auto& sector = root.AddComponent<StaircaseSector>();
    BuildFloor(root, sector, 0);
    BuildFloor(root, sector, 1);
    auto& path = root.AddComponent<StairPath>();
    // The index is the slot, which StairBot passes to WorldAscent; swapping the two entries would
    // send it along the wrong floor's stairs.
    path.ascent[0] = StairPath::FloorAscent(kUpperLandingY);
    path.ascent[1] = StairPath::FloorAscent(kLowerLandingY);
}

// EntranceDoor is looked up while this runs, so that prefab has to be registered before the
// entrance is built for the door to appear.
void BuildStartSector(GameObject& root) {
    const auto& mesh = content::Entrance();
    const auto& mat = content::Materials();
    Draw(root, "Concrete", mesh.concrete, mat.concrete);
    Draw(root, "Walls", mesh.walls, mat.wall);
    Draw(root, "Metal", mesh.metal, mat.metal);
    Draw(root, "Handrail", mesh.handrail, mat.wood);
    Draw(root, "BrickedWindow", mesh.brick, mat.brick);
    Draw(root, "DeadLamp", mesh.glass, mat.glass, false);
    Draw(root, "Rubbish", mesh.rubbish, mat.rubbish, false);

    // The locked entrance door is the player's interactable, placed by its prefab name (it
    // brings its own model, collider, tag and layer); without it the lobby ends in a doorway.
    if (const ostrel::Prefab* door = ostrel::PrefabRegistry::Find("EntranceDoor"))
        ostrel::InstantiateLocal(*door, &root.transform());

    auto& s = GameObject::Create("Structure", &root.transform());
    const float w = 2 * kInnerHalfWidth;
    const float zMin = content::kLobbyZMin;
    const float len = kHalfLandingZMax - zMin;
    const float midZ = (zMin + kHalfLandingZMax) / 2;
    // The floor stops at kFlightZ0. Beyond it the shaft stays open for the flights that come up
    // from the sector below.
    Solid(s, {0, -kSlabThickness / 2, (zMin + kFlightZ0) / 2}, {w, kSlabThickness, kFlightZ0 - zMin});
    // A ceiling with its underside at kFloorHeight; the ordinary floors have no such box of their
    // own.
    Solid(s, {0, kFloorHeight + kSlabThickness / 2, midZ}, {w, kSlabThickness, len});
    Solid(s, {kInnerHalfWidth + kWallThickness / 2, kFloorHeight / 2, midZ},
          {kWallThickness, kFloorHeight, len + 0.4f});
    Solid(s, {-kInnerHalfWidth - kWallThickness / 2, kFloorHeight / 2, midZ},
          {kWallThickness, kFloorHeight, len + 0.4f});
    Solid(s, {0, kFloorHeight / 2, zMin - kWallThickness / 2}, {w + 0.4f, kFloorHeight, kWallThickness});
    Solid(s, {0, kFloorHeight / 2, kHalfLandingZMax + kWallThickness / 2}, {w + 0.4f, kFloorHeight, kWallThickness});
    // The balustrade over the drop beside the landing, and the well.
    Solid(s, {kFlightCenterX, 0.6f, kFlightZ0 + 0.03f}, {kFlightWidth, 1.2f, 0.06f});
    Solid(s, {0, kFloorHeight / 2, (kFlightZ0 + kFlightZ1) / 2}, {0.04f, kFloorHeight, kFlightRun});

    // Floor 0 is marked on the landing and in the lobby; neither trigger has an owner.
    AddFloorTrigger(root, "FloorTrigger", kFloorTriggerCenter, kFloorTriggerSize);
    // Fills the stretch from the lobby's far end to the landing's back edge. Walking between the
    // two volumes reports floor 0 again, which FloorChanged ignores.
    AddFloorTrigger(root, "LobbyTrigger", {0, 1.1f, (zMin + kLandingZMin) / 2}, {w, 2.2f, kLandingZMin - zMin});

    root.AddComponent<StairPath>();  // the entrance level has no flight of its own going up
}

}  // namespace

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ostrel::Prefab& StaircaseSectorTemplate() {
    static const ostrel::Prefab prefab{"StaircaseSector", BuildSector};
    return prefab;
}

const ostrel::Prefab& StartSectorTemplate() {
    static const ostrel::Prefab prefab{"StartSector", BuildStartSector};
    return prefab;
}

void RegisterWorldPrefabs() {
    ostrel::PrefabRegistry::Register(StaircaseSectorTemplate());
    ostrel::PrefabRegistry::Register(StartSectorTemplate());
}

// The height is that of the transform, not the feet; StairBot::Start subtracts the same constant
// to find the floor. The point lies 0.3 units from the lobby's middle, on the side away from the
// stairs.
ostrel::Vec3 EntranceSpawnPosition() {
    return {0, kPlayerStandHeight, (content::kLobbyZMin + kLandingZMin) / 2 - 0.3f};
}

}  // namespace kelvane

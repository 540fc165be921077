// game/player/entrance_door.cpp — the entrance door's object: leaf on its hinge, the dark
// doorway behind it, the collider, tag, layer, animator and controller with its clips.
#include "game/player/entrance_door.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "game/content/door_anim.h"
#include "game/content/game_sounds.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"
#include "game/player/game_layers.h"
#include "game/player/interactables.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::Vec3;

void BuildEntranceDoor(GameObject& door) {
    SetUpGameLayers();
    door.SetTag("Entrance_Door");
    door.SetLayer(kInteractLayer);
    door.AddComponent<ostrel::BoxCollider>(Vec3{0, 1.1f, content::kLobbyZMin + 0.06f}, Vec3{1.16f, 2.2f, 0.1f});
    // The leaf turns on its hinge at its −x edge, on the lobby side, and opens into the lobby;
    // behind it the doorway is dark, for the moment it stands ajar.
    static const Vec3 hinge{-0.58f, 0, content::kLobbyZMin + 0.11f};
    static const ostrel::MeshPtr doorway = [] {
        auto m = ostrel::procedural::Box(Vec3{1.14f, 2.18f, 0.004f});
        m->name = "Doorway";
        return m;
    }();
    static const ostrel::MaterialPtr darkness = [] {
        auto m = std::make_shared<ostrel::Material>("Ostrel/Unlit");
        m->name = "Doorway";
        m->SetColor({0.004f, 0.004f, 0.005f, 1});
        return m;
    }();
    auto& gap = GameObject::Create("Doorway", &door.transform());
    gap.transform().SetLocalPosition({0, 1.1f, content::kLobbyZMin + 0.006f});
    gap.AddComponent<ostrel::MeshRenderer>(doorway, darkness).castShadows = false;
    static const ostrel::MeshPtr leafMesh = content::HingedCopy(content::Entrance().door, hinge);
    auto& leaf = GameObject::Create(content::kDoorLeafPath, &door.transform());
    leaf.transform().SetLocalPosition(hinge);
    leaf.AddComponent<ostrel::MeshRenderer>(leafMesh, content::Materials().rust);
    door.AddComponent<ostrel::Animator>(content::EntranceDoorController());
    auto& doorCntrl = door.AddComponent<EntranceDoorCntrl>();
    doorCntrl.doorIntroClip = content::GameSound("door_intro");
    doorCntrl.doorLockedClip = content::GameSound("door_locked");
}

}  // namespace

const ostrel::Prefab& EntranceDoorPrefab() {
    static const ostrel::Prefab prefab{kEntranceDoorPrefab, BuildEntranceDoor};
    return prefab;
}

}  // namespace kelvane

// game/player/test_interactables.cpp
#include "game/player/test_interactables.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "game/content/door_anim.h"
#include "game/content/game_sounds.h"
#include "game/player/game_layers.h"
#include "game/player/interactables.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Builds simple stand-alone props that the player can aim at and use, one per interaction tag.
// RegisterInteractablePrefabs registers a builder for each tag, and BuildInteractable puts the
// tag, layer, collider and behaviour on the root with the visible mesh on a child. Meshes and
// materials are made once in Props and shared by every prop, so changing one of those materials
// changes all props that use it.
MaterialPtr PropMaterial(const char* name, Color c, float specular) {
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = name;
    m->SetColor(c);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_DetailStrength", 0.3f);
    return m;
}

struct PropAssets {
    MeshPtr door, paper, hole, phone;
    MaterialPtr rust, paperMat, dark, plastic;
};

const PropAssets& Props() {
    // Built on the first call and kept for the rest of the program, so the references handed out
    // stay valid.
    static const PropAssets a = [] {
        PropAssets p;
        procedural::MeshBuilder b;
        // A steel door with a frame-like lip and a handle.
        // Built about its hinge at the left edge (the leaf's origin).
        b.AddBox({{0.5f, 1.05f, 0}, {1.0f, 2.1f, 0.06f}});
        // A thin plate from z -0.04 to -0.03; the leaf's own face is at -0.03, so the plate stands
        // 0.01 proud of it.
        b.AddBox({{0.5f, 1.05f, -0.035f}, {0.9f, 2.0f, 0.01f}});
        // The handle is two rails: one comes 0.06 out of the plate, the next runs 0.14 back
        // towards the hinge.
        b.AddRail({0.86f, 1.0f, -0.04f}, {0.86f, 1.0f, -0.1f}, 0.012f);
        b.AddRail({0.86f, 1.0f, -0.1f}, {0.72f, 1.0f, -0.1f}, 0.012f);
        p.door = b.Build("PropDoor");
        p.paper = procedural::Box(Vec3{0.21f, 0.004f, 0.297f});
        p.paper->name = "PropPaper";
        p.hole = procedural::Box(Vec3{0.42f, 0.34f, 0.02f});
        p.hole->name = "PropHole";
        // The builder still served the door, so it is emptied to keep the door's boxes out of the
        // phone. Paper and hole do not use it.
        b.Clear();
        b.AddBox({{0, 0, 0}, {0.16f, 0.24f, 0.07f}});
        b.AddBox({{-0.045f, 0.02f, -0.055f}, {0.05f, 0.2f, 0.04f}});
        b.AddRail({-0.045f, -0.09f, -0.05f}, {0.02f, -0.13f, -0.05f}, 0.004f, 8);
        p.phone = b.Build("PropPhone");
        p.rust = PropMaterial("PropRust", {0.28f, 0.16f, 0.1f, 1}, 0.2f);
        p.paperMat = PropMaterial("PropPaper", {0.78f, 0.76f, 0.68f, 1}, 0.05f);
        p.dark = PropMaterial("PropHole", {0.01f, 0.01f, 0.01f, 1}, 0.0f);
        p.plastic = PropMaterial("PropPhone", {0.22f, 0.2f, 0.16f, 1}, 0.35f);
        return p;
    }();
    return a;
}

GameObject& Model(GameObject& root, const MeshPtr& mesh, const MaterialPtr& mat) {
    auto& go = GameObject::Create("Model", &root.transform());
    go.AddComponent<MeshRenderer>(mesh, mat);
    return go;
}

}  // namespace

void BuildInteractable(GameObject& root, std::string_view tag) {
    SetUpGameLayers();
    root.SetTag(std::string(tag));
    // Tag, layer, collider and behaviour must share one object: the player's ray reads the layer
    // of the object it hits, then looks for tag and component on that same object.
    root.SetLayer(kInteractLayer);
    auto& box = root.AddComponent<BoxCollider>();
    const PropAssets& a = Props();
    if (tag == "Entrance_Door") {
        GameObject& leaf = Model(root, a.door, a.rust);
        // The leaf takes the name the door's animation looks for; under another name the animation
        // would not find it.
        leaf.SetName(content::kDoorLeafPath);
        // The mesh runs from x 0 to 1 from its hinge, so half a width to the left centres it on
        // the root, where the collider spans -0.5 to 0.5.
        leaf.transform().SetLocalPosition({-0.5f, 0, 0});
        box.center = {0, 1.05f, 0};
        box.size = {1.0f, 2.1f, 0.12f};
        root.AddComponent<Animator>(content::EntranceDoorController());
        auto& door = root.AddComponent<EntranceDoorCntrl>();
        door.doorIntroClip = content::GameSound("door_intro");
        door.doorLockedClip = content::GameSound("door_locked");
    } else if (tag == "Document") {
        Model(root, a.paper, a.paperMat);
        // A little larger than the sheet so it is easy to aim at on the floor.
        box.center = {0, 0.02f, 0};
        box.size = {0.32f, 0.05f, 0.4f};
        root.AddComponent<DocumentCntrl>().pickupClip = content::GameSound("paper_pickup");
    } else if (tag == "Hole") {
        Model(root, a.hole, a.dark);
        // Three times as deep as the mesh, which is only 0.02 thick. The centre is not set, as the
        // mesh is built around the root's origin.
        box.size = {0.42f, 0.34f, 0.06f};
    } else if (tag == "Phone") {
        Model(root, a.phone, a.plastic);
        box.size = {0.18f, 0.26f, 0.12f};
    } else {
        // An unknown tag still gives an object the ray can find, but it has no model, and the
        // player's use key does nothing with it.
        box.size = {0.3f, 0.3f, 0.3f};
    }
}

std::string InteractablePrefabName(std::string_view tag) { return "Interactable_" + std::string(tag); }

void RegisterInteractablePrefabs() {
    for (const char* tag : {"Entrance_Door", "Document", "Hole", "Phone"}) {
        // The builder runs later, when a prefab is instantiated, so it holds its own copy of the
        // tag.
        std::string t = tag;
        PrefabRegistry::Register({InteractablePrefabName(t), [t](GameObject& root) { BuildInteractable(root, t); }});
    }
}

}  // namespace kelvane

// tests/engine/physics/physics_fixtures.h — scene pieces shared by the physics tests:
// boxes, stair flights (boxes or one mesh), a player driven like the game's (one Move per
// physics step of (x·speed, −0.1, z·speed)), and a trigger recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/testing/harness.h"

namespace physics_test {

using namespace ostrel;

constexpr float kRise = 0.175f;
constexpr float kTread = 0.28f;
constexpr int kSteps = 10;

inline BoxCollider& AddBox(Vec3 center, Vec3 size, Quat rot = {}, std::string name = "Box") {
    GameObject& go = GameObject::Create(std::move(name));
    go.transform().SetPositionAndRotation(center, rot);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

// A flight of kSteps steps climbing along +Z from (x, y0, z0): the floor before it, the steps,
// and a landing after it, all `width` wide. Box flights use one box per step (floor to tread).
inline void AddBoxFlight(float x, float y0, float z0, float width, float dirZ = 1.0f) {
    AddBox({x, y0 - 0.5f, z0 - dirZ * 3.0f}, {width, 1.0f, 6.0f}, {}, "Floor");
    for (int i = 0; i < kSteps; ++i) {
        float top = y0 + kRise * float(i + 1);
        float zc = z0 + dirZ * kTread * (float(i) + 0.5f);
        AddBox({x, (y0 - 0.5f + top) * 0.5f, zc}, {width, top - (y0 - 0.5f), kTread}, {}, "Step");
    }
    float top = y0 + kRise * kSteps;
    AddBox({x, top - 0.5f, z0 + dirZ * (kTread * kSteps + 3.0f)}, {width, 1.0f, 6.0f}, {}, "Landing");
}

inline void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    auto& idx = m.subMeshes[0];
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The same flight as one mesh of treads and risers (as the staircase generator makes them).
inline std::shared_ptr<Mesh> FlightMesh(float width) {
    auto m = std::make_shared<Mesh>();
    m->subMeshes.resize(1);
    float hx = width * 0.5f;
    auto tread = [&](float y, float z0, float z1) {
        AddQuad(*m, {-hx, y, z0}, {-hx, y, z1}, {hx, y, z1}, {hx, y, z0});
    };
    auto riser = [&](float z, float y0, float y1) {
        AddQuad(*m, {-hx, y0, z}, {-hx, y1, z}, {hx, y1, z}, {hx, y0, z});
    };
    tread(0, -6.0f, 0);
    for (int i = 0; i < kSteps; ++i) {
        riser(kTread * float(i), kRise * float(i), kRise * float(i + 1));
        tread(kRise * float(i + 1), kTread * float(i), kTread * float(i + 1));
    }
    tread(kRise * kSteps, kTread * kSteps, kTread * kSteps + 6.0f);
    return m;
}

inline MeshCollider& AddMeshFlight(Vec3 origin, float width) {
    GameObject& go = GameObject::Create("FlightMesh");
    go.transform().SetPosition(origin);
    return go.AddComponent<MeshCollider>(FlightMesh(width));
}

// Moves its controller once per physics step like the game's player does.
class Walker : public Component {
public:
    Vec3 direction;       // world-space, normalised when used
    float speed = 0.04f;  // distance per physics step
    int steps = 0;
    std::vector<Vec3> positions;
    std::vector<bool> grounded;
    std::vector<CollisionFlags> flags;

    void FixedUpdate() override {
        auto* cc = GetComponent<CharacterController>();
        if (!cc || !cc->enabled) return;
        Vec3 d = Vec3::Normalize(direction);
        flags.push_back(cc->Move({d.x * speed, -0.1f, d.z * speed}));
        ++steps;
        positions.push_back(transform().position());
        grounded.push_back(cc->isGrounded());
    }
    void ClearLog() {
        positions.clear();
        grounded.clear();
        flags.clear();
    }
};

struct PlayerShape {
    float height = 2.0f;
    float radius = 0.5f;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
};

inline CharacterController& AddPlayer(Vec3 position, const PlayerShape& shape = {}) {
    GameObject& go = GameObject::Create("Player");
    go.SetTag("Player");
    go.transform().SetPosition(position);
    auto& cc = go.AddComponent<CharacterController>();
    cc.height = shape.height;
    cc.radius = shape.radius;
    cc.skinWidth = shape.skinWidth;
    cc.stepOffset = shape.stepOffset;
    go.AddComponent<Walker>();
    return cc;
}

// Lowest point of the controller's capsule.
inline float FootY(const CharacterController& cc) {
    return cc.transform().position().y + cc.center.y - cc.height * 0.5f;
}

// Height of the solid ground straight below a point (ignoring the player's own capsule).
inline float GroundBelow(Vec3 p, float fallback = -1e9f) {
    RaycastHit hit;
    if (Physics::Raycast(p, Vec3::Down(), 50.0f, Physics::kAllLayers, hit)) return hit.point.y;
    return fallback;
}

// Counts that outlive the trigger that reports them.
struct Tally {
    int enters = 0;
    int exits = 0;
};

// Records trigger callbacks on its object.
class TriggerLog : public Component {
public:
    int enters = 0;
    int exits = 0;
    std::vector<std::string> tags;
    std::vector<Collider*> others;
    Tally* tally = nullptr;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (tally) ++tally->enters;
        tags.push_back(other.gameObject().tag());
        others.push_back(&other);
    }
    void OnTriggerExit(Collider&) override {
        ++exits;
        if (tally) ++tally->exits;
    }
};

inline GameObject& AddTrigger(Vec3 center, Vec3 size, std::string name = "Trigger") {
    GameObject& go = GameObject::Create(std::move(name));
    go.transform().SetPosition(center);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    go.AddComponent<TriggerLog>();
    return go;
}

// One physics step per frame keeps step-by-step assertions simple.
inline ostrel::testing::HarnessDesc OneStepPerFrame() {
    ostrel::testing::HarnessDesc d;
    d.frameSeconds = 0.02;
    return d;
}

}  // namespace physics_test

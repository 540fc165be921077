// One character controller walking up and down a stair flight every physics step, in a
// staircase of 300 static colliders (box steps, walls, a mesh flight, pillars and spheres) with
// 20 trigger volumes it keeps crossing. Measures the cost of one physics step (the controller's
// Move plus the world's step with its trigger pass) and the heap allocations per step in steady
// state: C++ allocations through a replaced operator new, Bullet's through its allocator hook.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/testing/allocation_counter.h"
#include "engine/testing/harness.h"

namespace {
void* BulletAlloc(size_t n) {
    ostrel::testing::CountAllocation();
    return std::malloc(n ? n : 1);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

using namespace ostrel;

namespace {

constexpr float kRise = 0.175f, kTread = 0.28f;

int g_colliders = 0;

std::shared_ptr<Mesh> FlightMesh() {
    auto m = std::make_shared<Mesh>();
    m->subMeshes.resize(1);
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        uint32_t i = uint32_t(m->positions.size());
        m->positions.insert(m->positions.end(), {a, b, c, d});
        m->subMeshes[0].insert(m->subMeshes[0].end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    };
    for (int i = 0; i < 10; ++i) {
        float y0 = kRise * i, y1 = kRise * (i + 1), z0 = kTread * i, z1 = kTread * (i + 1);
        quad({-1.5f, y0, z0}, {-1.5f, y1, z0}, {1.5f, y1, z0}, {1.5f, y0, z0});
        quad({-1.5f, y1, z0}, {-1.5f, y1, z1}, {1.5f, y1, z1}, {1.5f, y1, z0});
    }
    return m;
}

// Ten sectors stacked 3.5 apart like the game's staircase; the controller walks sector 0.
void BuildStaircase() {
    g_colliders = 0;
    auto mesh = FlightMesh();
    for (int s = 0; s < 10; ++s) {
        float y = -3.5f * s;
        GameObject& sector = GameObject::Create("Sector");
        sector.transform().SetPosition({0, y, 0});
        auto child = [&](Vec3 local, Vec3 size) {
            GameObject& go = GameObject::Create("Part", &sector.transform());
            go.transform().SetLocalPosition(local);
            ++g_colliders;
            return &go.AddComponent<BoxCollider>(Vec3{}, size);
        };
        child({0, -0.5f, -2.0f}, {3, 1, 4});  // floor
        for (int i = 0; i < 10; ++i) {        // box steps
            float top = kRise * (i + 1);
            child({0, (top - 0.5f) * 0.5f, kTread * (i + 0.5f)}, {3, top + 0.5f, kTread});
        }
        child({0, 1.25f, 2.8f + 1.5f}, {3, 1, 3});   // landing
        child({-1.75f, 1.5f, 1.0f}, {0.5f, 5, 10});  // side walls
        child({1.75f, 1.5f, 1.0f}, {0.5f, 5, 10});
        child({0, 1.5f, 6.0f}, {4, 5, 0.5f});  // end wall
        child({0, 1.5f, -4.25f}, {4, 5, 0.5f});
        child({0, 4.2f, 1.0f}, {4, 0.2f, 10});  // ceiling
        // A mesh flight beside it (the generator's own kind of stairs).
        GameObject& mf = GameObject::Create("MeshFlight", &sector.transform());
        mf.transform().SetLocalPosition({5, 0, 0});
        mf.AddComponent<MeshCollider>(mesh);
        ++g_colliders;
    }
    // Pillars, debris and props around the stairwell fill the rest up to 300.
    int k = 0;
    while (g_colliders < 300) {
        float a = float(k) * 0.7f, r = 6.0f + float(k % 7);
        Vec3 p{r * std::cos(a), -float(k % 30), r * std::sin(a)};
        GameObject& go = GameObject::Create("Prop");
        go.transform().SetPosition(p);
        if (k % 3 == 0) go.AddComponent<SphereCollider>(Vec3{}, 0.4f);
        else if (k % 3 == 1) go.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 2.0f);
        else go.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.5f, 0.5f});
        ++g_colliders;
        ++k;
    }
}

struct Counter : Component {
    int entries = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Player")) ++entries;
    }
};

void BuildTriggers() {
    // Five across the walked flight, the rest on lower sectors (floor and event volumes).
    for (int i = 0; i < 20; ++i) {
        GameObject& go = GameObject::Create("Trigger");
        float z = i < 5 ? -1.0f + 1.2f * i : 0.5f;
        float y = i < 5 ? 1.0f + 0.2f * i : -3.5f * (i % 10) + 1.0f;
        go.transform().SetPosition({0, y, z});
        auto& b = go.AddComponent<BoxCollider>(Vec3{}, Vec3{2.5f, 2.0f, 0.5f});
        b.isTrigger = true;
        go.AddComponent<Counter>();
    }
}

struct Walk {
    CharacterController* cc;
    float dir = 1;
    void Step() {
        float z = cc->transform().position().z;
        if (z > 4.0f) dir = -1;
        if (z < -3.0f) dir = 1;
        cc->Move({0, -0.1f, dir * 0.04f});
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    ostrel::testing::HarnessDesc desc;
    desc.frameSeconds = 0.02;
    ostrel::testing::Harness h(desc);
    BuildStaircase();
    BuildTriggers();
    GameObject& player = GameObject::Create("Player");
    player.SetTag("Player");
    player.transform().SetPosition({0, 1.2f, -2.0f});
    auto& cc = player.AddComponent<CharacterController>();
    cc.height = 1.8f;
    cc.radius = 0.4f;
    cc.skinWidth = 0.04f;
    h.Step(1);
    auto* world = Engine::current().FindModule<detail::PhysicsWorld>();
    Walk walk{&cc};
    // Warm up over a few round trips so every pair, pool and array has reached its size.
    for (int i = 0; i < 2000; ++i) {
        walk.Step();
        world->FixedStep();
    }
    long before = ostrel::testing::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        walk.Step();
        world->FixedStep();
        ++steps;
    }
    long allocs = ostrel::testing::AllocationCount() - before;
    state.counters["allocs_per_step"] = double(allocs) / double(steps);
    if (allocs != 0) state.SkipWithError("heap allocations in steady-state physics steps");
    state.counters["colliders"] = double(world->bodyCount());
    int entries = 0;
    for (Counter* c : FindObjectsOfType<Counter>()) entries += c->entries;
    state.counters["trigger_entries_per_1k_steps"] = 1000.0 * entries / double(steps + 2000);
    state.counters["final_y"] = cc.transform().position().y;
    btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

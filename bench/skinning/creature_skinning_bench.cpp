// What each of the game's creatures costs per frame: its animator evaluating a moving state and
// the CPU re-skin of its body (BM_CreatureFrame), and the re-skin alone after one bone moved
// (BM_CreatureSkin). Arg: index into kCreatures.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "game/events/encounters/creature_prefabs.h"

using namespace ostrel;

namespace {

struct Creature {
    const char* prefab;
    const char* state;  // a state that moves every bone it can
};
const Creature kCreatures[] = {{kelvane::kKelvanePrefab, "Run"},
                               {kelvane::kKelvaneGlimpsePrefab, "Lean"},
                               {kelvane::kShadowPrefab, "Walk"},
                               {kelvane::kSoldierPrefab, "Idle"}};

struct Live {
    GameObject* go = nullptr;
    SkinnedMeshRenderer* body = nullptr;
};

Live Spawn(const Creature& c) {
    kelvane::RegisterCreaturePrefabs();
    Live l;
    l.go = &Instantiate(*PrefabRegistry::Find(c.prefab));
    l.body = l.go->GetComponent<SkinnedMeshRenderer>();
    l.go->GetComponent<Animator>()->Play(c.state);
    l.body->skinnedMesh();
    return l;
}

void Label(benchmark::State& state, const Creature& c, const Live& l) {
    size_t tris = 0;
    for (const auto& sm : l.body->sharedMesh->subMeshes) tris += sm.size() / 3;
    state.SetLabel(std::string(c.prefab) + " " + c.state);
    state.counters["vertices"] = double(l.body->sharedMesh->vertexCount());
    state.counters["triangles"] = double(tris);
    state.counters["bones"] = double(l.body->bones.size());
}

void BM_CreatureFrame(benchmark::State& state) {
    Harness h;
    const Creature& c = kCreatures[state.range(0)];
    Live l = Spawn(c);
    for (auto _ : state) {
        h.Step();  // the animator writes this frame's pose
        benchmark::DoNotOptimize(l.body->UpdateSkin());
    }
    Label(state, c, l);
}
BENCHMARK(BM_CreatureFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_CreatureSkin(benchmark::State& state) {
    Harness h;
    const Creature& c = kCreatures[state.range(0)];
    Live l = Spawn(c);
    l.go->GetComponent<Animator>()->enabled = false;
    Transform* bone = l.body->bones.back().get();
    float angle = 0;
    for (auto _ : state) {
        bone->SetLocalRotation(Quat::AngleAxis(angle += 0.5f, {1, 0, 0}));
        benchmark::DoNotOptimize(l.body->UpdateSkin());
    }
    Label(state, c, l);
}
BENCHMARK(BM_CreatureSkin)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

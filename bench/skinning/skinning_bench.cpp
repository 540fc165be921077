// Skinning costs: AutoSkin on a creature-sized marching-cubes body with a ten-bone rig, one
// CPU re-skin of that body after a bone moved, and the check that finds nothing moved.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/skinning.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// Builds a figure whose body shape and skeleton come from the same bone segments, and times
// weighting and re-skinning it. Figure fills the parallel lists of spans and parents while it
// blends the limbs into one field. Both benchmarks polygonise that field before their loop, so
// meshing is not timed. The re-skin benchmark turns the spans into a tree of transforms, whose
// order must match the spans that AutoSkin was given.
struct Rig {
    Sdf body;
    std::vector<BoneSpan> spans;
    std::vector<int> parents;
};

// A standing figure about 2.3 units tall: spine, head, two arms and two legs of two bones each.
Rig Figure() {
    Rig r;
    // Adds one bone to both lists and returns its index for use as a parent. A parent has to be
    // added before its children.
    auto bone = [&](Vec3 a, Vec3 b, int parent, float ra, float rb) {
        r.spans.push_back({a, b});
        r.parents.push_back(parent);
        const Sdf limb = Sdf::RoundCone(a, b, ra, rb);
        // The first limb becomes the body itself, so no blend is made with an empty field.
        r.body = r.body.empty() ? limb : Sdf::SmoothUnion(r.body, limb, 0.06f);
        return int(r.spans.size()) - 1;
    };
    const int spine = bone({0, 1.0f, 0}, {0, 1.75f, 0}, -1, 0.2f, 0.17f);
    bone({0, 1.75f, 0}, {0, 2.15f, 0}, spine, 0.09f, 0.15f);
    // Indices follow call order: spine 0, head 1, then arm 2 and 3 and leg 4 and 5 for the
    // negative side, and 6 to 9 for the positive one.
    for (float side : {-1.0f, 1.0f}) {
        const int upper = bone({side * 0.2f, 1.7f, 0}, {side * 0.45f, 1.1f, 0.05f}, spine, 0.06f, 0.045f);
        bone({side * 0.45f, 1.1f, 0.05f}, {side * 0.5f, 0.45f, 0.1f}, upper, 0.045f, 0.03f);
        const int thigh = bone({side * 0.1f, 1.0f, 0}, {side * 0.13f, 0.55f, 0.02f}, spine, 0.08f, 0.05f);
        bone({side * 0.13f, 0.55f, 0.02f}, {side * 0.14f, 0.05f, 0}, thigh, 0.05f, 0.035f);
    }
    return r;
}

void BM_AutoSkinFigure(benchmark::State& state) {
    const Rig rig = Figure();
    MeshPtr mesh = Polygonise(rig.body, int(state.range(0)));
    for (auto _ : state) {
        AutoSkin(*mesh, rig.spans);
        benchmark::DoNotOptimize(mesh->boneWeights.data());
    }
    state.counters["vertices"] = double(mesh->vertexCount());
}
BENCHMARK(BM_AutoSkinFigure)->Arg(48)->Arg(64)->Unit(benchmark::kMillisecond);

// arg 1: 1 = a bone moves every iteration (full re-skin), 0 = nothing moves (the change check).
void BM_SkinFigure(benchmark::State& state) {
    ostrel::testing::Harness h;
    const Rig rig = Figure();
    MeshPtr mesh = Polygonise(rig.body, int(state.range(0)));
    AutoSkin(*mesh, rig.spans);
    auto& go = GameObject::Create("Figure");
    auto& r = go.AddComponent<SkinnedMeshRenderer>(mesh, std::make_shared<Material>("Ostrel/Unlit"));
    for (size_t i = 0; i < rig.spans.size(); ++i) {
        const int p = rig.parents[i];
        // Parents come first in the list, so r.bones[p] already exists here; -1 attaches to the
        // figure itself.
        Transform* parent = p < 0 ? &go.transform() : r.bones[size_t(p)].get();
        auto& b = GameObject::Create("Bone", parent);
        // Spans are in figure space, so the parent's head is subtracted. Bone 3 gets (-0.45, 1.1,
        // 0.05) - (-0.2, 1.7, 0) = (-0.25, -0.6, 0.05).
        b.transform().SetLocalPosition(rig.spans[i].head - (p < 0 ? Vec3{} : rig.spans[size_t(p)].head));
        r.bones.push_back(&b.transform());
    }
    // Called with all bones attached and still in their rest pose, before the loop turns one.
    r.skinnedMesh();
    // Bone 3 is the lower arm on the negative side; its head is the elbow.
    Transform* elbow = r.bones[3].get();
    const bool moving = state.range(1) != 0;
    float angle = 0;
    for (auto _ : state) {
        // The angle grows each time, because setting the same rotation again would leave nothing
        // to re-skin.
        if (moving) elbow->SetLocalRotation(Quat::AngleAxis(angle += 0.5f, {1, 0, 0}));
        benchmark::DoNotOptimize(r.UpdateSkin());
    }
    state.counters["vertices"] = double(mesh->vertexCount());
}
BENCHMARK(BM_SkinFigure)->Args({48, 1})->Args({64, 1})->Args({64, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

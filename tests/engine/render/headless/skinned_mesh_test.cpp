// SkinnedMeshRenderer without GL: bind pose, a bent two-bone limb checked against positions
// worked out by hand, normals, bounds, destroyed bones, rebuild tracking, allocation-free
// rebuilds, and AutoSkin weights on a marching-cubes limb.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/sdf.h"
#include "engine/render/procedural/skinning.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/allocation_counter.h"
#include "engine/testing/harness.h"

using namespace ostrel;
namespace proc = ostrel::procedural;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

BoneWeight Weights(uint16_t a, float wa, uint16_t b = 0, float wb = 0) {
    BoneWeight w;
    w.boneIndex[0] = a;
    w.weight[0] = wa;
    w.boneIndex[1] = b;
    w.weight[1] = wb;
    return w;
}

// A limb along +x: bone 0 (the upper part) turns at x = 0, bone 1 (the lower part) at x = 1.
// Vertices: fully on bone 0, fully on bone 1, an even blend at the joint, the tip, and one
// with no weights at all. Weights are deliberately not normalised.
struct Limb {
    GameObject* root = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    MeshPtr mesh;
};

Limb MakeLimb(Vec3 at) {
    Limb l;
    l.mesh = std::make_shared<Mesh>();
    l.mesh->name = "limb";
    l.mesh->positions = {{0.5f, 0.1f, 0}, {1.5f, 0.1f, 0}, {1.0f, 0.1f, 0}, {2.0f, 0, 0}, {0.2f, -0.3f, 0.1f}};
    l.mesh->normals.assign(5, Vec3::Up());
    l.mesh->subMeshes = {{0, 2, 1, 0, 1, 3, 0, 3, 4}};
    l.mesh->boneWeights = {Weights(0, 2.0f), Weights(1, 0.7f), Weights(0, 3.0f, 1, 3.0f), Weights(1, 1.0f),
                           BoneWeight{}};
    l.mesh->MarkDirty();

    l.root = &GameObject::Create("Creature");
    l.root->transform().SetPosition(at);
    auto& upperGo = GameObject::Create("Upper", &l.root->transform());
    auto& lowerGo = GameObject::Create("Lower", &upperGo.transform());
    upperGo.transform().SetLocalPosition({0, 0, 0});
    lowerGo.transform().SetLocalPosition({1, 0, 0});
    l.upper = &upperGo.transform();
    l.lower = &lowerGo.transform();
    l.renderer = &l.root->AddComponent<SkinnedMeshRenderer>(l.mesh, std::make_shared<Material>("Ostrel/Unlit"));
    l.renderer->bones = {l.upper, l.lower};
    l.renderer->CaptureBindPoses();
    return l;
}

}  // namespace

class SkinnedMesh : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
};

TEST_F(SkinnedMesh, BentLowerBoneMovesOnlyItsVerticesAsWorkedOutByHand) {
    Limb l = MakeLimb({3, 1, 0});
    const Mesh* posed = l.renderer->skinnedMesh();
    ASSERT_NE(posed, nullptr);
    ASSERT_EQ(posed->vertexCount(), 5u);
    for (size_t i = 0; i < 5; ++i) ExpectNear(posed->positions[i], l.mesh->positions[i], 0, "rest pose");

    // +90° about z turns +x into +y. A point (x, y) relative to the joint goes to (−y, x).
    l.lower->SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    posed = l.renderer->skinnedMesh();
    struct Case {
        const char* what;
        size_t vertex;
        Vec3 position, normal;
    } cases[] = {
        {"fully on the upper bone", 0, {0.5f, 0.1f, 0}, {0, 1, 0}},
        {"fully on the lower bone", 1, {0.9f, 0.5f, 0}, {-1, 0, 0}},
        // Halfway between (1, 0.1) and (0.9, 0); the normal between up and −x.
        {"even blend at the joint", 2, {0.95f, 0.05f, 0}, {-0.70710678f, 0.70710678f, 0}},
        {"the tip", 3, {1.0f, 1.0f, 0}, {-1, 0, 0}},
        {"no weights: follows the renderer", 4, {0.2f, -0.3f, 0.1f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(posed->positions[c.vertex], c.position, 1e-5f, c.what);
        ExpectNear(posed->normals[c.vertex], c.normal, 1e-5f, c.what);
        EXPECT_NEAR(posed->normals[c.vertex].Length(), 1.0f, 1e-5f) << c.what;
    }

    // Turning the upper bone carries the lower one with it: the tip goes from (1, 1) about the
    // shoulder by −90° about z (y into +x) to (1, −1).
    l.upper->SetLocalRotation(Quat::AngleAxis(-90, {0, 0, 1}));
    posed = l.renderer->skinnedMesh();
    ExpectNear(posed->positions[3], {1, -1, 0}, 1e-5f, "tip after both bones turned");
    ExpectNear(posed->positions[0], {0.1f, -0.5f, 0}, 1e-5f, "upper vertex after the shoulder turned");
    ExpectNear(posed->normals[0], {1, 0, 0}, 1e-5f, "upper normal after the shoulder turned");

    // BakeMesh hands out the same pose.
    Mesh baked;
    l.renderer->BakeMesh(baked);
    ASSERT_EQ(baked.positions.size(), 5u);
    for (size_t i = 0; i < 5; ++i) ExpectNear(baked.positions[i], posed->positions[i], 0, "baked");
    EXPECT_EQ(baked.subMeshes, l.mesh->subMeshes);
}

TEST_F(SkinnedMesh, NonUniformBoneScaleKeepsNormalsPerpendicularToTheSurface) {
    Limb l = MakeLimb({0, 0, 0});
    // Bone 1 squashed along y and turned 30°: a sloped surface's normal must stay perpendicular
    // to the transformed surface (inverse transpose), and unit length.
    l.mesh->positions = {{0.5f, 0.1f, 0}, {1.5f, 0, 0}, {1.5f, 1, 0}, {2.5f, 1, 0}, {0.2f, -0.3f, 0.1f}};
    l.mesh->normals[1] = l.mesh->normals[2] = l.mesh->normals[3] = Vec3::Normalize({-1, 1, 0});
    l.mesh->boneWeights = {Weights(0, 1), Weights(1, 1), Weights(1, 1), Weights(1, 1), BoneWeight{}};
    l.mesh->MarkDirty();
    l.lower->SetLocalScale({1, 0.25f, 1});
    l.lower->SetLocalRotation(Quat::AngleAxis(30, {0, 0, 1}));
    const Mesh* posed = l.renderer->skinnedMesh();
    const Vec3 along = posed->positions[3] - posed->positions[1];  // the slope (1, 1) after the bone
    EXPECT_NEAR(Vec3::Dot(Vec3::Normalize(along), posed->normals[1]), 0, 1e-5f);
    EXPECT_NEAR(posed->normals[1].Length(), 1, 1e-5f);
}

TEST_F(SkinnedMesh, BoundsFollowTheBentLimbAndContainEveryVertex) {
    Limb l = MakeLimb({3, 1, 0});
    const Bounds rest = l.renderer->worldBounds();
    EXPECT_NEAR(rest.max().x, 5.0f, 1e-5f);
    EXPECT_NEAR(rest.max().y, 1.1f, 1e-5f);

    l.lower->SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    const Bounds bent = l.renderer->worldBounds();
    const Mesh* posed = l.renderer->skinnedMesh();
    const Mat4 toWorld = l.root->transform().localToWorldMatrix();
    for (const Vec3& p : posed->positions) {
        const Vec3 w = toWorld.MultiplyPoint3x4(p);
        EXPECT_TRUE((Bounds{bent.center, bent.extents + Vec3::One() * 1e-5f}).Contains(w)) << w.x << " " << w.y;
    }
    // The tip now points up at (4, 2): the box grew upwards and shrank on the right.
    EXPECT_GE(bent.max().y, 2.0f - 1e-5f);
    EXPECT_LT(bent.max().x, 4.2f);

    // Moving the whole creature moves the box but needs no new skin.
    const uint64_t builds = l.renderer->skinBuilds();
    l.root->transform().SetPosition({3, 1, 5});
    l.root->transform().SetRotation(Quat::AngleAxis(40, {0, 1, 0}));
    EXPECT_FALSE(l.renderer->UpdateSkin());
    EXPECT_EQ(l.renderer->skinBuilds(), builds);
    EXPECT_GT(l.renderer->worldBounds().center.z, 4.0f);
    // Moving a bone, or editing the source mesh, does.
    l.lower->SetLocalRotation(Quat::AngleAxis(45, {0, 0, 1}));
    EXPECT_TRUE(l.renderer->UpdateSkin());
    l.mesh->MarkDirty();
    EXPECT_TRUE(l.renderer->UpdateSkin());
    EXPECT_FALSE(l.renderer->UpdateSkin());
}

TEST_F(SkinnedMesh, DestroyedBoneStaysFrozenWhereItWasLastSkinned) {
    Limb l = MakeLimb({0, 0, 0});
    l.lower->SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    l.renderer->skinnedMesh();
    DestroyImmediate(&l.lower->gameObject());
    EXPECT_FALSE(l.renderer->bones[1]);

    // The upper bone still works; the lower part holds its last pose relative to the renderer.
    l.upper->SetLocalRotation(Quat::AngleAxis(-90, {0, 0, 1}));
    const Mesh* posed = l.renderer->skinnedMesh();
    ExpectNear(posed->positions[0], {0.1f, -0.5f, 0}, 1e-5f, "upper vertex follows its bone");
    ExpectNear(posed->positions[1], {0.9f, 0.5f, 0}, 1e-5f, "lower vertex frozen");
    ExpectNear(posed->positions[3], {1, 1, 0}, 1e-5f, "tip frozen");
    // The joint blends the live upper bone with the frozen lower one.
    ExpectNear(posed->positions[2], (Vec3{0.1f, -1.0f, 0} + Vec3{0.9f, 0, 0}) * 0.5f, 1e-5f, "joint");
    const Bounds b = l.renderer->worldBounds();
    EXPECT_TRUE(b.Contains({1, 1, 0}));
    EXPECT_TRUE(b.Contains({0.1f, -0.5f, 0}));

    // A bone that was never there (null, or an index past the list) keeps its bind pose.
    Limb m = MakeLimb({0, 0, 0});
    m.renderer->bones = {m.upper, Ref<Transform>()};
    m.upper->SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    posed = m.renderer->skinnedMesh();
    ExpectNear(posed->positions[1], {1.5f, 0.1f, 0}, 1e-5f, "null bone: bind pose");
    m.renderer->bones.resize(1);
    posed = m.renderer->skinnedMesh();
    ExpectNear(posed->positions[3], {2, 0, 0}, 1e-5f, "index past the bones: bind pose");
    ExpectNear(posed->positions[0], {-0.1f, 0.5f, 0}, 1e-5f, "the remaining bone still works");
}

TEST_F(SkinnedMesh, RebuildsReuseTheOutputAndAllocateNothingOnceWarm) {
    Limb l = MakeLimb({0, 0, 0});
    const Mesh* posed = l.renderer->skinnedMesh();
    const Vec3* storage = posed->positions.data();
    const Vec3* normals = posed->normals.data();
    const uint64_t version = posed->version();
    const uint64_t builds = l.renderer->skinBuilds();
    const long before = ostrel::testing::AllocationCount();
    for (int frame = 1; frame <= 20; ++frame) {
        l.lower->SetLocalRotation(Quat::AngleAxis(float(frame) * 4.0f, {0, 0, 1}));
        posed = l.renderer->skinnedMesh();
        (void)l.renderer->worldBounds();
    }
    EXPECT_EQ(ostrel::testing::AllocationCount() - before, 0);
    EXPECT_EQ(l.renderer->skinBuilds(), builds + 20);
    EXPECT_EQ(posed->positions.data(), storage);
    EXPECT_EQ(posed->normals.data(), normals);
    EXPECT_GT(posed->version(), version) << "every rebuild re-uploads";
}

TEST_F(SkinnedMesh, RestPoseReproducesAnAutoSkinnedBodyExactly) {
    using proc::Sdf;
    const Sdf shape = Sdf::SmoothUnion(Sdf::RoundCone({0, 0, 0}, {0.5f, 0, 0}, 0.12f, 0.1f),
                                       Sdf::RoundCone({0.5f, 0, 0}, {1.0f, 0, 0}, 0.1f, 0.06f), 0.05f);
    MeshPtr mesh = proc::Polygonise(shape, 24);
    proc::AutoSkin(*mesh, {{{0, 0, 0}, {0.5f, 0, 0}}, {{0.5f, 0, 0}, {1.0f, 0, 0}}});

    // The renderer sits turned and moved; its bones stand at the bind pose relative to it.
    auto& go = GameObject::Create("Arm");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetRotation(Quat::Euler(10, 70, -20));
    auto& upper = GameObject::Create("Upper", &go.transform());
    auto& lower = GameObject::Create("Lower", &upper.transform());
    upper.transform().SetLocalPosition({0, 0, 0});
    lower.transform().SetLocalPosition({0.5f, 0, 0});
    auto& r = go.AddComponent<SkinnedMeshRenderer>(mesh, std::make_shared<Material>("Ostrel/Unlit"));
    r.bones = {&upper.transform(), &lower.transform()};
    const Mesh* posed = r.skinnedMesh();
    ASSERT_EQ(posed->vertexCount(), mesh->vertexCount());
    for (size_t i = 0; i < mesh->vertexCount(); ++i) {
        ASSERT_NEAR((posed->positions[i] - mesh->positions[i]).Length(), 0, 1e-5f) << i;
        ASSERT_NEAR((posed->normals[i] - mesh->normals[i]).Length(), 0, 1e-5f) << i;
    }
    EXPECT_EQ(posed->subMeshes, mesh->subMeshes);

    // Bent at the elbow by 90° about y the hand ends up beside the elbow, towards −z.
    lower.transform().SetLocalRotation(Quat::AngleAxis(-90, {0, 1, 0}));
    posed = r.skinnedMesh();
    float maxZ = -1e9f;
    size_t tip = 0;
    for (size_t i = 0; i < mesh->vertexCount(); ++i)
        if (mesh->positions[i].x > mesh->positions[tip].x) tip = i;
    for (const Vec3& p : posed->positions) maxZ = std::max(maxZ, p.z);
    const Vec3 t = mesh->positions[tip];
    // −90° about y turns +x into +z (and +z into −x) about the elbow at x = 0.5.
    ExpectNear(posed->positions[tip], {0.5f - t.z, t.y, t.x - 0.5f}, 2e-3f, "the hand swung about the elbow");
    EXPECT_GT(maxZ, 0.45f);
}

TEST(AutoSkin, WeightsAreNormalisedDominatedByTheNearestBoneAndDeterministic) {
    using proc::Sdf;
    const Sdf shape = Sdf::SmoothUnion(Sdf::Capsule({0, 0, 0}, {0, 0.6f, 0}, 0.1f),
                                       Sdf::Capsule({0, 0.6f, 0}, {0.4f, 1.0f, 0}, 0.08f), 0.05f);
    MeshPtr mesh = proc::Polygonise(shape, 32);
    const std::vector<proc::BoneSpan> bones = {{{0, 0, 0}, {0, 0.6f, 0}}, {{0, 0.6f, 0}, {0.4f, 1.0f, 0}}};
    proc::AutoSkin(*mesh, bones);
    ASSERT_EQ(mesh->boneWeights.size(), mesh->vertexCount());
    ASSERT_EQ(mesh->bindposes.size(), 2u);
    ExpectNear(mesh->bindposes[1].MultiplyPoint3x4({0, 0.6f, 0}), {0, 0, 0}, 1e-6f, "bind pose puts the head at 0");

    for (const BoneWeight& w : mesh->boneWeights) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(w.weight[k], 0);
            EXPECT_LT(w.boneIndex[k], 2);
            sum += w.weight[k];
        }
        ASSERT_NEAR(sum, 1, 1e-5f);
        for (int k = 1; k < 4; ++k) EXPECT_GE(w.weight[k - 1], w.weight[k]) << "strongest first";
    }
    auto weightOf = [&](size_t v, int bone) {
        float s = 0;
        for (int k = 0; k < 4; ++k)
            if (mesh->boneWeights[v].boneIndex[k] == bone) s += mesh->boneWeights[v].weight[k];
        return s;
    };
    auto nearest = [&](Vec3 p) {
        size_t best = 0;
        for (size_t i = 1; i < mesh->vertexCount(); ++i)
            if ((mesh->positions[i] - p).SqrLength() < (mesh->positions[best] - p).SqrLength()) best = i;
        return best;
    };
    // The vertex closest to each bone's middle belongs to that bone.
    for (int b = 0; b < 2; ++b) {
        const size_t v = nearest((bones[size_t(b)].head + bones[size_t(b)].tail) * 0.5f);
        EXPECT_GT(weightOf(v, b), 0.95f) << "bone " << b;
    }
    // The elbow's outside is shared between the two bones that meet there.
    const size_t elbow = nearest({-0.1f, 0.6f, 0});
    EXPECT_GT(weightOf(elbow, 0), 0.2f);
    EXPECT_GT(weightOf(elbow, 1), 0.2f);

    Mesh again = *mesh;
    proc::AutoSkin(again, bones);
    ASSERT_EQ(again.boneWeights.size(), mesh->boneWeights.size());
    EXPECT_EQ(std::memcmp(again.boneWeights.data(), mesh->boneWeights.data(),
                          sizeof(BoneWeight) * again.boneWeights.size()),
              0);
}

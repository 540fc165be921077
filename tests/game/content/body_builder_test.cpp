// Bodies built coarse (for a process that draws them only unseen, to warm its shaders) keep the
// fine body's vertex layout — the same attributes, every vertex skinned, the same bones — so the
// driver builds the same shader variants, for a fraction of the polygonising work.
#include <gtest/gtest.h>

#include <set>

#include "game/content/creatures/body_builder.h"
#include "game/content/creatures/human_rig.h"

namespace kelvane::content {
namespace {

using ostrel::Vec3;
using ostrel::procedural::Sdf;

HumanJoints Figure() {
    HumanJoints j;
    j.hips = {0, 1.0f, 0}, j.spine = {0, 1.15f, 0}, j.chest = {0, 1.3f, 0}, j.neck = {0, 1.5f, 0};
    j.head = {0, 1.6f, 0}, j.crown = {0, 1.75f, 0};
    j.shoulder = {0.2f, 1.45f, 0}, j.elbow = {0.45f, 1.45f, 0}, j.wrist = {0.7f, 1.45f, 0};
    j.fingertips = {0.8f, 1.45f, 0};
    j.hip = {0.1f, 0.95f, 0}, j.knee = {0.1f, 0.5f, 0}, j.ankle = {0.1f, 0.08f, 0}, j.toes = {0.1f, 0, 0.15f};
    return j;
}

std::set<int> BonesUsed(const ostrel::Mesh& m) {
    std::set<int> bones;
    for (const auto& w : m.boneWeights)
        for (int i = 0; i < 4; ++i)
            if (w.weight[i] > 0) bones.insert(w.boneIndex[i]);
    return bones;
}

TEST(BodyBuilder, ACoarseBodyKeepsTheFineBodysLayoutWithFarFewerVertices) {
    const Skeleton skeleton = BuildHumanSkeleton(Figure());
    const std::vector<BodyPart> parts{{Sdf::Capsule({0, 0.1f, 0}, {0, 1.7f, 0}, 0.18f), 0.03f},
                                      {Sdf::Capsule({0.2f, 1.45f, 0}, {0.8f, 1.45f, 0}, 0.05f), 0.02f}};
    BodyMeshSettings settings;
    settings.name = "Figure";
    settings.paint = [](Vec3 p, Vec3) { return ostrel::Color{p.y, 0.5f, 0.5f, 1}; };
    const ostrel::MeshPtr fine = BuildBodyMesh(parts, skeleton, settings);
    SetCoarseBodies(true);
    const ostrel::MeshPtr coarse = BuildBodyMesh(parts, skeleton, settings);
    SetCoarseBodies(false);
    ASSERT_GT(coarse->vertexCount(), 0u);
    EXPECT_LT(coarse->vertexCount() * 4, fine->vertexCount()) << "a small part of the work";
    for (const ostrel::Mesh* m : {fine.get(), coarse.get()}) {
        EXPECT_EQ(m->normals.size(), m->vertexCount());
        EXPECT_EQ(m->uvs.size(), m->vertexCount());
        EXPECT_EQ(m->colors.size(), m->vertexCount());
        EXPECT_EQ(m->boneWeights.size(), m->vertexCount());
        EXPECT_EQ(m->subMeshCount(), fine->subMeshCount());
    }
    EXPECT_EQ(BonesUsed(*coarse), BonesUsed(*fine)) << "skinned to the same bones";
    EXPECT_EQ(BuildBodyMesh(parts, skeleton, settings)->vertexCount(), fine->vertexCount()) << "fine again once off";
}

}  // namespace
}  // namespace kelvane::content

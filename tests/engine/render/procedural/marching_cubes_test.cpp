// Signed distance fields and their polygonisation: exact primitive values, closed meshes with
// vertices on the surface and outward smooth normals, smooth blends without creases.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/sdf.h"
#include "mesh_check.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// Checks signed distance fields by value, then the triangle meshes polygonised from them. The
// first tests evaluate shapes and blends at chosen points and compare them with distances worked
// out by hand or by a brute-force reference. The later ones give Polygonise a field, a box and a
// resolution, and test the mesh it returns for closedness and for how well it fits the field. Some
// tolerances are fractions of CellSize, the longest box side over the resolution, so they tighten
// as the grid gets finer. The tests share no state and can run in any order.
float CellSize(const Bounds& b, int res) { return std::max({b.size().x, b.size().y, b.size().z}) / float(res); }

// Largest angle (degrees) between the normals of two vertices joined by a triangle edge.
float MaxNeighbourNormalAngle(const Mesh& m) {
    // A mesh without triangles yields 0, which would pass any upper limit, so callers also need a
    // check that rejects an empty mesh, as ClosedAndOriented does.
    float worst = 0;
    for (const auto& sm : m.subMeshes)
        for (size_t i = 0; i + 2 < sm.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                // The modulo closes the triangle: k = 0, 1, 2 gives the edges 0-1, 1-2 and 2-0. An
                // edge shared by two triangles is measured twice, which cannot change a maximum.
                const Vec3 a = m.normals[sm[i + size_t(k)]], b = m.normals[sm[i + size_t((k + 1) % 3)]];
                worst = std::max(worst, Vec3::Angle(a, b));
            }
    return worst;
}

}  // namespace

TEST(SdfPrimitives, EvaluateToTheirExactDistances) {
    struct Case {
        const char* what;
        Sdf sdf;
        Vec3 p;
        float expected;
    };
    // Each distance can be worked out by hand. For "subtraction carves", the point is 0.25 inside
    // the body and 0.25 inside the cutter, so max(-0.25, 0.25) = 0.25. For "scaled", centre and
    // radius both double to 2, so x = 5 lies 5 - 2 - 2 = 1 outside.
    const Case cases[] = {
        {"sphere outside", Sdf::Sphere({1, 0, 0}, 0.5f), {3, 0, 0}, 1.5f},
        {"sphere centre", Sdf::Sphere({1, 0, 0}, 0.5f), {1, 0, 0}, -0.5f},
        {"box face", Sdf::Box({0, 0, 0}, {1, 2, 3}), {2, 0, 0}, 1.0f},
        {"box corner", Sdf::Box({0, 0, 0}, {1, 1, 1}), {2, 2, 1}, std::sqrt(2.0f)},
        {"box inside", Sdf::Box({0, 0, 0}, {1, 2, 3}), {0.5f, 0, 0}, -0.5f},
        // Rounded: a box of half size 0.75 grown by 0.25.
        {"rounded box edge", Sdf::Box({0, 0, 0}, {1, 1, 1}, 0.25f), {2, 2, 0}, 1.25f * std::sqrt(2.0f) - 0.25f},
        {"capsule side", Sdf::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), {2, 1, 0}, 1.5f},
        {"capsule cap", Sdf::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), {0, 4, 0}, 1.5f},
        {"round cone small end", Sdf::RoundCone({0, 0, 0}, {0, 2, 0}, 0.5f, 0.25f), {0, 3, 0}, 0.75f},
        {"round cone big end", Sdf::RoundCone({0, 0, 0}, {0, 2, 0}, 0.5f, 0.25f), {0, -1, 0}, 0.5f},
        {"ellipsoid on surface", Sdf::Ellipsoid({0, 0, 0}, {1, 2, 3}), {0, 0, 3}, 0.0f},
        {"ellipsoid on axis", Sdf::Ellipsoid({0, 0, 0}, {1, 2, 3}), {2, 0, 0}, 1.0f},
        {"union takes nearer", Sdf::Union(Sdf::Sphere({0, 0, 0}, 1), Sdf::Sphere({5, 0, 0}, 1)), {3.5f, 0, 0}, 0.5f},
        {"subtraction carves",
         Sdf::Subtraction(Sdf::Sphere({0, 0, 0}, 1), Sdf::Sphere({1, 0, 0}, 0.5f)),
         {0.75f, 0, 0},
         0.25f},
        {"intersection", Sdf::Intersection(Sdf::Sphere({0, 0, 0}, 1), Sdf::Sphere({1, 0, 0}, 1)), {0.5f, 0, 0}, -0.5f},
        {"translated", Sdf::Sphere({0, 0, 0}, 1).Translated({0, 3, 0}), {0, 5, 0}, 1.0f},
        {"rotated capsule", Sdf::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f).Rotated(Quat::Euler(0, 0, -90)), {2, 2, 0}, 1.5f},
        {"scaled", Sdf::Sphere({1, 0, 0}, 1).Scaled(2), {5, 0, 0}, 1.0f},
        {"inflated", Sdf::Box({0, 0, 0}, {1, 1, 1}).Inflated(0.5f), {3, 0, 0}, 1.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.sdf.Evaluate(c.p), c.expected, 1e-4f) << c.what;
    }
}

TEST(SdfPrimitives, RotationTurnsTheShapeTheWayTheTransformSays) {
    // A capsule along +Y turned 90 degrees about Z lies along the axis Quat says it does.
    const Quat q = Quat::Euler(0, 0, 90);
    // The tip comes from the quaternion itself, not from a written-out position, so the test fails
    // if Rotated turns the opposite way to Quat.
    const Vec3 tip = q * Vec3{0, 2, 0};
    const Sdf s = Sdf::Capsule({0, 0, 0}, {0, 2, 0}, 0.25f).Rotated(q);
    // The tip is the centre of the end cap, so it lies exactly one radius deep.
    EXPECT_NEAR(s.Evaluate(tip), -0.25f, 1e-4f);
    // The untransformed tip is now 2 away from the capsule's axis, which gives 2 - 0.25 = 1.75.
    EXPECT_GT(s.Evaluate({0, 2, 0}), 1.0f);
    const Bounds b = s.bounds();
    EXPECT_TRUE(b.Contains(tip));
}

TEST(SdfCombination, SkippingFarChildrenNeverChangesTheValue) {
    // Many parts, smooth and plain: the bounded evaluation equals the brute-force blend.
    std::vector<Sdf> parts;
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 0.52f;
        // The parts spiral upwards with radii growing from 0.08 to 0.19, so a sample point is near
        // some of them and far from others.
        parts.push_back(Sdf::Capsule({std::cos(a) * float(i) * 0.2f, float(i) * 0.15f, std::sin(a)},
                                     {std::cos(a + 1) * 0.5f, float(i) * 0.2f + 0.3f, 0.2f}, 0.08f + 0.01f * float(i)));
    }
    const float k = 0.12f;
    Sdf smooth = parts[0], plain = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        // The chain is folded from the left. A smooth minimum depends on the order of its
        // operands, so the reference loop below has to blend the parts in this same order.
        smooth = Sdf::SmoothUnion(smooth, parts[i], k);
        plain = Sdf::Union(plain, parts[i]);
    }
    auto smin = [](float a, float b, float kk) {
        // h is 1 where both distances are equal and 0 once they differ by kk or more. With kk =
        // 0.12, equal distances are lowered by 0.03, while a part at least 0.12 farther away adds
        // nothing, which is why it can be skipped without changing the result.
        const float h = std::max(kk - std::fabs(a - b), 0.0f) / kk;
        return std::min(a, b) - h * h * kk * 0.25f;
    };
    for (int i = 0; i < 3000; ++i) {
        // The sines scatter the points without a random generator, so a failing index can be
        // reproduced. They span -3 to 3 in x and z and -2 to 4 in y.
        const Vec3 p{std::sin(float(i) * 1.37f) * 3, std::cos(float(i) * 0.91f) * 3 + 1,
                     std::sin(float(i) * 0.53f) * 3};
        float s = parts[0].Evaluate(p), m = s;
        for (size_t j = 1; j < parts.size(); ++j) {
            const float d = parts[j].Evaluate(p);
            s = smin(s, d, k);
            m = std::min(m, d);
        }
        ASSERT_NEAR(smooth.Evaluate(p), s, 1e-5f) << i;
        ASSERT_NEAR(plain.Evaluate(p), m, 1e-5f) << i;
    }
}

TEST(MarchingCubes, SphereGivesAClosedMeshOnTheSurfaceWithOutwardNormals) {
    const Sdf sphere = Sdf::Sphere({0.1f, -0.2f, 0.05f}, 1.0f);
    const Bounds box = Bounds::FromMinMax({-1.3f, -1.4f, -1.3f}, {1.4f, 1.2f, 1.3f});
    // The coarse and the fine grid run the same checks. The longest side is 2.7, so the cells are
    // 0.225 and 0.0675 wide.
    for (int res : {12, 40}) {
        SCOPED_TRACE(res);
        const MeshPtr m = Polygonise(sphere, box, {.resolution = res});
        const float h = CellSize(box, res);
        ASSERT_GT(m->positions.size(), 50u);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        std::string why;
        // Welding is off, so neighbouring triangles must share vertices by index. Duplicates at
        // equal positions would count as open edges.
        EXPECT_TRUE(testmesh::ClosedAndOriented(*m, false, &why)) << why;
        for (size_t i = 0; i < m->positions.size(); ++i) {
            const Vec3 r = m->positions[i] - Vec3{0.1f, -0.2f, 0.05f};
            ASSERT_NEAR(r.Length(), 1.0f, h * 0.25f);
            ASSERT_GT(Vec3::Dot(m->normals[i], Vec3::Normalize(r)), 0.995f);
        }
        // Front faces point out of the sphere, and the volume is close to 4/3 pi.
        const double v = testmesh::Volume(*m);
        // Flat triangles cut the corners of a curved surface and lose volume, so the coarse mesh
        // gets the wider tolerance.
        EXPECT_NEAR(v, 4.0 / 3.0 * 3.14159265, res == 12 ? 0.35 : 0.05);
        // Topologically a sphere: V - E + F = 2.
        const size_t f = m->subMeshes[0].size() / 3;
        // In a closed triangle mesh each edge belongs to two triangles, so E = 3F/2. A tetrahedron
        // gives 4 - 6 + 4 = 2. Duplicate or unreferenced vertices would also upset this sum.
        EXPECT_EQ(long(m->positions.size()) - long(f * 3 / 2) + long(f), 2);
    }
}

TEST(MarchingCubes, SurfaceCutByTheBoxIsClosedAlongTheCut) {
    const Sdf sphere = Sdf::Sphere({0, 0, 0}, 1.0f);
    // The box ends at z = 0.4, inside the unit sphere, so the opening there must be capped for the
    // mesh to be closed.
    const MeshPtr m = Polygonise(sphere, Bounds::FromMinMax({-1.2f, -1.2f, -1.2f}, {1.2f, 1.2f, 0.4f}),
                                 {.resolution = 24});
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, false, &why)) << why;
    EXPECT_LE(m->bounds().max().z, 0.4f + 1e-4f);
}

TEST(MarchingCubes, SmoothUnionBlendsWithoutACreaseAndStaysWithinTheBlend) {
    const Sdf a = Sdf::Sphere({-0.45f, 0, 0}, 0.6f), b = Sdf::Sphere({0.45f, 0, 0}, 0.6f);
    const float k = 0.3f;
    const Bounds box = Bounds::FromMinMax({-1.2f, -0.9f, -0.9f}, {1.2f, 0.9f, 0.9f});
    const int res = 48;
    const float h = CellSize(box, res);
    const MeshPtr smooth = Polygonise(Sdf::SmoothUnion(a, b, k), box, {.resolution = res});
    const MeshPtr plain = Polygonise(Sdf::Union(a, b), box, {.resolution = res});
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*smooth, false, &why)) << why;
    // The blend adds material only: no vertex is inside a sphere, and none is farther out than
    // the blend's k/4 (plus interpolation error).
    for (const Vec3& p : smooth->positions) {
        // This is the distance to the plain union. The blend lowers it by at most k/4 = 0.075, so
        // its zero surface lies between 0 and 0.075 out. The slack is a tenth of a 0.05 cell.
        const float d = std::min(a.Evaluate(p), b.Evaluate(p));
        ASSERT_GE(d, -h * 0.1f);
        ASSERT_LE(d, k * 0.25f + h * 0.1f);
    }
    // Neighbouring normals turn gently everywhere; the plain union has a sharp crease.
    EXPECT_LT(MaxNeighbourNormalAngle(*smooth), 25.0f);
    // Where the two spheres meet, their normals are about 97 degrees apart (twice asin(0.45 /
    // 0.6)), so 40 leaves room for normals that are softened at the crease. This also shows that
    // the measure can detect one.
    EXPECT_GT(MaxNeighbourNormalAngle(*plain), 40.0f);
}

TEST(MarchingCubes, SmoothSubtractionLeavesNothingInsideTheCutter) {
    const Sdf body = Sdf::Box({0, 0, 0}, {0.8f, 0.8f, 0.8f}, 0.1f);
    const Sdf cutter = Sdf::Sphere({0.8f, 0.8f, 0}, 0.6f);
    const MeshPtr m = Polygonise(Sdf::SmoothSubtraction(body, cutter, 0.15f),
                                 Bounds::FromMinMax({-1, -1, -1}, {1, 1, 1}), {.resolution = 40});
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, false, &why)) << why;
    // The cells are 0.05 wide, so 0.02 allows for interpolation error of less than half a cell.
    // The next loop checks the other side: cutting must not push the surface out of the body.
    for (const Vec3& p : m->positions) ASSERT_GE(cutter.Evaluate(p), -0.02f);
    for (const Vec3& p : m->positions) ASSERT_LE(body.Evaluate(p), 0.02f);
}

TEST(MarchingCubes, CreatureSizedBodyAtSixtyFourCellsIsClosedAndSkipsEmptySpace) {
    // A tall thin figure like the stairwell's entity: trunk, head, long limbs.
    Sdf s = Sdf::Ellipsoid({0, 1.45f, 0}, {0.22f, 0.38f, 0.14f});
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0.03f, 2.12f, 0.02f}, {0.17f, 0.2f, 0.18f}), 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        // The side factor mirrors the limbs in x. The lower arm starts at the point and radius
        // where the upper arm ends, so the two join without a step.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.2f, 1.75f, 0}, {side * 0.45f, 1.0f, 0.08f}, 0.06f, 0.04f),
                             0.06f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.45f, 1.0f, 0.08f}, {side * 0.5f, 0.35f, 0.12f}, 0.04f, 0.025f),
                             0.04f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.1f, 1.1f, 0}, {side * 0.14f, 0.05f, 0}, 0.08f, 0.045f), 0.06f);
    }
    const Bounds box = Bounds::FromMinMax({-0.7f, -0.05f, -0.3f}, {0.7f, 2.4f, 0.4f});
    PolygoniseStats stats;
    const MeshPtr m = Polygonise(s, box, {.resolution = 64}, &stats);
    // The resolution counts cells along the longest side, here y with 2.45 against 1.4 and 0.7.
    EXPECT_EQ(stats.cellsY, 64);
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, false, &why)) << why;
    EXPECT_GT(testmesh::Volume(*m), 0.0);
    // Far blocks were not sampled point by point.
    const size_t all = size_t(stats.cellsX + 1) * size_t(stats.cellsY + 1) * size_t(stats.cellsZ + 1);
    EXPECT_LT(stats.samples, all * 3 / 4);
    // The same mesh with every point sampled.
    const MeshPtr full = Polygonise(s, box, {.resolution = 64, .skipFarCells = false});
    EXPECT_EQ(full->positions.size(), m->positions.size());
    // Equal index lists mean that skipping may not even reorder vertices or triangles, beyond
    // giving the same counts.
    EXPECT_EQ(full->subMeshes[0], m->subMeshes[0]);
}

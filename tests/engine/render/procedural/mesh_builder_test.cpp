// Mesh builders: exact stair dimensions, closed outward-facing solids with the volumes they
// should enclose, UVs in metres, mirrored placement, extrusions and polygon triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/procedural/mesh_builder.h"
#include "mesh_check.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// Distinct rounded values of one coordinate over vertices whose normal is `n`.
std::set<long> FaceLevels(const Mesh& m, Vec3 n, int axis) {
    std::set<long> out;
    for (size_t i = 0; i < m.positions.size(); ++i)
        if (Vec3::Dot(m.normals[i], n) > 0.999f) out.insert(std::lround(m.positions[i][axis] * 1e4));
    return out;
}

}  // namespace

TEST(StairFlight, TenStepsOfStandardRiseAndRunEndExactlyAtTheLanding) {
    StairFlightDesc d;  // 10 × 0.175 × 0.28, 1.2 wide
    const MeshPtr m = StairFlight(d);
    EXPECT_NEAR(m->bounds().max().y, 1.75f, 1e-5f);
    EXPECT_NEAR(m->bounds().max().z, 2.8f, 1e-5f);
    EXPECT_NEAR(m->bounds().min().z, 0.0f, 1e-6f);
    EXPECT_NEAR(m->bounds().size().x, 1.2f, 1e-5f);
    // Treads at every multiple of the rise, risers at every multiple of the run.
    std::set<long> treads, risers;
    for (int k = 1; k <= 10; ++k) treads.insert(std::lround(0.175 * k * 1e4));
    for (int k = 0; k < 10; ++k) risers.insert(std::lround(0.28 * k * 1e4));
    EXPECT_EQ(FaceLevels(*m, Vec3::Up(), 1), treads);
    EXPECT_EQ(FaceLevels(*m, Vec3::Back(), 2), risers);
}

TEST(StairFlight, IsAClosedSolidWithTheVolumeOfItsSteps) {
    struct Case {
        StairUnderside underside;
        float nosing;
        double volume;
    };
    const int n = 10;
    const double rise = 0.175, run = 0.28, width = 1.2;
    const double filled = width * run * rise * n * (n + 1) / 2.0;
    const double chamferLoss = width * 0.5 * 0.02 * 0.02 * n;
    // Sloped: the steps' triangles plus a slab of the given thickness along the pitch line.
    const double slope = std::sqrt(rise * rise + run * run);
    const double tv = 0.16 * slope / run;  // vertical thickness of the slab
    const double flightLen = n * run;
    // Slab between y = z·rise/run and y = z·rise/run − tv, clipped at y ≥ 0, plus the steps.
    const double steps = width * n * rise * run * 0.5;
    const double zk = tv / (rise / run);
    const double slab = width * (tv * flightLen - 0.5 * zk * tv);
    const Case cases[] = {
        {StairUnderside::Filled, 0.0f, filled},
        {StairUnderside::Filled, 0.02f, filled - chamferLoss},
        {StairUnderside::Sloped, 0.0f, steps + slab},
    };
    for (const Case& c : cases) {
        StairFlightDesc d;
        d.underside = c.underside;
        d.nosing = c.nosing;
        const MeshPtr m = StairFlight(d);
        std::string why;
        EXPECT_TRUE(testmesh::ClosedAndOriented(*m, true, &why)) << why << " nosing " << c.nosing;
        EXPECT_NEAR(testmesh::Volume(*m), c.volume, 1e-4) << "nosing " << c.nosing;
    }
}

TEST(MeshBuilder, BoxIsClosedWithUvsInMetresTimesScale) {
    BoxDesc d;
    d.size = {2, 1, 3};
    d.uvScale = {0.5f, 2.0f};
    const MeshPtr m = Box(d);
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, true, &why)) << why;
    EXPECT_NEAR(testmesh::Volume(*m), 6.0, 1e-5);
    // The -Z face (2 wide, 1 high): u spans 2 m × 0.5, v spans 1 m × 2.
    float umin = 1e9f, umax = -1e9f, vmin = 1e9f, vmax = -1e9f;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        if (Vec3::Dot(m->normals[i], Vec3::Back()) < 0.999f) continue;
        umin = std::min(umin, m->uvs[i].x);
        umax = std::max(umax, m->uvs[i].x);
        vmin = std::min(vmin, m->uvs[i].y);
        vmax = std::max(vmax, m->uvs[i].y);
    }
    EXPECT_NEAR(umax - umin, 1.0f, 1e-5f);
    EXPECT_NEAR(vmax - vmin, 2.0f, 1e-5f);
    // Inside out: same box, facing in.
    d.insideOut = true;
    EXPECT_NEAR(testmesh::Volume(*Box(d)), -6.0, 1e-5);
}

TEST(MeshBuilder, WorldAlignedUvsContinueAcrossNeighbouringBoxes) {
    MeshBuilder b;
    BoxDesc d;
    d.worldAlignedUVs = true;
    d.size = {1, 1, 1};
    d.center = {0.5f, 0.5f, 0.5f};
    b.AddBox(d);
    b.matrix = Mat4::Translate({1, 0, 0});
    b.AddBox(d);
    const MeshPtr m = b.Build();
    // On the shared front plane z = 0, the UV is a function of the world position only.
    for (size_t i = 0; i < m->positions.size(); ++i) {
        if (Vec3::Dot(m->normals[i], Vec3::Back()) < 0.999f) continue;
        EXPECT_NEAR(std::fabs(m->uvs[i].x), m->positions[i].x, 1e-5f);
        EXPECT_NEAR(m->uvs[i].y, m->positions[i].y, 1e-5f);
    }
}

TEST(MeshBuilder, MirroringMatrixKeepsFacesOutwards) {
    MeshBuilder b;
    b.matrix = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {-1, 2, 1});
    b.AddBox(BoxDesc{});
    b.AddCylinder(0.5f, 1.0f, 24);
    const MeshPtr m = b.Build();
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, true, &why)) << why;
    const double cyl = 24 * 0.5 * 0.25 * std::sin(2 * 3.14159265 / 24);  // prism of the 24-gon
    EXPECT_NEAR(testmesh::Volume(*m), 2.0 * (1.0 + cyl), 1e-4);
    // Normals still point out of each face (away from the box centre for the box part).
    for (size_t i = 0; i < 24; ++i) {
        const Vec3 out = m->positions[i] - Vec3{1, 2, 3};
        EXPECT_GT(Vec3::Dot(m->normals[i], out), 0.0f);
    }
}

TEST(MeshBuilder, RailRunsBetweenItsEndPoints) {
    const Vec3 a{0, 1, 0}, b{2, 2.5f, 1};
    const MeshPtr m = Rail(a, b, 0.03f, 12);
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, true, &why)) << why;
    const Vec3 axis = Vec3::Normalize(b - a);
    for (const Vec3& p : m->positions) {
        const float along = Vec3::Dot(p - a, axis);
        EXPECT_GE(along, -1e-4f);
        EXPECT_LE(along, (b - a).Length() + 1e-4f);
        EXPECT_LE((Vec3::ProjectOnPlane(p - a, axis)).Length(), 0.03f + 1e-5f);
    }
}

TEST(MeshBuilder, ExtrusionAlongABentPathIsClosedWithItsSweptVolume) {
    // A 0.1 × 0.06 rectangle (a handrail section) along an L: 1 m forward, then 0.5 m right.
    const std::vector<Vec2> profile{{-0.05f, -0.03f}, {0.05f, -0.03f}, {0.05f, 0.03f}, {-0.05f, 0.03f}};
    const std::vector<Vec3> path{{0, 0, 0}, {0, 0, 1}, {0.5f, 0, 1}};
    const MeshPtr m = Extrude(profile, path);
    std::string why;
    EXPECT_TRUE(testmesh::ClosedAndOriented(*m, true, &why)) << why;
    // A mitred joint sweeps exactly area × centre-line length.
    EXPECT_NEAR(testmesh::Volume(*m), 0.1 * 0.06 * 1.5, 1e-5);
    // Concave profile (reversed winding) along a rising path: still closed, still outwards.
    const std::vector<Vec2> tee{{-0.04f, 0.0f}, {-0.04f, 0.02f}, {0.04f, 0.02f},   {0.04f, 0.0f},
                                {0.01f, 0.0f},  {0.01f, -0.05f}, {-0.01f, -0.05f}, {-0.01f, 0.0f}};
    const MeshPtr t = Extrude(tee, {{0, 0, 0}, {0, 1.75f, 2.8f}});
    EXPECT_TRUE(testmesh::ClosedAndOriented(*t, true, &why)) << why;
    const double area = 0.08 * 0.02 + 0.02 * 0.05;
    EXPECT_NEAR(testmesh::Volume(*t), area * std::sqrt(1.75 * 1.75 + 2.8 * 2.8), 1e-5);
}

TEST(MeshBuilder, TriangulatesConcavePolygonsCoveringTheirArea) {
    const std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    for (bool reversed : {false, true}) {
        std::vector<Vec2> p = ell;
        if (reversed) std::reverse(p.begin(), p.end());
        const auto tris = TriangulatePolygon(p);
        ASSERT_EQ(tris.size(), 3u * 4u);
        double area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vec2 a = p[tris[i]], b = p[tris[i + 1]], c = p[tris[i + 2]];
            const double cr = double((b - a).x) * (c - a).y - double((b - a).y) * (c - a).x;
            EXPECT_EQ(cr > 0, !reversed);  // wound like the polygon
            area += std::fabs(cr) * 0.5;
        }
        EXPECT_NEAR(area, 4.0, 1e-6);
    }
}

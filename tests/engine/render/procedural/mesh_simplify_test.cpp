// Edge-collapse simplification: far fewer triangles on flat parts, every original vertex still
// within the error of the result, closed meshes stay closed and facing out, open borders and
// sub-mesh borders stay put, and each vertex keeps its own attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/mesh_simplify.h"
#include "engine/render/procedural/sdf.h"
#include "mesh_check.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

size_t Triangles(const Mesh& m) {
    size_t n = 0;
    for (const auto& sm : m.subMeshes) n += sm.size() / 3;
    return n;
}

// Distance from p to the triangle abc.
float PointTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return (p - a).Length();
    const Vec3 bp = p - b;
    const float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return bp.Length();
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (a + ab * (d1 / (d1 - d3)))).Length();
    const Vec3 cp = p - c;
    const float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return cp.Length();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (a + ac * (d2 / (d2 - d6)))).Length();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).Length();
    const float denom = 1.0f / (va + vb + vc);
    return (p - (a + ab * (vb * denom) + ac * (vc * denom))).Length();
}

// The largest distance from an original vertex to the simplified surface.
float WorstDistance(const Mesh& original, const Mesh& simple) {
    float worst = 0;
    for (const Vec3& p : original.positions) {
        float best = 1e30f;
        for (const auto& sm : simple.subMeshes)
            for (size_t i = 0; i + 2 < sm.size(); i += 3)
                best = std::min(best, PointTriangle(p, simple.positions[sm[i]], simple.positions[sm[i + 1]],
                                                    simple.positions[sm[i + 2]]));
        worst = std::max(worst, best);
    }
    return worst;
}

// A flat w×h grid of unit quads in the xz plane facing +y, as two sub-meshes split at x = w/2,
// every vertex coloured and mapped by its own position.
Mesh FlatGrid(int w, int h) {
    Mesh m;
    for (int z = 0; z <= h; ++z)
        for (int x = 0; x <= w; ++x) {
            m.positions.push_back({float(x), 0, float(z)});
            m.normals.push_back(Vec3::Up());
            m.uvs.push_back({float(x) / float(w), float(z) / float(h)});
            m.colors.push_back({float(x) / float(w), float(z) / float(h), 0.5f, 1});
        }
    m.subMeshes.assign(2, {});
    auto at = [&](int x, int z) { return uint32_t(z * (w + 1) + x); };
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            auto& idx = m.subMeshes[x < w / 2 ? 0 : 1];
            for (uint32_t v : {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)})
                idx.push_back(v);
        }
    m.MarkDirty();
    return m;
}

}  // namespace

TEST(MeshSimplify, ClosedShapesStayClosedFacingOutAndWithinTheError) {
    struct Case {
        const char* what;
        Sdf sdf;
        int resolution;
        float maxError;
        double keepAtMost;  // share of the triangles left, at most
    };
    const Case cases[] = {
        // Flat faces collapse to almost nothing; the rounded edges keep their rings.
        {"rounded box", Sdf::Box({0, 0, 0}, {0.5f, 0.3f, 0.2f}, 0.05f), 48, 0.002f, 0.35},
        // A curved surface collapses only as far as the error allows.
        {"sphere", Sdf::Sphere({0, 0, 0}, 0.5f), 40, 0.002f, 0.8},
        {"blend of capsules",
         Sdf::SmoothUnion(Sdf::Capsule({0, 0, 0}, {0, 1, 0}, 0.2f), Sdf::Capsule({0, 0.5f, 0}, {0.6f, 0.5f, 0}, 0.15f),
                          0.1f),
         48, 0.002f, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshPtr original = Polygonise(c.sdf, c.resolution);
        SimplifySettings s;
        s.maxError = c.maxError;
        SimplifyStats stats;
        const MeshPtr simple = Simplify(*original, s, &stats);
        EXPECT_EQ(stats.trianglesBefore, Triangles(*original));
        EXPECT_EQ(stats.trianglesAfter, Triangles(*simple));
        EXPECT_LE(double(stats.trianglesAfter), c.keepAtMost * double(stats.trianglesBefore));
        EXPECT_LT(stats.trianglesAfter, stats.trianglesBefore);
        std::string why;
        EXPECT_TRUE(testmesh::ClosedAndOriented(*simple, true, &why)) << why;
        EXPECT_NEAR(testmesh::Volume(*simple), testmesh::Volume(*original), 0.01 * testmesh::Volume(*original));
        // The quadric bounds the distance to the planes each vertex absorbed; the surface
        // between the survivors may bow a little more, well under a second error.
        EXPECT_LE(WorstDistance(*original, *simple), 2.0f * c.maxError);
        ASSERT_EQ(simple->normals.size(), simple->positions.size());
    }
}

TEST(MeshSimplify, OpenAndSubMeshBordersStayAndVerticesKeepTheirAttributes) {
    const Mesh grid = FlatGrid(12, 8);
    const MeshPtr simple = Simplify(grid, {});
    // Flat: everything inside either half collapses; the outline and the seam between the two
    // sub-meshes keep every vertex (they are the only ones left standing).
    EXPECT_LT(Triangles(*simple), Triangles(grid) / 3);
    std::map<std::tuple<int, int>, size_t> at;
    for (size_t i = 0; i < simple->positions.size(); ++i)
        at[{int(std::lround(simple->positions[i].x)), int(std::lround(simple->positions[i].z))}] = i;
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x <= 12; ++x) {
            const bool border = x == 0 || x == 12 || z == 0 || z == 8 || x == 6;
            if (border) {
                EXPECT_TRUE(at.count({x, z})) << "border vertex " << x << "," << z << " moved";
            }
        }
    // Each survivor carries the attributes of the vertex it was.
    for (const auto& [key, i] : at) {
        const auto [x, z] = key;
        EXPECT_FLOAT_EQ(simple->uvs[i].x, float(x) / 12.0f);
        EXPECT_FLOAT_EQ(simple->colors[i].g, float(z) / 8.0f);
    }
    // Same area on each side, every triangle facing up.
    ASSERT_EQ(simple->subMeshes.size(), 2u);
    for (int sub = 0; sub < 2; ++sub) {
        float area = 0;
        const auto& idx = simple->subMeshes[size_t(sub)];
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec3 a = simple->positions[idx[i]], b = simple->positions[idx[i + 1]],
                       c = simple->positions[idx[i + 2]];
            const Vec3 n = Vec3::Cross(b - a, c - a);
            EXPECT_GT(n.y, 0.0f);
            area += 0.5f * n.Length();
        }
        EXPECT_NEAR(area, 48.0f, 1e-3f) << "sub-mesh " << sub;
    }
}

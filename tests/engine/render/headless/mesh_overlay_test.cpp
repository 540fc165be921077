#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/texture.h"

using namespace ostrel;

TEST(Mesh, NormalsPointOutOfClockwiseFrontFacesWeightedByArea) {
    Mesh m;
    // A quad in z = 0 seen from a camera at -Z: a, b, c clockwise on screen.
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m.subMeshes = {{0, 1, 2, 0, 2, 3}};
    m.MarkDirty();
    ASSERT_EQ(m.normals.size(), 4u);
    for (const Vec3& n : m.normals) {
        EXPECT_NEAR(n.z, -1, 1e-6f);
        EXPECT_NEAR(n.x, 0, 1e-6f);
    }
    EXPECT_EQ(m.bounds().center, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.bounds().extents, Vec3(0.5f, 0.5f, 0));

    // A shared edge between a large and a small face leans towards the large one.
    Mesh fold;
    fold.positions = {{0, 0, 0}, {0, 1, 0}, {4, 0, 0}, {0, 0, -0.25f}};
    fold.subMeshes = {{0, 1, 2}, {0, 3, 1}};
    fold.RecalculateNormals();
    const Vec3 n = fold.normals[0];
    // Face normals (0, 0, -1) with twice-area 4 and (1, 0, 0) with twice-area 0.25.
    EXPECT_NEAR(n.x, 0.25f / std::sqrt(16.0f + 0.0625f), 1e-5f);
    EXPECT_LT(n.z, -0.99f) << "the large face dominates";
}

TEST(Mesh, OutOfRangeIndicesDoNotBreakNormals) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.subMeshes = {{0, 1, 2, 0, 1, 99}};
    m.RecalculateNormals();
    EXPECT_NEAR(m.normals[0].z, -1, 1e-6f);
}

TEST(Texture2D, PixelsRoundTripAndOutOfRangeIsIgnored) {
    Texture2D t(4, 2);
    EXPECT_EQ(t.pixels().size(), 32u);
    t.SetPixel(3, 1, {1, 0, 0.5f, 1});
    const Color c = t.GetPixel(3, 1);
    EXPECT_NEAR(c.r, 1, 1e-6f);
    EXPECT_NEAR(c.b, 128.0f / 255.0f, 1e-6f);
    t.SetPixel(9, 9, {0, 0, 0, 0});
    const uint64_t v = t.version();
    t.MarkDirty();
    EXPECT_GT(t.version(), v);
}

TEST(Overlay, PaintersRunBySortOrderThenRegistrationAndRemovedOnesStop) {
    std::vector<std::string> calls;
    auto add = [&](int order, std::string name) {
        return AddOverlayPainter(order, [&calls, name](UIDrawList& l, int w, int h) {
            calls.push_back(name + "@" + std::to_string(w) + "x" + std::to_string(h));
            l.vertices.push_back({});
        });
    };
    const int b = add(10, "b");
    const int a = add(-5, "a");
    const int c = add(10, "c");
    UIDrawList list;
    list.vertices.resize(7);  // stale content of last frame is cleared first
    PaintOverlays(list, 640, 360);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@640x360", "b@640x360", "c@640x360"}));
    EXPECT_EQ(list.vertices.size(), 3u);

    calls.clear();
    RemoveOverlayPainter(b);
    PaintOverlays(list, 1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1x1", "c@1x1"}));

    // A painter that removes a later painter stops it within the same pass.
    calls.clear();
    const int remover = AddOverlayPainter(-10, [&](UIDrawList&, int, int) { RemoveOverlayPainter(c); });
    PaintOverlays(list, 1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@1x1"}));
    RemoveOverlayPainter(remover);
    RemoveOverlayPainter(a);
}

// A floor's concrete and walls come in pieces so the emergency lamps light only the landing end
// of a band: the pieces must still make the whole band, and the far end must really lie out of
// every lamp's range (or the split buys nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/content/stair_layout.h"
#include "game/content/stair_meshes.h"

namespace kelvane::content {
namespace {

using ostrel::Vec3;
using namespace kelvane::stair;

float DistanceToBox(Vec3 p, const ostrel::Bounds& b) {
    const Vec3 mn = b.min(), mx = b.max();
    const float dx = std::max({mn.x - p.x, 0.0f, p.x - mx.x});
    const float dy = std::max({mn.y - p.y, 0.0f, p.y - mx.y});
    const float dz = std::max({mn.z - p.z, 0.0f, p.z - mx.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(StairMeshes, TheWallPiecesTogetherAreTheWholeBandFacingIntoTheWell) {
    const FloorMeshes& floor = Floor();
    ASSERT_EQ(floor.walls.size(), 3u);
    // The band is one floor tall everywhere (its top follows the walking surface), round the
    // back wall, both side walls and the front wall.
    const float width = 2 * kInnerHalfWidth, length = kHalfLandingZMax - kLandingZMin;
    const double expected = 2.0 * (width + length) * kFloorHeight;
    const Vec3 axis{0, 0, (kLandingZMin + kHalfLandingZMax) / 2};
    double area = 0;
    for (const auto& piece : floor.walls) {
        ASSERT_TRUE(piece);
        ASSERT_EQ(piece->subMeshes.size(), 1u);
        const auto& tri = piece->subMeshes[0];
        ASSERT_FALSE(tri.empty());
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            const Vec3 a = piece->positions[tri[i]], b = piece->positions[tri[i + 1]], c = piece->positions[tri[i + 2]];
            const Vec3 n = Vec3::Cross(b - a, c - a);
            area += 0.5 * double(n.Length());
            // Wound to face the well: towards the vertical line through the band's middle.
            const Vec3 centre = (a + b + c) * (1.0f / 3.0f);
            Vec3 inward = axis - centre;
            inward.y = 0;
            EXPECT_GT(Vec3::Dot(n, inward), 0.0f) << piece->name << " triangle " << i / 3;
        }
    }
    EXPECT_NEAR(area, expected, 1e-3 * expected);
}

TEST(StairMeshes, NoEmergencyLampReachesTheHalfLandingEndOfAFloor) {
    const FloorMeshes& floor = Floor();
    ASSERT_EQ(floor.concrete.size(), 3u);
    ASSERT_EQ(floor.walls.size(), 3u);
    // Lamps hang on every other landing; a floor's band can be reached by its own lamp and by
    // those of the floors just above and below it.
    const Vec3 lamps[] = {kEmergencyLampPosition, kEmergencyLampPosition + Vec3{0, kFloorHeight, 0},
                          kEmergencyLampPosition - Vec3{0, kFloorHeight, 0}};
    struct Piece {
        const char* what;
        const ostrel::MeshPtr& mesh;
        bool reached;  // by the floor's own lamp
    };
    const Piece pieces[] = {{"walls at the landing", floor.walls[0], true},
                            {"concrete landing and flight up", floor.concrete[0], true},
                            {"walls at the far end", floor.walls[2], false},
                            {"concrete half-landing", floor.concrete[2], false}};
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.what);
        const ostrel::Bounds b = p.mesh->bounds();
        if (p.reached) {
            EXPECT_LT(DistanceToBox(lamps[0], b), kEmergencyLampRange);
        } else {
            for (const Vec3& lamp : lamps) EXPECT_GT(DistanceToBox(lamp, b), kEmergencyLampRange);
        }
    }
}

}  // namespace
}  // namespace kelvane::content

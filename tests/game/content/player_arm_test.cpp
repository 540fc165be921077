// The first-person arm: hand and sleeve are merged to fewer triangles and must stay whole
// solids, facing out, with a normal and a colour slot for every vertex the renderer reads.
#include <gtest/gtest.h>

#include "game/content/player_arm.h"
#include "tests/engine/render/procedural/mesh_check.h"

namespace kelvane::content {
namespace {

TEST(PlayerArm, HandAndSleeveAreClosedOutwardFacingSolidsOfAFewThousandTriangles) {
    const ArmModel& arm = FlashlightArm();
    for (const auto& [what, mesh] : {std::pair{"hand", arm.hand}, std::pair{"sleeve", arm.sleeve}}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(mesh);
        std::string why;
        EXPECT_TRUE(ostrel::testmesh::ClosedAndOriented(*mesh, true, &why)) << why;
        EXPECT_GT(ostrel::testmesh::Volume(*mesh), 0.0);
        EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
        size_t triangles = 0;
        for (const auto& sub : mesh->subMeshes) triangles += sub.size() / 3;
        // The grid's 24 k and 11 k triangles merge to about 4.7 k and 2.3 k: each is drawn every
        // frame through the main thread's vertex stage.
        EXPECT_LT(triangles, 6000u);
        EXPECT_GT(triangles, 1000u) << "merged past the shape";
    }
}

}  // namespace
}  // namespace kelvane::content

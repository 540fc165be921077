// The table behind the GPU uploads: a freed slot serves the next object, and a mesh record keeps
// its sub-mesh storage for it (a mesh uploaded again after the device collected it allocates
// nothing), while ownership is checked as before.
#include <gtest/gtest.h>

#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/slot_pool.h"
#include "engine/render/mesh.h"
#include "engine/testing/allocation_counter.h"

namespace ostrel::gl {
namespace {

TEST(SlotPoolTest, AFreedMeshSlotServesTheNextMeshAsNewWithoutAllocating) {
    SlotPool<MeshGpu> pool;
    const ostrel::Mesh first, second;
    const uint32_t a = pool.Allocate(&first);
    MeshGpu* rec = pool.Find(a, &first);
    ASSERT_NE(rec, nullptr);
    rec->subMeshes.emplace_back(0u, 6u);
    rec->subMeshes.emplace_back(6u, 6u);
    rec->vao = 7;
    rec->uploads = 3;
    pool.Free(a - 1);
    EXPECT_EQ(pool.Find(a, &first), nullptr) << "freed, it belongs to nobody";

    const long before = ostrel::testing::AllocationCount();
    const uint32_t b = pool.Allocate(&second);
    MeshGpu* again = pool.Find(b, &second);
    ASSERT_NE(again, nullptr);
    again->subMeshes.emplace_back(0u, 3u);
    again->subMeshes.emplace_back(3u, 3u);
    EXPECT_EQ(ostrel::testing::AllocationCount() - before, 0);
    EXPECT_EQ(b, a) << "the freed slot is reused";
    EXPECT_EQ(pool.Find(b, &first), nullptr) << "the old owner's handle no longer finds it";
    EXPECT_EQ(again->vao, 0u);
    EXPECT_EQ(again->uploads, 0);
    EXPECT_EQ(again->subMeshes.size(), 2u);
    EXPECT_EQ(again->subMeshes[0].second, 3u);
}

}  // namespace
}  // namespace ostrel::gl

// Layers and scene queries: nearest hits, layer masks, triggers, the player's interaction ray.
#include "physics_fixtures.h"

#include "engine/testing/allocation_counter.h"

using namespace physics_test;
using ostrel::testing::Harness;

namespace {

constexpr int kInteract = 8;

class RaycastTest : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override { ASSERT_TRUE(LayerMask::SetLayerName(kInteract, "Interact")); }
    void TearDown() override { LayerMask::ResetProjectLayers(); }
};

TEST_F(RaycastTest, LayerTableHasTheBuiltInsAndTheProjectLayers) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Interact"), kInteract);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(kInteract), "Interact");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask("Interact", "Default"), (1 << kInteract) | 1);
    EXPECT_EQ(LayerMask::GetMask("Nope"), 0);
    EXPECT_FALSE(LayerMask::SetLayerName(0, "Walls")) << "built-ins stay";
    EXPECT_FALSE(LayerMask::SetLayerName(9, "Interact")) << "names are unique";
    EXPECT_FALSE(LayerMask::SetLayerName(40, "Far"));
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

TEST_F(RaycastTest, ReturnsTheNearestHitWithPointNormalDistanceAndCollider) {
    auto& near = AddBox({0, 0, 5}, {1, 1, 1}, {}, "Near");
    AddBox({0, 0, 9}, {1, 1, 1}, {}, "Far");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.transform, &near.transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f)) << "beyond maxDistance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f)) << "no direction";

    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(all[1].distance, 8.5f, 1e-3f);
}

TEST_F(RaycastTest, SeesRotatedScaledAndMeshCollidersWhereTheirTransformsPutThemThisFrame) {
    // Rotated 90° about Y, a box 4 long in X stands 4 long across Z.
    auto& turned = AddBox({10, 0, 0}, {4, 1, 1}, Quat::Euler(0, 90, 0), "Turned");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, -2.0f, 1e-3f);
    // Scale doubles it.
    turned.transform().SetLocalScale({2, 1, 1});
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, -4.0f, 1e-3f);
    // Moved in the same frame: the ray sees the new place.
    turned.transform().SetPosition({10, 0, 3});
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f);
    // Resized, or offset by its centre, in the same frame too.
    turned.size = {2, 1, 1};
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, 1.0f, 1e-3f);
    turned.center = {-1, 0, 0};  // local -X is world +Z after the turn, and scaled by 2
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-3f);

    // A mesh floor under a scaled parent, hit from above and from below (two-sided).
    GameObject& parent = GameObject::Create("Sector");
    parent.transform().SetPosition({0, -3, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto quad = std::make_shared<Mesh>();
    quad->subMeshes.resize(1);
    AddQuad(*quad, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1});
    GameObject& floor = GameObject::Create("MeshFloor", &parent.transform());
    floor.transform().SetLocalPosition({0, 0.5f, 0});
    auto& mc = floor.AddComponent<MeshCollider>(quad);
    ASSERT_TRUE(Physics::Raycast({1.8f, 5, 1.8f}, Vec3::Down(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, &mc);
    EXPECT_NEAR(hit.point.y, -2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast({1.8f, -5, 1.8f}, Vec3::Up(), 100.0f, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2.2f, 5, 0}, Vec3::Down(), 7.5f)) << "outside the scaled quad";
    // Another mesh put in its place is seen at once; an empty one is no collider.
    auto wide = std::make_shared<Mesh>();
    wide->subMeshes.resize(1);
    AddQuad(*wide, {-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2});
    mc.sharedMesh = wide;
    EXPECT_TRUE(Physics::Raycast({2.2f, 5, 0}, Vec3::Down(), 7.5f));
    mc.sharedMesh = std::make_shared<Mesh>();
    EXPECT_FALSE(Physics::Raycast({1.8f, 5, 1.8f}, Vec3::Down(), 7.5f));
}

TEST_F(RaycastTest, AColliderFollowsEveryAncestorThatMovesReparentsOrGoes) {
    // A box three levels down: a sector, a flight under it, the step.
    auto rayZ = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit) ? hit.point.z : 1e9f;
    };
    GameObject& sector = GameObject::Create("Sector");
    GameObject& flight = GameObject::Create("Flight", &sector.transform());
    BoxCollider& step = AddBox({}, {1, 1, 1}, {}, "Step");
    step.transform().SetParent(&flight.transform(), false);
    EXPECT_NEAR(rayZ(0), -0.5f, 1e-3f);
    // The root moves: seen by the next query of the same frame.
    sector.transform().SetPosition({0, 0, 2});
    EXPECT_NEAR(rayZ(0), 1.5f, 1e-3f);
    // The middle level is put under another, moved, root.
    GameObject& other = GameObject::Create("OtherSector");
    other.transform().SetPosition({5, 0, 0});
    flight.transform().SetParent(&other.transform(), false);
    EXPECT_NEAR(rayZ(5), -0.5f, 1e-3f);
    EXPECT_GT(rayZ(0), 1e8f) << "nothing left where it was";
    // A transform that changed and went before any query leaves the others' changes intact.
    GameObject& gone = GameObject::Create("Gone", &other.transform());
    gone.transform().SetLocalPosition({1, 0, 0});
    other.transform().SetPosition({6, 0, 0});
    DestroyImmediate(&gone);
    EXPECT_NEAR(rayZ(6), -0.5f, 1e-3f);
    // Deeper than the snapshot of a chain goes: twelve levels above the box.
    GameObject* top = &GameObject::Create("Level0");
    Transform* at = &top->transform();
    for (int i = 1; i < 12; ++i) at = &GameObject::Create("Level" + std::to_string(i), at).transform();
    BoxCollider& deep = AddBox({}, {1, 1, 1}, {}, "Deep");
    deep.transform().SetParent(at, false);
    top->transform().SetPosition({-5, 0, 0});
    EXPECT_NEAR(rayZ(-5), -0.5f, 1e-3f);
    top->transform().SetPosition({-5, 0, 4});
    EXPECT_NEAR(rayZ(-5), 3.5f, 1e-3f);
    // Moves across frames and fixed steps are followed the same way.
    h.Step();
    sector.transform().SetPosition({0, 0, -1});
    flight.transform().SetParent(&sector.transform(), false);
    h.Step();
    EXPECT_NEAR(rayZ(0), -1.5f, 1e-3f);
}

TEST_F(RaycastTest, LayerMasksFilterAndTriggersAreNotHit) {
    auto& interact = AddBox({0, 0, 3}, {1, 1, 1}, {}, "Document");
    interact.gameObject().SetLayer(kInteract);
    auto& wall = AddBox({0, 0, 6}, {1, 1, 1}, {}, "Wall");
    GameObject& trig = AddTrigger({0, 0, 1.5f}, {1, 1, 1});
    auto& ignored = AddBox({0, 0, 1}, {0.2f, 0.2f, 0.2f}, {}, "Ignored");
    ignored.gameObject().SetLayer(LayerMask::NameToLayer("Ignore Raycast"));

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const Collider* expected;
    };
    const Case cases[] = {
        {LayerMask::GetMask("Default"), QueryTriggerInteraction::Ignore, &wall},
        {LayerMask::GetMask("Interact"), QueryTriggerInteraction::Ignore, &interact},
        {LayerMask::GetMask("Interact", "Default"), QueryTriggerInteraction::Ignore, &interact},
        {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, &interact},
        {Physics::kAllLayers, QueryTriggerInteraction::Ignore, &ignored},
        {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, trig.GetComponent<BoxCollider>()},
        {LayerMask::GetMask("Water"), QueryTriggerInteraction::Ignore, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, -1}, Vec3::Forward(), 50.0f, c.mask, hit, c.triggers);
        EXPECT_EQ(any ? hit.collider : nullptr, c.expected) << "mask " << c.mask;
    }
}

// The player's interaction check: the first hit on Interact|Default must be on Interact.
TEST_F(RaycastTest, AWallInFrontOfAnInteractableBlocksTheInteractionRay) {
    AddBox({0, -0.5f, 0}, {20, 1, 20}, {}, "Floor");
    auto& player = AddPlayer({0, 1.1f, 0});
    GameObject& camera = GameObject::Create("Camera", &player.transform());
    camera.transform().SetLocalPosition({0, 0.6f, 0});  // inside the player's capsule
    auto& doc = AddBox({0, 1.7f, 3}, {0.5f, 0.5f, 0.1f}, {}, "Document");
    doc.gameObject().SetLayer(kInteract);
    doc.gameObject().SetTag("Document");
    const int mask = LayerMask::GetMask("Interact", "Default");

    auto candidate = [&]() -> GameObject* {
        RaycastHit hit;
        Vec3 o = camera.transform().position();
        if (!Physics::Raycast(o, camera.transform().forward(), 5.0f, mask, hit)) return nullptr;
        GameObject& go = hit.collider->gameObject();
        return go.layer() == kInteract ? &go : nullptr;
    };
    EXPECT_EQ(candidate(), &doc.gameObject()) << "the player's own capsule must not block the ray";
    auto& wall = AddBox({0, 1.5f, 2}, {4, 3, 0.2f}, {}, "Wall");
    EXPECT_EQ(candidate(), nullptr);
    // A trigger volume in the way blocks nothing.
    wall.isTrigger = true;
    EXPECT_EQ(candidate(), &doc.gameObject());
    doc.transform().SetPosition({0, 1.7f, 6});
    EXPECT_EQ(candidate(), nullptr) << "out of reach";
}

TEST_F(RaycastTest, OverlapAndSweepQueriesFindSolidsOnTheMask) {
    auto& a = AddBox({0, 0, 0}, {1, 1, 1}, {}, "A");
    GameObject& b = GameObject::Create("B");
    b.transform().SetPosition({2, 0, 0});
    auto& sphere = b.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    b.SetLayer(kInteract);
    AddTrigger({0, 0, 0}, {5, 5, 5});

    auto found = Physics::OverlapSphere({1, 0, 0}, 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &a);
    EXPECT_EQ(found[1], &sphere);
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 1.0f, 1 << kInteract).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 1.0f, Physics::kAllLayers, QueryTriggerInteraction::Collide).size(),
              3u);
    EXPECT_FALSE(Physics::CheckSphere({1, 0, 0}, 0.4f));
    EXPECT_TRUE(Physics::CheckCapsule({0, 2, 0}, {0, 0.8f, 0}, 0.4f));
    EXPECT_FALSE(Physics::CheckCapsule({0, 2.5f, 0}, {0, 1.2f, 0}, 0.4f));

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, -5}, 0.5f, Vec3::Forward(), hit, 20.0f));
    EXPECT_EQ(hit.collider, &a);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-2f);
}

}  // namespace

// Floors are switched off and on as the player descends: their colliders leave the world and
// come back. A collider enabled again is hit where its own shape is (a body kept from another
// collider starts afresh), and once one round has run, switching allocates nothing.
TEST_F(RaycastTest, CollidersSwitchedOffAndOnAgainAreHitAsThemselvesAndAllocateNothing) {
    auto rayZ = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 0, -10}, Vec3::Forward(), 100.0f, Physics::kAllLayers, hit) ? hit.point.z : 1e9f;
    };
    GameObject& upper = GameObject::Create("Upper");
    GameObject& lower = GameObject::Create("Lower");
    for (int i = 0; i < 4; ++i) {
        AddBox({float(i) * 3, 0, 0}, {1, 1, 1}, {}, "Step").transform().SetParent(&upper.transform(), true);
        AddBox({float(i) * 3 + 1.5f, 0, 0}, {2, 2, 2}, {}, "Wall").transform().SetParent(&lower.transform(), true);
    }
    auto show = [&](bool upperOn) {
        upper.SetActive(upperOn);
        lower.SetActive(!upperOn);
        h.Step();
    };
    // Two rounds grow the lists (the world's, the activation's scratch) to what switching needs.
    for (int round = 0; round < 2; ++round) {
        show(false);
        show(true);
    }
    const long before = ostrel::testing::AllocationCount();
    for (int round = 0; round < 5; ++round) {
        show(false);
        show(true);
    }
    EXPECT_EQ(ostrel::testing::AllocationCount() - before, 0);
    for (const bool upperOn : {true, false}) {
        SCOPED_TRACE(upperOn ? "upper floor on" : "lower floor on");
        show(upperOn);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rayZ(float(i) * 3), upperOn ? -0.5f : 1e9f, 1e-3f);
            EXPECT_NEAR(rayZ(float(i) * 3 + 1.5f), upperOn ? 1e9f : -1.0f, 1e-3f);
        }
    }
}

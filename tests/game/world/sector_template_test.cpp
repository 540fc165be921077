// The sector template and the entrance: what the generator and the floor counter rely on.
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"
#include "game/content/stair_layout.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/player/entrance_door.h"
#include "game/world/floor_counter.h"
#include "game/world/floor_trigger.h"
#include "game/world/sector_template.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

using namespace stair;

// Instantiates the sector and entrance templates and checks their wiring and their solid geometry
// against the layout constants. Two probes do the geometric work: GroundAt casts a ray to find a
// surface, and StandingHeight drops a body with the player's controller dimensions and reads where
// it comes to rest. The ray results tie the colliders to steps and landings, while the standing
// heights tie the same geometry to the heights stored in FloorCounter. Changing the layout
// therefore means keeping the counter's startY and floorOneY in step.
class SectorTemplateTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;

    // Where a ray straight down from high above (x, z) first hits something solid.
    static float GroundAt(float x, float z, float fromY) {
        ostrel::RaycastHit hit;
        // The ray is 20 units long, and a miss returns -1000, far from every height the tests
        // expect, so a hole in the floor fails the comparison.
        if (!ostrel::Physics::Raycast({x, fromY, z}, {0, -1, 0}, hit, 20.0f)) return -1000.0f;
        return hit.point.y;
    }
    // A body with the player's controller dropped onto (x, z); its transform height once standing.
    float StandingHeight(float x, float y, float z) {
        auto& go = ostrel::GameObject::Create("Player");
        go.SetTag("Player");
        go.transform().SetPosition({x, y, z});
        auto& cc = go.AddComponent<ostrel::CharacterController>();
        cc.height = kControllerHeight;
        cc.radius = kControllerRadius;
        cc.center = {0, kControllerCenterY, 0};
        cc.skinWidth = kControllerSkinWidth;
        // Sixty moves of 0.1 allow a fall of up to 6 units, enough for the drops used here; the
        // body then keeps pressing down, which lets isGrounded hold at the end.
        for (int i = 0; i < 60; ++i) {
            cc.Move({0, -0.1f, 0});
            h.Step();
        }
        // This has to be an EXPECT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(cc.isGrounded());
        float result = go.transform().position().y;
        // Removed at once so that a later body dropped at the same spot does not land on this one.
        ostrel::DestroyImmediate(&go);
        return result;
    }
};

TEST_F(SectorTemplateTest, EachFloorHasItsTriggerSpawnerAndLabelWiredToTheSector) {
    auto& root = ostrel::Instantiate(StaircaseSectorTemplate());
    auto* sector = root.GetComponent<StaircaseSector>();
    ASSERT_NE(sector, nullptr);
    auto triggers = root.GetComponentsInChildren<FloorTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    for (auto* t : triggers) EXPECT_EQ(t->owner.get(), sector);
    EXPECT_EQ(triggers[0]->triggerId, 0);
    EXPECT_EQ(triggers[1]->triggerId, 1);
    EXPECT_LT(triggers[1]->transform().position().y, triggers[0]->transform().position().y);
    // These are assertions because the lines below dereference all four references.
    ASSERT_TRUE(sector->eventSpawner_0 && sector->eventSpawner_1);
    ASSERT_TRUE(sector->floorNumber_0 && sector->floorNumber_1);
    EXPECT_EQ(sector->floorNumber_0->gameObject().name(), "floorNumber_0");
    EXPECT_EQ(sector->floorNumber_1->gameObject().name(), "floorNumber_1");
    // Spawners sit on their landings: 3.5 apart, the upper one 3.5 below the sector's top.
    EXPECT_NEAR(sector->eventSpawner_0->transform().position().y, kUpperLandingY, 1e-5f);
    EXPECT_NEAR(sector->eventSpawner_1->transform().position().y, kLowerLandingY, 1e-5f);
    // Sector n holds floors 2n - 1 and 2n, so 7 gives 13 and 14.
    sector->Init(7);
    EXPECT_EQ(sector->floorNumber_0->text, "13");
    EXPECT_EQ(sector->floorNumber_1->text, "14");
    ASSERT_NE(root.GetComponent<StairPath>(), nullptr);
}

TEST_F(SectorTemplateTest, TheCollidersAreTheVisibleStepsAndLandings) {
    ostrel::Instantiate(StaircaseSectorTemplate());
    for (float landing : {kUpperLandingY, kLowerLandingY}) {
        // A ray reports the first surface below its start, so each start height is chosen to lie
        // above its target; a higher start could meet the stairs overhead instead.
        EXPECT_NEAR(GroundAt(0.5f, -0.6f, landing + 1.0f), landing, 1e-3f);
        EXPECT_NEAR(GroundAt(0.5f, 3.4f, landing + 2.5f), landing + kFlightRise, 1e-3f);
        for (int k = 1; k <= kStepsPerFlight; ++k) {
            // The middle of tread k, half a run before its far edge, which keeps the ray away from
            // the step edges.
            float z = kStepRun * float(k) - kStepRun / 2;
            EXPECT_NEAR(GroundAt(kFlightCenterX, z, landing + 1.9f), landing + kStepRise * float(k), 1e-3f) << k;
            // The second flight climbs back the other way, so z is mirrored from kFlightZ1, and
            // its treads count up from the landing between the flights.
            float zb = kFlightZ1 - z;
            EXPECT_NEAR(GroundAt(-kFlightCenterX, zb, landing + 3.6f), landing + kFlightRise + kStepRise * float(k),
                        1e-3f)
                << k;
        }
    }
}

TEST_F(SectorTemplateTest, APlayerStandingOnFloorsZeroAndOneReadsTheCountersHeights) {
    ostrel::Instantiate(StartSectorTemplate());
    ostrel::Instantiate(StaircaseSectorTemplate());
    auto& counter = ostrel::GameObject::Create("Counter").AddComponent<FloorCounter>();
    EXPECT_NEAR(StandingHeight(0, 2.5f, -2.5f), counter.startY, 0.01f);
    // Starting at -1.0 puts the body beneath the entrance floor at 0, so it falls to floor one's
    // landing.
    EXPECT_NEAR(StandingHeight(0, -1.0f, -0.6f), counter.floorOneY, 0.01f);
    // Same x and z as the line above but started from 2.5, so here the entrance floor has to catch
    // the body.
    EXPECT_NEAR(StandingHeight(0, 2.5f, -0.6f), counter.startY, 0.01f);
}

TEST_F(SectorTemplateTest, TheEntranceHasOwnerlessTriggersAndTheLockedDoor) {
    // Registered before the entrance is instantiated, so the door prefab can already be looked up
    // while the entrance is built.
    ostrel::PrefabRegistry::Register(EntranceDoorPrefab());
    auto& start = ostrel::Instantiate(StartSectorTemplate());
    auto triggers = start.GetComponentsInChildren<FloorTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    for (auto* t : triggers) {
        EXPECT_FALSE(t->owner);
        // Without an owner there is no sector to take a number from, and the result is 0 for both
        // triggers.
        EXPECT_EQ(t->FloorId(), 0);
    }
    auto* door = start.transform().Find("EntranceDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->gameObject().CompareTag("Entrance_Door"));
    EXPECT_NEAR(GroundAt(0, -2.5f, 1.0f), 0.0f, 1e-3f);
    EXPECT_EQ(start.GetComponentInChildren<StaircaseSectorEventSpawner>(), nullptr);
}

}  // namespace
}  // namespace kelvane

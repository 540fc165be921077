// Floor triggers on real trigger colliders: who counts, which floor they report.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/testing/harness.h"
#include "game/world/floor_counter.h"
#include "game/world/floor_trigger.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

// Walks tagged bodies through trigger boxes and checks which floor number reaches the
// FloorCounter. Trigger places a box with an id and an optional owning sector, Body makes a
// character controller, and WalkThrough carries it across. The report goes from the trigger to the
// live counter instance, so the tests read the result from currentFloor. The sector is initialised
// before any trigger refers to it, since its floor numbers are what the triggers report.
class FloorTriggerTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    FloorCounter* counter = nullptr;
    StaircaseSector* sector = nullptr;

    void SetUp() override {
        counter = &ostrel::GameObject::Create("Counter").AddComponent<FloorCounter>();
        sector = &ostrel::GameObject::Create("Sector").AddComponent<StaircaseSector>();
        sector->Init(3);  // floors 5 and 6
    }
    FloorTrigger& Trigger(ostrel::Vec3 at, int triggerId, StaircaseSector* owner) {
        auto& go = ostrel::GameObject::Create("Trigger");
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<ostrel::BoxCollider>(ostrel::Vec3{}, ostrel::Vec3{2, 2, 2});
        box.isTrigger = true;
        auto& t = go.AddComponent<FloorTrigger>();
        t.triggerId = triggerId;
        t.owner = owner;
        return t;
    }
    ostrel::CharacterController& Body(const char* tag, ostrel::Vec3 at) {
        auto& go = ostrel::GameObject::Create(tag);
        go.SetTag(tag);
        go.transform().SetPosition(at);
        auto& cc = go.AddComponent<ostrel::CharacterController>();
        cc.height = 1.8f;
        cc.radius = 0.3f;
        return cc;
    }
    // Walks the body 10 units along +x in small steps.
    void WalkThrough(ostrel::CharacterController& cc) {
        // Each move is followed by a frame so that the overlap is noticed along the way; one
        // 10-unit move could jump over the 2-unit box.
        for (int i = 0; i < 50; ++i) {
            cc.Move({0.2f, 0, 0});
            h.Step();
        }
    }
};

TEST_F(FloorTriggerTest, ThePlayerEnteringReportsTheOwnersFloorForEachTriggerId) {
    struct Row {
        int triggerId;
        int floor;
    };
    // Only id 0 selects the sector's first floor; the other ids here, even -1 and 7, give the
    // second.
    const Row rows[] = {{0, 5}, {1, 6}, {-1, 6}, {7, 6}};
    for (const auto& r : rows) {
        // Cleared for each row, because three rows expect 6 and a stale value would hide a missing
        // report.
        counter->currentFloor = 0;
        // Old triggers stay in the scene, so each row gets its own lane: ids 0, 1, -1 and 7 give z
        // = 20, 30, 10 and 90.
        float z = float(r.triggerId) * 10 + 20;
        Trigger({5, 0, z}, r.triggerId, sector);
        auto& player = Body("Player", {0, 0, z});
        WalkThrough(player);
        EXPECT_EQ(counter->currentFloor, r.floor) << "triggerId " << r.triggerId;
        ostrel::Destroy(&player.gameObject());
        h.Step();
    }
}

TEST_F(FloorTriggerTest, OtherCollidersAreIgnoredAndAnOwnerlessTriggerMeansTheEntranceLevel) {
    Trigger({5, 0, 0}, 0, nullptr);
    // Starting from 4 makes both outcomes visible: the rock must leave it alone and the player
    // must turn it into 0.
    counter->currentFloor = 4;
    auto& rock = Body("Rock", {0, 0, 0});
    WalkThrough(rock);
    EXPECT_EQ(counter->currentFloor, 4);
    auto& player = Body("Player", {0, 0, 0});
    WalkThrough(player);
    EXPECT_EQ(counter->currentFloor, 0);
    EXPECT_EQ(counter->floorText(), "0");
}

TEST_F(FloorTriggerTest, AReportWithoutALiveCounterIsDropped) {
    // Immediate destruction clears the instance before the next line reads it, without a frame in
    // between. The fixture's counter pointer must not be used after this.
    ostrel::DestroyImmediate(&counter->gameObject());
    EXPECT_EQ(FloorCounter::Instance(), nullptr);
    Trigger({5, 0, 0}, 0, sector);
    auto& player = Body("Player", {0, 0, 0});
    WalkThrough(player);  // must not crash
    SUCCEED();
}

}  // namespace
}  // namespace kelvane

// The scripted-event registry: binding order, free floors, duplicates, skips, monster list.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/testing/harness.h"
#include "event_test_support.h"

namespace kelvane {
namespace {

using testing::Record;
using Spawner = StaircaseSectorEventSpawner;

// Feeds hand-made records to the spawner's InitializeAllEvents and checks which floor each one is
// bound to. The results are read from the spawner's static maps, from the spawnFloor written into
// the records, and from the harness log. Each call rebuilds the static state, so a test may call
// it several times with the same records. Where the floor depends on chance, the random sequence
// is set just before the call.
class EventRegistryTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    // The sequence is static and would otherwise carry over into the next test, where floors are
    // meant to be drawn freely.
    void TearDown() override { ostrel::Random::ClearTestSequence(); }
};

// Binding the wide record first could let it take floor 6 and leave the narrow one with nowhere to
// go.
TEST_F(EventRegistryTest, NarrowRangesAreBoundFirstAndTheWideOneAvoidsTheirFloor) {
    auto wide = Record("Wide", EventType::Scripted, 5, 7);
    auto narrow = Record("Narrow", EventType::Scripted, 6, 6);
    for (float draw : {0.0f, 0.99f}) {
        // The narrow record draws first (its only candidate), then the wide one picks from {5, 7}.
        ostrel::Random::SetTestSequence({0.0f, draw});
        Spawner::InitializeAllEvents({wide, narrow});
        // With 6 taken, the low draw picks 5 and the high one 7.
        int expected = draw == 0.0f ? 5 : 7;
        EXPECT_EQ(narrow->spawnFloor, 6);
        EXPECT_EQ(wide->spawnFloor, expected);
        EXPECT_EQ(Spawner::scriptedSpawnMap.at(6), narrow);
        EXPECT_EQ(Spawner::scriptedSpawnMap.at(expected), wide);
        EXPECT_TRUE(h.log().Contains("[Event] Scripted 'Narrow' bound → floor 6"));
        EXPECT_TRUE(h.log().Contains("[Event] Scripted 'Wide' bound → floor " + std::to_string(expected)));
    }
}

TEST_F(EventRegistryTest, EqualWidthsKeepLoadOrderAndTheSecondOnTheSameFloorFindsNoFreeFloor) {
    auto first = Record("First", EventType::Scripted, 3, 3);
    auto second = Record("Second", EventType::Scripted, 3, 3);
    Spawner::InitializeAllEvents({first, second});
    EXPECT_EQ(Spawner::scriptedSpawnMap.size(), 1u);
    EXPECT_EQ(Spawner::scriptedSpawnMap.at(3), first);
    // Asserted so that the loop below has at least one matching line whose level it can check.
    ASSERT_TRUE(h.log().Contains("[Event] Scripted 'Second' – no free floors in 3-3"));
    for (const auto& line : h.log().lines())
        if (line.text.find("no free floors") != std::string::npos) {
            EXPECT_EQ(line.level, ostrel::LogLevel::Warning);
        }
}

// A 0-0 range means the event is switched off and logs at Info. A reversed range or one wholly
// below zero has no usable floor and logs a Warning.
TEST_F(EventRegistryTest, BadRangesAreSkippedWithTheirOwnLines) {
    struct Case {
        int from, to;
        std::string line;
        ostrel::LogLevel level;
    };
    const Case cases[] = {
        {0, 0, "[Event] Scripted 'R' configured 0-0 → SPAWN SKIP", ostrel::LogLevel::Info},
        {9, 4, "[Event] Scripted 'R' – no free floors in 9-4", ostrel::LogLevel::Warning},
        {-9, -2, "[Event] Scripted 'R' – no free floors in -9--2", ostrel::LogLevel::Warning},
    };
    for (const auto& c : cases) {
        // Clearing per case makes the count and the last line refer to this case alone.
        h.log().Clear();
        auto r = Record("R", EventType::Scripted, c.from, c.to);
        Spawner::InitializeAllEvents({r});
        EXPECT_TRUE(Spawner::scriptedSpawnMap.empty());
        ASSERT_EQ(h.log().Count(c.line), 1) << c.line;
        EXPECT_EQ(h.log().lines().back().level, c.level);
        // Zero is the value of a record that was not bound.
        EXPECT_EQ(r->spawnFloor, 0);
    }
}

TEST_F(EventRegistryTest, ADuplicateEventNameIsRejectedButItsSpawnFloorIsStillWritten) {
    // The two records have different names but share the event name "door", and it is the event
    // name that must be unique.
    auto a = Record("DoorA", EventType::Scripted, 10, 10, "", true, "door");
    auto b = Record("DoorB", EventType::Scripted, 12, 12, "", true, "door");
    Spawner::InitializeAllEvents({a, b});
    EXPECT_EQ(Spawner::scriptedSpawnMap.size(), 1u);
    EXPECT_EQ(Spawner::scriptedSpawnMap.at(10), a);
    EXPECT_EQ(b->spawnFloor, 12);
    EXPECT_TRUE(
        h.log().Contains("[Event] ERROR: Duplicate scripted binding detected for 'DoorB' → already bound elsewhere"));
    EXPECT_EQ(h.log().lines().back().level, ostrel::LogLevel::Warning);
    // The rejected record does not occupy its floor: another record may still take floor 12.
    auto c = Record("Late", EventType::Scripted, 12, 13);
    // Draws of zero pick the lowest free floor. The late record therefore gets 12 if the rejected
    // one left it free, and would be pushed to 13 otherwise.
    ostrel::Random::SetTestSequence({0.0f, 0.0f, 0.0f});
    Spawner::InitializeAllEvents({a, b, c});
    EXPECT_EQ(Spawner::scriptedSpawnMap.at(12), c);
}

TEST_F(EventRegistryTest, EveryScriptedRecordLandsOnItsOwnFloorInsideItsRange) {
    std::vector<EventDataPtr> records;
    // Twelve records share twelve floors, so every floor must be used and one collision would
    // leave the map short. No draws are fixed, so this has to hold for whatever order comes up.
    for (int i = 0; i < 12; ++i) records.push_back(Record("S" + std::to_string(i), EventType::Scripted, 1, 12));
    Spawner::InitializeAllEvents(records);
    ASSERT_EQ(Spawner::scriptedSpawnMap.size(), 12u);
    for (const auto& [floor, rec] : Spawner::scriptedSpawnMap) {
        // The map key and the floor written into the record must agree.
        EXPECT_EQ(rec->spawnFloor, floor);
        EXPECT_GE(floor, 1);
        EXPECT_LE(floor, 12);
    }
}

// Listing this range as four-byte integers would take about 8 GB, so the floor has to be computed
// from the bounds.
TEST_F(EventRegistryTest, AVeryWideRangeIsBoundWithoutListingItsFloors) {
    auto r = Record("Anywhere", EventType::Scripted, 1, 2147483647);
    ostrel::Random::SetTestSequence({1.0f});
    Spawner::InitializeAllEvents({r});
    ASSERT_EQ(Spawner::scriptedSpawnMap.size(), 1u);
    // The draw sits at the top of the range, where an overflowing sum would wrap to a negative
    // floor.
    EXPECT_GE(r->spawnFloor, 1);
}

TEST_F(EventRegistryTest, ARebuildClearsTheLastGameAndCollectsMonstersInLoadOrder) {
    // These three lines plant leftovers of an earlier game in the static state, which the rebuild
    // must wipe.
    Spawner::triggeredScripts.insert("old");
    Spawner::eventHistory[3] = nullptr;
    Spawner::lastMonsterFloor = 17;
    auto m1 = Record("M1", EventType::Monster, 1, 50);
    auto s = Record("S", EventType::Scripted, 2, 2);
    auto m2 = Record("M2", EventType::Monster, 20, 30);
    Spawner::InitializeAllEvents({m1, s, m2});
    EXPECT_TRUE(Spawner::triggeredScripts.empty());
    EXPECT_TRUE(Spawner::eventHistory.empty());
    EXPECT_EQ(Spawner::lastMonsterFloor, Spawner::kNoMonsterFloor);
    // Written as a subtraction because 2147483648 does not fit in an int, so the smallest int
    // cannot be spelled as one negated int literal.
    EXPECT_EQ(Spawner::kNoMonsterFloor, -2147483647 - 1);
    ASSERT_EQ(Spawner::monsterEvents.size(), 2u);
    // The scripted record between the two monsters must neither disturb their order nor join their
    // list.
    EXPECT_EQ(Spawner::monsterEvents[0], m1);
    EXPECT_EQ(Spawner::monsterEvents[1], m2);
    EXPECT_EQ(Spawner::scriptedSpawnMap.size(), 1u);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// However wide a range reaches above the entrance level, the event lands on a floor that exists.
TEST(EventRegistryRanges, ARangeReachingAboveTheEntranceBindsToAFloorThatExists) {
    ostrel::testing::Harness h;
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    for (float draw : {0.0f, 0.5f, 0.99f}) {
        // The first pair spans more values than an int can count, so computing its width in int
        // would overflow. The second leaves just floors 0 to 3 once the negative part is cut off.
        for (auto [from, to] : {std::pair{lowest, highest}, std::pair{-40, 3}}) {
            ostrel::Random::SetTestSequence({draw});
            auto r = testing::Record("Wide", EventType::Scripted, from, to);
            StaircaseSectorEventSpawner::InitializeAllEvents({r});
            EXPECT_GE(r->spawnFloor, 0) << from << ".." << to << " draw " << draw;
            EXPECT_LE(r->spawnFloor, to);
        }
    }
    // This test has no fixture, so it clears the sequence itself.
    ostrel::Random::ClearTestSequence();
}

}  // namespace
}  // namespace kelvane

// Event records read from JSON files under EventData.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "event_test_support.h"
#include "game/events/event_prefabs.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// Checks how event records are read from real JSON files. Each test writes files with Write, then
// Load points the resource root at the harness's data directory, drops the cache and reads every
// record under EventData. The resource root and cache are process-wide, so TearDown puts the old
// root back and empties the cache, which keeps these records out of later tests. The last tests go
// one step further and pass the loaded records to the spawner's registry and the template lookup.
class StaircaseEventDataTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    // Members are built in declaration order, so h has to stand above root, which asks it for the
    // data directory.
    fs::path root = h.dataDir() / "assets";
    fs::path previousRoot = ostrel::Resources::assetsRoot();

    void SetUp() override { fs::create_directories(root / "EventData"); }
    void TearDown() override {
        ostrel::Resources::SetAssetsRoot(previousRoot);
        ostrel::Resources::ClearCache();
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / "EventData" / file) << text; }
    const std::vector<EventDataPtr>& Load() {
        ostrel::Resources::SetAssetsRoot(root);
        ostrel::Resources::ClearCache();
        return ostrel::Resources::LoadAll<StaircaseEventData>("EventData");
    }
};

TEST_F(StaircaseEventDataTest, AFullRecordReadsEveryFieldAndTakesItsFileNameAsAssetName) {
    Write("Knock.json", R"({"eventName": "knock", "eventType": "Monster", "eventPrefab": "DiagnosticEvent",
        "positionOffset": [0.5, 0, -1.25], "requiresTrigger": false, "floorFrom": 4, "floorTo": 9})");
    const auto& recs = Load();
    ASSERT_EQ(recs.size(), 1u);
    const auto& r = *recs[0];
    EXPECT_EQ(r.name, "Knock");
    EXPECT_EQ(r.eventName, "knock");
    EXPECT_EQ(r.eventType, EventType::Monster);
    EXPECT_EQ(r.eventPrefab, "DiagnosticEvent");
    // 0.5 and -1.25 have exact binary forms, so the vectors can be compared without a tolerance.
    EXPECT_EQ(r.positionOffset, (ostrel::Vec3{0.5f, 0, -1.25f}));
    EXPECT_FALSE(r.requiresTrigger);
    EXPECT_EQ(r.floorFrom, 4);
    EXPECT_EQ(r.floorTo, 9);
    // The JSON gives no spawnFloor. It stays 0 until InitializeAllEvents binds the record to a
    // floor.
    EXPECT_EQ(r.spawnFloor, 0);
    RegisterEventPrefabs();
    EXPECT_NE(r.FindPrefab(), nullptr);
}

TEST_F(StaircaseEventDataTest, ANewRecordWaitsForItsTriggerAndHasAZeroRange) {
    Write("Blank.json", "{}");
    const auto& recs = Load();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs[0]->requiresTrigger);
    EXPECT_EQ(recs[0]->eventType, EventType::Scripted);
    EXPECT_EQ(recs[0]->floorFrom, 0);
    EXPECT_EQ(recs[0]->floorTo, 0);
    EXPECT_EQ(recs[0]->FindPrefab(), nullptr);
}

TEST_F(StaircaseEventDataTest, BrokenFilesAreSkippedWithAWarningAndTheRestLoadInFileNameOrder) {
    // The b file is written before the a file, so the order checked below comes from the file
    // names and not from the order of writing. The number 1 is accepted as an event type beside
    // the spelled-out name.
    Write("b_second.json", R"({"eventName": "b", "eventType": 1})");
    Write("a_first.json", R"({"eventName": "a"})");
    Write("c_bad_json.json", R"({"eventName": )");
    Write("d_bad_type.json", R"({"eventType": "Boss"})");
    Write("e_bad_floor.json", R"({"floorFrom": "2"})");
    Write("f_not_object.json", R"([1, 2])");
    // Whole numbers written as doubles far beyond any floor (past int64, where a plain
    // conversion is undefined) are out of range, never wrapped into one.
    Write("g_huge_floor.json", R"({"floorFrom": 1e19})");
    // An int64 ends near -9.22e18, so -9.3e18 lies just past its lower end.
    Write("h_huge_negative.json", R"({"floorTo": -9.3e18})");
    Write("i_fraction.json", R"({"floorTo": 2.5})");
    const auto& recs = Load();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]->eventName, "a");
    EXPECT_EQ(recs[1]->eventName, "b");
    EXPECT_EQ(recs[1]->eventType, EventType::Monster);
    for (const char* bad :
         {"c_bad_json", "d_bad_type", "e_bad_floor", "f_not_object", "g_huge_floor", "h_huge_negative", "i_fraction"})
        EXPECT_TRUE(h.log().ContainsSubstring(std::string("[Event] Record '") + bad + "' skipped")) << bad;
}

TEST_F(StaircaseEventDataTest, TheRegistryIsBuiltFromTheLoadedRecordsWhichAreShared) {
    Write("one.json", R"({"eventName": "one", "floorFrom": 2, "floorTo": 2})");
    Load();
    StaircaseSectorEventSpawner::InitializeAllEvents();
    // LoadAll is called directly because Load would clear the cache and read new records. The
    // comparison below needs the same objects that the registry holds. The range 2 to 2 leaves
    // floor 2 as the only one to bind.
    const auto& again = ostrel::Resources::LoadAll<StaircaseEventData>("EventData");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(StaircaseSectorEventSpawner::scriptedSpawnMap.at(2), again[0]);
    EXPECT_EQ(again[0]->spawnFloor, 2);
}

TEST_F(StaircaseEventDataTest, AnUnregisteredTemplateNameIsReportedAndSpawnsNothing) {
    Write("ghost.json", R"({"eventName": "ghost", "eventPrefab": "NoSuchTemplate"})");
    const auto& recs = Load();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->FindPrefab(), nullptr);
    EXPECT_TRUE(h.log().Contains("[Event] Template 'NoSuchTemplate' of record 'ghost' is not registered"));
}

}  // namespace
}  // namespace kelvane

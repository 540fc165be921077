// The sector pool: shallow and deep layouts, shifts, renumbering, overlay targets.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/testing/harness.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/player/game_manager.h"
#include "game/world/staircase_generator.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

// A sector with its two spawners and nothing else.
ostrel::Prefab BareSector() {
    // The floor number labels stay unset, so sector initialisation has to cope without them. Both
    // spawners must be wired, because ExpectPlacement dereferences them on every shown sector.
    return {"BareSector", [](ostrel::GameObject& root) {
                auto& sector = root.AddComponent<StaircaseSector>();
                auto& up = ostrel::GameObject::Create("Floor0", &root.transform());
                auto& down = ostrel::GameObject::Create("Floor1", &root.transform());
                sector.eventSpawner_0 = &up.AddComponent<StaircaseSectorEventSpawner>();
                sector.eventSpawner_1 = &down.AddComponent<StaircaseSectorEventSpawner>();
            }};
}

// Builds a generator over a bare prefab and drives it only through SetActiveFloor. The helpers
// read the outcome from the pool objects and the log, so a test can compare numbers, visibility,
// heights and the amount of re-initialisation after each move.
class StaircaseGeneratorTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    StaircaseGenerator* gen = nullptr;
    ostrel::GameObject* start = nullptr;

    void SetUp() override {
        // An empty event list is installed before any sector exists, so no encounter gets in the
        // way of the layout checks.
        StaircaseSectorEventSpawner::InitializeAllEvents({});
        auto& root = ostrel::GameObject::Create("Staircase");
        root.transform().SetPosition({0, 10, 0});  // sector positions are local to the root
        start = &ostrel::GameObject::Create("StartSector", &root.transform());
        gen = &ostrel::GameObject::Create("Generator").AddComponent<StaircaseGenerator>();
        gen->startSector = start;
        gen->staircaseSectorPrefab = BareSector();
        gen->staircaseRoot = &root.transform();
        // The generator builds its pool in this frame from the fields set above, so they must all
        // be assigned first.
        h.Step();
    }

    // The argument is a position in the pool, not a sector number, and a shift changes which
    // object stands there. Keep the GameObject pointer to follow one sector across a shift.
    StaircaseSector* SectorAt(int poolIndex) const {
        return gen->sectorPool[size_t(poolIndex)]->GetComponent<StaircaseSector>();
    }
    // Sector numbers of the pool objects that are shown, in pool order.
    std::vector<int> Present() const {
        std::vector<int> ids;
        for (const auto& go : gen->sectorPool)
            if (go->activeSelf()) ids.push_back(go->GetComponent<StaircaseSector>()->currentSectorId);
        return ids;
    }
    // Both ends are included, so Range(2, 6) has five entries.
    static std::vector<int> Range(int lo, int hi) {
        std::vector<int> v;
        for (int i = lo; i <= hi; ++i) v.push_back(i);
        return v;
    }
    int SectorInits() {
        int n = 0;
        // rfind with position 0 can only match at the start of the line, which makes it a prefix
        // test.
        for (const auto& l : h.log().lines()) n += l.text.rfind("[Sector] Init; ID: ", 0) == 0 ? 1 : 0;
        return n;
    }
    // Every shown sector stands at its number's height, and the spawners serve its two floors.
    void ExpectPlacement() const {
        for (const auto& go : gen->sectorPool) {
            if (!go->activeSelf()) continue;
            auto* s = go->GetComponent<StaircaseSector>();
            // A sector is 7 units high, two floors of 3.5, and sector 1 stands at the root's own
            // height; sector 6 is at -35. The height is local, so the root's offset of 10 must not
            // show up in it.
            EXPECT_FLOAT_EQ(go->transform().localPosition().y, -7.0f * float(s->currentSectorId - 1));
            EXPECT_EQ(s->floorStart, 2 * s->currentSectorId - 1);
            EXPECT_EQ(s->floorEnd, 2 * s->currentSectorId);
            // The spawners are checked separately from the sector because a recycled sector must
            // also pass its new floor numbers on to them.
            EXPECT_EQ(s->eventSpawner_0->currentFloor(), s->floorStart);
            EXPECT_EQ(s->eventSpawner_1->currentFloor(), s->floorEnd);
        }
    }
};

TEST_F(StaircaseGeneratorTest, StartUpBuildsFiveNamedSectorsAndShowsTheStartAndSectorsOneToFour) {
    ASSERT_EQ(gen->sectorPool.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gen->sectorPool[size_t(i)]->name(), "staircaseSector_" + std::to_string(i));
        EXPECT_EQ(gen->sectorPool[size_t(i)]->transform().parent(), gen->staircaseRoot.get());
    }
    EXPECT_TRUE(start->activeSelf());
    EXPECT_EQ(Present(), Range(1, 4));
    EXPECT_FALSE(gen->sectorPool[4]->activeSelf());
    // The fifth sector is built but not numbered until the deep layout needs it, and -1 marks that
    // state.
    EXPECT_EQ(SectorAt(4)->currentSectorId, -1);
    ExpectPlacement();
    const auto texts = h.log().texts();
    // A line that was not logged gives texts.size(), so the last comparison below proves that
    // "Sectors initialized" was really written.
    auto at = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) - texts.begin(); };
    EXPECT_LT(at("[Gen] Sector pool ready (Size: 5)"), at("[Sector] Init; ID: 1 | Floors: 1–2"));
    EXPECT_LT(at("[Sector] Init; ID: 4 | Floors: 7–8"), at("[Gen] Sectors initialized"));
    EXPECT_LT(at("[Gen] Sectors initialized"), std::ptrdiff_t(texts.size()));
}

TEST_F(StaircaseGeneratorTest, WalkingDownAndUpFollowsTheLayoutTable) {
    struct Row {
        int floor;
        std::string action;  // the shift line, or empty
        int baseAfter;
        std::vector<int> present;
        bool startShown;
    };
    // The rows form one continuous walk and each depends on the state the row before left. A
    // floor's sector is (floor + 1) / 2, and the deep layout, from floor 5 on, puts the base two
    // below it but not under 1: floor 7 is in sector 4, so the base is 2. Two floors share a
    // sector, which is why a shift comes only on every other step.
    const Row rows[] = {
        {1, "", 1, Range(1, 4), true},
        {2, "", 1, Range(1, 4), true},
        {3, "", 1, Range(1, 4), true},
        {4, "", 1, Range(1, 4), true},
        {5, "", 1, Range(1, 5), false},
        {6, "", 1, Range(1, 5), false},
        {7, "[Gen] Shifted ↓ | BaseID: 2 | Top: staircaseSector_0", 2, Range(2, 6), false},
        {8, "", 2, Range(2, 6), false},
        {9, "[Gen] Shifted ↓ | BaseID: 3 | Top: staircaseSector_1", 3, Range(3, 7), false},
        {8, "[Gen] Shifted ↑ | BaseID: 2 | Last: 4", 2, Range(2, 6), false},
        {7, "", 2, Range(2, 6), false},
        {6, "[Gen] Shifted ↑ | BaseID: 1 | Last: 4", 1, Range(1, 5), false},
        {5, "", 1, Range(1, 5), false},
        {4, "", 1, Range(1, 4), true},
    };
    for (const auto& r : rows) {
        // Cleared for each row so that the shift count covers this move alone.
        h.log().Clear();
        gen->SetActiveFloor(r.floor);
        SCOPED_TRACE("floor " + std::to_string(r.floor));
        EXPECT_EQ(gen->currentFloor, r.floor);
        EXPECT_EQ(gen->currentBaseSectorId, r.baseAfter);
        EXPECT_EQ(Present(), r.present);
        EXPECT_EQ(start->activeSelf(), r.startShown);
        // The active floor line must come last, after any shift or initialisation lines of the
        // same move.
        EXPECT_EQ(h.log().lines().back().text, "[Gen] Active floor: " + std::to_string(r.floor));
        int shifts = 0;
        for (const auto& l : h.log().lines()) shifts += l.text.rfind("[Gen] Shifted", 0) == 0 ? 1 : 0;
        EXPECT_EQ(shifts, r.action.empty() ? 0 : 1);
        if (!r.action.empty()) {
            EXPECT_TRUE(h.log().Contains(r.action));
        }
        ExpectPlacement();
    }
}

TEST_F(StaircaseGeneratorTest, TheFirstFloorOfTheDeepLayoutSetsTheBase) {
    struct Case {
        int floor;
        int base;
    };
    // Jumps are allowed as well as single steps: floor 40 is in sector 41 / 2 = 20, so the base is
    // 18 and sectors 18 to 22 are shown.
    for (const Case c : {Case{5, 1}, Case{6, 1}, Case{7, 2}, Case{8, 2}, Case{9, 3}, Case{40, 18}}) {
        // Going back to 0 makes each case enter the deep layout from the shallow one, not by a
        // shift from the case before.
        gen->SetActiveFloor(0);
        gen->SetActiveFloor(c.floor);
        EXPECT_EQ(gen->currentBaseSectorId, c.base) << c.floor;
        EXPECT_EQ(Present(), Range(c.base, c.base + 4)) << c.floor;
        // The player's sector is always pool index 2.
        EXPECT_EQ(SectorAt(2)->currentSectorId, (c.floor + 1) / 2) << c.floor;
        ExpectPlacement();
    }
}

TEST_F(StaircaseGeneratorTest, AFirstMoveToFloorOneChangesNothingAndNegativeFloorsCountAsZero) {
    h.log().Clear();
    gen->SetActiveFloor(1);
    // Sectors 1 to 4 are already placed at start-up, so the move from floor 0 to 1 must not
    // initialise any of them again.
    EXPECT_EQ(SectorInits(), 0);
    gen->SetActiveFloor(-3);
    EXPECT_EQ(gen->currentFloor, 0);
    EXPECT_EQ(h.log().lines().back().text, "[Gen] Active floor: 0");
    EXPECT_EQ(Present(), Range(1, 4));
}

TEST_F(StaircaseGeneratorTest, GoingDownFromSixToSevenMovesSectorOneToSixAndRenumbersItsFloors) {
    for (int f = 1; f <= 6; ++f) gen->SetActiveFloor(f);
    // Held by address because the shift moves the object to another pool index, and the test has
    // to show that the same object is reused.
    ostrel::GameObject* first = gen->sectorPool[0].get();
    ASSERT_EQ(first->GetComponent<StaircaseSector>()->currentSectorId, 1);
    h.log().Clear();
    gen->SetActiveFloor(7);
    auto* s = first->GetComponent<StaircaseSector>();
    EXPECT_EQ(gen->sectorPool.back().get(), first);
    EXPECT_EQ(s->currentSectorId, 6);
    // Sector 6 stands at -7 × (6 - 1) = -35.
    EXPECT_FLOAT_EQ(first->transform().localPosition().y, -35.0f);
    EXPECT_EQ(s->eventSpawner_0->currentFloor(), 11);
    EXPECT_EQ(s->eventSpawner_1->currentFloor(), 12);
    EXPECT_EQ(h.log().Count("[Sector] Init; ID: 6 | Floors: 11–12"), 1);
    // One initialisation in all: the other four sectors keep their numbers and are not touched by
    // a shift.
    EXPECT_EQ(SectorInits(), 1);
}

TEST_F(StaircaseGeneratorTest, GoingUpFromNineToEightMovesSectorSevenToTwo) {
    // Walking down to 9 leaves base 3 with sectors 3 to 7, so going up to 8 needs base 2 and the
    // deepest sector is the one to spare.
    for (int f = 1; f <= 9; ++f) gen->SetActiveFloor(f);
    ostrel::GameObject* last = gen->sectorPool.back().get();
    ASSERT_EQ(last->GetComponent<StaircaseSector>()->currentSectorId, 7);
    gen->SetActiveFloor(8);
    EXPECT_EQ(gen->sectorPool.front().get(), last);
    EXPECT_EQ(last->GetComponent<StaircaseSector>()->currentSectorId, 2);
    EXPECT_FLOAT_EQ(last->transform().localPosition().y, -7.0f);
}

TEST_F(StaircaseGeneratorTest, ComingBackToTheShallowFloorsRestoresSectorsOneToFourWithoutRework) {
    for (int f = 1; f <= 6; ++f) gen->SetActiveFloor(f);
    h.log().Clear();
    gen->SetActiveFloor(4);
    // At floor 6 the pool still holds sectors 1 to 5 in order, so the return only changes what is
    // shown: the fifth is hidden and the start sector comes back.
    EXPECT_EQ(SectorInits(), 0);
    EXPECT_EQ(Present(), Range(1, 4));
    EXPECT_FALSE(gen->sectorPool[4]->activeSelf());
    EXPECT_TRUE(start->activeSelf());
    // From deep down, the shallow layout renumbers what it must.
    gen->SetActiveFloor(30);
    // Floor 30 is in sector 15, which leaves sectors 13 to 17 in the pool, so none of them can
    // serve as 1 to 4 without new numbers.
    gen->SetActiveFloor(2);
    EXPECT_EQ(Present(), Range(1, 4));
    ExpectPlacement();
}

TEST_F(StaircaseGeneratorTest, EveryFloorChangeRaisesTheDeepestFloorOfTheRun) {
    auto& gm = ostrel::GameObject::Create("GameManager").AddComponent<GameManager>();
    h.Step();
    ASSERT_EQ(GameManager::Instance(), &gm);
    EXPECT_EQ(GameManager::FloorsCompleted, 0);
    // The walk ends on 3, so a counter that followed the current floor would fail; only the
    // maximum, 12, is right.
    for (int f : {1, 2, 5, 12, 11, 3}) gen->SetActiveFloor(f);
    EXPECT_EQ(GameManager::FloorsCompleted, 12);
}

TEST_F(StaircaseGeneratorTest, OverlayTargetsFollowTheFloorClampedToZeroAndOne) {
    struct Row {
        int floor;
        float dirt, blood;
    };
    // The rows fit dirt growing by 0.1 a floor from floor 2 and blood by 0.15 from floor 3: floor
    // 9 gives 0.7 and 0.9. Floor 10 would give blood 1.05, which is cut to 1, and the floors above
    // the start points stay at 0 rather than going negative.
    const Row rows[] = {{0, 0, 0},       {2, 0, 0},        {3, 0.1f, 0},     {4, 0.2f, 0.15f},
                        {9, 0.7f, 0.9f}, {10, 0.8f, 1.0f}, {12, 1.0f, 1.0f}, {50, 1.0f, 1.0f}};
    for (const auto& r : rows) {
        EXPECT_NEAR(gen->DirtTarget(r.floor), r.dirt, 1e-5f) << r.floor;
        EXPECT_NEAR(gen->BloodTarget(r.floor), r.blood, 1e-5f) << r.floor;
    }
}

// Adds an overlay controller with two materials to the generator scene. The wall takes the overlay
// values, and the unlit one checks that materials without those properties are left as they are.
class OverlayTest : public StaircaseGeneratorTest {
protected:
    ostrel::MaterialPtr wall = std::make_shared<ostrel::Material>("Ostrel/Lit");
    ostrel::MaterialPtr plain = std::make_shared<ostrel::Material>("Ostrel/Unlit");
    void SetUp() override {
        StaircaseGeneratorTest::SetUp();
        wall->SetFloat("_BlendAmount", 0.6f);  // left over from an earlier scene
        auto& ctl = ostrel::GameObject::Create("Overlays").AddComponent<MaterialOverlayCntrl>();
        ctl.mats = {wall, plain};
        // The controller gets a frame to start, and only then is the leftover blend value expected
        // to be cleared.
        h.Step();
    }
    float Dirt() const { return wall->GetFloat("_BlendAmount"); }
    float Blood() const { return wall->GetFloat("_BloodAmount"); }
};

TEST_F(OverlayTest, FloorChangesMoveTheWallsTowardsTheirTargetsAndClimbingCleansThem) {
    EXPECT_EQ(Dirt(), 0.0f);  // every scene starts clean
    gen->SetActiveFloor(9);
    h.StepSeconds(0.5);
    // Halfway through, the value must be well on its way but short of 0.7; this rules out both a
    // jump and a stalled fade.
    EXPECT_GT(Dirt(), 0.3f);
    EXPECT_LT(Dirt(), 0.7f);
    h.StepSeconds(0.6);
    // After 1.1 s in total the fade has ended, and both overlays sit on the targets for floor 9.
    EXPECT_NEAR(Dirt(), 0.7f, 1e-4f);
    EXPECT_NEAR(Blood(), 0.9f, 1e-4f);
    gen->SetActiveFloor(4);
    h.StepSeconds(1.0);
    EXPECT_NEAR(Dirt(), 0.2f, 1e-4f);
    EXPECT_NEAR(Blood(), 0.15f, 1e-4f);
    // HasProperty must stay false, since writing the value to this material would have added the
    // property.
    EXPECT_FALSE(plain->HasProperty("_BlendAmount"));
}

TEST_F(OverlayTest, ResetAfterForcingReturnsToTheFloorTargets) {
    gen->SetActiveFloor(3);
    gen->ForceTextureOverlays(1, 1);
    // No frame runs between the call and this check, so forcing has to write the materials at once
    // instead of starting a fade.
    EXPECT_EQ(Dirt(), 1.0f);
    EXPECT_EQ(Blood(), 1.0f);
    gen->ResetTextureOverlays();
    // The reset fades back, so the test waits 1.1 s before it expects floor 3's targets of 0.1 and
    // 0.
    h.StepSeconds(1.1);
    EXPECT_NEAR(Dirt(), 0.1f, 1e-4f);
    EXPECT_NEAR(Blood(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kelvane

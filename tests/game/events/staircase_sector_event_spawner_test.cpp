// The per-floor spawner: Init rules, monster rolls, spawning, tracking, triggering.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "event_test_support.h"

namespace kelvane {
namespace {

using testing::ProbeEvent;
using testing::ProbeOf;
using testing::Record;
using Spawner = StaircaseSectorEventSpawner;

// Drives the spawner through Init, floor by floor, with probe templates that record what happens
// to them. A test builds records, hands them to InitializeAllEvents, sets the monster chance,
// calls Init and then looks at the two current instances and the children. The registry, event
// history, triggered names and last monster floor are static, so they are shared by all spawners,
// and tests rebuild the registry before they call Init. The chance curve and the minimum spacing
// belong to the one spawner made in SetUp.
class SpawnerTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    Spawner* spawner = nullptr;

    void SetUp() override {
        testing::RegisterProbePrefabs();
        auto& go = ostrel::GameObject::Create("Spawner");
        // A position off the origin and a quarter turn make it visible whether an event's offset
        // is rotated and moved with the spawner.
        go.transform().SetPosition({1, -3.5f, 0});
        go.transform().SetRotation(ostrel::Quat::Euler(0, 90, 0));
        spawner = &go.AddComponent<Spawner>();
    }
    // The test sequence outlives the fixture, so it is cleared here even when a failed assertion
    // ends a test early.
    void TearDown() override { ostrel::Random::ClearTestSequence(); }
    // Chance 1 everywhere, so a roll succeeds whenever the spacing lets it.
    void AlwaysRoll() { spawner->monsterChanceByFloor = ostrel::AnimationCurve::Constant(0, 100, 1.0f); }
    // A draw of exactly 0 still passes a chance of 0. The tests that use this register no monster
    // record, so even that draw could place nothing.
    void NeverRoll() { spawner->monsterChanceByFloor = ostrel::AnimationCurve::Constant(0, 100, 0.0f); }
    int Children() const { return spawner->transform().childCount(); }
    // Children not already marked for destruction.
    int LiveChildren() const {
        // Destruction is deferred to the next step, so a destroyed child still counts in
        // childCount until then. Comparing the two counts shows whether something was marked.
        int n = 0;
        for (auto* c : spawner->transform().children()) n += c->gameObject().isDestroying() ? 0 : 1;
        return n;
    }
};

TEST_F(SpawnerTest, ABoundScriptedEventIsSpawnedAtItsOffsetWithTheSpawnersRotationAndRemembered) {
    auto rec = Record("Door", EventType::Scripted, 4, 4, "Probe");
    rec->positionOffset = {0, 0, 2};
    Spawner::InitializeAllEvents({rec});
    NeverRoll();
    spawner->Init(4);
    ProbeEvent* ev = ProbeOf(spawner->currentScriptedEventInstance);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->eventData, rec);
    EXPECT_EQ(&ev->transform().parent()->gameObject(), &spawner->gameObject());
    // The offset (0, 0, 2) turns into (2, 0, 0), and adding the spawner's (1, -3.5, 0) gives (3,
    // -3.5, 0).
    ostrel::Vec3 p = ev->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);  // 90° about Y turns local +Z into world +X
    EXPECT_NEAR(p.y, -3.5f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_LT(ostrel::Quat::Angle(ev->transform().rotation(), spawner->transform().rotation()), 0.01f);
    EXPECT_EQ(Spawner::eventHistory.at(4), rec);
    EXPECT_FALSE(spawner->currentMonsterEventInstance);
}

TEST_F(SpawnerTest, AMissingTemplateIsReportedOnceWhenTheRegistryIsBuiltNotOnEverySpawn) {
    auto scripted = Record("Lost", EventType::Scripted, 3, 3, "NoSuchTemplate");
    auto monster = Record("LostMonster", EventType::Monster, 1, 20, "NoSuchMonster");
    Spawner::InitializeAllEvents({scripted, monster});
    const std::string scriptedLine = "[Event] Template 'NoSuchTemplate' of record 'Lost' is not registered";
    const std::string monsterLine = "[Event] Template 'NoSuchMonster' of record 'LostMonster' is not registered";
    EXPECT_EQ(h.log().Count(scriptedLine), 1);
    EXPECT_EQ(h.log().Count(monsterLine), 1);
    AlwaysRoll();
    // Floor 3 comes up three times, and the other floors lie in the monster's range, so both
    // records get repeated chances to spawn. Counts that stay at 1 show that the report belongs to
    // building the registry.
    for (int floor : {3, 4, 3, 6, 8, 3, 10, 12}) spawner->Init(floor);
    EXPECT_FALSE(spawner->currentScriptedEventInstance);
    EXPECT_EQ(h.log().Count(scriptedLine), 1);
    EXPECT_EQ(h.log().Count(monsterLine), 1);
}

TEST_F(SpawnerTest, InitForFloorZeroPlacesAndDestroysNothing) {
    auto rec = Record("Door", EventType::Scripted, 4, 4, "Probe");
    Spawner::InitializeAllEvents({rec});
    AlwaysRoll();
    spawner->Init(4);
    ASSERT_TRUE(spawner->currentScriptedEventInstance);
    spawner->Init(0);
    EXPECT_TRUE(spawner->currentScriptedEventInstance);
    // Equal counts mean that no child was marked for destruction, so the event of floor 4 outlives
    // the call for floor 0.
    EXPECT_EQ(LiveChildren(), Children());
    // Floor 0 gets a history entry that holds null, unlike an ordinary floor without a scripted
    // event, which gets no entry at all.
    ASSERT_TRUE(Spawner::eventHistory.count(0));
    EXPECT_EQ(Spawner::eventHistory.at(0), nullptr);
}

TEST_F(SpawnerTest, ANewFloorDestroysBothEventsOfTheOldOne) {
    auto s = Record("S", EventType::Scripted, 4, 4, "Probe");
    auto m = Record("M", EventType::Monster, 1, 20, "Probe");
    Spawner::InitializeAllEvents({s, m});
    AlwaysRoll();
    spawner->Init(4);
    ASSERT_TRUE(spawner->currentScriptedEventInstance);
    ASSERT_TRUE(spawner->currentMonsterEventInstance);
    // These references keep watching the old objects after the spawner's own fields have moved on.
    // They turn false once the objects are really gone.
    ostrel::Ref<ostrel::GameObject> oldS = spawner->currentScriptedEventInstance;
    ostrel::Ref<ostrel::GameObject> oldM = spawner->currentMonsterEventInstance;
    spawner->Init(9);  // no scripted event there; the monster roll is 5 floors away: allowed
    EXPECT_TRUE(oldS->isDestroying());
    EXPECT_TRUE(oldM->isDestroying());
    EXPECT_FALSE(spawner->currentScriptedEventInstance);
    ASSERT_TRUE(spawner->currentMonsterEventInstance);
    EXPECT_NE(spawner->currentMonsterEventInstance.get(), oldM.get());
    // Until this step the old events are only marked. Afterwards the new monster is the single
    // child left.
    h.Step();
    EXPECT_FALSE(oldS);
    EXPECT_FALSE(oldM);
    EXPECT_EQ(Children(), 1);
}

TEST_F(SpawnerTest, ARevisitedFloorGetsOnlyItsUntriggeredScriptedEventAndNoMonsterRoll) {
    auto s = Record("S", EventType::Scripted, 4, 4, "Probe");
    auto m = Record("M", EventType::Monster, 1, 20, "Probe");
    Spawner::InitializeAllEvents({s, m});
    AlwaysRoll();
    spawner->Init(4);
    spawner->Init(20);
    // Clearing the last monster floor rules out spacing as the reason for the missing monster.
    // What stops the roll is the history entry that the first visit to floor 4 left behind.
    Spawner::lastMonsterFloor = Spawner::kNoMonsterFloor;
    spawner->Init(4);
    EXPECT_TRUE(spawner->currentScriptedEventInstance);
    EXPECT_FALSE(spawner->currentMonsterEventInstance);

    // Once the event is reported as triggered, the next visit to floor 4 brings back neither the
    // scripted event nor a monster roll.
    Spawner::ReportTriggered(s);
    spawner->Init(20);
    Spawner::lastMonsterFloor = Spawner::kNoMonsterFloor;
    spawner->Init(4);
    EXPECT_FALSE(spawner->currentScriptedEventInstance);
    EXPECT_FALSE(spawner->currentMonsterEventInstance);
}

TEST_F(SpawnerTest, AFloorWithoutScriptedHistoryRollsForAMonsterAgainEachTime) {
    auto m = Record("M", EventType::Monster, 1, 20, "Probe");
    Spawner::InitializeAllEvents({m});
    AlwaysRoll();
    spawner->Init(10);
    ASSERT_TRUE(spawner->currentMonsterEventInstance);
    // A monster leaves no history entry. That is why floor 10 still counts as new on the second
    // visit and rolls again.
    EXPECT_FALSE(Spawner::eventHistory.count(10));
    spawner->Init(15);
    Spawner::lastMonsterFloor = Spawner::kNoMonsterFloor;
    spawner->Init(10);
    EXPECT_TRUE(spawner->currentMonsterEventInstance);
}

TEST_F(SpawnerTest, AMismatchedBindingIsReportedAndLeavesTheFloorEmpty) {
    auto s = Record("S", EventType::Scripted, 4, 4, "Probe");
    auto m = Record("M", EventType::Monster, 1, 20, "Probe");
    Spawner::InitializeAllEvents({s, m});
    // The registry still maps floor 4 to this record, but the record now names floor 9. Init
    // compares the two before it spawns.
    s->spawnFloor = 9;
    AlwaysRoll();
    spawner->Init(4);
    EXPECT_TRUE(h.log().Contains("[Event] MISMATCH: Scripted event 'S' was bound to floor 9, but attempted on 4"));
    EXPECT_EQ(h.log().lines().back().level, ostrel::LogLevel::Warning);
    // The monster would be certain to spawn at chance 1, so an empty spawner shows that a mismatch
    // also ends the monster roll for this floor.
    EXPECT_EQ(Children(), 0);
}

TEST_F(SpawnerTest, MonsterSpacingBlocksFloorsCloserThanTheMinimumInEitherDirection) {
    auto m = Record("M", EventType::Monster, 1, 100, "Probe");
    struct Case {
        int floor;
        bool spawns;
    };
    // With the last monster on floor 10 and a minimum of 3, floor 7 is |7 − 10| = 3 away and
    // passes, while floor 8 is 2 away and is blocked. Floors 12 and 13 mirror this on the other
    // side.
    const Case cases[] = {{7, true}, {8, false}, {9, false}, {10, false}, {11, false}, {12, false}, {13, true}};
    for (const auto& c : cases) {
        Spawner::InitializeAllEvents({m});
        AlwaysRoll();
        // Set after the registry is rebuilt and before Init, so that each case measures from floor
        // 10 and not from the spawn of the case before.
        Spawner::lastMonsterFloor = 10;
        spawner->Init(c.floor);
        EXPECT_EQ(bool(spawner->currentMonsterEventInstance), c.spawns) << "floor " << c.floor;
        // A spawn moves the last monster floor to the new floor. A blocked roll leaves it at 10,
        // so failed attempts do not push the next monster further away.
        EXPECT_EQ(Spawner::lastMonsterFloor, c.spawns ? c.floor : 10);
    }
}

TEST_F(SpawnerTest, TheFirstMonsterRollOfAGameIsNeverBlockedBySpacing) {
    auto m = Record("M", EventType::Monster, -5, 5, "Probe");
    Spawner::InitializeAllEvents({m});
    AlwaysRoll();
    // 1 minus -2147483648 is 2147483649, two more than this spacing, which is the largest int.
    spawner->minFloorsBetweenMonsters = 2147483647;
    spawner->Init(1);  // |1 − INT_MIN| does not fit an int: the no-monster value must pass anyway
    EXPECT_TRUE(spawner->currentMonsterEventInstance);
}

TEST_F(SpawnerTest, TheChanceRollIncludesBothEnds) {
    auto m = Record("M", EventType::Monster, 1, 100, "Probe");
    struct Case {
        float chance;
        float r;
        bool spawns;
    };
    // A roll succeeds when the draw is at most the chance: 0.3 against 0.3 spawns, 0.31 does not.
    // At chance 0 a draw of exactly 0 still spawns, and 1e-6 already fails.
    const Case cases[] = {
        {1.0f, 1.0f, true}, {0.0f, 0.0f, true}, {0.0f, 1e-6f, false}, {0.3f, 0.3f, true}, {0.3f, 0.31f, false}};
    for (const auto& c : cases) {
        Spawner::InitializeAllEvents({m});
        spawner->monsterChanceByFloor = ostrel::AnimationCurve::Constant(0, 100, c.chance);
        // The first number is the chance roll and the second picks the candidate. With one record
        // in the list, 0 selects it.
        ostrel::Random::SetTestSequence({c.r, 0.0f});
        spawner->Init(50);
        EXPECT_EQ(bool(spawner->currentMonsterEventInstance), c.spawns) << c.chance << " " << c.r;
        // Floor 90 is 40 floors from 50, so a monster placed there could not block the next case
        // by spacing.
        spawner->Init(90);  // clear, for the next case
        ostrel::Random::ClearTestSequence();
    }
}

TEST_F(SpawnerTest, TheDefaultChanceRisesFromATenthAtTheTopToAHalfAtFloorHundred) {
    const auto& curve = spawner->monsterChanceByFloor;
    EXPECT_FLOAT_EQ(curve.Evaluate(-3), 0.1f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0.1f);
    // The curve is a straight line between its ends: 0.1 + (0.5 − 0.1) × 50 / 100 = 0.3. Outside 0
    // to 100 it holds the nearer end value, as floors -3 and 400 show.
    EXPECT_FLOAT_EQ(curve.Evaluate(50), 0.3f);
    EXPECT_FLOAT_EQ(curve.Evaluate(100), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(400), 0.5f);
    EXPECT_EQ(spawner->minFloorsBetweenMonsters, 3);
}

TEST_F(SpawnerTest, MonsterCandidatesAreTheRecordsWhoseRangeHoldsTheFloorPickedUniformly) {
    auto a = Record("A", EventType::Monster, 1, 10, "Probe");
    auto b = Record("B", EventType::Monster, 20, 30, "Probe");
    auto c = Record("C", EventType::Monster, 5, 25, "Probe");
    // A's range ends at 10, so floor 22 leaves B and C in registration order. Each gets half of
    // the index draws, and 0.75 falls in the upper half.
    Spawner::InitializeAllEvents({a, b, c});
    AlwaysRoll();
    // Floor 22: candidates [B, C]; the index draw 0.75 picks C.
    ostrel::Random::SetTestSequence({0.0f, 0.75f});
    spawner->Init(22);
    ASSERT_TRUE(spawner->currentMonsterEventInstance);
    EXPECT_EQ(ProbeOf(spawner->currentMonsterEventInstance)->eventData, c);
    // Floor 40: no candidate; nothing happens and the last monster floor stays.
    spawner->Init(40);
    EXPECT_FALSE(spawner->currentMonsterEventInstance);
    // Floor 40 is 18 floors from 22, so spacing lets the roll through. Only the lack of a
    // candidate stops it, and that must not count as a monster floor.
    EXPECT_EQ(Spawner::lastMonsterFloor, 22);
}

TEST_F(SpawnerTest, SpawnEventTracksByTypeAndReplacesTheOlderEventOfThatType) {
    // The using-declaration makes SpawnEvent callable from the test, so single spawns can be
    // checked without Init's history, spacing and chance rules.
    struct Exposed : Spawner {
        using Spawner::SpawnEvent;
    };
    auto& ex = ostrel::GameObject::Create("Exposed").AddComponent<Exposed>();
    auto m1 = Record("M1", EventType::Monster, 1, 9, "Probe");
    auto m2 = Record("M2", EventType::Monster, 1, 9, "Inert");
    auto none = Record("None", EventType::Scripted, 1, 9, "");
    auto odd = Record("Odd", EventType(7), 1, 9, "Probe");
    ex.SpawnEvent(m1);
    ostrel::Ref<ostrel::GameObject> first = ex.currentMonsterEventInstance;
    ASSERT_TRUE(first);
    ex.SpawnEvent(m2);  // a template without an event component is still tracked
    EXPECT_TRUE(first->isDestroying());
    ASSERT_TRUE(ex.currentMonsterEventInstance);
    EXPECT_EQ(ex.currentMonsterEventInstance->GetComponent<StaircaseEvent>(), nullptr);
    ex.SpawnEvent(none);  // no template: nothing
    ex.SpawnEvent(nullptr);
    EXPECT_FALSE(ex.currentScriptedEventInstance);
    ex.SpawnEvent(odd);  // neither type: created, not tracked
    EXPECT_FALSE(ex.currentScriptedEventInstance);
    // The three are M1, marked for destruction but not yet removed because no step has run, then
    // M2 and the untracked odd event. The empty template and the null record added nothing.
    EXPECT_EQ(ex.transform().childCount(), 3);
}

TEST_F(SpawnerTest, AnEventNeedingNoTriggerStartsInsideInitializeBeforeItIsTracked) {
    auto rec = Record("Radio", EventType::Scripted, 4, 4, "Probe", /*requiresTrigger=*/false);
    Spawner::InitializeAllEvents({rec});
    NeverRoll();
    spawner->Init(4);
    ProbeEvent* ev = ProbeOf(spawner->currentScriptedEventInstance);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->activations, 1);
    // SpawnEvent stores the instance only after Initialize returns. Code that runs in such an
    // early activation cannot find its own event through the spawner's current instance.
    EXPECT_FALSE(ev->trackedWhenActivated);
    EXPECT_FALSE(ev->isTriggered);
    // It never reports itself, so it starts again at every preparation of its floor.
    spawner->Init(9);
    spawner->Init(4);
    ev = ProbeOf(spawner->currentScriptedEventInstance);
    ASSERT_NE(ev, nullptr);
    // The count is 1 and not 2 because the second visit to floor 4 made a new object. The first
    // one went when floor 9 was prepared.
    EXPECT_EQ(ev->activations, 1);
}

TEST_F(SpawnerTest, OnlyThePlayersFirstContactTriggersAndReportsAScriptedEvent) {
    auto rec = Record("Door", EventType::Scripted, 4, 4, "Probe", true, "door");
    Spawner::InitializeAllEvents({rec});
    NeverRoll();
    spawner->Init(4);
    ProbeEvent* ev = ProbeOf(spawner->currentScriptedEventInstance);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->activations, 0);
    auto& stranger = ostrel::GameObject::Create("Rock");
    auto& player = ostrel::GameObject::Create("Player");
    player.SetTag("Player");
    // The rock has no Player tag, so its contact must neither activate the event nor use up the
    // first contact.
    ev->HandleTriggerEnter(stranger.transform());
    EXPECT_FALSE(ev->isTriggered);
    EXPECT_EQ(ev->activations, 0);
    ev->HandleTriggerEnter(player.transform());
    // The second contact finds isTriggered already set and does nothing, so the activation count
    // stays at 1.
    ev->HandleTriggerEnter(player.transform());
    EXPECT_TRUE(ev->isTriggered);
    EXPECT_EQ(ev->activations, 1);
    // Triggered events are kept under the name \"door\" given as the last argument of Record, not
    // under the record name \"Door\".
    EXPECT_TRUE(Spawner::triggeredScripts.count("door"));
}

TEST_F(SpawnerTest, MonsterContactsReportNothingAndHandPlacedEventsStillActivate) {
    auto m = Record("M", EventType::Monster, 1, 20, "Probe", true, "beast");
    Spawner::InitializeAllEvents({m});
    AlwaysRoll();
    spawner->Init(4);
    auto& player = ostrel::GameObject::Create("Player");
    player.SetTag("Player");
    ProbeEvent* ev = ProbeOf(spawner->currentMonsterEventInstance);
    ASSERT_NE(ev, nullptr);
    ev->HandleTriggerEnter(player.transform());
    EXPECT_EQ(ev->activations, 1);
    // The monster activates on contact like a scripted event, but it must stay out of the
    // triggered names, which decide whether scripted events come back.
    EXPECT_TRUE(Spawner::triggeredScripts.empty());

    // This event is scripted and does activate, but no spawner made it and it has no spawner as
    // parent, so its contact is not reported either.
    auto& loose = ostrel::GameObject::Create("HandPlaced").AddComponent<ProbeEvent>();
    loose.Initialize(Record("Loose", EventType::Scripted, 1, 1, "", true, "loose"));
    loose.HandleTriggerEnter(player.transform());
    EXPECT_EQ(loose.activations, 1);
    EXPECT_TRUE(Spawner::triggeredScripts.empty());
}

}  // namespace
}  // namespace kelvane

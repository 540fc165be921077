// What an event shows during play is built with its floor: a creature coming into view, the
// writing appearing on the wall and the trigger's report allocate nothing once warm rounds
// have grown the shared pieces (sounds, effects, routine frames). The events still show their
// creature and writing, and hide them again at the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "../encounters/headless/encounter_fixture.h"
#include "engine/core/heap_counter.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/allocation_counter.h"
#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "game/events/encounters/sighting_prefabs.h"
#include "game/events/hidden_instance.h"
#include "game/events/scenery/go_away_text_event.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Creatures and writing in view: active controllers and text meshes.
int InView() {
    return int(FindObjectsOfType<Kelvane_Cntrl>().size() + FindObjectsOfType<ShadowCntrl>().size() +
               FindObjectsOfType<TextMesh>().size());
}

class EventShowsTest : public EncounterFixture, public ::testing::WithParamInterface<const char*> {
protected:
    struct Round {
        long allocations = 0;  // from the start of the event to its end, building excluded
        int inViewAtBuild = 0, mostInView = 0, inViewAtEnd = 0;
    };

    // Builds the event (as its floor would), starts it and lets it play for `seconds`.
    Round Play(const char* prefab, double seconds) {
        Round r;
        const int before = InView();
        auto& go = Instantiate(*PrefabRegistry::Find(prefab));
        go.transform().SetPosition({0, 0, 0});
        // Held while it lives: an event may destroy its own object when it ends.
        const Ref<GameObject> self = &go;
        r.inViewAtBuild = InView() - before;
        auto record = std::make_shared<StaircaseEventData>();
        record->eventName = "a name longer than a short string";
        record->requiresTrigger = false;
        auto* ev = go.GetComponent<StaircaseEvent>();
        long from = ostrel::testing::AllocationCount();
        ev->Initialize(record);
        r.allocations += ostrel::testing::AllocationCount() - from;
        const int frames = int(seconds / h.frameSeconds());
        for (int i = 0; i < frames; ++i) {
            from = ostrel::testing::AllocationCount();
            h.Step();
            r.allocations += ostrel::testing::AllocationCount() - from;
            r.mostInView = std::max(r.mostInView, InView() - before);
        }
        r.inViewAtEnd = InView() - before;
        if (self) DestroyImmediate(self.get());
        return r;
    }
};

TEST_P(EventShowsTest, AWarmRoundShowsItsCreatureOrWritingWithoutAllocating) {
    ASSERT_TRUE(HeapCounter::active());
    h.log().SetPaused(true);  // the harness would keep a copy of every line
    // Two rounds warm what events share: the second also replaces the first's heartbeat while
    // it still beats, which takes one routine more than the first round had.
    Play(GetParam(), 12.0);
    Play(GetParam(), 12.0);
    const Round r = Play(GetParam(), 12.0);
    EXPECT_EQ(r.inViewAtBuild, 0) << "built hidden";
    EXPECT_GT(r.mostInView, 0) << "shown while the event runs";
    EXPECT_EQ(r.inViewAtEnd, 0) << "hidden again when it is over";
    EXPECT_EQ(r.allocations, 0);
}

INSTANTIATE_TEST_SUITE_P(Events, EventShowsTest,
                         ::testing::Values(kFrontJumpscarePrefab, kDownEncounterPrefab, kSideGlimpsePrefab,
                                           kShadowWalkPrefab, kShadowStarePrefab, kShadowJumpscarePrefab,
                                           "GoAwayTextEvent"),
                         [](const auto& info) { return std::string(info.param); });

TEST(HiddenInstanceTest, ShownHiddenAndShownAgainItIsTheSameCopyAndAllocatesNothing) {
    ostrel::Harness h;
    auto& root = GameObject::Create("Root");
    root.transform().SetPosition({0, 5, 0});
    const Prefab prefab{"Prop", [](GameObject& go) { GameObject::Create("Part", &go.transform()); }};
    HiddenInstance held;
    GameObject* copy = held.Prepare(prefab, &root.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(held.shown(), nullptr);
    EXPECT_EQ(held.held(), copy);
    EXPECT_EQ(&copy->transform().parent()->gameObject(), &root);
    h.Step();
    held.Show({}, Quat::Identity());  // the engine's first switching on and off grows its lists
    held.Hide();

    const long from = ostrel::testing::AllocationCount();
    GameObject* a = held.Show({1, 2, 3}, Quat::Euler(0, 90, 0));
    held.Hide();
    GameObject* b = held.Show({4, 5, 6}, Quat::Identity());
    EXPECT_EQ(ostrel::testing::AllocationCount() - from, 0);
    EXPECT_EQ(a, copy);
    EXPECT_EQ(b, copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(held.shown(), copy);
    EXPECT_NEAR(Vec3::Distance(copy->transform().position(), {4, 5, 6}), 0.0f, 1e-5f);

    held.Hide();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(held.shown(), nullptr);
    Ref<GameObject> gone = copy;
    held.Release();
    h.Step();
    EXPECT_FALSE(gone) << "released, it is destroyed";
    EXPECT_EQ(held.Show({}, Quat::Identity()), nullptr);
}

TEST(TriggerReportTest, AScriptedEventSpawnedOnItsFloorIsReportedWithoutAllocating) {
    ostrel::Harness h;
    RegisterPrefabs();
    auto rec = std::make_shared<StaircaseEventData>();
    rec->name = rec->eventName = "a scripted event with a long name";
    rec->eventType = EventType::Scripted;
    rec->eventPrefab = "DiagnosticEvent";
    rec->floorFrom = rec->floorTo = 2;
    StaircaseSectorEventSpawner::InitializeAllEvents({rec});
    auto& spawner = GameObject::Create("Spawner").AddComponent<StaircaseSectorEventSpawner>();
    spawner.monsterChanceByFloor = AnimationCurve::Constant(0, 100, 0.0f);
    spawner.Init(2);
    ASSERT_TRUE(spawner.currentScriptedEventInstance);

    const long from = ostrel::testing::AllocationCount();
    StaircaseSectorEventSpawner::ReportTriggered(rec);
    EXPECT_EQ(ostrel::testing::AllocationCount() - from, 0);
    EXPECT_EQ(StaircaseSectorEventSpawner::triggeredScripts.count(rec->eventName), 1u);
    // Reused on a later floor, a triggered event does not come back.
    spawner.Init(3);
    spawner.Init(2);
    EXPECT_FALSE(spawner.currentScriptedEventInstance);
}

}  // namespace
}  // namespace kelvane::test

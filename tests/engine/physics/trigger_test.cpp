// Trigger volumes: entries and exits reported once per entry, with the entering collider's tag,
// for the player's controller and for other colliders, and safe against changes made in callbacks.
#include "physics_fixtures.h"

using namespace physics_test;
using ostrel::testing::Harness;

namespace {

// Gives each test a harness with one physics step per frame, a floor whose top is at y = 0 and a
// player already standing on it. The player moves through its Walker: a test sets a direction,
// then waits with StepUntil for an event or with PhysicsSteps for a number of moves.
class TriggerTest : public ::testing::Test {
protected:
    Harness h{OneStepPerFrame()};
    CharacterController* player = nullptr;
    Walker* walker = nullptr;

    void SetUp() override {
        AddBox({0, -0.5f, 0}, {10, 1, 40}, {}, "Floor");
        player = &AddPlayer({0, 1.1f, 0});
        walker = player->GetComponent<Walker>();
        // The capsule's foot starts 1.1 − 2.0 / 2 = 0.1 above the floor and is moved down by at
        // most 0.1 per step, so grounding takes at least one step. If it fails, the test body
        // doesn't run.
        ASSERT_TRUE(h.StepUntil([&] { return player->isGrounded(); }, 20));
    }
    // Runs until `n` more physics steps have happened.
    void PhysicsSteps(int n) {
        int target = walker->steps + n;
        // The Walker counts a step only while its controller is enabled, so this can't be used
        // with a disabled player. The frame limit leaves slack: 20 steps get 84 frames.
        ASSERT_TRUE(h.StepUntil([&] { return walker->steps >= target; }, n * 4 + 4));
    }
};

// The trigger spans z = 3.5 to 4.5, and the 0.5 radius widens contact to about 3.0 to 5.0, or 50
// steps of 0.04. Twenty steps after entry the player is therefore still inside, and staying there
// must not count as another entry.
TEST_F(TriggerTest, ThePlayerWalkingThroughFiresOneEntryWithItsTagAndOneExit) {
    GameObject& t = AddTrigger({0, 1, 4}, {4, 2, 1});
    auto* log = t.GetComponent<TriggerLog>();
    walker->direction = Vec3::Forward();
    ASSERT_TRUE(h.StepUntil([&] { return log->enters > 0; }, 200));
    PhysicsSteps(20);  // still inside for a while
    EXPECT_EQ(log->enters, 1);
    ASSERT_TRUE(h.StepUntil([&] { return log->exits > 0; }, 200));
    PhysicsSteps(20);
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    ASSERT_EQ(log->tags.size(), 1u);
    EXPECT_EQ(log->tags[0], "Player");
    EXPECT_EQ(log->others[0], player) << "the controller itself is the entering collider";
}

TEST_F(TriggerTest, DisablingTheColliderInsideIsSilentAndEnablingItAgainEntersAgain) {
    // The volume is 1.5 high around a centre near y = 1.1, so its bottom is near 0.35: it
    // surrounds the player without reaching the floor.
    GameObject& t = AddTrigger(player->transform().position(), {3, 1.5f, 3});
    auto* log = t.GetComponent<TriggerLog>();
    PhysicsSteps(1);
    ASSERT_EQ(log->enters, 1);
    player->enabled = false;
    // Plain frames are stepped here because the Walker's count stands still while the controller
    // is off.
    h.Step(5);
    EXPECT_EQ(log->exits, 0) << "a disabled collider leaves without an exit";
    player->enabled = true;
    PhysicsSteps(1);
    EXPECT_EQ(log->enters, 2);
    EXPECT_EQ(log->exits, 0);
}

// Contact lasts from about z = 1.0 to 3.0, the trigger's 1.5 to 2.5 plus the radius, so both
// turning points, 4.0 and 0.0, lie clear of it.
TEST_F(TriggerTest, LeavingAndComingBackFiresAgain) {
    GameObject& t = AddTrigger({0, 1, 2}, {4, 2, 1});
    auto* log = t.GetComponent<TriggerLog>();
    for (int pass = 1; pass <= 3; ++pass) {
        walker->direction = Vec3::Forward();
        ASSERT_TRUE(h.StepUntil([&] { return player->transform().position().z > 4.0f; }, 300));
        walker->direction = Vec3::Back();
        ASSERT_TRUE(h.StepUntil([&] { return player->transform().position().z < 0.0f; }, 300));
        // Each crossing goes in and out, so each pass adds two entries and two exits.
        EXPECT_EQ(log->enters, pass * 2);
        EXPECT_EQ(log->exits, pass * 2);
    }
}

TEST_F(TriggerTest, ATriggerSpawnedOrMovedAroundTheStandingPlayerFiresOnTheNextStep) {
    GameObject& spawned = AddTrigger(player->transform().position(), {3, 1.5f, 3}, "Spawned");
    GameObject& moved = AddTrigger({0, 1, 30}, {3, 1.5f, 3}, "Moved");
    h.Step(3);
    EXPECT_EQ(moved.GetComponent<TriggerLog>()->enters, 0);
    // Until now this trigger spanned z = 28.5 to 31.5, far from the player. Setting its transform
    // must be enough for the next step to report the entry.
    moved.transform().SetPosition(player->transform().position());
    PhysicsSteps(1);
    EXPECT_EQ(spawned.GetComponent<TriggerLog>()->enters, 1);
    EXPECT_EQ(moved.GetComponent<TriggerLog>()->enters, 1);
    PhysicsSteps(10);
    EXPECT_EQ(spawned.GetComponent<TriggerLog>()->enters, 1);
    EXPECT_EQ(moved.GetComponent<TriggerLog>()->enters, 1);
}

// The action is a plain function pointer, so the lambdas given for it must capture nothing.
struct SilentCase {
    const char* name;
    void (*silence)(GameObject& trigger, CharacterController& player);
};

class SilencedTrigger : public TriggerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilencedTrigger, FiresNothing) {
    GameObject& t = AddTrigger(player->transform().position(), {3, 1.5f, 3});
    // The counts live outside the TriggerLog because some cases destroy it, after which its own
    // fields can't be read.
    Tally tally;
    t.GetComponent<TriggerLog>()->tally = &tally;
    // Silenced in the same frame as it appears around the player, before any physics step.
    GetParam().silence(t, *player);
    // Frames are stepped directly, since PhysicsSteps would wait on a Walker that two of the cases
    // destroy or deactivate.
    h.Step(5);
    EXPECT_EQ(tally.enters, 0);
    EXPECT_EQ(tally.exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SilencedTrigger,
    ::testing::Values(
        SilentCase{"TriggerDestroyed", [](GameObject& t, CharacterController&) { Destroy(&t); }},
        SilentCase{"TriggerColliderDestroyed",
                   [](GameObject& t, CharacterController&) { Destroy(t.GetComponent<BoxCollider>()); }},
        SilentCase{"TriggerDisabled",
                   [](GameObject& t, CharacterController&) { t.GetComponent<BoxCollider>()->enabled = false; }},
        SilentCase{"PlayerDestroyed", [](GameObject&, CharacterController& p) { Destroy(&p.gameObject()); }},
        SilentCase{"PlayerDeactivated", [](GameObject&, CharacterController& p) { p.gameObject().SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroys its own object and spawns a fresh trigger where it was, from inside the callback.
int g_respawnerCalls = 0;
// The counters are globals because the components that raise them may be gone when the test reads
// them.
int g_victimCalls = 0;

class Respawner : public Component {
public:
    void OnTriggerEnter(Collider&) override {
        // A second call is counted but does nothing else, so a repeated callback shows in the
        // count without spawning another trigger.
        if (++g_respawnerCalls > 1) return;
        static const Prefab respawned{"Respawned", [](GameObject& root) {
                                          auto& box = root.AddComponent<BoxCollider>();
                                          box.size = {3, 1.5f, 3};
                                          box.isTrigger = true;
                                          root.AddComponent<TriggerLog>();
                                      }};
        // The position is read before the object is handed to Destroy.
        Instantiate(respawned, transform().position());
        Destroy(&gameObject());
    }
};

// Destroys a sibling component before it is called.
class SiblingKiller : public Component {
public:
    void OnTriggerEnter(Collider&) override;
};

class Victim : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++g_victimCalls; }
};

// Defined after Victim because GetComponent needs that type to be declared.
void SiblingKiller::OnTriggerEnter(Collider&) { Destroy(GetComponent<Victim>()); }

TEST_F(TriggerTest, CallbacksMayDestroyObjectsAndSpawnTriggersSafely) {
    GameObject& t = GameObject::Create("Respawning");
    t.transform().SetPosition(player->transform().position());
    auto& box = t.AddComponent<BoxCollider>();
    box.size = {3, 1.5f, 3};
    box.isTrigger = true;
    Ref<Respawner> ref(t.AddComponent<Respawner>());
    g_respawnerCalls = 0;
    g_victimCalls = 0;

    GameObject& k = GameObject::Create("Killer");
    k.transform().SetPosition(player->transform().position());
    auto& kb = k.AddComponent<BoxCollider>();
    kb.size = {3, 1.5f, 3};
    kb.isTrigger = true;
    // SiblingKiller is added before Victim: the check on g_victimCalls relies on its callback
    // coming first.
    k.AddComponent<SiblingKiller>();
    Ref<Victim> victimRef(k.AddComponent<Victim>());

    PhysicsSteps(1);
    EXPECT_EQ(g_respawnerCalls, 1);
    EXPECT_EQ(g_victimCalls, 0) << "a component destroyed by an earlier callback was called";
    EXPECT_FALSE(ref) << "destroyed by its own callback";
    EXPECT_FALSE(victimRef);
    GameObject* respawned = GameObject::Find("Respawned");
    ASSERT_NE(respawned, nullptr);
    PhysicsSteps(2);
    EXPECT_EQ(respawned->GetComponent<TriggerLog>()->enters, 1);
    EXPECT_EQ(g_respawnerCalls, 1) << "the destroyed trigger fired again";
}

TEST_F(TriggerTest, OtherCollidersReportTheirOwnTagAndTriggersIgnoreEachOther) {
    // This volume spans y = 0 to 2, so its bottom just meets the floor's top. Neither that contact
    // nor the trigger inside it may count as an entry.
    GameObject& t = AddTrigger({5, 1, 10}, {2, 2, 2});
    auto* log = t.GetComponent<TriggerLog>();
    AddTrigger({5, 1, 10}, {1, 1, 1}, "Overlapping trigger");
    auto& crate = AddBox({5, 1, 20}, {0.5f, 0.5f, 0.5f}, {}, "Crate");
    crate.gameObject().SetTag("Crate");
    h.Step(3);
    EXPECT_EQ(log->enters, 0);
    // The crate now spans z = 10.25 to 10.75, inside the volume's 9 to 11.
    crate.transform().SetPosition({5, 1, 10.5f});
    PhysicsSteps(1);
    ASSERT_EQ(log->enters, 1);
    EXPECT_EQ(log->tags[0], "Crate");
}

}  // namespace

// The jumpscares: the warning, the stare and what cuts it short, the back variant's wait to be
// seen, the lunge that never kills, and the event that removes itself with its entity.
#include "encounter_fixture.h"

#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/jumpscare_event.h"

namespace kelvane::test {
namespace {

using namespace ostrel;
using Phase = JumpscareEvent::Phase;

class JumpscareEventTest : public EncounterFixture {
protected:
    // Starts a jumpscare whose entity stands at `at` (world) and stares for `stare` seconds.
    template <typename Event> Event& StartAt(const char* prefab, Vec3 at, float stare, float skip = 3) {
        auto& ev = *Instantiate(*PrefabRegistry::Find(prefab)).GetComponent<Event>();
        ev.spawnPosition->SetPosition(at);
        ev.delayInterval = {stare, stare};
        ev.skipDelayDistance = skip;
        auto record = std::make_shared<StaircaseEventData>();
        record->requiresTrigger = false;
        ev.Initialize(record);
        return ev;
    }
};

TEST_F(JumpscareEventTest, FrontStaresThenLungesAndIsGoneWithoutKilling) {
    auto& ev = StartAt<FrontJumpscareEvent>(kFrontJumpscarePrefab, {0, 1.1f, 8}, 6);
    Ref<GameObject> self = &ev.gameObject();
    const float t0 = Time::time();
    EXPECT_EQ(ev.phase(), Phase::Warning);
    EXPECT_TRUE(Glitching());
    EXPECT_EQ(ev.entity(), nullptr) << "nothing for a quarter second";
    ASSERT_TRUE(h.StepUntil([&] { return ev.entity() != nullptr; }, 30));
    EXPECT_NEAR(Time::time() - t0, 0.25f, 0.03f);
    EXPECT_EQ(Opacity(ev), 1.0f) << "fully there from its first frame";
    EXPECT_TRUE(player->heartbeatRunning());
    // It stares, turning with the player, for the whole 6 s at 8 units.
    Turn(-30);
    h.StepSeconds(3);
    const Vec3 at = ev.EntityPoint();
    EXPECT_LT(Vec3::Distance(at, {0, 1.1f, 8}), 1e-4f);
    EXPECT_NEAR(Vec3::Dot(ev.entity()->transform().forward(), Vec3::Normalize(Cam() - at)), 1.0f, 1e-3f);
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == Phase::Lunging; }, 400));
    EXPECT_NEAR(Time::time() - t0, 6.25f, 0.05f);
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == Phase::Lingering; }, 100));
    EXPECT_FALSE(LightOn());
    EXPECT_LT(Vec3::Distance(ev.EntityPoint(), ev.LungeTarget()), 0.011f);
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, 100));
    EXPECT_TRUE(Flickering()) << "the torch is back, with a short flicker";
    EXPECT_TRUE(player->isAlive()) << "a jumpscare never kills";
    EXPECT_EQ(DeathCause::Last(), "");
    EXPECT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 0u) << "the entity went with its event";
    h.StepSeconds(6);
    EXPECT_EQ(gameOverScenes, 0);
}

TEST_F(JumpscareEventTest, ComingCloseCutsTheStareShort) {
    auto& ev = StartAt<FrontJumpscareEvent>(kFrontJumpscarePrefab, {0, 1.1f, 6}, 8, 3.5f);
    h.StepSeconds(1);
    EXPECT_EQ(ev.phase(), Phase::Staring);
    InputSimulator::SetAxis("Vertical", 1);  // 2 units a second: within 3.5 after about 1.3 s
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == Phase::Lunging; }, 200));
    EXPECT_LE(Vec3::Distance(Cam(), {0, 1.1f, 6}), 3.5f + 0.05f);
    EXPECT_LT(Time::time(), 3.0f);
    // The event removes itself once it has ended: watch it through a Ref.
    const Ref<JumpscareEvent> alive = &ev;
    ASSERT_TRUE(h.StepUntil([&] { return !alive || alive->phase() == Phase::Ended; }, 200));
    EXPECT_TRUE(player->isAlive());
}

TEST_F(JumpscareEventTest, BackBlacksOutAppearsBehindAndWaitsToBeSeen) {
    auto& ev = StartAt<BackJumpscareEvent>(kBackJumpscarePrefab, {0, 1.1f, -6}, 2);
    h.StepSeconds(0.26);
    EXPECT_TRUE(Blackout()) << "the torch dies before it comes";
    EXPECT_EQ(ev.entity(), nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return ev.entity() != nullptr; }, 20));
    EXPECT_TRUE(LightOn());
    const float appeared = Time::time();
    // Stare over, it waits unmoving while the player looks elsewhere.
    h.StepSeconds(4);
    EXPECT_EQ(ev.phase(), Phase::WaitingToBeSeen);
    const Quat facing = ev.entity()->transform().rotation();
    Turn(100);  // 80° away from it: not yet
    h.StepSeconds(1);
    EXPECT_EQ(ev.phase(), Phase::WaitingToBeSeen);
    EXPECT_EQ(ev.entity()->transform().rotation(), facing) << "it does not turn while it waits";
    // Within 60° of the view (it stands a little below the eyes: 55° of yaw puts it at 55.2°).
    Turn(25);
    h.Step(2);
    EXPECT_GE(int(ev.phase()), int(Phase::Lunging));
    // The event removes itself once it has ended: watch it through a Ref.
    const Ref<JumpscareEvent> alive = &ev;
    ASSERT_TRUE(h.StepUntil([&] { return !alive || alive->phase() == Phase::Ended; }, 200));
    EXPECT_TRUE(player->isAlive());
    EXPECT_GT(Time::time() - appeared, 5.0f);
}

TEST_F(JumpscareEventTest, BackLookedAtDuringTheStareStillStaresItsFullTime) {
    auto& ev = StartAt<BackJumpscareEvent>(kBackJumpscarePrefab, {0, 1.1f, 8}, 3);
    ASSERT_TRUE(h.StepUntil([&] { return ev.entity() != nullptr; }, 30));
    const float appeared = Time::time();
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == Phase::Lunging; }, 400));
    EXPECT_NEAR(Time::time() - appeared, 3.0f, 0.05f);
}

TEST_F(JumpscareEventTest, BackNeverSeenStaysUntilItsFloorIsReused) {
    auto& ev = StartAt<BackJumpscareEvent>(kBackJumpscarePrefab, {0, 1.1f, -6}, 2);
    h.StepSeconds(20);
    EXPECT_EQ(ev.phase(), Phase::WaitingToBeSeen);
    Ref<GameObject> body = ev.entity();
    ASSERT_TRUE(body);
    Destroy(&ev.gameObject());
    h.Step();
    EXPECT_FALSE(body);
}

}  // namespace
}  // namespace kelvane::test

// Behind-you and don't-blink: the survival window, the look thresholds, the catch and the fade.
#include "encounter_fixture.h"

#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/look_event.h"

#include <type_traits>

namespace kelvane::test {
namespace {

using namespace ostrel;

class LookEventTest : public EncounterFixture {
protected:
    // Starts a look event with a fixed window of `window` seconds.
    // Don't-blink's entity stands `spawn` away from the camera.
    template <typename Event> Event& StartLook(const char* prefab, float window = 6, Vec3 spawn = {0, 0, 10}) {
        auto& ev = *Instantiate(*PrefabRegistry::Find(prefab)).GetComponent<Event>();
        ev.timeInterval = {window, window};
        if constexpr (std::is_same_v<Event, DontBlinkEvent>) ev.spawnPoint->SetPosition(Cam() + spawn);
        auto record = std::make_shared<StaircaseEventData>();
        record->requiresTrigger = false;
        ev.Initialize(record);
        return ev;
    }
};

TEST_F(LookEventTest, BehindYouFollowsAWalkingPlayerAndFadesWhenNeverLookedAt) {
    auto& ev = StartLook<BehindYouEvent>(kBehindYouPrefab);
    const float t0 = Time::time();
    EXPECT_NEAR(Vec3::Distance(ev.behindDirection(), Vec3::Forward()), 0, 1e-5f);
    ASSERT_NE(ev.entity(), nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Window; }, 80));
    EXPECT_NEAR(Time::time() - t0, 1.0f, 0.05f);
    EXPECT_EQ(Subtitle(), "BEHIND YOU") << "shown at once, not typed";
    // Walking forward, and a turn short of a right angle, do not shake it off.
    InputSimulator::SetAxis("Vertical", 1);
    for (int i = 0; i < 150; ++i) {
        if (i == 60) Turn(-80);
        h.Step();
        const Vec3 expect = Cam() - Vec3::Forward() * 3 + Vec3::Up() * 0.5f;
        ASSERT_LT(Vec3::Distance(ev.EntityPoint(), expect), 0.05f) << "frame " << i;
    }
    InputSimulator::ReleaseAxis("Vertical");
    EXPECT_GT(Cam().z, 2.0f) << "the player did walk";
    // The window ends at 1 + 6 s, then the entity fades for 1 s, the light dies for 0.3 s.
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::FadingOut; }, 400));
    EXPECT_NEAR(Time::time() - t0, 7.0f, 0.05f);
    ASSERT_TRUE(h.StepUntil([&] { return Blackout(); }, 80));
    EXPECT_NEAR(Time::time() - t0, 8.0f, 0.06f);
    EXPECT_FALSE(Glitching());
    ASSERT_TRUE(h.StepUntil([&] { return LightOn(); }, 40));
    EXPECT_NEAR(Time::time() - t0, 8.3f, 0.08f);
    EXPECT_TRUE(Flickering());
    h.Step();
    EXPECT_EQ(ev.entity(), nullptr);
    EXPECT_FALSE(ev.caught());
    EXPECT_TRUE(player->isAlive());
    EXPECT_FALSE(ev.gameObject().isDestroying());
}

struct TurnCase {
    const char* name;
    float degrees;  // turned during the window
    bool caught;
};

class BehindYouTurnTest : public LookEventTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(BehindYouTurnTest, TurningPastARightAngleIsSeenAndLungedAtAfterTheDelay) {
    const TurnCase& c = GetParam();
    auto& ev = StartLook<BehindYouEvent>(kBehindYouPrefab);
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Window; }, 80));
    Turn(c.degrees);
    h.Step(2);
    if (!c.caught) {
        ASSERT_TRUE(h.StepUntil([&] { return ev.phase() != LookEvent::Phase::Window; }, 400));
        EXPECT_EQ(ev.phase(), LookEvent::Phase::FadingOut);
        EXPECT_TRUE(player->isAlive());
        return;
    }
    ASSERT_EQ(ev.phase(), LookEvent::Phase::Caught);
    const Vec3 seenAt = ev.EntityPoint();
    const float t0 = Time::time();
    // It waits where it is for 1.5 s, whatever the player does: looking away again changes nothing.
    Turn(-c.degrees);
    InputSimulator::SetAxis("Vertical", 1);
    h.StepSeconds(1.4);
    EXPECT_EQ(ev.EntityPoint(), seenAt);
    EXPECT_TRUE(player->isAlive());
    ASSERT_TRUE(h.StepUntil([&] { return !player->isAlive(); }, 100)) << "walking does not outrun the lunge";
    EXPECT_GT(Time::time() - t0, 1.5f);
    EXPECT_LT(Time::time() - t0, 1.5f + 0.5f);
    EXPECT_EQ(DeathCause::Last(), "behind_you");
    h.StepSeconds(6);
    EXPECT_EQ(gameOverScenes, 1);
}

INSTANTIATE_TEST_SUITE_P(Turns, BehindYouTurnTest,
                         ::testing::Values(TurnCase{"AHairShortOfARightAngleIsNotLooking", 89.9f, false},
                                           TurnCase{"JustPastARightAngle", 91, true},
                                           TurnCase{"RightRound", 180, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookEventTest, DontBlinkStandsStillWhileWatchedAndFliesAtTheCameraWhenNot) {
    // 10 units ahead, a little to the side.
    auto& ev = StartLook<DontBlinkEvent>(kDontBlinkPrefab, 30, {1, 0, 10});
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Window; }, 80));
    EXPECT_EQ(Subtitle(), "DON'T LOOK AWAY");
    // Watched, even at 83° off the view, it stays.
    const Vec3 start = ev.EntityPoint();
    Turn(84 + 5);  // the entity lies 5.7° to the right: now ~83° to the left
    h.StepSeconds(2);
    EXPECT_EQ(ev.EntityPoint(), start);
    // Looking away: 5 units a second, 0.1 a frame, straight at the camera.
    Turn(90);
    h.Step(2);
    const float d0 = Vec3::Distance(ev.EntityPoint(), Cam());
    h.Step();
    EXPECT_NEAR(d0 - Vec3::Distance(ev.EntityPoint(), Cam()), 0.1f, 1e-3f);
    const float t0 = Time::time() - 0.06f;  // three frames of approach so far
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Caught; }, 200));
    // From 10 units, 9 / 5 = 1.8 s to come within 1.
    EXPECT_NEAR(Time::time() - t0, 1.8f, 0.05f);
    ASSERT_TRUE(h.StepUntil([&] { return !player->isAlive(); }, 50));
    EXPECT_EQ(DeathCause::Last(), "dont_blink");
}

TEST_F(LookEventTest, DontBlinkKillsAPlayerWhoWalksIntoItWhileWatching) {
    auto& ev = StartLook<DontBlinkEvent>(kDontBlinkPrefab, 30, {0, -0.3f, 4});
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Window; }, 80));
    const Vec3 start = ev.EntityPoint();
    InputSimulator::SetAxis("Vertical", 1);
    bool moved = false;
    float closest = 100;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (ev.phase() != LookEvent::Phase::Window) return true;
            moved |= Vec3::Distance(ev.EntityPoint(), start) > 1e-4f;
            closest = Vec3::Distance(Cam(), start);
            return false;
        },
        200));
    EXPECT_EQ(ev.phase(), LookEvent::Phase::Caught);
    EXPECT_FALSE(moved) << "it never moved: the player walked into it";
    EXPECT_LE(closest, 1.05f);
    ASSERT_TRUE(h.StepUntil([&] { return !player->isAlive(); }, 50));
    EXPECT_EQ(DeathCause::Last(), "dont_blink");
}

TEST_F(LookEventTest, DontBlinkWatchedForTheWholeWindowFadesAndNeverMoves) {
    auto& ev = StartLook<DontBlinkEvent>(kDontBlinkPrefab, 5, {0, 0, 6});
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == LookEvent::Phase::Window; }, 80));
    const Vec3 start = ev.EntityPoint();
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() != LookEvent::Phase::Window; }, 400));
    EXPECT_EQ(ev.phase(), LookEvent::Phase::FadingOut);
    EXPECT_LT(Vec3::Distance(ev.EntityPoint(), start), 1e-4f);
    EXPECT_TRUE(player->isAlive());
}

TEST_F(LookEventTest, RemovedWithItsFloorMidWindowItTakesTheEntityAndStops) {
    auto& ev = StartLook<BehindYouEvent>(kBehindYouPrefab);
    h.StepSeconds(2);
    Ref<GameObject> body = ev.entity();
    ASSERT_TRUE(body);
    Destroy(&ev.gameObject());
    Turn(180);
    h.StepSeconds(4);
    EXPECT_FALSE(body);
    EXPECT_TRUE(player->isAlive());
    // The chase flicker it started runs on (its blinks fall where the random draws put them),
    // but the torch is never left switched off.
    EXPECT_FALSE(Blackout());
}

}  // namespace
}  // namespace kelvane::test

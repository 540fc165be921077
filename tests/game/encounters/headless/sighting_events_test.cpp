// The sightings: the behind encounter waits to be noticed (or for the player to come close, or
// its timeout) and glides away; the down encounter leaves after its pause with a glitch; the
// side glimpse holds the right edge of the view and vanishes on a quick turn at any frame rate.
// None of them harms the player.
#include "encounter_fixture.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "game/events/encounters/look_measures.h"
#include "game/events/encounters/sighting_events.h"
#include "game/events/encounters/sighting_prefabs.h"

namespace kelvane::test {
namespace {

using namespace ostrel;
using Phase = SightingEncounterEvent::Phase;

class SightingEventTest : public EncounterFixture {
protected:
    // An encounter from its template whose entity comes into view at `at` and leaves for `end`
    // (world points, the entity's face).
    template <typename Event> Event& StartAt(const char* prefab, Vec3 at, Vec3 end, bool byTrigger = false) {
        auto& ev = *Instantiate(*PrefabRegistry::Find(prefab)).GetComponent<Event>();
        ev.spawnPosition->SetPosition(at);
        ev.endPoint->SetPosition(end);
        auto record = std::make_shared<StaircaseEventData>();
        record->eventName = "probe";
        record->requiresTrigger = byTrigger;
        ev.Initialize(record);
        return ev;
    }
    // Seconds until the encounter reaches `phase`, stepping the frames (−1 when it never does).
    float Until(const SightingEncounterEvent& ev, Phase phase, float limit = 15) {
        const float t0 = Time::time();
        if (!h.StepUntil([&] { return ev.phase() == phase; }, int(limit * 50))) return -1;
        return Time::time() - t0;
    }
};

// ---------------------------------------------------------------- the look test

TEST(LookMeasuresTest, NoticedOnlyStrictlyWithinSixtyDegrees) {
    const Vec3 cam{0, 1, 0};
    struct Case {
        float degreesOff;
        bool noticed;
    } cases[] = {{0, true}, {45, true}, {59.5f, true}, {60.5f, false}, {90, false}, {180, false}};
    for (const Case& c : cases) {
        const Vec3 p = cam + Quat::AngleAxis(c.degreesOff, Vec3::Up()) * Vec3::Forward() * 6;
        EXPECT_EQ(look::Noticed(cam, Vec3::Forward(), p), c.noticed) << c.degreesOff << "°";
    }
    // Exactly 60° (a dot product of exactly 0.5) is not looking; nor is a point at the camera.
    const Vec3 sixtyOff{0.8660254f, 0, 0.5f};
    ASSERT_EQ(Vec3::Dot(sixtyOff, Vec3::Forward()), 0.5f);
    EXPECT_FALSE(look::Noticed(Vec3::Zero(), sixtyOff, {0, 0, 4}));
    EXPECT_FALSE(look::Noticed(cam, Vec3::Forward(), cam));
}

TEST(LookMeasuresTest, YawDeltaIsTheSignedShortestTurn) {
    struct Case {
        float from, to, delta;
    } cases[] = {{0, 10, 10},   {10, 0, -10},  {350, 10, 20}, {10, 350, -20},   {-170, 170, -20},
                 {0, 180, 180}, {180, 0, 180}, {90, 90, 0},   {0, 720 + 30, 30}};
    for (const Case& c : cases) EXPECT_NEAR(look::YawDelta(c.from, c.to), c.delta, 1e-3f) << c.from << "→" << c.to;
    EXPECT_EQ(look::TurnSpeed(30, 0), 0) << "no time passed (paused): never a quick turn";
    EXPECT_NEAR(look::TurnSpeed(-4, 0.02f), 200, 1e-3f);
}

// ---------------------------------------------------------------- behind encounter

TEST_F(SightingEventTest, BehindLookedAtStandsForItsDelayThenGlidesAwayFading) {
    // 8 units straight ahead: seen the moment it has faded in.
    auto& ev = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, 8}, {3, 1.6f, 8});
    EXPECT_EQ(ev.phase(), Phase::Dark);
    EXPECT_TRUE(Blackout()) << "it comes in the dark";
    EXPECT_EQ(Opacity(ev), 0.0f);
    EXPECT_NEAR(Until(ev, Phase::FadingIn), 0.15f, 0.03f);
    EXPECT_TRUE(LightOn() || Flickering());
    EXPECT_TRUE(Flickering());
    EXPECT_TRUE(player->heartbeatRunning());
    // Seen in the very frame the fade-in ends.
    EXPECT_NEAR(Until(ev, Phase::Pausing), 1.0f, 0.03f);
    EXPECT_EQ(Opacity(ev), 1.0f);
    EXPECT_TRUE(ev.noticed());
    const Vec3 standing = ev.EntityPoint();
    EXPECT_NEAR(Until(ev, Phase::Leaving), 1.5f, 0.03f);
    // It stood still through the pause (the glide's first frame has just moved it one step).
    EXPECT_LT(Vec3::Distance(ev.EntityPoint(), standing), ev.moveSpeed * 0.02f + 1e-4f);
    // The glide: at most moveSpeed a second, fading out over fadeDuration, then gone.
    h.StepSeconds(0.5);
    EXPECT_NEAR(Opacity(ev), 0.5f, 0.05f);
    EXPECT_NEAR(Vec3::Distance(ev.EntityPoint(), standing), 0.5f * ev.moveSpeed, 0.1f);
    EXPECT_NEAR(Until(ev, Phase::Ended), 0.5f, 0.03f);
    EXPECT_EQ(ev.entity(), nullptr);
    EXPECT_TRUE(player->isAlive());
    EXPECT_TRUE(ev.gameObject().activeInHierarchy()) << "the event object stays on its floor";
}

TEST_F(SightingEventTest, BehindUnnoticedLeavesAfterItsTimeoutAndHalfASecond) {
    auto& ev = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, -8}, {0, 1.6f, -12});
    Until(ev, Phase::WaitingToBeNoticed);
    EXPECT_NEAR(Until(ev, Phase::Pausing), ev.lookTimeout, 0.03f);
    EXPECT_FALSE(ev.noticed());
    EXPECT_NEAR(Until(ev, Phase::Leaving), 0.5f, 0.03f);
    EXPECT_NEAR(Until(ev, Phase::Ended), ev.fadeDuration, 0.03f);
    EXPECT_TRUE(player->isAlive());
}

TEST_F(SightingEventTest, BehindCloseUpLeavesAfterHalfASecondEvenWhenLookedAt) {
    auto& ev = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, 3}, {0, 1.6f, 9});
    Until(ev, Phase::FadingIn);
    EXPECT_NEAR(Until(ev, Phase::Pausing), 1.0f, 0.03f);
    EXPECT_FALSE(ev.noticed()) << "nearness ends the wait before the look is tested";
    EXPECT_NEAR(Until(ev, Phase::Leaving), 0.5f, 0.03f);
}

TEST_F(SightingEventTest, BehindGlideLastsTheFadeAndEndsShortOfAFarEndPoint) {
    auto& ev = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, 8}, {0, 1.6f, 40});
    ev.moveSpeed = 10;
    Until(ev, Phase::Leaving);
    const float t0 = Time::time();
    Vec3 last = ev.EntityPoint();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            if (ev.entity()) last = ev.EntityPoint();
            return ev.phase() == Phase::Ended;
        },
        100));
    EXPECT_NEAR(Time::time() - t0, ev.fadeDuration, 0.03f);
    // 10 units a second for one second: gone at z ≈ 18, far short of 40.
    EXPECT_NEAR(last.z, 18.0f, 0.3f);
    EXPECT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 0u);
}

TEST_F(SightingEventTest, TheArrowLightsWhenTriggeredButNotWhenStartedAtSpawn) {
    // Started at spawn: the arrow shows in the routine's first step, then the event's first
    // frame hides it again.
    auto& atSpawn = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, 8}, {0, 1.6f, 9});
    ASSERT_TRUE(atSpawn.wallArrow);
    EXPECT_TRUE(atSpawn.wallArrow->activeSelf());
    h.Step();
    EXPECT_FALSE(atSpawn.wallArrow->activeSelf());
    Until(atSpawn, Phase::Ended);
    EXPECT_FALSE(atSpawn.wallArrow->activeSelf());

    // Walked into: hidden until the entity comes, then lit, and still lit when it has gone.
    auto& walked = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.6f, 8}, {0, 1.6f, 9}, true);
    walked.transform().SetPosition({10, 0, 0});
    h.Step();
    EXPECT_FALSE(walked.wallArrow->activeSelf());
    EXPECT_EQ(walked.phase(), Phase::Waiting);
    // The player steps into the template's volume.
    auto* volume = walked.GetComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    PutPlayer(walked.transform().TransformPoint(volume->center) - Vec3{0, volume->center.y, 0});
    ASSERT_TRUE(h.StepUntil([&] { return walked.isTriggered; }, 20));
    EXPECT_TRUE(walked.wallArrow->activeSelf());
    Until(walked, Phase::Ended);
    EXPECT_TRUE(walked.wallArrow->activeSelf());
}

TEST_F(SightingEventTest, AnEntityWithoutItsControllerIsDrawnAsItIsAndStillLeaves) {
    static const Prefab bare{"BareEntity", [](GameObject& root) { GameObject::Create("Body", &root.transform()); }};
    auto& ev = *Instantiate(*PrefabRegistry::Find(kDownEncounterPrefab)).GetComponent<DownEncounterEvent>();
    ev.kelvanePrefab = &bare;
    auto record = std::make_shared<StaircaseEventData>();
    record->requiresTrigger = false;
    ev.Initialize(record);
    ASSERT_NE(ev.entity(), nullptr);
    EXPECT_NEAR(Until(ev, Phase::Ended), 0.15f + 1 + 1.5f + 1, 0.05f);
    EXPECT_EQ(ev.entity(), nullptr);
}

// The wait to be noticed reads the same at any frame rate: a player turning round at a steady
// 90° a second notices an entity straight behind once it lies within 60° of the view, about
// 1.33 s into the turn, at 30, 60 and 144 frames a second alike.
class BehindFrameRateTest : public SightingEventTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SightingEventTest::SetUp();
        h.SetFrameSeconds(1.0 / GetParam());
    }
};

TEST_P(BehindFrameRateTest, NoticedAfterTheSameTurnAtAnyFrameRate) {
    auto& ev = StartAt<BehindEncounterEvent>(kBehindEncounterPrefab, {0, 1.58f, -8}, {0, 1.58f, -12});
    ASSERT_TRUE(h.StepUntil([&] { return ev.phase() == Phase::WaitingToBeNoticed; }, GetParam() * 3));
    const float t0 = Time::time();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            InputSimulator::MoveMouse({float(90 * h.frameSeconds() / degreesPerPixel), 0});
            return ev.phase() != Phase::WaitingToBeNoticed;
        },
        GetParam() * 6));
    EXPECT_TRUE(ev.noticed());
    EXPECT_NEAR(Time::time() - t0, 120.0f / 90.0f, 2.5f / GetParam() + 0.02f);
    EXPECT_GT(Vec3::Dot(CamForward(), Vec3::Normalize(ev.EntityPoint() - Cam())), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BehindFrameRateTest, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---------------------------------------------------------------- down encounter

TEST_F(SightingEventTest, DownLeavesAfterItsPauseWhereverThePlayerLooksWithAGlitch) {
    for (float lookYaw : {0.0f, 180.0f}) {
        auto& ev = StartAt<DownEncounterEvent>(kDownEncounterPrefab, {0, 0.5f, 6}, {2, -1, 6});
        Turn(lookYaw);
        EXPECT_TRUE(Blackout());
        Until(ev, Phase::Pausing);
        EXPECT_NEAR(Until(ev, Phase::Leaving), 1.5f, 0.03f) << "looking " << lookYaw;
        EXPECT_FALSE(Glitching());
        EXPECT_NEAR(Until(ev, Phase::Ended), 1.0f, 0.03f);
        EXPECT_TRUE(Glitching()) << "a glitch marks its going";
        EXPECT_EQ(ev.entity(), nullptr);
        EXPECT_TRUE(player->isAlive());
        Destroy(&ev.gameObject());
        h.StepSeconds(1);
    }
}

// ---------------------------------------------------------------- side glimpse

class SideGlimpseTest : public EncounterFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        EncounterFixture::SetUp();
        h.SetFrameSeconds(1.0 / GetParam());
    }
    SideGlimpseEvent& StartGlimpse() {
        auto& ev = *Instantiate(*PrefabRegistry::Find(kSideGlimpsePrefab)).GetComponent<SideGlimpseEvent>();
        self = &ev.gameObject();
        auto record = std::make_shared<StaircaseEventData>();
        record->requiresTrigger = false;
        ev.Initialize(record);
        return ev;
    }
    // Turns the view at `degreesPerSecond` this frame.
    void TurnAt(float degreesPerSecond) {
        InputSimulator::MoveMouse({float(degreesPerSecond * h.frameSeconds() / degreesPerPixel), 0});
    }
    // Where the entity is on the screen (viewport x, y and depth).
    Vec3 OnScreen(const SideGlimpseEvent& ev) const {
        return Camera::main()->WorldToViewportPoint(ev.entity()->transform().position());
    }
    Ref<GameObject> self;
};

TEST_P(SideGlimpseTest, ASlowTurnKeepsItAtTheRightEdgeForItsWholeTime) {
    auto& ev = StartGlimpse();
    ASSERT_NE(ev.entity(), nullptr);
    const Vec3 start = OnScreen(ev);
    EXPECT_GT(start.x, 1.0f) << "it starts just outside the right side of the view";
    auto* ctrl = ev.entity()->GetComponent<Kelvane_Cntrl>();
    EXPECT_EQ(ctrl->material()->renderQueue, 4000) << "drawn through walls";
    h.StepSeconds(0.2 + 1.5 / GetParam());
    EXPECT_NEAR(ev.opacity(), 1.0f, 1e-4f) << "fully there after 0.2 s";
    // Turning slowly it keeps its spot at 0.9 across, mid-height, 5 deep (easing after the view,
    // it trails a little the faster the turn); turning at 150° a second it stays on the right.
    h.StepSeconds(0.5);
    const float t0 = Time::time();
    while (Time::time() - t0 < 2.2f) {
        const bool slow = Time::time() - t0 < 1.2f;
        TurnAt(slow ? 30 : 150);
        h.Step();
        const Vec3 v = OnScreen(ev);
        if (slow) {
            EXPECT_NEAR(v.x, 0.9f, 0.04f);
            EXPECT_NEAR(v.z, 5.0f, 0.2f);
        } else {
            EXPECT_GT(v.x, 0.7f);
            EXPECT_LT(v.x, 1.0f);
        }
        EXPECT_NEAR(v.y, 0.5f, 0.02f);
        ASSERT_FALSE(ev.isFadingOut()) << "a slow turn never scares it off, at " << Time::time() - t0;
    }
    // At 3 s it fades, within 0.2 s, and the event is gone with it.
    ASSERT_TRUE(h.StepUntil([&] { return ev.isFadingOut(); }, GetParam()));
    const float fadeStart = Time::time();
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, GetParam()));
    EXPECT_LE(Time::time() - fadeStart, 0.2f + 2.0f / GetParam());
    EXPECT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 0u);
    EXPECT_TRUE(player->isAlive());
}

TEST_P(SideGlimpseTest, OneQuickFrameOfTurningMakesItVanishForGood) {
    auto& ev = StartGlimpse();
    h.StepSeconds(0.5);
    ASSERT_FALSE(ev.isFadingOut());
    // 200° a second for a single frame, then dead still.
    TurnAt(200);
    h.Step();
    EXPECT_TRUE(ev.isFadingOut());
    const float t0 = Time::time();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            EXPECT_TRUE(!self || ev.isFadingOut()) << "holding still does not bring it back";
            return !self;
        },
        GetParam()));
    EXPECT_LE(Time::time() - t0, 0.2f + 2.0f / GetParam());
    EXPECT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 0u);
}

TEST_P(SideGlimpseTest, JustUnderTheThresholdItStays) {
    auto& ev = StartGlimpse();
    h.StepSeconds(0.3);
    for (int i = 0; i < GetParam(); ++i) {  // a second at 170° a second
        TurnAt(170);
        h.Step();
    }
    EXPECT_FALSE(ev.isFadingOut());
    EXPECT_NEAR(ev.opacity(), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SideGlimpseTest, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(SightingEventTest, AGlimpseWhoseEntityIsRemovedEndsAtOnce) {
    auto& ev = *Instantiate(*PrefabRegistry::Find(kSideGlimpsePrefab)).GetComponent<SideGlimpseEvent>();
    Ref<GameObject> self = &ev.gameObject();
    auto record = std::make_shared<StaircaseEventData>();
    record->requiresTrigger = false;
    ev.Initialize(record);
    h.StepSeconds(0.5);
    Destroy(ev.entity());
    h.Step(3);
    EXPECT_FALSE(self);
    // And the other way: the event removed takes its entity.
    auto& again = *Instantiate(*PrefabRegistry::Find(kSideGlimpsePrefab)).GetComponent<SideGlimpseEvent>();
    again.Initialize(record);
    h.Step();
    ASSERT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 1u);
    Destroy(&again.gameObject());
    h.Step();
    EXPECT_EQ(FindObjectsOfType<Kelvane_Cntrl>().size(), 0u);
}

}  // namespace
}  // namespace kelvane::test

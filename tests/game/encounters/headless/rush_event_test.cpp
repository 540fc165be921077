// The rushes: the hold, the run along the path, the catch and its single death, the vanish, and
// an event removed with its floor.
#include "encounter_fixture.h"

#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/rush_event.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

class RushEventTest : public EncounterFixture {};

// Starts a rush from its template with its path replaced by `path` (world space).
// The hold is fixed at `hold` seconds (the flicker draws from the same generator).
template <typename Rush>
Rush& StartRush(EncounterFixture& f, const char* prefab, std::vector<Vec3> path, float hold = 2) {
    auto& ev = *Instantiate(*PrefabRegistry::Find(prefab)).GetComponent<Rush>();
    f.SetPath(ev, path);
    ev.delayInterval = {hold, hold};
    auto record = std::make_shared<StaircaseEventData>();
    record->requiresTrigger = false;
    ev.Initialize(record);
    return ev;
}

TEST_F(RushEventTest, AFarPlayerSeesItHoldRunThePathAtRushSpeedAndVanish) {
    const Vec3 p0{0, 1.1f, 10}, p1{4, 1.1f, 10}, p2{4, 1.1f, 20};
    auto& ev = StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {p0, p1, p2}, 3);
    const float t0 = Time::time();
    ASSERT_NE(ev.entity(), nullptr);
    Transform& body = ev.entity()->transform();
    EXPECT_LT(Vec3::Distance(ev.EntityPoint(), p0), 1e-4f);
    EXPECT_NEAR(Vec3::Dot(body.forward(), Vec3::Normalize(Cam() - p0)), 1.0f, 1e-3f) << "it looks at the player";

    // Fading in: no alarm yet.
    h.StepSeconds(0.5);
    EXPECT_NEAR(Opacity(ev), 0.5f, 0.03f);
    EXPECT_FALSE(player->heartbeatRunning());
    EXPECT_FALSE(Flickering());
    // The alarm right after the fade-in.
    ASSERT_TRUE(h.StepUntil([&] { return player->heartbeatRunning(); }, 60));
    EXPECT_NEAR(Time::time() - t0, 1.0f, 0.03f);
    EXPECT_EQ(Opacity(ev), 1.0f);
    EXPECT_TRUE(Glitching());
    EXPECT_TRUE(Flickering());

    // The hold: it turns with the player but stays.
    Turn(40);
    h.StepSeconds(2.5);
    EXPECT_LT(Vec3::Distance(ev.EntityPoint(), p0), 1e-4f);
    EXPECT_NEAR(Vec3::Dot(body.forward(), Vec3::Normalize(Cam() - p0)), 1.0f, 1e-3f);
    ASSERT_TRUE(h.StepUntil([&] { return Vec3::Distance(ev.EntityPoint(), p0) > 1e-3f; }, 60));
    EXPECT_NEAR(Time::time() - t0, 4.0f, 0.05f);
    // 20 units a second: 0.4 a frame.
    EXPECT_NEAR(Vec3::Distance(ev.EntityPoint(), p0), 0.4f, 1e-3f);
    h.Step(5);
    EXPECT_NEAR(ev.EntityPoint().x, 2.4f, 1e-3f);
    // Through p1 to p2 without overshooting either.
    float maxX = 0;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            maxX = std::max(maxX, ev.EntityPoint().x);
            return Vec3::Distance(ev.EntityPoint(), p2) <= 0.01f;
        },
        60));
    EXPECT_NEAR(maxX, 4.0f, 1e-4f);
    EXPECT_NEAR(Time::time() - t0, 4.0f + 14.0f / 20.0f, 0.05f);

    // The vanish: one more glitch, a fade-out, 0.3 s of darkness, the light back flickering.
    EXPECT_TRUE(h.StepUntil([&] { return Opacity(ev) < 1.0f; }, 3));
    ASSERT_TRUE(h.StepUntil([&] { return Blackout(); }, 80));
    EXPECT_FALSE(Glitching()) << "the chase glitch ends with the vanish";
    EXPECT_FALSE(Flickering());
    const float dark = Time::time();
    ASSERT_TRUE(h.StepUntil([&] { return LightOn(); }, 40));
    EXPECT_NEAR(Time::time() - dark, 0.3f, 0.03f);
    EXPECT_TRUE(Flickering());
    EXPECT_EQ(ev.entity(), nullptr);
    EXPECT_TRUE(ev.finished());
    EXPECT_FALSE(ev.caught());
    EXPECT_FALSE(ev.gameObject().isDestroying()) << "the event stays on its floor";
    EXPECT_TRUE(player->isAlive());
    EXPECT_EQ(DeathCause::Last(), "");
}

struct CatchCase {
    const char* name;
    bool back;
    Vec3 feet;          // where the player stands
    float caughtAfter;  // seconds after the start, within 0.1
    const char* cause;
};

class RushCatchTest : public EncounterFixture, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(RushCatchTest, ACatchLungesIntoTheFaceKillsOnceAndLingers) {
    const CatchCase& c = GetParam();
    const Vec3 p0{0, 1.1f, 0.5f}, p1{0, 1.1f, 30};
    RushEvent* ev = nullptr;
    if (c.back) ev = &StartRush<BackRushEvent>(*this, kBackRushPrefab, {p0, p1});
    else ev = &StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {p0, p1});
    PutPlayer(c.feet);
    const float t0 = Time::time();
    // No catch while it fades in, even this close.
    h.StepSeconds(0.9);
    EXPECT_TRUE(player->isAlive());
    ASSERT_TRUE(h.StepUntil([&] { return !player->isAlive(); }, 400));
    EXPECT_NEAR(Time::time() - t0, c.caughtAfter, 0.1f);
    EXPECT_EQ(DeathCause::Last(), c.cause);
    EXPECT_TRUE(manager->pauseLocked) << "the death sequence holds the pause panel shut";
    EXPECT_FALSE(LightOn());
    ASSERT_NE(ev->entity(), nullptr);
    // Glued in front of the eyes for the linger while the death animation moves the camera (it
    // is placed before the animation moves the camera in the same frame).
    for (int i = 0; i < 20; ++i) {
        EXPECT_LT(Vec3::Distance(ev->EntityPoint(), ev->LungeTarget()), 0.1f);
        h.Step();
    }
    EXPECT_NEAR(Vec3::Distance(ev->LungeTarget(),
                               Cam() + CamForward() * ev->approachDistance + Vec3{0, ev->camYOffset, 0}),
                0, 1e-4f);
    ASSERT_TRUE(h.StepUntil([&] { return LightOn(); }, 40));
    EXPECT_TRUE(Flickering());
    h.Step();
    EXPECT_EQ(ev->entity(), nullptr);
    EXPECT_TRUE(ev->caught());
    EXPECT_TRUE(ev->finished());
    // The death sequence goes on to the game-over scene, once.
    h.StepSeconds(6);
    EXPECT_EQ(gameOverScenes, 1);
}

INSTANTIATE_TEST_SUITE_P(Rushes, RushCatchTest,
                         ::testing::Values(
                             // Within reach of the first point: caught on the first frame of the hold.
                             CatchCase{"FrontStandingOnItsFirstPoint", false, {0, 0, 0.2f}, 1.0f, "rush_front"},
                             // Beside the path: caught when it passes (2 s hold, 10 units at 20 per second).
                             CatchCase{"BackBesideItsPath", true, {0.6f, 0, 10.5f}, 3.5f, "rush_back"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RushEventTest, ASecondCatchOfADeadPlayerChangesNothing) {
    auto& first = StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {{0, 1.1f, 0.5f}});
    auto& second = StartRush<BackRushEvent>(*this, kBackRushPrefab, {{3, 1.1f, 0}, {0, 1.1f, 0}});
    ASSERT_TRUE(h.StepUntil([&] { return !player->isAlive(); }, 200));
    EXPECT_EQ(DeathCause::Last(), "rush_front");
    ASSERT_TRUE(h.StepUntil([&] { return second.caught(); }, 400)) << "the second one still lunges";
    EXPECT_EQ(DeathCause::Last(), "rush_front");
    EXPECT_TRUE(first.caught());
    h.StepSeconds(6);
    EXPECT_EQ(gameOverScenes, 1);
}

TEST_F(RushEventTest, RemovedWithItsFloorItStopsAtOnceAndTakesTheEntity) {
    for (float removeAt : {2.0f, 3.1f}) {  // during the hold, during the rush
        SCOPED_TRACE(removeAt);
        auto& ev = StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {{0, 1.1f, 30}, {0, 1.1f, 60}});
        h.StepSeconds(removeAt);
        GameObject* body = ev.entity();
        ASSERT_NE(body, nullptr);
        Ref<GameObject> bodyRef = body;
        const int glitches = CamOverlay::Instance->glitchCount;
        Destroy(&ev.gameObject());
        h.Step();
        EXPECT_FALSE(bodyRef) << "the entity went with its event";
        h.StepSeconds(3);
        EXPECT_EQ(CamOverlay::Instance->glitchCount, glitches) << "no vanish after the floor was reused";
        EXPECT_TRUE(LightOn());
    }
}

TEST_F(RushEventTest, APausedGameHoldsTheRushWhereItIs) {
    auto& ev = StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {{0, 1.1f, 30}, {0, 1.1f, 60}});
    h.StepSeconds(3.1);
    const Vec3 at = ev.EntityPoint();
    ASSERT_GT(at.z, 30.0f);
    Time::SetTimeScale(0);
    h.StepSeconds(2);
    EXPECT_EQ(ev.EntityPoint(), at);
    Time::SetTimeScale(1);
    h.Step();
    EXPECT_GT(ev.EntityPoint().z, at.z);
}

TEST_F(RushEventTest, WithoutPathPointsItWarnsAndDoesNothing) {
    auto& ev = StartRush<FrontRushEvent>(*this, kFrontRushPrefab, {});
    h.StepSeconds(1);
    EXPECT_EQ(ev.entity(), nullptr);
    EXPECT_TRUE(ev.finished());
    EXPECT_TRUE(h.log().ContainsSubstring("a rush needs at least one path point"));
}

}  // namespace
}  // namespace kelvane::test

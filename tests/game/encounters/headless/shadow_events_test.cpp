// The shadow events: the walk (variance, constant speed, fades, facing, early removal), the stare
// (every figure shown in one frame between two glitches) and the shadow jumpscare (straight ahead,
// attack pose, left behind when the player turns). Shadows start invisible and never harm.
#include "encounter_fixture.h"

#include "engine/anim/animator.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "game/events/encounters/shadow_events.h"
#include "game/events/encounters/sighting_prefabs.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Runs the shadow walk, stare and jumpscare on a stepped clock and checks where the figures stand,
// how visible they are and when they go. A test builds an event from its prefab, adjusts its
// public fields, and only then starts it, since the start already creates the shadows that are
// read before another frame runs. From there the harness steps frames while the test samples the
// live shadow. Removal is observed through a weak handle to the event's object, because the event
// reference can't be used once the object is gone. The variance test needs none of this and calls
// the static function directly.
class ShadowEventTest : public EncounterFixture {
protected:
    // The component is dereferenced unchecked, so the prefab must carry an Event. A base type
    // works too: the early-removal test asks for StaircaseEvent and gets whichever event the
    // prefab holds.
    template <typename Event> Event& Build(const char* prefab) {
        auto& ev = *Instantiate(*PrefabRegistry::Find(prefab)).GetComponent<Event>();
        self = &ev.gameObject();
        return ev;
    }
    // With no trigger required, the event begins inside Initialize. Field changes that must affect
    // the start therefore belong before this call.
    void Go(StaircaseEvent& ev) {
        auto record = std::make_shared<StaircaseEventData>();
        record->eventName = "probe";
        record->requiresTrigger = false;
        ev.Initialize(record);
    }
    // A missing shadow or one without an Animator counts as not being in the state, so a failed
    // lookup fails the expectation instead of crashing.
    static bool InState(ShadowCntrl* s, const char* state) {
        auto* anim = s ? s->GetComponent<Animator>() : nullptr;
        return anim && anim->IsInState(state);
    }
    // Turns false when the event's object is destroyed, which makes `!self` the end condition for
    // StepUntil.
    Ref<GameObject> self;
};

TEST(ShadowVarianceTest, StaysWithinTheRelativeDeviationAndUsesAllOfIt) {
    struct Case {
        float base, variance;
    } cases[] = {{3, 0.2f}, {1, 0.1f}, {2, 0}};
    // For base 3 and variance 0.2 the spread is 0.6, so the draws must stay in 2.4 to 3.6 and come
    // within 0.03 of both ends. With variance 0 the spread is 0 and the small absolute tolerances
    // alone remain, so the base itself must come back.
    for (const Case& c : cases) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            const float v = ShadowWalkEvent::ApplyVariance(c.base, c.variance);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const float spread = c.base * c.variance;
        EXPECT_GE(lo, c.base - spread - 1e-5f) << c.base;
        EXPECT_LE(hi, c.base + spread + 1e-5f) << c.base;
        EXPECT_NEAR(lo, c.base - spread, spread * 0.05f + 1e-6f) << "draws reach the low end";
        EXPECT_NEAR(hi, c.base + spread, spread * 0.05f + 1e-6f) << "and the high end";
    }
}

TEST_F(ShadowEventTest, AWalkMovesAtConstantSpeedFadingInAndOutAndRemovesItself) {
    auto& ev = Build<ShadowWalkEvent>(kShadowWalkPrefab);
    // One path and zero variances leave nothing to chance: 6 units in exactly 3 s is 2 units a
    // second, which puts the shadow at x = -2 + 1.5 * 2 = 1 at the midpoint.
    ev.possiblePaths.resize(1);
    ev.possiblePaths[0].startPoint->SetPosition({-2, 0, 5});
    ev.possiblePaths[0].endPoint->SetPosition({4, 0, 5});
    ev.possiblePaths[0].duration = 3;
    ev.durationVariance = 0;
    ev.animationSpeedVariance = 0;
    Go(ev);
    ShadowCntrl* s = ev.shadow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(&s->transform().parent()->gameObject(), &ev.gameObject()) << "a child of the event";
    // It starts invisible; the fade-in's first step is taken in the frame it starts.
    EXPECT_LE(s->visibility(), 0.02f / ev.fadeInDuration + 1e-5f);
    EXPECT_TRUE(InState(s, "Walk"));
    EXPECT_TRUE(player->heartbeatRunning());
    EXPECT_NEAR(Vec3::Dot(s->transform().forward(), Vec3::Right()), 1.0f, 1e-4f) << "facing the way it walks";
    // Times from the start, within a frame or two (the walk's first step is taken at once).
    const float t0 = Time::time();
    // Steps only what is left until `t` seconds after the start, so frame rounding doesn't add up
    // over the calls. The times must be given in rising order.
    auto at = [&](float t) { h.StepSeconds(t - (Time::time() - t0)); };
    at(0.25f);
    EXPECT_NEAR(s->visibility(), 0.5f, 0.1f) << "half faded in";
    at(0.55f);
    EXPECT_EQ(s->visibility(), 1.0f);
    at(1.5f);
    EXPECT_NEAR(s->transform().position().x, 1.0f, 0.1f) << "at the midpoint";
    EXPECT_NEAR(s->transform().position().z, 5.0f, 1e-4f);
    at(2.45f);
    EXPECT_EQ(s->visibility(), 1.0f) << "fully there until the last half second";
    at(2.75f);
    EXPECT_NEAR(s->visibility(), 0.5f, 0.1f);
    // The shadow goes with the event, so `s` and `ev` must not be touched after this; the checks
    // below use only saved times, the scene and the player.
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, 30));
    EXPECT_NEAR(Time::time() - t0, 3.0f, 0.05f) << "removed on arrival";
    EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty());
    EXPECT_TRUE(player->isAlive());
}

TEST_F(ShadowEventTest, AShortWalkKeepsItsOrientationAndEveryTemplatePathIsUsable) {
    auto& ev = Build<ShadowWalkEvent>(kShadowWalkPrefab);
    ASSERT_GE(ev.possiblePaths.size(), 2u);
    for (const PathAB& p : ev.possiblePaths) {
        ASSERT_TRUE(p.startPoint && p.endPoint);
        EXPECT_GT(Vec3::Distance(p.startPoint->position(), p.endPoint->position()), 0.5f) << "a walk, not a stand";
    }
    ev.possiblePaths.resize(1);
    // The ends lie only about 0.07 apart, diagonally. Turning to face that direction would give a
    // dot product of about 0.71 with forward, so the check below tells a kept orientation from a
    // turned one.
    ev.possiblePaths[0].endPoint->SetPosition(ev.possiblePaths[0].startPoint->position() + Vec3{0.05f, 0, 0.05f});
    Go(ev);
    h.StepSeconds(1);
    ASSERT_NE(ev.shadow(), nullptr);
    EXPECT_NEAR(Vec3::Dot(ev.shadow()->transform().forward(), Vec3::Forward()), 1.0f, 1e-5f);
}

TEST_F(ShadowEventTest, RemovingAWalkMidwayRemovesItsShadowInTheSameFrame) {
    auto& ev = Build<ShadowWalkEvent>(kShadowWalkPrefab);
    Go(ev);
    h.StepSeconds(1);
    ASSERT_EQ(FindObjectsOfType<ShadowCntrl>().size(), 1u);
    Destroy(&ev.gameObject());
    // A single frame is allowed, so a shadow that outlives its event by even one more frame fails.
    h.Step();
    EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty());
    EXPECT_FALSE(self);
}

TEST_F(ShadowEventTest, AWalkWithoutPathsIsRejected) {
    auto& ev = Build<ShadowWalkEvent>(kShadowWalkPrefab);
    ev.possiblePaths.clear();
    Go(ev);
    h.Step();
    EXPECT_FALSE(self);
    EXPECT_TRUE(h.log().ContainsSubstring("without paths"));
    EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty());
}

TEST_F(ShadowEventTest, TheStareShowsEveryShadowInOneFrameBetweenTwoGlitches) {
    auto& ev = Build<ShadowStareEvent>(kShadowStarePrefab);
    ASSERT_EQ(ev.shadowsSpawns.size(), 3u);
    // Equal ends fix the standing time at 2 s, which the timings below rely on.
    ev.shadowStareInterval = {2, 2};
    const float t0 = Time::time();
    Go(ev);
    EXPECT_TRUE(Glitching());
    EXPECT_TRUE(player->heartbeatRunning());
    // A copy of the list taken at the start, in the order of the spawn points, so index i pairs a
    // figure with its spot. Its pointers are good only while the figures stand; the later checks
    // ask the event again.
    const auto shadows = ev.liveShadows();
    ASSERT_EQ(shadows.size(), 3u);
    for (size_t i = 0; i < shadows.size(); ++i) {
        EXPECT_EQ(shadows[i]->visibility(), 0.0f);
        EXPECT_LT(Vec3::Distance(shadows[i]->transform().position(), ev.shadowsSpawns[i]->position()), 1e-4f);
        EXPECT_NEAR(Vec3::Dot(shadows[i]->transform().forward(), ev.shadowsSpawns[i]->forward()), 1.0f, 1e-4f);
    }
    // Exact comparison is intended: the figures switch from 0 to 1 with no fade, so a value in
    // between counts as neither shown nor hidden.
    auto allShown = [&] {
        for (ShadowCntrl* s : shadows)
            if (s->visibility() != 1.0f) return false;
        return true;
    };
    auto noneShown = [&] {
        for (ShadowCntrl* s : shadows)
            if (s->visibility() != 0.0f) return false;
        return true;
    };
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // Checked on each frame, so a frame in which some figures show and others don't fails
            // even if all of them appear later.
            EXPECT_TRUE(allShown() || noneShown()) << "all at once";
            return allShown();
        },
        30));
    EXPECT_NEAR(Time::time() - t0, 0.25f + 0.02f, 0.03f);
    for (ShadowCntrl* s : shadows) EXPECT_TRUE(InState(s, "Idle"));
    // They stand for 2 s; the second glitch, then all go together 0.25 s later.
    h.StepSeconds(1.9);
    EXPECT_EQ(ev.liveShadows().size(), 3u);
    // The figures appear at about 0.27 s and stand for 2 s, so the second glitch is due near 2.27
    // s. The time bound keeps an earlier glitch from being taken for it.
    ASSERT_TRUE(h.StepUntil([&] { return Glitching() && Time::time() - t0 > 2.2f; }, 30));
    const float second = Time::time();
    EXPECT_EQ(ev.liveShadows().size(), 3u) << "still standing through the glitch";
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, 30));
    EXPECT_NEAR(Time::time() - second, 0.25f, 0.04f);
    EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty());
    EXPECT_TRUE(player->isAlive());
}

TEST_F(ShadowEventTest, AShadowEventRemovedEarlyTakesItsShadowsAtOnce) {
    // Each event is destroyed before the next is built, so the scene-wide search sees the shadows
    // of one event at a time.
    for (const char* prefab : {kShadowWalkPrefab, kShadowStarePrefab, kShadowJumpscarePrefab}) {
        auto& ev = Build<StaircaseEvent>(prefab);
        Go(ev);
        h.StepSeconds(0.5);
        ASSERT_FALSE(FindObjectsOfType<ShadowCntrl>().empty()) << prefab;
        Destroy(&ev.gameObject());
        h.Step();
        EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty()) << prefab;
    }
}

TEST_F(ShadowEventTest, AStareWithNoSpotsStillRunsItsGlitchesAndTiming) {
    auto& ev = Build<ShadowStareEvent>(kShadowStarePrefab);
    ev.shadowsSpawns.clear();
    ev.shadowStareInterval = {1, 1};
    const float t0 = Time::time();
    Go(ev);
    EXPECT_TRUE(Glitching());
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, 200));
    // 0.25 s of glitch, 1 s of standing and 0.25 s of the second glitch make 1.5 s, the same
    // sequence as with figures.
    EXPECT_NEAR(Time::time() - t0, 1.5f, 0.05f);
}

TEST_F(ShadowEventTest, TheJumpscareSpringsUpAheadAttacksAndFadesWithoutFollowing) {
    Turn(30);
    h.Step();
    auto& ev = Build<ShadowJumpscare>(kShadowJumpscarePrefab);
    // Read before the start with no frame in between, so this is the view the event places its
    // shadow by. The 30° turn makes a placement along the world axis fail.
    const Vec3 cam = Cam(), forward = CamForward();
    Go(ev);
    ShadowCntrl* s = ev.shadowCntrl();
    ASSERT_NE(s, nullptr);
    // Its head 1.5 straight ahead along the view, turned to face the player.
    const Vec3 head = s->transform().position() + Vec3::Up() * ev.headHeight;
    EXPECT_LT(Vec3::Distance(head, cam + forward * 1.5f), 1e-3f);
    // The shadow stays upright, so its facing is compared with the view direction without its
    // vertical part.
    Vec3 flat{forward.x, 0, forward.z};
    EXPECT_NEAR(Vec3::Dot(s->transform().forward(), -Vec3::Normalize(flat)), 1.0f, 1e-4f);
    EXPECT_EQ(s->visibility(), 1.0f);
    EXPECT_TRUE(InState(s, "Attack"));
    EXPECT_TRUE(Flickering());
    EXPECT_TRUE(player->heartbeatRunning());
    // The player turns away: it stays where it sprang up.
    const Vec3 at = s->transform().position();
    Turn(-90);
    h.StepSeconds(0.9);
    EXPECT_LT(Vec3::Distance(s->transform().position(), at), 1e-5f);
    EXPECT_EQ(s->visibility(), 1.0f);
    h.StepSeconds(0.35);  // 1.25 s: half way through the fade
    EXPECT_NEAR(s->visibility(), 0.5f, 0.06f);
    ASSERT_TRUE(h.StepUntil([&] { return !self; }, 30));
    EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty());
    EXPECT_TRUE(player->isAlive());
    EXPECT_EQ(DeathCause::Last(), "");
}

}  // namespace
}  // namespace kelvane::test

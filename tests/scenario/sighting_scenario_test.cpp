// The sightings and shadows met on the real staircase: the real player walks down from the
// entrance (simulated mouse and keys) into an event built from its real record and template,
// bound to floor 2 for the test, and looks about as a player would. None of them may harm.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/resources.h"
#include "engine/input/input_simulator.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "game/content/stair_layout.h"
#include "game/effects/cam_overlay.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "game/events/encounters/shadow_events.h"
#include "game/events/encounters/sighting_events.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/persistence/game_data.h"
#include "game/player/death_cause.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/sector_template.h"
#include "game/world/stair_bot.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"

namespace kelvane {
namespace {

using namespace ostrel;
using Spawner = StaircaseSectorEventSpawner;
using Phase = SightingEncounterEvent::Phase;

// PlaceOnFloor binds every event under test to this floor; WalkIntoIt accepts the floor counter at
// this value or one less when the trigger fires.
constexpr int kFloor = 2;
// One frame is 20 ms of game time, and limits given in seconds become frame counts through this
// value, so 30 seconds is 1500 frames.
constexpr int kFps = 50;

// Each test calls PlaceOnFloor, then WalkIntoIt, then usually Play with a per-frame move and an
// end condition, and finishes with ExpectUnharmed. The player is moved through InputSimulator
// alone, so its own controller does the turning and walking. The order matters: PlaceOnFloor sets
// the event and route that WalkIntoIt follows, and WalkIntoIt sets the time that SinceTrigger
// counts from.
class SightingScenarioTest : public ::testing::Test {
protected:
    Harness h{{.frameSeconds = 1.0 / kFps}};
    PlayerController* player = nullptr;
    // A plain pointer that does not clear itself when the object is destroyed. Tests whose event
    // removes itself watch eventObject instead.
    StaircaseEvent* event = nullptr;
    Ref<GameObject> eventObject;
    std::vector<Vec3> route;
    size_t next = 0;
    // The floor the current leg starts from. It has to agree with route, which PlaceOnFloor fills
    // with the leg down from floor 0.
    int legFloor = 0;
    float triggeredAt = 0;
    float degreesPerPixel = 0.2f;

    void SetUp() override {
        DeathCause::Clear();
        RegisterScenes();
        SetBotMode("idle");
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        h.LoadScene(kGameSceneIndex);
        // The scene is loaded in a bot mode and the bot is removed at once, so the player spawned
        // below is the one who walks the stairs.
        if (StairBot* bot = FindObjectOfType<StairBot>()) DestroyImmediate(&bot->gameObject());
        GameHud hud = BuildGameHud();
        player = &SpawnPlayer(EntranceSpawnPosition(), Quat::Identity(), hud);
        // This player is spawned by the test, so the counter must be pointed at it by hand;
        // WalkIntoIt checks the floor the counter reports.
        FloorCounter::Instance()->playerTransform = &player->transform();
        h.Step();
        // How far a pixel of mouse motion turns the player with the settings in effect.
        InputSimulator::MoveMouse({100, 0});
        h.Step();
        // The player spawns at yaw 0, so its yaw now is the whole turn: 20 degrees after 100
        // pixels gives 0.2. The measure holds only for a turn below 180 degrees, where DeltaAngle
        // would wrap.
        degreesPerPixel = Mathf::DeltaAngle(0, player->yaw()) / 100.0f;
        // Steer divides by this value, so a zero must stop the test here.
        ASSERT_GT(degreesPerPixel, 0.0f);
        // Undoes the measuring turn, so that the walk starts from the spawn heading.
        InputSimulator::MoveMouse({-100, 0});
        h.Step();
    }

    void TearDown() override {
        // Input is held through static calls and not by the harness member, so whatever a test
        // left pressed is let go here.
        InputSimulator::ReleaseAll();
        DeathCause::Clear();
        GameData::ResetStatics();
    }

    // The real record, bound to kFloor alone, and that floor prepared again.
    template <typename Event> Event& PlaceOnFloor(const std::string& eventName) {
        EventDataPtr found;
        for (const auto& r : Resources::LoadAll<StaircaseEventData>("EventData"))
            if (r->eventName == eventName) found = r;
        EXPECT_TRUE(found) << eventName;
        // A copy is changed, so the loaded record keeps its own type and floors for later tests.
        auto record = std::make_shared<StaircaseEventData>(*found);
        // The event is picked up below from currentScriptedEventInstance, so the record has to be
        // a scripted one whatever its own type is.
        record->eventType = EventType::Scripted;
        record->floorFrom = record->floorTo = kFloor;
        Spawner::InitializeAllEvents({record});
        for (StaircaseSector* sector : FindObjectsOfType<StaircaseSector>()) {
            // A floor belongs to spawner 0 of the sector that starts on it or to spawner 1 of the
            // sector that ends on it. Both were set up before the record list was replaced, so
            // they must be initialised again to take the new record.
            if (sector->floorStart == kFloor) sector->eventSpawner_0->Init(kFloor);
            if (sector->floorEnd == kFloor) sector->eventSpawner_1->Init(kFloor);
        }
        for (Spawner* s : FindObjectsOfType<Spawner>())
            if (s->currentFloor() == kFloor && s->currentScriptedEventInstance)
                event = s->currentScriptedEventInstance->GetComponent<Event>();
        EXPECT_NE(event, nullptr) << eventName;
        eventObject = event ? &event->gameObject() : nullptr;
        route = DescentFrom(0);
        return *static_cast<Event*>(event);
    }

    // Returns the points from this floor down to the next. WorldAscent lists a flight from bottom
    // to top, so the list is reversed. For floor 1 the flight is the one belonging to floor 2:
    // slot 0 if a sector starts there, slot 1 if it ends there. The result is empty when no active
    // sector has that floor.
    static std::vector<Vec3> DescentFrom(int floor) {
        for (StaircaseSector* sector : FindObjectsOfType<StaircaseSector>()) {
            const int slot = sector->floorStart == floor + 1 ? 0 : sector->floorEnd == floor + 1 ? 1 : -1;
            if (slot < 0 || !sector->gameObject().activeInHierarchy()) continue;
            std::vector<Vec3> leg = sector->GetComponent<StairPath>()->WorldAscent(slot);
            std::reverse(leg.begin(), leg.end());
            return leg;
        }
        return {};
    }

    Vec3 Feet() const { return player->transform().position() - Vec3{0, stair::kPlayerStandHeight, 0}; }
    Vec3 Eye() const { return player->_cameraTransform->position(); }

    // Turns towards `wantYaw` (and the view's pitch towards `wantPitch`, negative looking down) at
    // most `maxDegrees` this frame, walking if asked.
    void Steer(float wantYaw, bool walk, float maxDegrees = 12, float wantPitch = 0) {
        // DeltaAngle takes the short way round: from yaw 350 to 10 it gives 20, which is cut to 12
        // for this frame with the default limit, and the rest follows in later frames.
        const float turn = Mathf::Clamp(Mathf::DeltaAngle(player->yaw(), wantYaw), -maxDegrees, maxDegrees);
        const float tilt = Mathf::Clamp(wantPitch - player->pitch(), -maxDegrees, maxDegrees);
        InputSimulator::MoveMouse({turn / degreesPerPixel, tilt / degreesPerPixel});
        // Walking pauses while a turn of 11 degrees or more is due this frame, so the player turns
        // on the spot at sharp corners and does not drift off the route. The axis is written every
        // time, as a value set earlier would stay held.
        InputSimulator::SetAxis("Vertical", walk && std::fabs(turn) < 11 ? 1.0f : 0.0f);
    }
    // The wanted yaw is the current one, so there is no turn, but the default pitch of 0 still
    // levels the view.
    void Stand() { Steer(player->yaw(), false); }
    float YawTo(Vec3 p) const {
        const Vec3 to = p - Feet();
        // Yaw 0 looks along +z and 90 along +x, hence x before z.
        return std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    }
    // One frame along the descent, on to the next floor's when a leg ends.
    void Descend() {
        while (next < route.size()) {
            Vec3 to = route[next] - Feet();
            to.y = 0;
            // A point counts as reached within 12 cm, measured on the plane, because the height
            // differs on the steps. The loop can pass several close points in one frame.
            if (to.Length() > 0.12f) break;
            ++next;
        }
        if (next >= route.size()) {
            // The flight is used up, so the next one down is looked up only now, when the sectors
            // around the player have had time to move into place.
            route = DescentFrom(++legFloor);
            next = 0;
            if (route.empty()) return;
        }
        Steer(YawTo(route[next]), true);
    }
    // Down from the entrance until the event's trigger volume starts it.
    void WalkIntoIt() {
        ASSERT_TRUE(h.StepUntil(
            [&] {
                Descend();
                return event->isTriggered;
            },
            kFps * 30))
            << "never walked into it";
        triggeredAt = Time::time();
        // The trigger volume may be entered before the counter has moved on to the event's floor,
        // so the floor above is accepted too.
        EXPECT_GE(FloorCounter::Instance()->currentFloor, kFloor - 1);
        EXPECT_LE(FloorCounter::Instance()->currentFloor, kFloor);
    }
    float SinceTrigger() const { return Time::time() - triggeredAt; }
    // Steps with `move` each frame until `done`; false after `seconds`.
    bool Play(const std::function<void()>& move, const std::function<bool()>& done, float seconds) {
        // The move runs before the end condition in each frame, so a value recorded by the move is
        // already there when the condition ends the loop.
        return h.StepUntil(
            [&] {
                move();
                return done();
            },
            int(seconds * kFps));
    }
    void ExpectUnharmed() {
        // A further second gives a late death or a leftover entity the chance to show before the
        // checks.
        h.StepSeconds(1);
        EXPECT_TRUE(player->isAlive());
        EXPECT_EQ(DeathCause::Last(), "");
        EXPECT_TRUE(FindObjectsOfType<Kelvane_Cntrl>().empty()) << "the entity is gone";
        EXPECT_TRUE(FindObjectsOfType<ShadowCntrl>().empty()) << "the shadows are gone";
    }
    static bool InState(const Component* c, const char* state) {
        // A null component or one without an animator counts as not being in the state, so the
        // caller gets a failed expectation and no crash.
        auto* anim = c ? c->GetComponent<Animator>() : nullptr;
        return anim && anim->IsInState(state);
    }
};

TEST_F(SightingScenarioTest, BehindTurningRoundNoticesItAndItGlidesAway) {
    auto& ev = PlaceOnFloor<BehindEncounterEvent>("first_behind_encounter");
    h.Step();
    ASSERT_FALSE(ev.wallArrow->activeSelf()) << "dark until it comes";
    WalkIntoIt();
    EXPECT_TRUE(ev.wallArrow->activeSelf()) << "the arrow lights up";
    // The player stands a moment facing the wall, then turns round to look back up.
    const float yaw0 = player->yaw();
    // Stays negative until the first frame of the pause, so the time is taken once.
    float noticedAt = -1;
    ASSERT_TRUE(Play(
        [&] {
            if (SinceTrigger() < 1.5f) Stand();
            else Steer(yaw0 + 180, false, 4);
            if (noticedAt < 0 && ev.phase() == Phase::Pausing) noticedAt = SinceTrigger();
        },
        [&] { return ev.phase() == Phase::Ended; }, 12));
    EXPECT_TRUE(ev.noticed()) << "turned round, the player saw it";
    // The player holds still for the first 1.5 seconds and then turns 4 degrees a frame, 200
    // degrees a second, so half a turn takes about 0.9 seconds. Being noticed only after 1.5 shows
    // that the turn caused it.
    EXPECT_GT(noticedAt, 1.5f);
    EXPECT_LT(noticedAt, 5.0f);
    EXPECT_NEAR(SinceTrigger() - noticedAt, ev.delay + ev.fadeDuration, 0.05f);
    EXPECT_TRUE(ev.wallArrow->activeSelf()) << "the arrow stays lit";
    ExpectUnharmed();
}

TEST_F(SightingScenarioTest, BehindNeverLookedAtLeavesAfterItsTimeout) {
    auto& ev = PlaceOnFloor<BehindEncounterEvent>("first_behind_encounter");
    WalkIntoIt();
    ASSERT_TRUE(Play([&] { Stand(); }, [&] { return ev.phase() == Phase::Ended; }, 12));
    EXPECT_FALSE(ev.noticed());
    // Without a look the event runs its full length: two fades and the look timeout, plus the
    // fixed 0.15 and 0.5 seconds. The tolerance is five frames.
    EXPECT_NEAR(SinceTrigger(), 0.15f + ev.fadeDuration + ev.lookTimeout + 0.5f + ev.fadeDuration, 0.1f);
    ExpectUnharmed();
}

TEST_F(SightingScenarioTest, DownShowsItselfBelowAndLeavesWithAGlitch) {
    auto& ev = PlaceOnFloor<DownEncounterEvent>("first_down_encounter");
    WalkIntoIt();
    bool seenAhead = false;
    ASSERT_TRUE(Play(
        [&] {
            Stand();
            if (ev.phase() == Phase::Pausing && ev.entity()) {
                const Vec3 v = Camera::main()->WorldToViewportPoint(ev.EntityPoint());
                // One frame in view is enough and the flag then stays set. The z test is needed
                // because a point behind the camera can also project to coordinates between 0 and
                // 1.
                seenAhead = seenAhead || (v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1);
            }
        },
        [&] { return ev.phase() == Phase::Ended; }, 8));
    EXPECT_TRUE(seenAhead) << "it stands in view of a player at the top of the flight";
    EXPECT_NEAR(SinceTrigger(), 0.15f + ev.fadeDuration + ev.delay + ev.fadeDuration, 0.1f);
    // Checked before ExpectUnharmed, which lets another second pass.
    EXPECT_TRUE(CamOverlay::Instance && CamOverlay::Instance->isGlitching());
    ExpectUnharmed();
}

struct GlimpseCase {
    const char* name;
    float turnDegreesPerSecond;  // after half a second of holding still
    // Selects which set of expectations the test applies at the end.
    bool vanishesEarly;
};

class SideGlimpseScenarioTest : public SightingScenarioTest, public ::testing::WithParamInterface<GlimpseCase> {};

TEST_P(SideGlimpseScenarioTest, ItHoldsTheEdgeOfTheViewUntilAQuickTurn) {
    const GlimpseCase& c = GetParam();
    auto& ev = PlaceOnFloor<SideGlimpseEvent>("first_side_glimpse");
    WalkIntoIt();
    ASSERT_NE(ev.entity(), nullptr);
    const float lingerTime = ev.lingerTime;  // the event is gone by the end
    int edgeFrames = 0, frames = 0;
    ASSERT_TRUE(Play(
        [&] {
            if (SinceTrigger() < 0.5f) {
                Stand();
            } else {
                // Steer is bypassed because the turn has to run at a constant speed with no
                // target. At 50 frames a second, 40 degrees a second is 0.8 a frame and 400 is 8.
                InputSimulator::MoveMouse({c.turnDegreesPerSecond / kFps / degreesPerPixel, 0});
                InputSimulator::SetAxis("Vertical", 0);
            }
            // eventObject is tested first, since ev may not be touched once its object is
            // destroyed. The first 0.4 seconds and the fade out are not sampled.
            if (eventObject && ev.entity() && !ev.isFadingOut() && SinceTrigger() > 0.4f) {
                const Vec3 v = Camera::main()->WorldToViewportPoint(ev.entity()->transform().position());
                ++frames;
                if (v.x > 0.75f && v.x < 1.0f && std::fabs(v.y - 0.5f) < 0.05f) ++edgeFrames;
            }
        },
        [&] { return !eventObject; }, 6));
    if (c.vanishesEarly) {
        // The turn begins at 0.5 seconds, which leaves 0.3 for the event to react and remove
        // itself.
        EXPECT_LT(SinceTrigger(), 0.5f + 0.3f) << "gone at the quick turn";
    } else {
        EXPECT_NEAR(SinceTrigger(), lingerTime + 0.2f, 0.1f) << "the whole glimpse";
        // Equal counts mean that no sampled frame had it outside the right quarter of the view or
        // away from mid-height.
        EXPECT_EQ(edgeFrames, frames) << "at the right edge all the while";
    }
    ExpectUnharmed();
}

// The name of each case becomes the test's suffix, so it must be unique and made of characters
// allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Sightings, SideGlimpseScenarioTest,
                         ::testing::Values(GlimpseCase{"SlowTurnKeepsIt", 40, false},
                                           GlimpseCase{"QuickTurnScaresItOff", 400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of the template's paths in turn: the shadow walks where a player stopping at the top of
// the flight down and looking down it sees it.
class ShadowWalkScenarioTest : public SightingScenarioTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShadowWalkScenarioTest, AShadowWalksPastBelowAndIsGone) {
    auto& ev = PlaceOnFloor<ShadowWalkEvent>("first_shadow_walk");
    ASSERT_GT(ev.possiblePaths.size(), size_t(GetParam()));
    const PathAB only = ev.possiblePaths[size_t(GetParam())];
    // With a single path left the event has no choice to make, so each parameter tests its own
    // path. This has to happen before the trigger starts the walk.
    ev.possiblePaths = {only};
    WalkIntoIt();
    const float moveDuration = ev.moveDuration();  // the event is gone by the end
    ShadowCntrl* s = ev.shadow();
    ASSERT_NE(s, nullptr);
    EXPECT_LT(s->visibility(), 0.1f) << "it starts invisible";
    EXPECT_TRUE(InState(s, "Walk"));
    float peak = 0;
    bool inView = false;
    const float yaw0 = player->yaw();
    ASSERT_TRUE(Play(
        [&] {
            Steer(yaw0, false, 4, -25);  // stops and looks down the flight
            // The shadow is fetched anew each frame, because the pointer taken at the trigger is
            // no longer valid once the event has gone.
            if (ShadowCntrl* live = eventObject ? ev.shadow() : nullptr) {
                peak = std::max(peak, live->visibility());
                const Vec3 v = Camera::main()->WorldToViewportPoint(live->transform().position() + Vec3{0, 1.2f, 0});
                inView = inView || (v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1);
            }
        },
        [&] { return !eventObject; }, 6));
    EXPECT_EQ(peak, 1.0f) << "fully faded in on the way";
    EXPECT_TRUE(inView) << "walking where the player looks";
    EXPECT_NEAR(SinceTrigger(), moveDuration, 0.1f);
    ExpectUnharmed();
}

// The values are indices into possiblePaths; an index beyond the template's list fails the size
// check at the start of the test.
INSTANTIATE_TEST_SUITE_P(Sightings, ShadowWalkScenarioTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Path" + std::to_string(info.param); });

TEST_F(SightingScenarioTest, ShadowsStandAndStareThenVanish) {
    auto& ev = PlaceOnFloor<ShadowStareEvent>("first_shadow_stare");
    WalkIntoIt();
    ASSERT_EQ(ev.liveShadows().size(), 3u);
    for (ShadowCntrl* s : ev.liveShadows()) EXPECT_EQ(s->visibility(), 0.0f);
    h.StepUntil(
        [&] {
            Stand();
            // Only the first shadow is waited for, so the loop below also proves that the others
            // are fully visible in the same frame.
            return ev.liveShadows().front()->visibility() == 1.0f;
        },
        kFps);
    int inView = 0;
    for (ShadowCntrl* s : ev.liveShadows()) {
        EXPECT_EQ(s->visibility(), 1.0f);
        EXPECT_TRUE(InState(s, "Idle"));
        const Vec3 v = Camera::main()->WorldToViewportPoint(s->transform().position() + Vec3{0, 1.2f, 0});
        if (v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) ++inView;
    }
    EXPECT_GE(inView, 2) << "they stand where the player is looking";
    // The interval is a range, with x as the shortest and y as the longest stare, so the end is
    // checked against both bounds and not one exact time.
    const Vec2 interval = ev.shadowStareInterval;  // the event is gone by the end
    ASSERT_TRUE(Play([&] { Stand(); }, [&] { return !eventObject; }, 8));
    EXPECT_GE(SinceTrigger(), 0.5f + interval.x - 0.05f);
    EXPECT_LE(SinceTrigger(), 0.5f + interval.y + 0.05f);
    ExpectUnharmed();
}

TEST_F(SightingScenarioTest, AShadowSpringsUpInFrontAndFades) {
    auto& ev = PlaceOnFloor<ShadowJumpscare>("first_shadow_jumpscare");
    WalkIntoIt();
    ShadowCntrl* s = ev.shadowCntrl();
    ASSERT_NE(s, nullptr);
    // Unlike the walking and staring shadows, this one is at full visibility as soon as it is
    // triggered.
    EXPECT_EQ(s->visibility(), 1.0f);
    EXPECT_TRUE(InState(s, "Attack"));
    const Vec3 head = s->transform().position() + Vec3{0, ev.headHeight, 0};
    // The distance is measured from the eye to the head, not to the shadow's base, so headHeight
    // has to be added first.
    EXPECT_NEAR(Vec3::Distance(head, Eye()), ev.spawnDistance, 0.1f);
    const float expected = ev.attackDuration + ev.fadeOutDuration;  // the event is gone by the end
    // The player keeps walking down through the scare, so the timing must hold for a moving player
    // as well.
    ASSERT_TRUE(Play([&] { Descend(); }, [&] { return !eventObject; }, 4));
    EXPECT_NEAR(SinceTrigger(), expected, 0.06f);
    ExpectUnharmed();
}

}  // namespace
}  // namespace kelvane

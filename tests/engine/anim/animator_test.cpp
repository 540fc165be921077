// Animator: states, blended bool transitions, speed, events per pass, held poses, tracks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace ostrel {
namespace {

using testing::Harness;

// Receives the animation events of its object by name.
class EventLog : public Component {
public:
    // One received event: at is the game time when the handler ran, and arg stays 0 for the
    // handlers that take no argument.
    struct Entry {
        std::string name;
        float at;
        int arg;
    };
    std::vector<Entry> entries;
    // The names given here are what clip events are matched against, so they must equal the names
    // passed to AddEvent.
    EventLog() {
        Expose("PlayStepSound", &EventLog::PlayStepSound);
        Expose("PlayFallSound", &EventLog::PlayFallSound);
        Expose("AtStart", &EventLog::AtStart);
        Expose("AtEnd", &EventLog::AtEnd);
    }
    void PlayStepSound(int foot) { entries.push_back({"PlayStepSound", Time::time(), foot}); }
    void PlayFallSound() { entries.push_back({"PlayFallSound", Time::time(), 0}); }
    void AtStart() { entries.push_back({"AtStart", Time::time(), 0}); }
    void AtEnd() { entries.push_back({"AtEnd", Time::time(), 0}); }
    int Count(std::string_view n) const {
        int c = 0;
        for (auto& e : entries) c += e.name == n;
        return c;
    }
};

// Holds the head at a constant local x for the whole clip.
AnimationClipPtr HoldX(std::string name, float x, bool loop = true, float length = 1.0f) {
    auto c = std::make_shared<AnimationClip>(std::move(name), loop);
    c->AddPositionKey("Head", 0, {x, 0, 0});
    // The repeated key changes no pose; it gives the clip its length, which looping and exit times
    // depend on.
    c->AddPositionKey("Head", length, {x, 0, 0});
    return c;
}

// A camera object with a "Head" child, an event log and an animator.
struct Rig {
    GameObject* cam;
    Transform* head;
    EventLog* log;
    Animator* anim;
    // The log sits on the same object as the animator, where the events are delivered, and the
    // child's name must match the "Head" in the clips. The tests create their Harness before any
    // Rig.
    explicit Rig(AnimatorControllerPtr controller) {
        cam = &GameObject::Create("Cam");
        head = &GameObject::Create("Head", &cam->transform()).transform();
        log = &cam->AddComponent<EventLog>();
        anim = &cam->AddComponent<Animator>(std::move(controller));
    }
    float x() const { return head->localPosition().x; }
    float y() const { return head->localPosition().y; }
};

// Idle holds x at 0 and Walk at 1, so during a blend x reads directly as the weight of Walk. Idle
// is added first and is therefore the default state.
std::shared_ptr<AnimatorController> IdleWalk() {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", HoldX("idle", 0));
    c->AddState("Walk", HoldX("walk", 1));
    c->AddBool("IsWalking");
    c->AddTransition("Idle", "Walk", 0.25f).When("IsWalking", true);
    c->AddTransition("Walk", "Idle", 0.25f).When("IsWalking", false);
    return c;
}

TEST(Animator, PlaySwitchesStatesAtOnceAndFromTheGivenTime) {
    Harness h;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", HoldX("idle", 0));
    c->AddState("Walk", HoldX("walk", 1));
    // Rises 2 units in 2 seconds, so the height equals the seconds played.
    auto rise = std::make_shared<AnimationClip>("rise", false);
    rise->AddPositionKey("Head", 0, {0, 0, 0});
    rise->AddPositionKey("Head", 2, {0, 2, 0});
    c->AddState("deathCamAnim", rise);
    auto grow = std::make_shared<AnimationClip>("grow", false);
    grow->AddScaleKey("Head", 0, {1, 1, 1});
    grow->AddScaleKey("Head", 1, {2, 2, 2});
    c->AddState("Grow", grow);
    Rig r(c);
    EXPECT_TRUE(r.anim->IsInState("Idle")) << "the first state is the default";
    h.Step(3);

    r.anim->Play("deathCamAnim");
    EXPECT_TRUE(r.anim->IsInState("deathCamAnim"));
    EXPECT_FALSE(r.anim->IsInTransition());
    h.Step();
    // Play starts at time 0 and the next step already advances by one frame, so the first pose
    // seen is that of 1/60 s.
    EXPECT_NEAR(r.y(), 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(r.x(), 0.0f, 1e-6f);

    // The start time is a fraction of the clip: 0.5 of 2 s is 1 s, hence height 1. One frame of
    // 1/60 s then adds 1/120 to the normalized time.
    r.anim->Play("deathCamAnim", 0.5f);
    h.Step();
    EXPECT_NEAR(r.y(), 1.0f + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f + 1.0f / 120.0f, 1e-4f);

    r.anim->Play("Walk");
    h.Step();
    EXPECT_EQ(r.anim->GetCurrentStateName(), "Walk");
    EXPECT_NEAR(r.x(), 1.0f, 1e-6f);
    EXPECT_NEAR(r.y(), 0.0f, 1e-6f);

    // Leaves the head at height 2 first. Grow has no position keys, so without the return to the
    // bound pose this height would still be seen in the next check.
    r.anim->Play("deathCamAnim", 1.0f);
    h.Step();
    ASSERT_NEAR(r.y(), 2.0f, 1e-6f);
    r.anim->Play("Grow");
    h.Step();
    EXPECT_EQ(r.head->localPosition(), Vec3(0, 0, 0)) << "what the state does not animate returns to its bound pose";
    EXPECT_GT(r.head->localScale().x, 1.0f);

    // An unknown name is logged and leaves the current state running.
    r.anim->Play("Fly");
    EXPECT_TRUE(r.anim->IsInState("Grow"));
    EXPECT_TRUE(h.log().Contains("Animator on Cam: no state \"Fly\""));
}

TEST(Animator, IsWalkingBlendsIdleToWalkOverAQuarterSecondAndBack) {
    Harness h;
    Rig r(IdleWalk());
    h.Step(2);
    r.anim->SetBool("IsWalking", true);
    EXPECT_TRUE(r.anim->GetBool("IsWalking"));
    h.Step();
    EXPECT_TRUE(r.anim->IsInTransition());
    EXPECT_EQ(r.anim->GetNextStateName(), "Walk");
    EXPECT_TRUE(r.anim->IsInState("Idle")) << "during the blend the current state is the one left";
    float last = r.x();
    // The step that starts the transition also advances it: one frame of 1/60 s out of 0.25 s
    // gives a weight of about 0.067.
    EXPECT_NEAR(last, (1.0f / 60.0f) / 0.25f, 1e-3f);
    // Starts at 1 because the step above already belongs to the blend. The bound of 100 ends the
    // loop if the transition never finishes.
    int frames = 1;
    while (r.anim->IsInTransition() && frames < 100) {
        h.Step();
        ++frames;
        EXPECT_GE(r.x(), last);
        last = r.x();
    }
    EXPECT_NEAR(frames, 15, 1) << "0.25 s at 60 frames per second";
    EXPECT_TRUE(r.anim->IsInState("Walk"));
    EXPECT_NEAR(r.x(), 1.0f, 1e-6f);

    h.Step(10);
    EXPECT_TRUE(r.anim->IsInState("Walk")) << "a bool that stays true takes no further transition";

    r.anim->SetBool("IsWalking", false);
    h.StepSeconds(0.125);
    // 0.125 s is 7.5 frames; 7 or 8 whole frames give 0.533 or 0.467, both inside the tolerance.
    EXPECT_NEAR(r.x(), 0.5f, 0.05f);
    ASSERT_TRUE(h.StepUntil([&] { return r.anim->IsInState("Idle") && !r.anim->IsInTransition(); }, 30));
    EXPECT_NEAR(r.x(), 0.0f, 1e-6f);

    r.anim->SetBool("IsRunning", true);
    EXPECT_TRUE(h.log().ContainsSubstring("\"IsRunning\", which does not exist"));
}

TEST(Animator, SpeedZeroFreezesPoseTimeTransitionsAndEvents) {
    Harness h;
    auto c = IdleWalk();
    auto bob = std::make_shared<AnimationClip>("bob", true);
    bob->AddPositionKey("Head", 0, {0, 0, 0});
    bob->AddPositionKey("Head", 1, {0, 1, 0});
    // Lies after the 0.25 s played before the freeze. If time ran on during the frozen 2 s, this
    // mark would be passed twice.
    bob->AddEvent(0.5f, "PlayStepSound", 0);
    c->AddState("Bob", bob);
    // Gives the frozen animator a transition whose condition becomes true, so the test can see
    // that it does not advance.
    c->AddTransition("Bob", "Walk", 0.25f).When("IsWalking", true);
    Rig r(c);
    r.anim->Play("Bob");
    h.StepSeconds(0.25);
    float y = r.y(), t = r.anim->normalizedTime();
    ASSERT_GT(y, 0.2f);

    r.anim->speed = 0;
    r.anim->SetBool("IsWalking", true);
    h.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(r.y(), y);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), t);
    EXPECT_EQ(r.log->Count("PlayStepSound"), 0);
    EXPECT_FALSE(r.anim->IsInState("Walk"));
    // Leaves open whether the transition has been entered, as long as it has made no progress.
    EXPECT_LE(r.anim->transitionProgress(), 0.0f);

    r.anim->speed = 1;
    // The bool set while frozen is still set, so the transition is taken once the speed is back.
    ASSERT_TRUE(h.StepUntil([&] { return r.anim->IsInState("Walk"); }, 60));

    // Game time standing still (pause) freezes it the same way.
    r.anim->Play("Bob");
    // Cleared before the next step, or the transition from Bob to Walk would start again and the
    // height would not come from Bob alone.
    r.anim->SetBool("IsWalking", false);
    h.Step(3);
    Time::SetTimeScale(0);
    y = r.y();
    h.Step(30);
    EXPECT_FLOAT_EQ(r.y(), y);
    // The time scale is set through a static call and not through the rig, so it is put back
    // before the test ends.
    Time::SetTimeScale(1);
}

// Reads the head's height in its LateUpdate, like a flashlight trailing the camera.
class HeadFollower : public Component {
public:
    Transform* head = nullptr;
    // The clip keeps the height between 0 and 1, so −1 means that the method never ran.
    float seenInUpdate = -1, seenInLateUpdate = -1;
    void Update() override { seenInUpdate = head->localPosition().y; }
    void LateUpdate() override { seenInLateUpdate = head->localPosition().y; }
};

TEST(Animator, LateUpdateCodeSeesThePoseOfTheSameFrame) {
    Harness h;
    auto rise = std::make_shared<AnimationClip>("rise", false);
    rise->AddPositionKey("Head", 0, {0, 0, 0});
    rise->AddPositionKey("Head", 1, {0, 1, 0});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Rise", rise);
    auto& cam = GameObject::Create("Cam");
    auto& head = GameObject::Create("Head", &cam.transform());
    // Being created before the animator, the follower gets no help from creation order: LateUpdate
    // sees the new pose only if animators run before that phase.
    auto& follower = GameObject::Create("Flashlight").AddComponent<HeadFollower>();  // created first
    follower.head = &head.transform();
    cam.AddComponent<Animator>(c);
    h.Step(30);
    // After 30 frames of 1/60 s the height is 0.5; Update of the same frame still reads the pose
    // of frame 29.
    EXPECT_NEAR(follower.seenInLateUpdate, 30.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(follower.seenInUpdate, 29.0f / 60.0f, 1e-4f) << "Update runs before this frame's pose";
}

// Events at 0.1 s and 0.3 s of a 0.5 s loop, played for 5 s at several frame rates: every pass
// sends each event once, also when one frame jumps over several event times.
class AnimatorEventRate : public ::testing::TestWithParam<int> {};

TEST_P(AnimatorEventRate, LoopingEventsFireOncePerPass) {
    const int fps = GetParam();
    Harness h;
    // At 3 frames per second a frame lasts 0.333 s, so the first one passes both events at once
    // and must send them in time order.
    h.SetFrameSeconds(1.0 / fps);
    auto walk = std::make_shared<AnimationClip>("walk", true);
    walk->AddPositionKey("Head", 0, {0, 0, 0});
    walk->AddPositionKey("Head", 0.5f, {0, 0, 0});
    walk->AddEvent(0.3f, "PlayStepSound", 1);  // added out of order on purpose
    walk->AddEvent(0.1f, "PlayStepSound", 0);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Walk", walk);
    Rig r(c);
    h.Step(5 * fps);  // 5 s: ten passes

    // Two events in each of the ten passes.
    ASSERT_EQ(r.log->Count("PlayStepSound"), 20);
    for (size_t i = 0; i < r.log->entries.size(); ++i) {
        const auto& e = r.log->entries[i];
        EXPECT_EQ(e.arg, int(i % 2)) << "left, right, left, ... in time order";
        // i / 2 is the pass and i % 2 the event within it: entry 5 is the second event of pass 2,
        // due at 0.5 × 2 + 0.3 = 1.3 s.
        float due = 0.5f * float(i / 2) + (i % 2 ? 0.3f : 0.1f);
        EXPECT_GE(e.at, due - 1e-4f);
        EXPECT_LT(e.at, due + 1.0f / float(fps) + 1e-4f) << "sent in the frame that passed it";
    }
}

// The suffix function names the cases by rate, such as "60fps"; test names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FrameRates, AnimatorEventRate, ::testing::Values(3, 20, 60, 200),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(Animator, EventsAtTimeZeroAndAtTheClipEnd) {
    Harness h;  // 1/60 s frames
    auto loop = std::make_shared<AnimationClip>("loop", true);
    loop->AddPositionKey("Head", 0, {0, 0, 0});
    loop->AddPositionKey("Head", 0.5f, {0, 1, 0});
    loop->AddEvent(0, "AtStart");
    loop->AddEvent(0.5f, "AtEnd");
    auto once = std::make_shared<AnimationClip>("once", false);
    once->AddPositionKey("Head", 0, {0, 0, 0});
    once->AddPositionKey("Head", 0.5f, {0, 1, 0});
    once->AddEvent(0, "AtStart");
    once->AddEvent(0.5f, "PlayFallSound");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Loop", loop);
    c->AddState("Once", once);
    Rig r(c);

    // Stopping halfway through the third pass keeps clear of a wrap, where rounding could change
    // the counts.
    h.StepSeconds(1.25);  // the loop starts, wraps at 0.5 and at 1.0
    EXPECT_EQ(r.log->Count("AtStart"), 3);
    EXPECT_EQ(r.log->Count("AtEnd"), 2);

    r.log->entries.clear();
    r.anim->Play("Once");
    // Four times the clip's length, so an event sent again while the last pose is held would raise
    // the count.
    h.StepSeconds(2.0);
    EXPECT_EQ(r.log->Count("AtStart"), 1);
    EXPECT_EQ(r.log->Count("PlayFallSound"), 1) << "the end of a clip that holds fires once";

    r.anim->Play("Once");  // playing it again is a new pass
    h.StepSeconds(1.0);
    // The log was not cleared in between, so these totals include the first pass.
    EXPECT_EQ(r.log->Count("AtStart"), 2);
    EXPECT_EQ(r.log->Count("PlayFallSound"), 2);
}

TEST(Animator, ANonLoopingClipHoldsItsLastPoseUntilAnExitTimeTransitionLeavesIt) {
    Harness h;
    auto interact = std::make_shared<AnimationClip>("interact", false);
    interact->AddPositionKey("Head", 0, {0, 0, 0});
    interact->AddPositionKey("Head", 0.4f, {0, 2, 0});
    interact->AddEulerKey("Head", 0, {0, 0, 0});
    interact->AddEulerKey("Head", 0.4f, {0, 30, 0});
    auto c = std::make_shared<AnimatorController>();
    // Both states use the same clip and only Interact has a way out, so any difference between
    // them comes from the transition.
    c->AddState("Start", interact);
    c->AddState("Interact", interact);
    c->AddState("Idle", HoldX("idle", 5));
    c->AddTransition("Interact", "Idle", 0.1f).ExitTime(1.0f);
    Rig r(c);

    h.StepSeconds(3.0);
    EXPECT_TRUE(r.anim->IsInState("Start"));
    EXPECT_NEAR(r.y(), 2.0f, 1e-5f);
    EXPECT_NEAR(r.head->localEulerAngles().y, 30.0f, 1e-3f);
    // The time stops at 1 although 3 s is more than seven times the clip's length.
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 1.0f);

    r.anim->Play("Interact");
    h.StepSeconds(0.2);
    EXPECT_TRUE(r.anim->IsInState("Interact"));
    EXPECT_NEAR(r.y(), 1.0f, 0.05f);
    // The exit time of 1.0 is reached at 0.4 s and the blend takes 0.1 s more; with 0.2 s already
    // played, about 18 frames remain of the 60 allowed.
    ASSERT_TRUE(h.StepUntil([&] { return r.anim->IsInState("Idle") && !r.anim->IsInTransition(); }, 60));
    EXPECT_NEAR(r.x(), 5.0f, 1e-5f);
}

TEST(Animator, RotationKeysSlerpAndEulerKeysSpinWholeTurns) {
    Harness h;
    auto turn = std::make_shared<AnimationClip>("turn", false);
    turn->AddRotationKey("Head", 0, Quat::Identity());
    turn->AddRotationKey("Head", 1, Quat::Euler(0, 90, 0));
    // Both ends are the same orientation, so interpolating them as rotations would show no turn at
    // all. Euler keys interpolate the angles and pass through 180 halfway.
    turn->AddEulerKey("", 0, {0, 0, 0});
    turn->AddEulerKey("", 1, {0, 360, 0});
    turn->AddScaleKey("Head", 0, {1, 1, 1});
    turn->AddScaleKey("Head", 1, {3, 3, 3});
    EXPECT_FLOAT_EQ(turn->length(), 1.0f);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Turn", turn);
    Rig r(c);
    r.anim->Play("Turn", 0.5f);
    // Applies the pose without a step, so the clip is sampled at exactly 0.5 and not one frame
    // later.
    r.anim->Evaluate();
    EXPECT_NEAR(Quat::Angle(r.head->localRotation(), Quat::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(Quat::Angle(r.cam->transform().localRotation(), Quat::Euler(0, 180, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(r.head->localScale().x, 2.0f, 1e-5f);

    // The same clip sampled directly, without an animator.
    auto& other = GameObject::Create("Other");
    // The clip finds its target by name, so this object needs a child called "Head" as well.
    GameObject::Create("Head", &other.transform());
    turn->SampleAnimation(other, 0.25f);
    // A quarter of the 360 degree turn.
    EXPECT_NEAR(other.transform().localEulerAngles().y, 90.0f, 0.05f);
}

TEST(Animator, TriggersFireOneAnyStateTransitionAndAreSpent) {
    Harness h;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", HoldX("idle", 0));
    c->AddState("Attack", HoldX("attack", 1, false, 0.5f));
    c->AddTrigger("Attack");
    // This transition can be taken from whichever state is current, so a trigger that stayed set
    // would start the attack again after the return to Idle.
    c->AddAnyStateTransition("Attack", 0).When("Attack");
    c->AddTransition("Attack", "Idle", 0).ExitTime(1.0f);
    Rig r(c);
    h.Step();
    r.anim->SetTrigger("Attack");
    h.Step();
    EXPECT_TRUE(r.anim->IsInState("Attack"));
    EXPECT_NEAR(r.x(), 1.0f, 1e-6f) << "a zero-length transition switches in the frame";
    ASSERT_TRUE(h.StepUntil([&] { return r.anim->IsInState("Idle"); }, 60));
    h.Step(30);
    EXPECT_TRUE(r.anim->IsInState("Idle")) << "the trigger was spent by the first transition";
}

// Switches its animator to "B" when the animation tells it to.
class Switcher : public Component {
public:
    Switcher() { Expose("GoB", &Switcher::GoB); }
    // Runs while the animator is sending events, so the state changes in the middle of its own
    // update.
    void GoB() { GetComponent<Animator>()->Play("B"); }
};

TEST(Animator, EventsWithoutReceiverAreReportedOnceAndAHandlerMayPlayAnotherState) {
    Harness h;
    auto a = std::make_shared<AnimationClip>("a", true);
    a->AddPositionKey("Head", 0, {0, 0, 0});
    a->AddPositionKey("Head", 0.2f, {0, 0, 0});
    // Comes before GoB in the pass, since GoB leaves the state and later events of this clip would
    // not be reached.
    a->AddEvent(0.1f, "Nobody");
    a->AddEvent(0.15f, "GoB");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", a);
    c->AddState("B", HoldX("b", 3));
    Rig r(c);
    r.cam->AddComponent<Switcher>();
    h.StepSeconds(0.3);
    EXPECT_TRUE(r.anim->IsInState("B"));
    h.Step();
    EXPECT_NEAR(r.x(), 3.0f, 1e-6f);

    r.anim->Play("A");
    h.StepSeconds(0.3);
    // The second pass through A sends "Nobody" again, yet the message is still in the log only
    // once.
    EXPECT_EQ(h.log().Count("Animator on Cam: animation event \"Nobody\" has no receiver"), 1);

    // Disabled: no evaluation, no events.
    r.anim->Play("A");
    r.anim->enabled = false;
    float t = r.anim->normalizedTime();
    // Long enough to pass GoB at 0.15 s, so staying in A shows that no event was sent.
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), t);
    EXPECT_TRUE(r.anim->IsInState("A"));
}

}  // namespace
}  // namespace ostrel

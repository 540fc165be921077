// Routines: synchronous first pass, Wait in scaled time (time scale 0, zero wait), WaitRealtime
// and NextFrame during a pause, nesting, stopping, deactivation.
#include <gtest/gtest.h>

#include "engine/testing/allocation_counter.h"
#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
struct Seq : Component {
    std::vector<std::string> log;
    // Filled together with log, so frames[i] is the frame in which log[i] was noted. Tests that
    // clear log leave this list alone, and the indexes no longer match after that.
    std::vector<int64_t> frames;
    void Mark(std::string s) {
        log.push_back(std::move(s));
        frames.push_back(Time::frameCount());
    }
    Routine WaitThen(float s) {
        Mark("begin");
        co_await Wait(s);
        Mark("end");
    }
    Routine Realtime(float s) {
        co_await WaitRealtime(s);
        Mark("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Mark("frame");
        }
    }
    Routine Inner() {
        Mark("inner-begin");
        co_await Wait(0.1f);
        Mark("inner-end");
    }
    Routine Outer() {
        Mark("outer-begin");
        co_await Inner();
        Mark("outer-after");
        co_await Wait(0.1f);
        Mark("outer-end");
    }
    Routine InstantInner() {
        Mark("instant");
        // Makes the function a coroutine although it never suspends, which is the case
        // OuterOfInstant needs.
        co_return;
    }
    Routine OuterOfInstant() {
        co_await InstantInner();
        Mark("same-pass");
    }
    // The routine keeps only the pointer, so the flag must outlive it.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        Mark("until");
    }
};

class Routines : public ::testing::Test {
protected:
    // Frames of 0.1 s turn the waits below into small step counts.
    Harness h{[] {
        HarnessDesc d;
        d.frameSeconds = 0.1;
        return d;
    }()};
    Seq& seq = GameObject::Create("s").AddComponent<Seq>();
};
}  // namespace

TEST_F(Routines, StartRunsTheFirstPassAtOnce) {
    seq.StartRoutine(seq.WaitThen(1));
    EXPECT_EQ(seq.log, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, WaitResumesInTheFirstFrameWhoseScaledTimeReachesIt) {
    struct Case {
        float wait;
        int framesBefore;
    };
    // The second number is how many frames pass with the routine still waiting. 0.25 s falls
    // between the second and third frame, so it resumes in the third, just like 0.3 s. Zero and
    // negative waits still give up the current pass and resume in the next frame.
    for (Case c : {Case{0.3f, 2}, Case{0.25f, 2}, Case{0.0f, 0}, Case{-1.0f, 0}}) {
        seq.log.clear();
        auto handle = seq.StartRoutine(seq.WaitThen(c.wait));
        h.Step(c.framesBefore);
        EXPECT_EQ(seq.log.size(), 1u) << "wait " << c.wait;
        h.Step();
        EXPECT_EQ(seq.log.size(), 2u) << "wait " << c.wait;
        EXPECT_FALSE(seq.IsRoutineRunning(handle));
    }
}

TEST_F(Routines, ScaledWaitStandsStillAtTimeScaleZeroWhileRealtimeAndNextFrameRun) {
    Time::SetTimeScale(0);
    seq.StartRoutine(seq.WaitThen(0.1f));
    seq.StartRoutine(seq.Realtime(0.25f));
    seq.StartRoutine(seq.Frames(3));
    // Ten frames are one second of real time, enough for the 0.25 s wait and the three frames. The
    // scaled wait gets nothing from them and needs the one frame after the scale returns to 1.
    h.Step(10);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "end"), 0);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "real"), 1);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "frame"), 3);
    Time::SetTimeScale(1);
    h.Step();
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "end"), 1);
}

TEST_F(Routines, NestedRoutineRunsToItsEndAndTheCallerResumesInTheSamePass) {
    seq.StartRoutine(seq.Outer());
    // The first pass runs through the nested call down to the first wait that really suspends.
    EXPECT_EQ(seq.log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    h.Step();
    EXPECT_EQ(seq.log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-after"}));
    // Entries 2 and 3 are "inner-end" and "outer-after": the caller goes on in the frame in which
    // the nested routine ended, without losing one.
    EXPECT_EQ(seq.frames[2], seq.frames[3]);
    h.Step();
    EXPECT_EQ(seq.log.back(), "outer-end");

    seq.log.clear();
    seq.StartRoutine(seq.OuterOfInstant());
    // Nothing on this path suspends, so both routines finish inside StartRoutine, before any step.
    EXPECT_EQ(seq.log, (std::vector<std::string>{"instant", "same-pass"}));
}

TEST_F(Routines, StopRoutineAndStopAllEndThem) {
    auto a = seq.StartRoutine(seq.WaitThen(0.2f));
    seq.StartRoutine(seq.Frames(100));
    seq.StopRoutine(a);
    h.Step(3);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "end"), 0);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "frame"), 3);
    seq.StopAllRoutines();
    h.Step(3);
    EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "frame"), 3);
}

TEST_F(Routines, StoppingAnOuterRoutineEndsItsNestedRoutine) {
    auto a = seq.StartRoutine(seq.Outer());
    // The handle belongs to the outer routine, but at this point it is the inner one that is
    // waiting. Stopping the outer must drop that wait too, or "inner-end" would still appear.
    seq.StopRoutine(a);
    h.Step(5);
    EXPECT_EQ(seq.log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
}

TEST_F(Routines, DeactivationStopsRoutinesAndInactiveObjectsRefuseNewOnes) {
    seq.StartRoutine(seq.Frames(100));
    h.Step(2);
    seq.gameObject().SetActive(false);
    h.Step(3);
    EXPECT_EQ(seq.log.size(), 2u);
    // The refused start gives back a handle that tests as false, and no part of the routine runs.
    EXPECT_FALSE(seq.StartRoutine(seq.Frames(1)));
    seq.gameObject().SetActive(true);
    h.Step(3);
    // Activating the object again does not bring the stopped routine back: the two entries are
    // those from before the deactivation.
    EXPECT_EQ(seq.log.size(), 2u);
}

TEST_F(Routines, WaitUntilIsCheckedFromTheNextFrame) {
    // The condition already holds at the start, yet the routine must not pass in the same call.
    bool flag = true;
    seq.StartRoutine(seq.Until(&flag));
    EXPECT_TRUE(seq.log.empty());
    h.Step();
    EXPECT_EQ(seq.log.size(), 1u);
    flag = false;
    seq.StartRoutine(seq.Until(&flag));
    h.Step(3);
    EXPECT_EQ(seq.log.size(), 1u);
    flag = true;
    h.Step();
    EXPECT_EQ(seq.log.size(), 2u);
}

namespace {
struct Pulse : Component {
    int ended = 0;
    Routine Blink(float s) {
        co_await Wait(s);
        ++ended;
    }
    // Ends two Blinks one after the other, so each full run adds 2 to ended.
    Routine Twice() {
        co_await Blink(0.1f);
        co_await Blink(0.1f);
    }
};
}  // namespace

// Frames reserved ahead serve the first routine of a size never started before.
TEST_F(Routines, AFirstRoutineOfANewSizeTakesAReservedFrame) {
    struct Big : Component {
        int ended = 0;
        Routine Hold() {
            // The array is volatile and read after the wait, so it has to survive the suspension
            // and be stored in the coroutine frame. All its elements are zero, so the line below
            // adds exactly 1.
            volatile char scratch[900] = {};  // a frame larger than any other routine's here
            co_await Wait(0.05f);
            ended += scratch[0] + 1;
        }
    };
    Pulse& p = GameObject::Create("p").AddComponent<Pulse>();
    Big& b = GameObject::Create("b").AddComponent<Big>();
    p.StartRoutine(p.Blink(0.01f));  // the scheduler's entries grow here, not below
    h.Step(2);
    Routine::ReserveFrames(1);
    // Read after the warm-up and the reservation, so only what starting and running Hold allocates
    // is counted.
    const long before = ostrel::testing::AllocationCount();
    b.StartRoutine(b.Hold());
    h.Step(5);
    EXPECT_EQ(ostrel::testing::AllocationCount() - before, 0);
    EXPECT_EQ(b.ended, 1);
}

// A routine started during play reuses the frames and scheduler entries of routines that
// ended (events start one on every floor): once the first round has run, no allocation.
TEST_F(Routines, RoutinesStartedAgainAfterOthersEndedAllocateNothing) {
    Pulse& p = GameObject::Create("p").AddComponent<Pulse>();
    // One round ends four Blinks: one, two from Twice, and one. Its four steps cover 0.4 s, longer
    // than the longest wait of 0.3 s, so nothing is still running when the next round wants to
    // reuse the frames.
    auto round = [&] {
        p.StartRoutine(p.Blink(0.1f));
        p.StartRoutine(p.Twice());
        p.StartRoutine(p.Blink(0.3f));
        h.Step(4);
    };
    round();
    ASSERT_EQ(p.ended, 4);
    const long before = ostrel::testing::AllocationCount();
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(ostrel::testing::AllocationCount() - before, 0);
    // Four from the first round and 5 * 4 from the measured ones. Without this check, routines
    // that never ran would also pass the allocation test.
    EXPECT_EQ(p.ended, 24) << "every routine still ran to its end";
}

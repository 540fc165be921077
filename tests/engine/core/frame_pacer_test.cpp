// Frame pacing on a simulated clock: the due times, the learned sleep slack, late frames.
#include <gtest/gtest.h>

#include "engine/core/frame_pacer.h"

using namespace ostrel;
using namespace std::chrono;

namespace {

// A clock that sleeps late by `oversleep` and advances 5 µs per yield.
struct FakeClock {
    FramePacer::Clock::time_point t{};
    microseconds oversleep{0};
    int sleeps = 0, yields = 0;
    FramePacer Pacer() {
        return FramePacer({[this] { return t; },
                           [this](FramePacer::Clock::duration d) {
                               ++sleeps;
                               t += d + oversleep;
                           },
                           [this] {
                               ++yields;
                               t += microseconds(5);
                           }});
    }
    void Work(microseconds d) { t += d; }
};

}  // namespace

TEST(FramePacer, FramesReturnOnTheCadenceWhateverTheOsOversleeps) {
    for (int overUs : {0, 700, 2500}) {
        FakeClock c;
        c.oversleep = microseconds(overUs);
        FramePacer p = c.Pacer();
        p.Pace(120);  // the first frame starts the cadence
        const auto start = c.t;
        const auto period = duration_cast<FramePacer::Clock::duration>(duration<double>(1.0 / 120));
        for (int frame = 1; frame <= 240; ++frame) {
            c.Work(microseconds(3000));  // the frame's own work
            p.Pace(120);
            const auto due = start + period * frame;
            ASSERT_GE(c.t, due) << "oversleep " << overUs << " frame " << frame;
            // After a few frames of learning, no frame ends later than a yield step past its due time.
            if (frame > 30) ASSERT_LE(c.t - due, microseconds(10)) << "oversleep " << overUs << " frame " << frame;
        }
        EXPECT_EQ(c.sleeps, 240) << "it sleeps every frame rather than spinning the whole wait";
        EXPECT_LT(c.yields, 240 * 400) << "the spin is only the last part of the wait";
    }
}

TEST(FramePacer, ALateFrameIsAbsorbedAndAStallRestartsTheCadence) {
    FakeClock c;
    FramePacer p = c.Pacer();
    const auto period = duration_cast<FramePacer::Clock::duration>(duration<double>(1.0 / 100));
    p.Pace(100);
    const auto start = c.t;
    c.Work(microseconds(12000));  // 2 ms late: the next frame is shortened, the cadence holds
    p.Pace(100);
    EXPECT_EQ(c.t, start + microseconds(12000)) << "no wait for a late frame";
    c.Work(microseconds(2000));
    p.Pace(100);
    EXPECT_GE(c.t, start + period * 2);
    EXPECT_LE(c.t, start + period * 2 + microseconds(10));
    c.Work(milliseconds(500));  // a stall: start again from now, no burst of catch-up frames
    const auto afterStall = c.t;
    p.Pace(100);
    EXPECT_EQ(c.t, afterStall);
    c.Work(microseconds(1000));
    p.Pace(100);
    EXPECT_GE(c.t, afterStall + period);
    // Uncapped: never waits.
    const auto before = c.t;
    p.Pace(0);
    EXPECT_EQ(c.t, before);
}

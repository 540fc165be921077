// The F3 overlay: toggled by F3, describes the last frames.
#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/ui/frame_overlay.h"

using namespace ostrel;
using namespace kelvane;

// Switches the overlay with key taps, then feeds a second one 100 known frame times.
TEST(FrameOverlay, F3TogglesItAndItDescribesTheRecentFrames) {
    Harness h({.frameSeconds = 1.0 / 120.0});
    FrameOverlay& o = FrameOverlay::Create();
    h.Step();
    EXPECT_FALSE(o.shown());
    InputSimulator::TapKey(Key::F3);
    h.Step(70);
    EXPECT_TRUE(o.shown());
    EXPECT_EQ(o.label->text.rfind("120 FPS   8.33 ms", 0), 0u) << o.label->text;
    InputSimulator::TapKey(Key::F3);
    h.Step();
    EXPECT_FALSE(o.shown());

    FrameOverlay& fresh = FrameOverlay::Create();
    for (int i = 0; i < 99; ++i) fresh.AddFrame(0.010f);
    fresh.AddFrame(0.040f);
    // 99 frames of 10 ms and one of 40 ms total 1030 ms: a mean of 10.30 ms, or 97 FPS. The slow
    // frame shows only as the worst, not in p99.
    EXPECT_EQ(fresh.Describe(), "97 FPS   10.30 ms   p99 10.00 ms   worst 40.00 ms");
}

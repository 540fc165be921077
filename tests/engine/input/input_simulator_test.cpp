// The input snapshot driven by the simulator: axes, key edges, mouse, focus and touches.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/input/input_simulator.h"
#include "engine/testing/harness.h"

namespace ostrel {
namespace {

using testing::Harness;

// Counts what game code sees of the E key in each phase of a frame.
class KeyProbe : public Component {
public:
    int updateDowns = 0, fixedDowns = 0, lateDowns = 0, ups = 0, heldFrames = 0;
    void Update() override {
        // Each query adds 0 or 1, so a counter holds the number of calls that saw true, across all
        // frames stepped.
        updateDowns += Input::GetKeyDown(Key::E);
        ups += Input::GetKeyUp(Key::E);
        heldFrames += Input::GetKey(Key::E);
    }
    void FixedUpdate() override { fixedDowns += Input::GetKeyDown(Key::E); }
    void LateUpdate() override { lateDowns += Input::GetKeyDown(Key::E); }
};

TEST(InputSimulator, AKeyHeldForSeveralFramesGoesDownOnceAndUpOnce) {
    Harness h;  // 1/60 s frames: the fixed step (0.02 s) runs in most frames, not all
    auto& probe = GameObject::Create("probe").AddComponent<KeyProbe>();
    // One frame without input first, so that the probe is already running when the press arrives.
    h.Step();

    InputSimulator::PressKey(Key::E);
    EXPECT_FALSE(Input::GetKey(Key::E)) << "simulated input lands at the next frame";
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKey(Key::E));
    EXPECT_TRUE(Input::anyKeyDown());
    h.Step(4);
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKey(Key::E));
    InputSimulator::PressKey(Key::E);  // pressing a held key again is no new press
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::E));

    InputSimulator::ReleaseKey(Key::E);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_FALSE(Input::GetKey(Key::E));
    h.Step();
    EXPECT_FALSE(Input::GetKeyUp(Key::E));

    EXPECT_EQ(probe.updateDowns, 1);
    EXPECT_EQ(probe.lateDowns, 1) << "the edge lasts the whole frame";
    // A fixed step of 0.02 s is longer than a frame of about 0.0167 s, so the frame with the edge
    // may contain no fixed step and the count may be 0. Two would mean that one press was seen
    // twice.
    EXPECT_LE(probe.fixedDowns, 1);
    EXPECT_EQ(probe.ups, 1);
    // One frame for the press, four more, and one with the repeated press make 1 + 4 + 1 = 6. The
    // release frame already reads as not held.
    EXPECT_EQ(probe.heldFrames, 6);
}

TEST(InputSimulator, TapKeyHoldsForExactlyOneFrame) {
    Harness h;
    // One call supplies both edges: down in the next frame and up in the one after, with no
    // ReleaseKey needed.
    InputSimulator::TapKey(Key::Tab);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Tab));
    EXPECT_TRUE(Input::GetKey(Key::Tab));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Tab));
    EXPECT_FALSE(Input::GetKey(Key::Tab));
}

TEST(InputSimulator, SetAxisOverridesUntilReleased) {
    Harness h;
    InputSimulator::SetAxis("Horizontal", 1.0f);
    InputSimulator::SetAxis("Vertical", -0.5f);
    h.Step();
    // An override skips the smoothing: the full value is there in the first frame, where a key
    // would have reached only 0.05.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.5f);
    h.Step(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "an override holds across frames";
    // Releasing one axis leaves the other override in force; ReleaseAll then clears what remains.
    InputSimulator::ReleaseAxis("Horizontal");
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    InputSimulator::ReleaseAll();
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST(InputSimulator, KeyboardAxesRampAtThreeUnitsPerSecondAndSnapOnReversal) {
    Harness h;
    InputSimulator::PressKey(Key::D);
    h.Step();
    // The smoothed value moves by 3 / 60 = 0.05 in a frame, while the raw value is at its target
    // at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Full deflection after 1/3 s.
    int frames = 1;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            ++frames;
            return Input::GetAxis("Horizontal") >= 1.0f;
        },
        60));
    // The count starts at 1 for the frame stepped before the loop. At 0.05 a frame, full
    // deflection takes 1 / 0.05 = 20 frames, with one frame of slack for rounding.
    EXPECT_NEAR(frames, 20, 1);

    // Reversing: the value jumps through zero instead of gliding back.
    InputSimulator::ReleaseKey(Key::D);
    InputSimulator::PressKey(Key::LeftArrow);
    h.Step();
    // Coming from 1.0, a glide would give 0.95 here. The snap resets to 0 and then takes one
    // ordinary step of 0.05 in the new direction.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

    // Opposite keys cancel in the raw value.
    InputSimulator::PressKey(Key::RightArrow);
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

    // Released, the smoothed value falls back to rest and stays there.
    InputSimulator::ReleaseKey(Key::LeftArrow);
    InputSimulator::ReleaseKey(Key::RightArrow);
    InputSimulator::PressKey(Key::W);
    // Vertical has not been touched so far, so it gives a full ramp to fall from, free of the
    // reversals done on Horizontal.
    ASSERT_TRUE(h.StepUntil([] { return Input::GetAxis("Vertical") >= 1.0f; }, 60));
    InputSimulator::ReleaseKey(Key::W);
    h.Step();
    // Strictly between the ends: letting go starts a gradual fall, unlike the jump on reversal,
    // while the raw value drops at once.
    EXPECT_LT(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // The exact comparison is deliberate: the fall has to stop on 0 itself, not overshoot or hover
    // around it.
    EXPECT_TRUE(h.StepUntil([] { return Input::GetAxis("Vertical") == 0.0f; }, 30));
}

TEST(InputSimulator, MouseMotionIsATenthOfAPixelPerFrameForOneFrame) {
    Harness h;
    // Placing the pointer is not motion: the axes below reflect only the two moves, 40 + 10 = 50
    // pixels across and -20 pixels vertically, scaled by 0.1 to 5 and -2. The position does start
    // from here: 100 + 50 = 150 and 50 - 20 = 30.
    InputSimulator::SetMousePosition({100, 50});
    InputSimulator::MoveMouse({40, -20});
    InputSimulator::MoveMouse({10, 0});  // several motions in a frame add up
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_EQ(Input::mousePosition(), Vec2(150, 30));
    // Motion belongs to a single frame, so with no new move the axes return to 0 without any
    // smoothing.
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

    // A locked cursor still reports motion but the pointer does not wander.
    Cursor::SetLockState(CursorLockMode::Locked);
    InputSimulator::MoveMouse({30, 30});
    InputSimulator::ScrollWheel({0, 2});
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_EQ(Input::mousePosition(), Vec2(150, 30));
    // The wheel is scaled by 0.1 as well, 2 notches giving 0.2, while mouseScrollDelta reports the
    // notches unscaled.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));

    InputSimulator::PressMouseButton(MouseButton::Left);
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    // Mouse buttons count as keys for anyKeyDown.
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Right));
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
}

TEST(InputSimulator, LosingFocusBlocksInputAndReleasesHeldKeys) {
    Harness h;
    Cursor::SetLockState(CursorLockMode::Locked);
    // Three kinds of held input with different fates when focus goes: the key is released, the
    // axis override is only silenced, and the touch is canceled.
    InputSimulator::PressKey(Key::W);
    InputSimulator::SetAxis("Mouse X", 2.0f);
    InputSimulator::BeginTouch(3, {10, 10});
    // Half a second exceeds the 1/3 s ramp, so Vertical is near 1 and the later drop to 0 is
    // clearly visible.
    h.StepSeconds(0.5);
    ASSERT_TRUE(Input::GetKey(Key::W));
    ASSERT_GT(Input::GetAxis("Vertical"), 0.9f);

    InputSimulator::SetFocus(false);
    // Queued after the focus loss but in the same frame, so this press and the motion below must
    // be discarded, not stored for later.
    InputSimulator::PressKey(Key::E);
    InputSimulator::MoveMouse({50, 0});
    h.Step();
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    EXPECT_FALSE(Input::anyKey());
    // Focus loss puts the smoothed axis at 0 in one frame, with no gradual fall as after a normal
    // release.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "the game's wish is kept";

    InputSimulator::SetFocus(true);
    h.Step();
    EXPECT_TRUE(Input::hasFocus());
    EXPECT_FALSE(Input::GetKey(Key::W)) << "keys held across focus loss must be pressed again";
    EXPECT_FALSE(Input::GetKey(Key::E)) << "a press while unfocused never arrives";
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f) << "smoothing restarts from rest";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f) << "axis overrides come back with focus";
    EXPECT_EQ(Input::touchCount(), 0) << "touches were canceled";
    InputSimulator::PressKey(Key::W);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
}

TEST(InputSimulator, TwoFingersKeepTheirIdsThroughBeganMovedStationaryEnded) {
    Harness h;
    // Looks a touch up by finger id because its index shifts when an earlier touch leaves the
    // list. Canceled doubles as the answer for a finger that is not listed, so a result of
    // Canceled cannot tell the two apart.
    auto phaseOf = [](int id) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).fingerId == id) return Input::GetTouch(i).phase;
        return TouchPhase::Canceled;  // absent
    };
    InputSimulator::BeginTouch(0, {100, 200});
    InputSimulator::BeginTouch(7, {800, 300});
    h.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(800, 300));
    EXPECT_EQ(phaseOf(0), TouchPhase::Began);
    EXPECT_EQ(phaseOf(7), TouchPhase::Began);

    InputSimulator::MoveTouch(7, {810, 290});
    // Both moves fall in one frame and merge: the delta runs from the last frame's (800, 300) to
    // the final (820, 280), which is (20, -20).
    InputSimulator::MoveTouch(7, {820, 280});
    h.Step();
    EXPECT_EQ(phaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(phaseOf(7), TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(20, -20));
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(820, 280));

    InputSimulator::EndTouch(0);
    h.Step();
    // A lifted finger stays listed for the frame that reports Ended, so finger 7 is still at index
    // 1. It moves to index 0 a frame later.
    EXPECT_EQ(phaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(phaseOf(7), TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(0, 0));
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    // A finger that lands and lifts within one frame is still seen beginning, then ending.
    InputSimulator::BeginTouch(0, {5, 5});
    InputSimulator::EndTouch(0);
    // The lift is held back by a frame so that both phases can be observed. Finger id 0 is free
    // for reuse by now.
    h.Step();
    EXPECT_EQ(phaseOf(0), TouchPhase::Began);
    h.Step();
    EXPECT_EQ(phaseOf(0), TouchPhase::Ended);
    h.Step();
    // The one left is finger 7, which was never lifted.
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputSimulator, UnknownAxisReadsZeroAndIsReportedOnce) {
    Harness h;
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
    // The second read must not log again; the count of 1 below covers both.
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(h.log().Count("Input: unknown axis \"Jump\""), 1);
    EXPECT_FALSE(Input::GetKey(Key::None));
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

TEST(InputSimulator, NothingCarriesOverToTheNextEngine) {
    {
        // The inner scope ends the first engine before the second starts. Space is never released
        // and the cursor state is static, so a clean start depends on the engine resetting them.
        Harness h;
        InputSimulator::PressKey(Key::Space);
        Cursor::SetLockState(CursorLockMode::Locked);
        Cursor::visible = false;
        h.Step();
        ASSERT_TRUE(Input::GetKey(Key::Space));
        ASSERT_FALSE(Cursor::visible);
    }
    Harness h;
    h.Step();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible);
}

}  // namespace
}  // namespace ostrel

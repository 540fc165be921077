// The phone controls on the HUD driven by simulated fingers (and the mouse as one finger):
// the movement stick's deflection and its release, the look pad's turn per pixel, two fingers
// at once, the death sequence hiding the controls, and the frame-rate counter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_simulator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/effects/black_panel.h"
#include "game/player/fps_counter.h"
#include "player_fixture.h"

using namespace ostrel;
using namespace kelvane;
using namespace kelvane::test;

namespace {

// Puts simulated fingers on the phone HUD and checks the values that the stick and the look pad
// publish, then the walking and turning that follow from them. Both controls are single instances
// whose deflection and angles are static, so tests read them without going through the player. A
// finger stays with the control it went down on until it is lifted, wherever it travels, and
// frames are stepped between press, move and lift so that the controls can follow. The frame
// counter's test needs none of this and builds its own harness.
class PhoneControls : public PlayerFixture {
protected:
    void SetUp() override {
        Spawn(0, /*mobile=*/true);
        ASSERT_NE(JoystickLeft::Instance.get(), nullptr);
        ASSERT_NE(JoystickRight::Instance.get(), nullptr);
        // The picture fades in from black first; the black panel takes touches until it is clear.
        ASSERT_TRUE(h.StepUntil([&] { return !hud.blackPanel->image->raycastTarget; }, 2000));
        h.Step();
    }
    void TearDown() override {
        // Simulated input is static, so a finger or button still held when a test ends early would
        // carry over into the next one.
        InputSimulator::ReleaseAll();
        PlayerFixture::TearDown();
    }
    Vec2 StickBase() const { return RectTransform::Of(*JoystickLeft::Instance->backgroundImage).position(); }
    Vec2 Knob() const { return RectTransform::Of(*JoystickLeft::Instance->stick).position(); }
    // The stick's travel in pixels and the unit of the tests below: a thumb this far from the base
    // gives full deflection.
    float R() const { return float(JoystickLeft::Instance->stickMovement); }
    float Deflection() const { return std::hypot(JoystickLeft::positionX, JoystickLeft::positionY); }
};

}  // namespace

TEST_F(PhoneControls, TheStickDeflectsByTheThumbsOffsetUpToOneAndAnyDeflectionWalksAtFullSpeed) {
    EXPECT_EQ(R(), 120) << "(1920 + 1080) x 4 %";
    struct Case {
        const char* name;
        Vec2 offset;    // from the base, where the thumb ends up
        Vec2 expected;  // published deflection
        bool mouse;
    };
    // The offset is divided by R, 120 pixels: 12 gives 0.1 and -60 gives -0.5, while 240 would
    // give 2 and is cut to 1. The diagonal is about 424 long and is shortened to length 1 without
    // changing its direction, which leaves 0.7071 on each axis.
    const Case cases[] = {
        {"small push forward", {0, 12}, {0, 0.1f}, false},
        {"twice R to the right", {240, 0}, {1, 0}, false},
        {"far diagonal", {300, 300}, {0.70710678f, 0.70710678f}, false},
        {"the mouse as a finger", {-60, 0}, {-0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 base = StickBase();
        if (c.mouse) {
            InputSimulator::SetMousePosition(base + Vec2{0, 4});
            InputSimulator::PressMouseButton(0);
            h.Step();
            InputSimulator::SetMousePosition(base + c.offset);
        } else {
            // The finger lands 4 pixels off the middle on purpose: deflection counts from the
            // base, not from the first touch, or the 12 pixel push would give less than 0.1.
            InputSimulator::BeginTouch(0, base + Vec2{0, 4});
            h.Step();
            InputSimulator::MoveTouch(0, base + c.offset);
        }
        h.Step();
        const Vec3 start = Position();
        h.Step(25);
        EXPECT_NEAR(JoystickLeft::positionX, c.expected.x, 1e-4f);
        EXPECT_NEAR(JoystickLeft::positionY, c.expected.y, 1e-4f);
        EXPECT_LE(Deflection(), 1.0f + 1e-5f);
        const float len = std::hypot(c.offset.x, c.offset.y);
        EXPECT_NEAR(std::hypot(Knob().x - base.x, Knob().y - base.y), std::min(len, R()), 0.5f)
            << "the knob sits under the thumb, at most R out";
        EXPECT_NEAR(StickBase().x, base.x, 1e-3f) << "the base stays put";
        EXPECT_NEAR(StickBase().y, base.y, 1e-3f);
        // Full walking speed whatever the deflection: 25 steps at 1/50 s.
        const float walked = Horizontal(Position() - start);
        // The walking speed is a distance per step, so 25 steps cover 25 times as much, give or
        // take a step and a half; even the push of 0.1 has to reach it.
        EXPECT_NEAR(walked, player->_walkSpeed * 25, player->_walkSpeed * 1.5f);
        if (c.mouse) InputSimulator::ReleaseMouseButton(0);
        else InputSimulator::EndTouch(0);
        h.Step(2);
        EXPECT_EQ(JoystickLeft::positionX, 0);
        EXPECT_EQ(JoystickLeft::positionY, 0);
        // Lets the player settle before the next case measures its walk.
        h.Step(5);
    }
}

TEST_F(PhoneControls, AThumbLiftedFarOutsideTheStickReleasesItWithoutTurningTheView) {
    const Vec2 base = StickBase();
    const float yaw = JoystickRight::rotX;
    // Finger 3 and not 0 shows that the stick follows whichever finger touched it.
    InputSimulator::BeginTouch(3, base);
    h.Step();
    InputSimulator::MoveTouch(3, {1500, 900});  // across onto the look pad's half
    h.Step(2);
    EXPECT_NEAR(Deflection(), 1.0f, 1e-5f);
    InputSimulator::EndTouch(3);
    h.Step(2);
    EXPECT_EQ(JoystickLeft::positionX, 0);
    EXPECT_EQ(JoystickLeft::positionY, 0);
    EXPECT_NEAR(Knob().x, base.x, 0.01f) << "the knob is back in the middle";
    EXPECT_NEAR(Knob().y, base.y, 0.01f);
    EXPECT_EQ(JoystickRight::rotX, yaw) << "the look pad never saw that finger";
    const Vec3 at = Position();
    h.Step(10);
    EXPECT_LT(Horizontal(Position() - at), 1e-4f) << "the player stopped";
}

TEST_F(PhoneControls, DraggingThePadTurnsTenTimesSensitivityDegreesPerRAndReleasingNeverJumps) {
    struct Case {
        float sensitivity;
        float turn;  // degrees for R pixels of travel after the first move
    };
    // R pixels of travel turn the view by 10 degrees times the sensitivity, so at 4 the same 120
    // pixels turn it by 40.
    for (const Case c : {Case{1, 10}, Case{4, 40}}) {
        SCOPED_TRACE(c.sensitivity);
        player->SetLookSensitivity(c.sensitivity);
        EXPECT_EQ(JoystickRight::Instance->sensitivity, c.sensitivity) << "the player hands the pad its sensitivity";
        const float yaw0 = JoystickRight::rotX, pitch0 = JoystickRight::rotY;
        InputSimulator::BeginTouch(1, {1400, 500});
        h.Step();
        InputSimulator::MoveTouch(1, {1410, 500});  // the drag's first move turns nothing
        h.Step();
        EXPECT_FLOAT_EQ(JoystickRight::rotX, yaw0);
        InputSimulator::MoveTouch(1, {1410 + R(), 500});
        h.Step();
        EXPECT_NEAR(JoystickRight::rotX, yaw0 + c.turn, 1e-3f);
        // One more frame for the player to take over the angle that the pad has just published.
        h.Step();
        // The start angle plus the turn may lie outside 0 to 360; adding 360 before the remainder
        // keeps a slightly negative start from giving a negative result.
        EXPECT_NEAR(player->yaw(), std::fmod(yaw0 + c.turn + 360.0f, 360.0f), 1e-2f) << "the view follows";
        InputSimulator::EndTouch(1);
        h.Step();
        EXPECT_NEAR(JoystickRight::rotX, yaw0 + c.turn, 1e-3f) << "release keeps the angle";
        // Touching again somewhere else does not jump the view either.
        InputSimulator::BeginTouch(1, {1000, 200});
        h.Step();
        InputSimulator::MoveTouch(1, {1000, 230});
        h.Step();
        EXPECT_NEAR(JoystickRight::rotX, yaw0 + c.turn, 1e-3f);
        EXPECT_FLOAT_EQ(JoystickRight::rotY, pitch0);
        InputSimulator::EndTouch(1);
        h.Step(2);
    }
}

TEST_F(PhoneControls, ThePitchStopsAtItsLimitsAndTheYawWrapsPastAFullTurn) {
    JoystickRight& pad = *JoystickRight::Instance;
    // The pad has the player's own limits, so the published pitch and the view stop at the same
    // angles.
    EXPECT_EQ(pad.rotationYMaxAngles.x, player->_lookAngleLimits.x);
    EXPECT_EQ(pad.rotationYMaxAngles.y, player->_lookAngleLimits.y);
    player->SetLookSensitivity(4);
    // A quarter of R at sensitivity 4 is 10 degrees, and 355 + 10 passes the full turn and has to
    // read 5 and not 365.
    JoystickRight::rotX = 355;
    InputSimulator::BeginTouch(0, {1200, 100});
    h.Step();
    InputSimulator::MoveTouch(0, {1201, 101});
    h.Step();
    InputSimulator::MoveTouch(0, {1201 + 0.25f * R(), 101 + 20 * R()});  // 10 degrees right, far up
    h.Step();
    EXPECT_NEAR(JoystickRight::rotX, 5, 1e-3f);
    // Compared exactly, because the pitch is held at the limit itself however far the finger goes
    // on.
    EXPECT_EQ(JoystickRight::rotY, pad.rotationYMaxAngles.y);
    InputSimulator::EndTouch(0);
    h.Step();
}

TEST_F(PhoneControls, OneFingerWalksWhileAnotherLooks) {
    const Vec2 base = StickBase();
    const float yaw0 = JoystickRight::rotX;
    InputSimulator::BeginTouch(0, base);
    InputSimulator::BeginTouch(1, {1500, 400});
    h.Step();
    InputSimulator::MoveTouch(0, base + Vec2{0, 200});
    // These 5 pixels use up the drag's first move, which turns nothing, so the turn is counted
    // from 1505.
    InputSimulator::MoveTouch(1, {1505, 400});
    h.Step();
    const Vec3 start = Position();
    for (int i = 1; i <= 12; ++i) {
        InputSimulator::MoveTouch(1, {1505 + i * 10.0f, 400});
        h.Step();
        EXPECT_NEAR(JoystickLeft::positionY, 1, 1e-5f) << "the walking finger holds the stick while the other drags";
    }
    // Twelve moves of 10 pixels add up to R, and the many small turns have to give the same 10
    // degrees as one long drag.
    EXPECT_NEAR(JoystickRight::rotX, yaw0 + 10, 1e-3f);
    // Twelve steps were walked, and ten steps' worth is enough to show that looking did not hold
    // the walk back.
    EXPECT_GT(Horizontal(Position() - start), player->_walkSpeed * 10);
    InputSimulator::EndTouch(1);
    h.Step();
    EXPECT_NEAR(JoystickLeft::positionY, 1, 1e-5f) << "lifting the look finger leaves the walk alone";
    InputSimulator::EndTouch(0);
    h.Step();
    EXPECT_EQ(JoystickLeft::positionY, 0);
}

TEST_F(PhoneControls, TheDeathSequenceHidesThem) {
    ASSERT_TRUE(hud.mobileControls->activeInHierarchy());
    player->TriggerGameOver();
    // Checked without stepping a frame, so the controls have to be hidden within the call itself.
    EXPECT_FALSE(hud.mobileControls->activeInHierarchy());
}

TEST(FrameRateCounter, ShowsFramesPerSecondOfEachIntervalAndStandsStillWhilePaused) {
    Harness h{{.frameSeconds = 1.0 / 64.0}};  // exact in binary: 32 frames are half a second
    auto& go = GameObject::Create("Fps");
    Text& txt = go.AddComponent<Text>();
    auto& fps = go.AddComponent<FPSCounter>();
    fps.txt = &txt;
    h.Step(31);
    EXPECT_EQ(txt.text, "") << "not before half a second";
    // The 32nd frame completes the half second, and 32 frames in 0.5 s make 64; after 31 frames
    // only 0.484 s had passed.
    h.Step();
    EXPECT_EQ(txt.text, "64");
    // Three frames into the next interval before the pause; the 29 after it complete the 32, so
    // the count has to carry on across the pause and not start again.
    h.Step(3);
    Time::SetTimeScale(0);
    // Emptied by hand, so that any write during the pause would show.
    txt.text = "";
    h.Step(60);
    EXPECT_EQ(txt.text, "");
    EXPECT_EQ(fps.framesUI, 3) << "paused frames are not counted";
    Time::SetTimeScale(1);
    h.Step(29);
    EXPECT_EQ(txt.text, "64");
}

TEST_F(PhoneControls, AStickyStickAppearsUnderTheThumbAndCanBeDraggedAlong) {
    JoystickLeft& stick = *JoystickLeft::Instance;
    stick.sticky = true;
    stick.moveJoystickBaseOnDrag = true;
    // The stick was already set up when the fixture spawned the player, so the two flags changed
    // above are applied by running Init again.
    stick.Init();
    h.Step();
    EXPECT_FALSE(stick.backgroundImage->activeSelf()) << "hidden until touched";
    EXPECT_TRUE(stick.leftAreaForStickyJoystick->activeSelf());

    InputSimulator::BeginTouch(2, {500, 600});
    h.Step();
    ASSERT_TRUE(stick.backgroundImage->activeSelf());
    EXPECT_NEAR(StickBase().x, 500, 0.01f);
    EXPECT_NEAR(StickBase().y, 600, 0.01f);
    InputSimulator::MoveTouch(2, {560, 600});
    h.Step();
    // 60 of the 120 pixels from the new base, which is where the thumb landed and not where the
    // stick stood before.
    EXPECT_NEAR(JoystickLeft::positionX, 0.5f, 1e-4f);
    // Beyond R the base follows, so the knob stays under the thumb.
    InputSimulator::MoveTouch(2, {700, 600});
    h.Step();
    EXPECT_NEAR(JoystickLeft::positionX, 1, 1e-4f);
    // The thumb is 200 pixels from the old base, 80 more than R, so the base moves along by 80,
    // from 500 to 580.
    EXPECT_NEAR(StickBase().x, 700 - R(), 0.01f);
    EXPECT_NEAR(Knob().x, 700, 0.01f);
    InputSimulator::EndTouch(2);
    h.Step();
    EXPECT_EQ(JoystickLeft::positionX, 0);
    EXPECT_FALSE(stick.backgroundImage->activeSelf());
    EXPECT_FALSE(stick.stick->activeSelf());
}

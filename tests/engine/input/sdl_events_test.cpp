// The SDL side of input: real SDL events (pushed into SDL's queue under the dummy video
// driver) become keys, axes, focus and quit, and every event reaches the listeners.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/input/input_simulator.h"
#include "engine/input/sdl_event_hook.h"
#include "engine/platform/application.h"
#include "engine/testing/harness.h"

namespace ostrel {
namespace {

using testing::Harness;

// Starts SDL video around each test. The harness is a member, so it is built before SetUp and
// destroyed after TearDown: the engine exists before video starts and outlives its shutdown.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp leaves the test body out, so a machine without a usable video driver
        // reports a skip, not a failure.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        InputModule::Ensure();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when video may never have started. SDL counts
        // the starts of a subsystem, so the one successful start is paired with one quit.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Queues a key event as SDL itself would deliver it; the engine sees it at the next Step. A
    // failed ASSERT here returns from the helper only, so the calling test carries on with the
    // failure recorded.
    static void PushKey(Uint32 type, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is filled in, and the layout-dependent key symbol stays 0, so a
        // mapping by symbol would not recognise the key.
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void PushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    Harness h;
};

TEST_F(SdlInput, KeyEventsBecomeKeysByPhysicalPositionAndRepeatsAreNoNewPress) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKey(Key::W));
    // One event feeds both views: W reads as a held key and as full forward on the axis.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E, /*repeat=*/true);
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKey(Key::E));

    // The simulator is a separate source: releasing its E leaves the keyboard's E held.
    InputSimulator::PressKey(Key::E);
    InputSimulator::ReleaseKey(Key::E);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);  // down and up within one frame
    h.Step();
    EXPECT_TRUE(Input::GetKey(Key::E));
    // Both edges show in the same frame although the key already reads as up. Comparing only the
    // state at the end of each frame would miss the press.
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << "a press shorter than a frame is not lost";
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    PushKey(SDL_KEYUP, SDL_SCANCODE_E);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
}

TEST_F(SdlInput, MouseMotionIsYUpAndWheelAndButtonsArrive) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.xrel = 30;
    m.motion.yrel = 10;  // SDL: down the screen
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    // SDL carries the wheel amount as an integer and as a float; both say one notch, so the
    // expected 0.1 does not depend on which is read.
    w.wheel.preciseY = 1.0f;
    ASSERT_EQ(SDL_PushEvent(&w), 1);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    ASSERT_EQ(SDL_PushEvent(&b), 1);
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    // Ten pixels down the screen become 10 * 0.1 = 1 with the sign flipped, since the axis counts
    // up as positive.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));

    // Mouse events that SDL synthesises from touches are not counted twice.
    m.motion.which = SDL_TOUCH_MOUSEID;
    // The event still carries its motion of 30, so counting it would read 3.0 again.
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(SdlInput, WindowFocusLossBlocksInputUntilRegained) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    h.Step();
    ASSERT_TRUE(Input::GetKey(Key::A));
    // SDL's queue keeps its order, so the E press below is handled after the loss and has to be
    // dropped.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    h.Step();
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::E));
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    h.Step();
    EXPECT_TRUE(Input::hasFocus());
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    // No key-up for A was ever sent: the focus loss alone released it, and regaining focus does
    // not bring it back.
    EXPECT_FALSE(Input::GetKey(Key::A));
}

TEST_F(SdlInput, QuitEventAsksTheApplicationToQuit) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&q), 1);
    h.Step();
    // Either form is accepted, because the request may be pending or already being acted on when
    // Step returns.
    EXPECT_TRUE(Application::isQuitting() || h.engine().quitRequested());
}

TEST_F(SdlInput, AGameControllerDrivesTheSameAxesAndKeys) {
    h.Step();  // the first frame with video starts controller support
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    // Virtual joysticks depend on how SDL was built, so their absence skips the test.
    if (device < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    // The engine needs a frame to notice the new device and open it.
    h.Step();
    ASSERT_EQ(Input::connectedControllers(), 1);
    // SDL_JoystickFromInstanceID finds only joysticks that are already open, so a non-null result
    // also shows that the engine opened this one. The device index has to be turned into an
    // instance id first.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joy, nullptr);

    // 5000 of 32767 is a deflection of about 0.15.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 5000);  // a resting stick's drift
    h.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f) << "inside the dead zone";

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_BACK, 1);
    // SDL stick axes are negative upwards, so the full negative value has to arrive as +1 on
    // Vertical.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed forward
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::E)) << "A interacts";
    EXPECT_TRUE(Input::GetKeyDown(Key::Tab)) << "Back opens the pause panel";
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // The stick gives a rate, not a distance: 75 units a second over a 1/60 s frame is 1.25.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 75.0f / 60.0f, 1e-3f) << "a turn rate per second";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTY, -16384);  // half up
    h.Step();
    float half = Input::GetAxis("Mouse Y");
    EXPECT_GT(half, 0.0f) << "stick up looks up";
    // Half deflection on a linear scale would give 0.5 * 1.25 = 0.625; the response curve must
    // stay below that.
    EXPECT_LT(half, 0.5f * 75.0f / 60.0f) << "small deflections turn finer than linear";

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_B, 1);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << "B backs out";

    // Button B and the left stick are still pressed at this point, so the zeros below come from
    // the removal itself, not from a release.
    SDL_JoystickDetachVirtual(device);
    h.Step();
    EXPECT_EQ(Input::connectedControllers(), 0);
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << "an unplugged controller holds nothing";
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(SdlInput, ListenersSeeEveryPolledEventAndMayRemoveThemselves) {
    std::vector<Uint32> seen;
    int selfRemoving = 0;
    // Filtered to key events because the listener gets whatever SDL has queued, which can include
    // window or device events.
    int a = detail::AddSdlEventListener([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) seen.push_back(e.type);
    });
    // Declared before the listener is added: the lambda captures b by reference and reads the id
    // only when it runs, after the assignment.
    int b = 0;
    b = detail::AddSdlEventListener([&](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN) return;
        ++selfRemoving;
        // Removes the listener from inside its own call, so the dispatch loop has to cope with its
        // list changing while it runs.
        detail::RemoveSdlEventListener(b);
    });
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q);
    h.Step();
    detail::RemoveSdlEventListener(a);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
    h.Step();
    // The third event, a key-down, comes after the first listener was removed and is missing here.
    // The second listener left during the first key-down, so it counted just one.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYUP}));
    EXPECT_EQ(selfRemoving, 1);
}

}  // namespace
}  // namespace ostrel

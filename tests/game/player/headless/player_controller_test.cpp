// The player's look, walk, field of view and heartbeat, driven through simulated input.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

using PlayerLookTest = PlayerFixture;

// The cases run on one player that is not respawned, so each row's angles are running totals: 50
// px gives yaw 10, then −25 px brings it to 5. Pitch 20 plus 1000 px × 0.2° would be 220 and is
// held at 80. The last row shows that travel past a limit is dropped rather than stored: after
// −2000 px the pitch rests at −70, and 100 px up lifts it at once by 20 to −50.
TEST_F(PlayerLookTest, MouseMotionTurnsTheBodyAndTiltsTheCameraWithinTheLimits) {
    Spawn();
    struct Case {
        Vec2 pixels;
        float yaw, pitch;
    };
    // 0.1 axis units per pixel × sensitivity 4 × 0.5 = 0.2° per pixel; pitch limits −70..80.
    const Case cases[] = {
        {{50, 0}, 10, 0},   {{-25, 0}, 5, 0},      {{0, 100}, 5, 20},   {{0, 1000}, 5, 80},  {{0, 50}, 5, 80},
        {{30, 40}, 11, 80}, {{0, -2000}, 11, -70}, {{0, -10}, 11, -70}, {{0, 100}, 11, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mouse " << c.pixels.x << "," << c.pixels.y);
        InputSimulator::MoveMouse(c.pixels);
        h.Step();
        EXPECT_NEAR(player->yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(player->pitch(), c.pitch, 1e-3f);
        const Vec3 body = player->transform().forward();
        EXPECT_NEAR(body.y, 0, 1e-5f) << "the body only yaws";
        // atan2(x, z) measures the heading from +z towards +x, which matches the yaw convention of
        // the spawn rotation.
        EXPECT_NEAR(std::atan2(body.x, body.z) * Mathf::Rad2Deg, c.yaw, 1e-2f);
        const Vec3 look = player->_cameraTransform->forward();
        // The forward vector has unit length, so the arcsine of its y is the elevation. Near 80° a
        // small error in y grows almost sixfold in the angle, hence a wider tolerance than for the
        // pitch itself.
        EXPECT_NEAR(std::asin(look.y) * Mathf::Rad2Deg, c.pitch, 0.05f) << "positive pitch looks up";
    }
}

TEST_F(PlayerLookTest, TheYawStartsFromTheSpawnHeadingAndTheCameraSitsAtEyeHeight) {
    Spawn(270);
    EXPECT_NEAR(player->yaw(), 270, 1e-3f);
    // Yaw 270 faces −x, since sin 270° = −1.
    EXPECT_NEAR(player->transform().forward().x, -1, 1e-4f);
    // The camera and the body's own position are both expected at 1.58 over a floor at y = 0, so
    // the body's origin lies at eye height, not at the feet.
    EXPECT_NEAR(player->_cameraTransform->position().y, 1.58f, 0.03f);
    EXPECT_EQ(Camera::main(), player->_mainCamera.get());
    EXPECT_NEAR(Position().y, 1.58f, 0.002f) << "standing on the floor reads the floor counter's start height";
    EXPECT_TRUE(player->CompareTag("Player")) << "floor triggers know the body by its tag";
    EXPECT_NE(player->GetComponent<CharacterController>(), nullptr);
    RegisterPlayerPrefabs();
    ASSERT_NE(PrefabRegistry::Find("Player"), nullptr);
}

TEST_F(PlayerLookTest, OnPhonesTheLookJoystickAnglesAreTheView) {
    Spawn(90, /*mobile=*/true);
    EXPECT_EQ(JoystickRight::rotX, 90) << "the look pad starts from the player's heading";
    EXPECT_EQ(JoystickRight::rotY, 0);
    // The pad holds absolute angles, not turns to add: writing 120 after a spawn at 90 must give
    // yaw 120, not 210.
    JoystickRight::rotX = 120;
    JoystickRight::rotY = 30;
    // At the desktop rate 500 px would be 100° and push the pitch to its limit of 80, so any leak
    // of mouse input would show against the expected 30.
    InputSimulator::MoveMouse({0, 500});  // no mouse look on phones
    h.Step(2);
    EXPECT_FLOAT_EQ(player->yaw(), 120);
    EXPECT_FLOAT_EQ(player->pitch(), 30);
}

using PlayerWalkTest = PlayerFixture;

// A plain TEST, because each case builds its own engine and HUD inside the loop and drops them at
// the end of the pass. No fixture teardown runs here, so the static joystick and platform values
// have to be put back by hand.
TEST(PlayerWalkSpeedTest, EveryDirectionAndDeflectionWalksAtTheSameSpeed) {
    struct Case {
        const char* name;
        float h, v;
        bool mobile;
    };
    // The deflections range in length from about 0.02 (tiny joystick) through 0.5 (half stick) to
    // 1.41 (W+D), yet all must cover the same 0.04 units a frame.
    const Case cases[] = {
        {"W", 0, 1, false},
        {"D", 1, 0, false},
        {"W+D", 1, 1, false},
        {"S+A", -1, -1, false},
        {"half stick", 0.3f, 0.4f, false},
        {"tiny joystick", 0.02f, 0.01f, true},
        {"full joystick", -0.6f, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ostrel::Harness local{{.frameSeconds = 1.0 / 50.0}};
        GameHud localHud;
        PlayerController& p = SpawnOnFloor(localHud, 30, c.mobile);
        local.Step();
        if (c.mobile) {
            JoystickLeft::positionX = c.h;
            JoystickLeft::positionY = c.v;
        } else {
            InputSimulator::SetAxis("Horizontal", c.h);
            InputSimulator::SetAxis("Vertical", c.v);
        }
        local.Step();  // the input arrives
        // The start is taken after the frame that receives the input, so exactly 50 walking frames
        // are measured: 50 × 0.04 = 2 units.
        const Vec3 start = p.transform().position();
        local.Step(50);
        const Vec3 moved = p.transform().position() - start;
        EXPECT_NEAR(Horizontal(moved), 50 * 0.04f, 1e-3f) << "2 units a second whatever the deflection";
        // Along the pressed direction, turned by the body's yaw of 30°.
        const Vec3 expect = Quat::Euler(0, 30, 0) * Vec3::Normalize({c.h, 0, c.v});
        // Dividing by the distance leaves a unit direction to compare. For W at yaw 30° that is x
        // = sin 30° = 0.5 and z = cos 30° ≈ 0.866.
        EXPECT_NEAR(moved.x / Horizontal(moved), expect.x, 1e-3f);
        EXPECT_NEAR(moved.z / Horizontal(moved), expect.z, 1e-3f);
        EXPECT_NEAR(moved.y, 0, 0.002f) << "pressed onto the floor, not sinking";
        EXPECT_TRUE(p.isWalking());
        InputSimulator::ReleaseAll();
        JoystickLeft::positionX = JoystickLeft::positionY = 0;
        local.Step(2);
        EXPECT_FALSE(p.isWalking());
        // The statics outlive the local engine, so without this a mobile case would leak into the
        // next case or test.
        ResetPhoneControls();
    }
}

TEST_F(PlayerWalkTest, TheWalkSpeedIsDividedOnceEvenWhenThePlayerIsReactivated) {
    Spawn();
    // 2 units a second over 50 physics steps gives 0.04 a step. Dividing by 50 a second time would
    // leave 0.0008.
    EXPECT_FLOAT_EQ(player->_walkSpeed, 0.04f);
    player->gameObject().SetActive(false);
    h.Step();
    player->gameObject().SetActive(true);
    // Toggling the component exercises a second route to reactivation, apart from switching the
    // whole object off and on.
    player->enabled = false;
    player->enabled = true;
    h.Step();
    EXPECT_FLOAT_EQ(player->_walkSpeed, 0.04f);
    InputSimulator::SetAxis("Vertical", 1);
    h.Step();
    const Vec3 start = Position();
    h.Step(10);
    EXPECT_NEAR(Horizontal(Position() - start), 0.4f, 0.002f);
}

TEST_F(PlayerWalkTest, WalkingBobsTheHeadAndPlaysAFootstepAtEachFootfall) {
    Spawn();
    // The probe exposes its counter under the name PlayStepSound on the camera rig's object, so a
    // call by that name at a footfall raises the count.
    struct StepProbe : Component {
        int steps = 0;
        StepProbe() { Expose("PlayStepSound", &StepProbe::Step); }
        void Step() { ++steps; }
    };
    auto& probe = player->_cameraRig->gameObject().AddComponent<StepProbe>();
    InputSimulator::SetAxis("Vertical", 1);
    float lowest = 0, highest = 0;
    h.StepUntil([&] {
        const float y = player->_cameraRig->localPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        return Time::time() > 4.0f;
    });
    EXPECT_TRUE(player->_cameraAnimator->GetBool("IsWalking"));
    EXPECT_LT(lowest, -0.02f) << "the eye dips at each footfall";
    EXPECT_GT(lowest, -0.04f) << "but only subtly";
    // Two footfalls per 0.72 s cycle over about 3.8 s of walking.
    EXPECT_GE(probe.steps, 9);
    // 3.8 s / 0.72 s × 2 is about 10.6 footfalls; the bounds leave room for a step more or less at
    // either end.
    EXPECT_LE(probe.steps, 12);
    EXPECT_TRUE(player->GetComponent<AudioSource>()->isPlaying()) << "footsteps sound on the body's source";
    InputSimulator::ReleaseAll();
    h.StepSeconds(1.0);
    EXPECT_FALSE(player->_cameraAnimator->GetBool("IsWalking"));
    const int after = probe.steps;
    // Two seconds would hold about five more footfalls if the walk cycle were still running.
    h.StepSeconds(2.0);
    EXPECT_EQ(probe.steps, after) << "no footsteps while standing";
    EXPECT_NEAR(player->_cameraRig->localPosition().y, 0, 0.01f);
}

// The comfort settings: invert look flips the vertical mouse; head bob keeps only its share of
// the walk's sway (0 = a steady camera), while the footsteps keep their rhythm.
TEST_F(PlayerWalkTest, InvertLookAndHeadBobStrength) {
    Spawn();
    // 100 px is still 20° of travel; only the sign changes.
    player->_invertLook = true;
    InputSimulator::MoveMouse({0, 100});
    h.Step();
    EXPECT_NEAR(player->pitch(), -20, 1e-3f) << "mouse up looks down";
    player->_invertLook = false;

    struct StepProbe : Component {
        int steps = 0;
        StepProbe() { Expose("PlayStepSound", &StepProbe::Step); }
        void Step() { ++steps; }
    };
    auto& probe = player->_cameraRig->gameObject().AddComponent<StepProbe>();
    // One probe counts through both passes, so its total covers the steady walk and the
    // half-strength walk together.
    for (float bob : {0.0f, 0.5f}) {
        player->_headBob = bob;
        InputSimulator::SetAxis("Vertical", 1);
        float lowest = 0;
        float tilt = 0;
        const float until = Time::time() + 3.0f;
        h.StepUntil([&] {
            lowest = std::min(lowest, player->_cameraRig->localPosition().y);
            tilt = std::max(tilt, std::fabs(player->_cameraRig->localEulerAngles().z));
            return Time::time() > until;
        });
        if (bob == 0.0f) {
            EXPECT_EQ(lowest, 0.0f);
            EXPECT_LT(tilt, 1e-3f);
        } else {
            // Half of the full dip of 0.02 to 0.04 checked in the test above.
            EXPECT_LT(lowest, -0.01f);
            EXPECT_GT(lowest, -0.02f) << "half the full dip";
        }
        InputSimulator::ReleaseAll();
        h.StepSeconds(1.0);
    }
    // A 3 s walk holds about eight footfalls, so twelve cannot come from the half-strength pass
    // alone: the pass with no bob must have sounded too.
    EXPECT_GE(probe.steps, 12) << "footsteps keep sounding without the bob";
}

using PlayerFovTest = PlayerFixture;

TEST_F(PlayerFovTest, TheFieldOfViewEasesToItsTargetAndRestsWithinATenthOfADegree) {
    Spawn();
    Camera& cam = *player->_mainCamera;
    const float dt = 1.0f / 50.0f;
    struct Case {
        float start;
        bool walking;
        float afterOneFrame;
    };
    // Easing covers dt × 2 = 4% of the remaining gap a frame: 60.5 goes to 60.48 when standing,
    // and 60 goes to 60.2 when walking towards 65.
    const Case cases[] = {
        {60.05f, false, 60.05f},  // within 0.1°: left alone
        {59.95f, false, 59.95f},
        {60.5f, false, 60.5f + (60 - 60.5f) * dt * 2},  // further: eased by frame time × speed 2
        {60.0f, true, 60.0f + (65 - 60.0f) * dt * 2},
        {64.93f, true, 64.93f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << (c.walking ? " walking" : " standing"));
        InputSimulator::SetAxis("Vertical", c.walking ? 1.0f : 0.0f);
        h.Step(2);  // the walking state has followed the input
        ASSERT_EQ(player->isWalking(), c.walking);
        // Set after the walking state has settled, so that the next frame alone accounts for the
        // change.
        cam.fieldOfView = c.start;
        h.Step();
        EXPECT_NEAR(cam.fieldOfView, c.afterOneFrame, 1e-4f);
    }
    InputSimulator::SetAxis("Vertical", 1);
    h.StepSeconds(5);
    const float rest = cam.fieldOfView;
    EXPECT_GT(rest, 64.9f);
    EXPECT_LE(rest, 65.0f);
    h.Step(20);
    // Exact equality is possible because inside the band the value is not written towards 65 at
    // all.
    EXPECT_EQ(cam.fieldOfView, rest) << "no creeping once within 0.1°";
}

using HeartbeatTest = PlayerFixture;

TEST_F(HeartbeatTest, RisesHoldsFadesAndStops) {
    Spawn();
    AudioSource& beat = *player->_heartbeatAudio;
    ASSERT_TRUE(beat.clip && beat.loop);
    // The arguments act as peak volume, seconds held at the peak, and volume change per second:
    // 0.8 / 0.5 makes the rise and the fall 1.6 s each.
    player->PlayHeartbeat(0.8f, 1.0f, 0.5f);
    EXPECT_TRUE(beat.isPlaying());
    // At most one frame of rise, 0.5 × 0.02 = 0.01, may already have been applied.
    EXPECT_LE(beat.volume, 0.5f * 0.02f + 1e-6f) << "starts from silence";
    // Sample the volume every frame: rising 0.5/s to 0.8, 1 s at the top, falling back to 0.
    float reached = -1, leftTop = -1, silent = -1, last = beat.volume;
    bool monotonic = true;
    h.StepUntil(
        [&] {
            const float t = Time::time(), v = beat.volume;
            if (reached < 0 && v >= 0.8f) reached = t;
            if (reached >= 0 && leftTop < 0 && v < 0.8f) leftTop = t;
            if (leftTop >= 0 && v > last) monotonic = false;
            // The end is taken from the sequence itself, not from the volume, so the checks below
            // can show that volume and playback have ended with it.
            if (leftTop >= 0 && !player->heartbeatRunning()) silent = t;
            EXPECT_LE(v, 0.8f + 1e-6f);
            last = v;
            return silent >= 0;
        },
        1000);
    const float t0 = 0.02f;  // the first frame ran before the call
    // The tolerances allow about two frames of 0.02 s for sampling, and three for the final fade.
    EXPECT_NEAR(reached - t0, 1.6f, 0.041f);
    EXPECT_NEAR(leftTop - reached, 1.0f, 0.041f);
    EXPECT_NEAR(silent - leftTop, 1.6f, 0.061f);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(beat.volume, 0.0f);
    EXPECT_FALSE(beat.isPlaying());
}

TEST_F(HeartbeatTest, ANewHeartbeatRestartsFromSilence) {
    Spawn();
    AudioSource& beat = *player->_heartbeatAudio;
    player->PlayHeartbeat(1.0f, 10.0f, 1.0f);
    // The rise to 1.0 takes 1 s, so at 2 s the first heartbeat is well inside its 10 s hold when
    // the second call cuts in.
    h.StepSeconds(2.0);
    ASSERT_EQ(beat.volume, 1.0f);
    player->PlayHeartbeat(0.75f, 10.0f, 0.5f);
    EXPECT_LE(beat.volume, 0.5f * 0.02f + 1e-6f);
    EXPECT_TRUE(beat.isPlaying());
    h.StepSeconds(1.0);
    EXPECT_NEAR(beat.volume, 0.5f, 0.03f) << "rising at the new speed towards the new target";
    // 0.75 at 0.5 a second needs 1.5 s; after 3 s in total the volume must sit exactly there,
    // where a surviving first sequence would pull it towards 1.0.
    h.StepSeconds(2.0);
    EXPECT_EQ(beat.volume, 0.75f) << "the old sequence no longer drives it";
}

// With a peak of zero the rise and fall take no time, leaving just the 0.5 s hold: still running
// at 0.44 s, finished by 0.54 s.
TEST_F(HeartbeatTest, ATargetOfZeroWaitsItsTimeAtTheTopAndStops) {
    Spawn();
    AudioSource& beat = *player->_heartbeatAudio;
    player->PlayHeartbeat(0.0f, 0.5f, 1.0f);
    EXPECT_TRUE(beat.isPlaying());
    EXPECT_EQ(beat.volume, 0.0f);
    h.StepSeconds(0.44);
    EXPECT_TRUE(player->heartbeatRunning());
    h.StepSeconds(0.1);
    EXPECT_FALSE(player->heartbeatRunning());
    EXPECT_FALSE(beat.isPlaying());
}

}  // namespace
}  // namespace kelvane::test

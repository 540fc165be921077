// The death sequence: what happens at once, at 0.75 s, at 2.75 s and when the fade is black.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/player/game_manager.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Sets up the objects the death sequence acts on and counts the loads of scene 3, whose builder
// here only raises a counter.
class DeathSequenceTest : public PlayerFixture {
protected:
    int gameOverScenes = 0;
    CamOverlay* overlay = nullptr;
    GameManager* manager = nullptr;
    AmbienceManager* ambience = nullptr;
    void SetUp() override {
        h.RegisterScene(3, "GameOver", [this] { ++gameOverScenes; });
        overlay = &GameObject::Create("CamOverlay").AddComponent<CamOverlay>();
        manager = &GameObject::Create("GameManager").AddComponent<GameManager>();
        ambience = &GameObject::Create("Ambience").AddComponent<AmbienceManager>();
        Spawn();
        // Let the opening fade from black finish (0.2 per second).
        h.StepSeconds(5.2);
        // 5.2 seconds at 0.2 per second is 1.04, enough to clear a panel that starts at 1. The
        // tests need it clear, because the fade of the death sequence is checked from alpha 0, and
        // a failed assertion here stops the test before its body.
        ASSERT_EQ(hud.blackPanel->alpha(), 0.0f);
    }
};

TEST_F(DeathSequenceTest, RunsItsTimelineOnceAndEndsInTheGameOverScene) {
    // Exposes a method under the name PlayFallSound on the camera rig's object, so each call made
    // there by that name is counted.
    struct FallProbe : Component {
        int falls = 0;
        FallProbe() { Expose("PlayFallSound", &FallProbe::Fall); }
        void Fall() { ++falls; }
    };
    auto& probe = player->_cameraRig->gameObject().AddComponent<FallProbe>();
    GameObject* arm = FlashlightCntrl::Instance->arm.get();
    ASSERT_TRUE(arm && arm->activeSelf());
    // The walk input is held when death strikes, which gives the IsWalking check below something
    // to catch.
    InputSimulator::SetAxis("Vertical", 1);
    h.Step(3);

    // The marks below are measured in game time from this moment.
    const float t0 = Time::time();
    player->TriggerGameOver();
    player->TriggerGameOver();  // the same frame: ignored
    // At once.
    EXPECT_FALSE(player->isAlive());
    EXPECT_FALSE(player->GetComponent<CharacterController>()->enabled);
    EXPECT_FALSE(arm->activeSelf());
    EXPECT_FALSE(hud.crosshair->activeSelf());
    EXPECT_FALSE(player->_cameraAnimator->GetBool("IsWalking"));
    EXPECT_TRUE(player->_cameraAnimator->IsInState("deathCamAnim"));
    EXPECT_TRUE(manager->pauseLocked);

    // Stops just short of the mark to show nothing has happened yet, then gives the glitch ten
    // frames to appear.
    h.StepUntil([&] { return Time::time() - t0 >= 0.7f; });
    EXPECT_EQ(overlay->glitchCount, 0);
    h.StepUntil([&] { return overlay->glitchCount > 0; }, 10);
    EXPECT_NEAR(Time::time() - t0, 0.75f, 0.021f);
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.4f);
    EXPECT_TRUE(overlay->isGlitching());
    EXPECT_TRUE(ambience->sfxAudio->isPlaying()) << "the static plays on the shared effects source";
    EXPECT_EQ(probe.falls, 1) << "the body landed before the static";

    h.StepUntil([&] { return Time::time() - t0 >= 2.7f; });
    EXPECT_EQ(hud.blackPanel->alpha(), 0.0f);
    player->TriggerGameOver();  // later: ignored too
    // The same pattern for the second mark: still clear at 2.7 s, fading within the next ten
    // frames.
    h.StepUntil([&] { return hud.blackPanel->isFading(); }, 10);
    EXPECT_NEAR(Time::time() - t0, 2.75f, 0.021f);
    EXPECT_EQ(hud.blackPanel->alpha(), 0.0f) << "a fade to black starts from clear";
    // Fading in at 0.5 per second: black two seconds later, then the game over.
    const int glitchesBeforeLoad = overlay->glitchCount;
    const int fallsBeforeLoad = probe.falls;
    // The scene change destroys the overlay and the probe: read them before it.
    h.StepUntil([&] { return gameOverScenes > 0; }, 200);
    // 2.75 s plus a full fade at 0.5 per second, which takes 2 s, makes 4.75 s.
    EXPECT_NEAR(Time::time() - t0, 4.75f, 0.05f);
    // TriggerGameOver was called three times in all, yet the scene loads once.
    EXPECT_EQ(gameOverScenes, 1);
    EXPECT_EQ(glitchesBeforeLoad, 1);
    EXPECT_EQ(fallsBeforeLoad, 1);
}

TEST_F(DeathSequenceTest, TheDeadBodyNeitherWalksNorLooksAndTheCameraSinksToTheFloor) {
    InputSimulator::SetAxis("Vertical", 1);
    h.Step(2);
    player->TriggerGameOver();
    // Position and yaw are taken after the trigger, with the walk axis still held and the mouse
    // moved next, so any control left to the dead player would change them.
    const Vec3 at = Position();
    const float yaw = player->yaw();
    InputSimulator::MoveMouse({300, 200});
    // Two seconds end before the fade at 2.75 s, so the player and camera still exist when they
    // are read.
    h.StepSeconds(2.0);
    EXPECT_EQ(Position(), at);
    EXPECT_EQ(player->yaw(), yaw);
    const Vec3 eye = player->_cameraTransform->position();
    EXPECT_LT(eye.y, 0.5f) << "the eye ends near the floor";
    EXPECT_GT(eye.y, 0.1f);
    // The right vector of an upright view has y near 0, and a roll of 90° brings it to 1 or -1.
    // Above 0.8 means tilted by more than about 53°, to either side.
    EXPECT_GT(std::fabs(player->_cameraTransform->right().y), 0.8f) << "the view lies on its side";
}

}  // namespace
}  // namespace kelvane::test

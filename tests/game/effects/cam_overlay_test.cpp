// The camera overlay: glitch timeline on the post effect's values, replacement, stopping, the
// newest overlay winning, the REC dot's real-time blink, and the photosensitivity caps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/photosensitivity_policy.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Builds a tagged main camera with the post effect, an ambience manager and an overlay, then runs
// glitches and reads their result from the effect's public values. A glitch writes its values from
// the next frame on, and ending, replacing or stopping it must bring the effect back to its
// defaults. The tests therefore step a frame before they expect glitch values, but expect rest
// straight after a replacement or a stop.
class CamOverlayTest : public ::testing::Test {
protected:
    Harness h;
    CameraPostProcessEffect* fx = nullptr;
    CamOverlay* overlay = nullptr;
    GameObject* dot = nullptr;
    AmbienceManager* ambience = nullptr;

    void SetUp() override {
        PhotosensitivityPolicy::SetEnabled(false);
        auto& eye = GameObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        fx = &eye.AddComponent<CameraPostProcessEffect>();
        fx->shader = Shader::Find("Ostrel/PostProcess");
        ambience = &GameObject::Create("Ambience").AddComponent<AmbienceManager>();
        dot = &GameObject::Create("RedDot");
        auto& go = GameObject::Create("Overlay");
        overlay = &go.AddComponent<CamOverlay>();
        overlay->redDotObj = dot;
        overlay->glitchAudio = AudioClip::Silent("glitch", 1.0f);
        h.Step();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        PhotosensitivityPolicy::SetEnabled(false);
    }
    // Every parameter of the grade at its resting (default) value.
    void ExpectResting() const {
        // A freshly constructed effect supplies the defaults, so the comparison follows them if
        // they are retuned. The values are compared exactly: a restore must assign them, not ease
        // close to them.
        const CameraPostProcessEffect rest;
        EXPECT_EQ(fx->Saturation, rest.Saturation);
        EXPECT_EQ(fx->NoiseAmount, rest.NoiseAmount);
        EXPECT_EQ(fx->DistortionAmount, rest.DistortionAmount);
        EXPECT_EQ(fx->Brightness, rest.Brightness);
        EXPECT_EQ(fx->Contrast, rest.Contrast);
        EXPECT_EQ(fx->Tint, rest.Tint);
        EXPECT_EQ(fx->VignetteIntensity, rest.VignetteIntensity);
        EXPECT_EQ(fx->VignetteRadius, rest.VignetteRadius);
        EXPECT_EQ(fx->Exposure, rest.Exposure);
        EXPECT_EQ(fx->ToneKnee, rest.ToneKnee);
    }
};

TEST_F(CamOverlayTest, TheScareGlitchDesaturatesTearsAndReturnsExactlyToRest) {
    // Silences the source first, so that playing afterwards can only come from the glitch.
    ambience->sfxAudio->Stop();
    // The glitch lasts 0.5 s, picks a new tear every 0.1 s and keeps each tear within 0.3 either
    // way.
    overlay->Glitch(0.5f, 0.1f, 0.3f, true);
    EXPECT_TRUE(ambience->sfxAudio->isPlaying()) << "the glitch sound starts at once";
    ExpectResting();  // until the next frame
    h.Step();
    // Timed from the first frame that shows the glitch, not from the call.
    const float start = Time::time();
    EXPECT_EQ(fx->Saturation, 0.2f);
    EXPECT_EQ(fx->NoiseAmount, 0.2f);
    EXPECT_EQ(fx->DistortionAmount, 0.0f) << "no tear before the first shake delay";

    std::vector<float> tears;
    while (overlay->isGlitching()) {
        h.Step();
        ASSERT_LT(Time::time() - start, 0.7f) << "the glitch must end";
        // The step that ends the glitch has already restored the values, so the glitch checks
        // below would fail on that frame.
        if (!overlay->isGlitching()) break;
        EXPECT_EQ(fx->Saturation, 0.2f);
        EXPECT_LE(std::fabs(fx->DistortionAmount), 0.3f);
        // Stores a value only when it differs from the one before, so a tear held over several
        // frames counts once. The untorn 0 at the start is the first entry.
        if (tears.empty() || tears.back() != fx->DistortionAmount) tears.push_back(fx->DistortionAmount);
    }
    const float ended = Time::time() - start;
    EXPECT_GE(ended, 0.5f);
    // The end is noticed only between tears, so it may come up to one 0.1 s delay late, plus 0.02
    // s for the frame: 0.62 s at most.
    EXPECT_LT(ended, 0.5f + 0.1f + 0.02f) << "ends at the first check at or after the duration";
    EXPECT_GE(tears.size(), 3u) << "a new tear every 0.1 s";
    ExpectResting();
}

TEST_F(CamOverlayTest, ANewGlitchSnapsBackThenStartsAgainAndStopGlitchAlwaysRestores) {
    // With 999 s to run, this glitch cannot end by itself during the test, so what follows is due
    // to the replacement.
    overlay->Glitch(999, 0.3f, 0.02f, false);
    h.StepSeconds(0.5);
    ASSERT_EQ(fx->Saturation, 0.2f);
    overlay->Glitch(1, 0.05f, 0.2f, false);
    // No frame has run since the second call, so the call itself must have undone the first
    // glitch.
    ExpectResting();
    h.Step();
    EXPECT_EQ(fx->Saturation, 0.2f);
    EXPECT_EQ(fx->NoiseAmount, 0.2f);

    overlay->StopGlitch();
    EXPECT_FALSE(overlay->isGlitching());
    ExpectResting();
    // With nothing running, StopGlitch still puts stray values back.
    fx->Saturation = 0.1f;
    fx->DistortionAmount = 0.4f;
    overlay->StopGlitch();
    ExpectResting();
    // Half a second is longer than either glitch's tear delay, so one that was still running would
    // have changed the values again by now.
    h.StepSeconds(0.5);
    ExpectResting();
}

TEST_F(CamOverlayTest, DestroyingTheOverlayMidGlitchRestoresAndTheNewestOverlayWins) {
    overlay->Glitch(5, 0.05f, 0.4f, false);
    h.StepSeconds(0.3);
    auto& second = GameObject::Create("Overlay2").AddComponent<CamOverlay>();
    EXPECT_EQ(CamOverlay::Instance.get(), &second);
    // The new overlay takes over Instance as soon as it is added, but the old one's removal and
    // its restore are checked only after a frame.
    h.Step();
    ExpectResting();
    EXPECT_TRUE(GameObject::Find("Overlay") == nullptr) << "the older overlay's object is gone";
}

TEST_F(CamOverlayTest, TheRedDotBlinksInRealTimeAlsoWhilePaused) {
    ASSERT_TRUE(dot->activeSelf());
    // The checks fall near 0.9, 1.1, 2.1 and 3.1 s, each about 0.1 s away from a toggle at a whole
    // second, so a frame more or less does not matter.
    h.StepSeconds(0.9);
    EXPECT_TRUE(dot->activeSelf());
    Time::SetTimeScale(0);
    h.StepSeconds(0.2);
    EXPECT_FALSE(dot->activeSelf()) << "first toggle after one second hides it";
    h.StepSeconds(1.0);
    EXPECT_TRUE(dot->activeSelf());
    h.StepSeconds(1.0);
    EXPECT_FALSE(dot->activeSelf());
}

TEST_F(CamOverlayTest, TheSafeModeCapsTearAndGrainAndTearsAtMostThreeTimesASecond) {
    PhotosensitivityPolicy::SetEnabled(true);
    // Asks for a tear every 0.05 s, twenty a second, so the limit on their rate has something to
    // hold back.
    overlay->Glitch(3, 0.05f, 0.5f, false);
    h.Step();
    EXPECT_LE(fx->NoiseAmount, PhotosensitivityPolicy::kMaxNoise);
    std::vector<float> changes;  // times of tear changes
    float last = fx->DistortionAmount;
    while (overlay->isGlitching()) {
        h.Step();
        EXPECT_LE(std::fabs(fx->DistortionAmount), PhotosensitivityPolicy::kMaxDistortion);
        if (fx->DistortionAmount != last) changes.push_back(Time::time());
        last = fx->DistortionAmount;
    }
    ASSERT_GE(changes.size(), 2u);
    // Any four changes in a row must span more than a second, which leaves at most three in any
    // one-second window. Writing i + 3 on the left avoids an unsigned wrap when there are fewer
    // than four.
    for (size_t i = 0; i + 3 < changes.size(); ++i)
        EXPECT_GT(changes[i + 3] - changes[i], 1.0f) << "four tear changes inside one second";
    ExpectResting();
}

}  // namespace
}  // namespace kelvane

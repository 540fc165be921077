// Playback timing and state of AudioSource through the null device.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"

using namespace ostrel;
namespace th = ostrel::testing;
using audio_test::DcClip;
using audio_test::MixRecorder;

namespace {

// Plays constant-level clips through the null device and checks timing, state and the mixed
// samples. Mixing advances with harness frames, 800 sample frames for each 1/60 s step, so
// durations can be asserted as frame counts without waiting in real time. Tests set fields on a
// source, call Play or PlayOneShot, step the harness, then read isPlaying() and time() or the last
// samples held by a MixRecorder. Level checks step a few frames first, since gain changes are
// ramped. The harness comes first in each test because the sources live in its engine.
AudioSource& MakeSource(const char* name = "Source") { return GameObject::Create(name).AddComponent<AudioSource>(); }

// Frames needed for `seconds` at the harness frame time, rounding up.
int FramesFor(double seconds, double frameSeconds) { return int(std::ceil(seconds / frameSeconds - 1e-9)); }

}  // namespace

struct FrameRateCase {
    double fps;
};
// Runs the same end-of-clip check at several frame rates, so that the end cannot depend on one
// particular step size.
class ClipEndTiming : public ::testing::TestWithParam<FrameRateCase> {};

TEST_P(ClipEndTiming, AFourSecondClipStopsPlayingAfterExactlyFourSecondsOfFrames) {
    th::HarnessDesc d;
    d.frameSeconds = 1.0 / GetParam().fps;
    th::Harness h(d);
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 4.0);
    src.Play();
    EXPECT_TRUE(src.isPlaying()) << "playing at once, before any sample was mixed";
    // Gives 240, 576, 120 and 200 frames at 60, 144, 30 and 50 fps. FramesFor subtracts 1e-9
    // before rounding up, so floating-point noise in the division cannot add a frame.
    const int frames = FramesFor(4.0, d.frameSeconds);
    h.Step(frames - 1);
    EXPECT_TRUE(src.isPlaying());
    // One frame before the end: at 60 fps this is 239/60, about 3.983 s.
    EXPECT_NEAR(src.time(), (frames - 1) * d.frameSeconds, 1e-3);
    h.Step();
    EXPECT_FALSE(src.isPlaying());
    // A finished clip reports position 0, not its length.
    EXPECT_FLOAT_EQ(src.time(), 0.0f);
}

// The generated names, such as "60fps", must be unique and alphanumeric for GoogleTest to accept
// them.
INSTANTIATE_TEST_SUITE_P(FrameRates, ClipEndTiming,
                         ::testing::Values(FrameRateCase{60}, FrameRateCase{144}, FrameRateCase{30}, FrameRateCase{50}),
                         [](const auto& info) { return std::to_string(int(info.param.fps)) + "fps"; });

TEST(AudioSource, PausedSourceIsNotPlayingKeepsItsPositionAndUnPauseContinues) {
    th::Harness h;
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 4.0);
    src.Play();
    h.Step(60);
    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(src.isPaused());
    // The pause fade still consumes a few ms of the clip, so the position is read one frame later,
    // once it has settled.
    h.Step(1);
    const float pausedAt = src.time();
    EXPECT_NEAR(pausedAt, 1.0f, 0.01f);
    // Ten seconds, far longer than the 3 s left in the clip, so a clock that kept running would
    // show up.
    h.Step(600);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), pausedAt);
    src.UnPause();
    EXPECT_TRUE(src.isPlaying());
    // The rest of the clip (3 s minus the few ms of the pause fade) plays after the pause.
    int frames = 0;
    // Counts frames only while the source plays. The cap of 1000 ends the loop if it never stops,
    // and the count check below then fails.
    ASSERT_TRUE(h.StepUntil([&] { return !src.isPlaying() || ++frames > 1000; }));
    EXPECT_NEAR(frames, 180, 1);
}

TEST(AudioSource, PitchChangesHowLongTheClipPlays) {
    // The expected time is clipSeconds / pitch whatever the clip's sample rate: 3 s at pitch 1.5
    // lasts 2 s, and 2 s recorded at 22050 Hz still lasts 2 s.
    struct Case {
        float pitch;
        int clipRate;
        double clipSeconds;
        double expectSeconds;
    } cases[] = {
        {1.0f, 48000, 2.0, 2.0}, {2.0f, 48000, 2.0, 1.0}, {0.5f, 48000, 1.0, 2.0},
        {1.0f, 22050, 2.0, 2.0}, {1.5f, 44100, 3.0, 2.0},
    };
    for (const Case& c : cases) {
        th::Harness h;
        auto& src = MakeSource();
        src.clip = DcClip(0.1f, c.clipSeconds, c.clipRate);
        src.pitch = c.pitch;
        src.Play();
        int frames = 0;
        h.StepUntil([&] { return !src.isPlaying() || ++frames > 100000; });
        // Allows one frame either way, since the end is only noticed on frame boundaries.
        EXPECT_NEAR(frames / 60.0, c.expectSeconds, 1.0 / 60.0 + 1e-9) << "pitch " << c.pitch << " rate " << c.clipRate;
    }
}

TEST(AudioSource, OneShotsOverlapOnOneSourceAndSumInTheMix) {
    th::Harness h;
    MixRecorder rec;
    auto& src = MakeSource();
    src.PlayOneShot(DcClip(0.1f, 1.0));
    // The first shot covers 0 to 1 s and the second 0.25 to 1.25 s. The checks fall at 0.5 s with
    // both sounding, at about 1.08 s with only the second, and at about 1.33 s with neither.
    h.Step(15);  // 0.25 s
    src.PlayOneShot(DcClip(0.2f, 1.0));
    h.Step(15);
    // A mono clip at centre pan reaches each side at cos(45°), about 0.707, so the two shots
    // together read 0.3 × 0.707 = 0.212.
    const float centre = std::sqrt(0.5f);
    EXPECT_NEAR(rec.lastLeft(), (0.1f + 0.2f) * centre, 1e-4);
    EXPECT_NEAR(rec.lastRight(), (0.1f + 0.2f) * centre, 1e-4);
    EXPECT_TRUE(src.isPlaying());
    h.Step(35);  // first one-shot ended at 1 s
    EXPECT_NEAR(rec.lastLeft(), 0.2f * centre, 1e-4);
    EXPECT_TRUE(src.isPlaying());
    h.Step(15);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(rec.lastLeft(), 0.0f);
}

TEST(AudioSource, OneShotsFollowTheSourceVolumeAndStopWithIt) {
    th::Harness h;
    MixRecorder rec;
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 5.0);
    src.Play();
    // The shot's own scale halves 0.2 to 0.1, and the source volume multiplies that again: at
    // volume 0.5 both voices contribute 0.05.
    src.PlayOneShot(DcClip(0.2f, 5.0), 0.5f);
    h.Step(10);
    const float centre = std::sqrt(0.5f);
    EXPECT_NEAR(rec.lastLeft(), (0.1f + 0.1f) * centre, 1e-4);
    src.volume = 0.5f;
    h.Step(2);
    EXPECT_NEAR(rec.lastLeft(), (0.05f + 0.05f) * centre, 1e-4);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    h.Step(2);
    EXPECT_EQ(rec.lastLeft(), 0.0f);
    // Stop has to release the one-shot's voice as well as the main one; silence alone would not
    // prove that.
    EXPECT_EQ(Engine::current().GetOrAddModule<AudioModule>().voicesInUse(), 0);
}

TEST(AudioSource, EqualPowerPanLawForMonoAndBalanceForStereo) {
    th::Harness h;
    MixRecorder rec;
    auto& mono = MakeSource("mono");
    mono.clip = DcClip(0.5f, 10.0);
    mono.loop = true;
    mono.Play();
    for (float pan : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f}) {
        mono.panStereo = pan;
        h.Step(2);
        // Maps pan -1..1 to an angle of 0..90 degrees. Pan 0.3 gives about 58.5 degrees, so left
        // is 0.5 × 0.522 = 0.261 and right 0.5 × 0.853 = 0.426.
        const float theta = (pan + 1.0f) * 0.25f * 3.14159265f;
        EXPECT_NEAR(rec.lastLeft(), 0.5f * std::cos(theta), 1e-4) << pan;
        EXPECT_NEAR(rec.lastRight(), 0.5f * std::sin(theta), 1e-4) << pan;
        const float power = rec.lastLeft() * rec.lastLeft() + rec.lastRight() * rec.lastRight();
        // cos² + sin² is 1, so the power stays at 0.5² = 0.25 for each pan.
        EXPECT_NEAR(power, 0.25f, 1e-4) << "constant power at pan " << pan;
    }
    // The mono source loops, so it has to be stopped or it would add to the stereo readings.
    mono.Stop();
    auto& stereo = MakeSource("stereo");
    stereo.clip = DcClip(0.4f, 10.0, 48000, 2);
    stereo.panStereo = 0.0f;
    stereo.Play();
    h.Step(2);
    // Stereo at centre passes at full level, without the 0.707 factor of a mono clip.
    EXPECT_NEAR(rec.lastLeft(), 0.4f, 1e-4);
    EXPECT_NEAR(rec.lastRight(), 0.4f, 1e-4);
    stereo.panStereo = 1.0f;
    h.Step(2);
    EXPECT_NEAR(rec.lastLeft(), 0.0f, 1e-4);
    // Hard right mutes the left channel without folding it into the right, which stays at 0.4 and
    // does not rise to 0.8.
    EXPECT_NEAR(rec.lastRight(), 0.4f, 1e-4);
}

TEST(AudioSource, ListenerVolumeZeroSilencesEveryRenderedSample) {
    th::Harness h;
    // Set before anything plays, so the recorder never sees a ramp down from an audible level.
    AudioListener::SetVolume(0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    MixRecorder rec;
    auto& a = MakeSource();
    a.clip = DcClip(0.8f, 2.0);
    a.Play();
    a.PlayOneShot(DcClip(-0.5f, 1.0));
    h.Step(30);
    // Confirms that audio really was mixed; with an empty recording the loop below would pass
    // without checking anything.
    ASSERT_EQ(rec.frames(), 30u * 800u);
    for (float s : rec.samples) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(a.isPlaying()) << "clocks run on while silent";
    AudioListener::SetVolume(1.0f);
    h.Step(2);
    // Both voices are still running at about 0.53 s, so their levels add with sign: (0.8 - 0.5) ×
    // 0.707 = 0.212.
    EXPECT_NEAR(rec.lastLeft(), (0.8f - 0.5f) * std::sqrt(0.5f), 1e-4);
}

TEST(AudioSource, StopAndPauseRampDownInsteadOfCutting) {
    th::Harness h;
    MixRecorder rec;
    auto& src = MakeSource();
    src.clip = DcClip(0.5f, 5.0);
    src.Play();
    h.Step(3);
    // The start ramp: the first sample is near zero, full level a few ms later.
    EXPECT_LT(std::fabs(rec.left(0)), 0.02f);
    // Sample 200 is about 4.2 ms in at 48 kHz, by which time the start ramp must be over.
    EXPECT_NEAR(rec.left(200), 0.5f * std::sqrt(0.5f), 1e-4);
    const float level = rec.lastLeft();
    // Cleared so that index 0 is the first sample mixed after Stop.
    rec.Clear();
    src.Stop();
    h.Step();
    ASSERT_EQ(rec.frames(), 800u);
    EXPECT_GT(rec.left(0), level * 0.9f);
    EXPECT_GT(rec.left(120), level * 0.3f);
    // Samples 120 and 260 lie 2.5 ms and 5.4 ms after the stop: still audible at the first,
    // exactly silent at the second.
    EXPECT_EQ(rec.left(260), 0.0f);
    // A hard cut would jump by the whole level, about 0.35, in one sample; the limit of 0.01
    // catches that.
    for (size_t i = 1; i < 260; ++i) EXPECT_LE(std::fabs(rec.left(i) - rec.left(i - 1)), 0.01f) << i;
}

TEST(AudioSource, PlayRestartsAndLoopKeepsPlaying) {
    th::Harness h;
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 1.0);
    src.loop = true;
    src.Play();
    // 2.5 s of a looping 1 s clip, so the position has wrapped twice and reads 0.5.
    h.Step(150);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.5f, 0.01f);
    src.Play();
    EXPECT_FLOAT_EQ(src.time(), 0.0f);
    h.Step(30);
    EXPECT_NEAR(src.time(), 0.5f, 0.01f);
    src.loop = false;
    // Clearing loop affects the pass already under way: from 0.5 s the clip needs 30 more frames,
    // and one is added as margin.
    h.Step(31);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, SetTimeSeeksWhilePlayingAndSetsTheNextStartWhenStopped) {
    th::Harness h;
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 4.0);
    // With nothing playing, the position is kept for the next Play, which starts at 3 s and reads
    // 3.5 s after 30 frames.
    src.SetTime(3.0f);
    src.Play();
    EXPECT_FLOAT_EQ(src.time(), 3.0f);
    h.Step(30);
    EXPECT_NEAR(src.time(), 3.5f, 0.01f);
    src.SetTime(1.0f);
    // The new position is reported at once, before another frame is mixed.
    EXPECT_FLOAT_EQ(src.time(), 1.0f);
    h.Step(60);
    EXPECT_NEAR(src.time(), 2.0f, 0.01f);
    src.Stop();
    src.Play();
    EXPECT_FLOAT_EQ(src.time(), 0.0f) << "a seek applies to one Play only";
}

TEST(AudioSource, DisablingOrDestroyingTheSourceStopsItsVoices) {
    th::Harness h;
    MixRecorder rec;
    auto& go = GameObject::Create("speaker");
    auto& src = go.AddComponent<AudioSource>();
    src.clip = DcClip(0.3f, 5.0);
    src.Play();
    src.PlayOneShot(DcClip(0.3f, 5.0));
    h.Step(5);
    // Deactivating the object, not the component, must silence both voices; isPlaying() turns
    // false without waiting for a frame.
    go.SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    h.Step(2);
    EXPECT_EQ(rec.lastLeft(), 0.0f);
    go.SetActive(true);
    src.Play();
    h.Step(2);
    EXPECT_NE(rec.lastLeft(), 0.0f);
    // src is not used after this point, since it goes away with its object; the checks look at the
    // mix and at the module's voice count instead.
    Destroy(&go);
    h.Step(2);
    EXPECT_EQ(rec.lastLeft(), 0.0f);
    EXPECT_EQ(Engine::current().GetOrAddModule<AudioModule>().voicesInUse(), 0);
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabledEvenIfTheClipIsAssignedAfterAddComponent) {
    th::Harness h;
    auto& late = MakeSource("late");
    late.playOnAwake = true;
    // Assigned after AddComponent has returned, so an automatic start inside that call would find
    // no clip. The source must start by the end of the first step.
    late.clip = DcClip(0.1f, 1.0);
    auto& manual = MakeSource("manual");
    manual.clip = DcClip(0.1f, 1.0);
    h.Step();
    EXPECT_TRUE(late.isPlaying());
    EXPECT_FALSE(manual.isPlaying());
}

TEST(AudioSource, PausingEverySourceFoundInTheSceneAndResumingThem) {
    th::Harness h;
    auto& a = MakeSource("a");
    auto& b = MakeSource("b");
    a.clip = DcClip(0.1f, 3.0);
    b.clip = DcClip(0.1f, 3.0);
    a.Play();
    // b has a clip but never plays it, so pausing and resuming it has to work through the one-shot
    // alone.
    b.PlayOneShot(DcClip(0.1f, 3.0));
    h.Step(30);
    auto all = FindObjectsOfType<AudioSource>();
    ASSERT_EQ(all.size(), 2u);
    for (auto* s : all) s->Pause();
    h.Step(600);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    for (auto* s : all) s->UnPause();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    // 30 of the 180 frames were used before the pause, leaving 150 less the short pause fade. The
    // checks bracket that end at 148 and 152 frames.
    h.Step(148);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    h.Step(4);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
}

TEST(AudioSource, ListenerPauseFreezesPlaybackWithoutChangingSourceState) {
    th::Harness h;
    auto& src = MakeSource();
    src.clip = DcClip(0.1f, 2.0);
    src.Play();
    h.Step(30);
    AudioListener::SetPause(true);
    // Five seconds would outlast the 2 s clip if it kept running. Unlike Pause on the source, a
    // listener pause leaves isPlaying() true.
    h.Step(300);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.5f, 0.02f);
    AudioListener::SetPause(false);
    h.Step(60);
    // 0.5 s before the pause and 1 s after it; the paused time does not count.
    EXPECT_NEAR(src.time(), 1.5f, 0.02f);
}

TEST(AudioClip, AMissingFileGivesSilenceAndOneWarning) {
    th::Harness h;
    auto a = AudioClip::Load("Sounds/does_not_exist.wav");
    auto b = AudioClip::Load("Sounds/does_not_exist.wav");
    // A failed load still returns a usable clip, so callers get silence and not a null pointer.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isMissingAssetStandIn());
    EXPECT_GT(a->samples(), 0);
    for (float s : a->data()) ASSERT_EQ(s, 0.0f);
    int warnings = 0;
    for (const auto& l : h.log().lines())
        if (l.level == LogLevel::Warning && l.text.find("does_not_exist.wav") != std::string::npos) ++warnings;
    // The second load of the same path must not warn again.
    EXPECT_EQ(warnings, 1);
    auto& src = MakeSource();
    src.clip = a;
    src.Play();
    // The silent clip plays like any other and is over within these 10 frames, about 0.17 s, so
    // code waiting for its end is not held up.
    h.Step(10);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, PlayingADisabledSourceIsRefusedWithAWarning) {
    th::Harness h;
    auto& src = MakeSource("off");
    src.clip = DcClip(0.1f, 1.0);
    // Only the component is disabled and its object stays active, which is enough for Play to be
    // refused.
    src.enabled = false;
    src.Play();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(h.log().Contains("[Audio] Cannot play a disabled audio source 'off'"));
}

namespace {
// The shape of the radio's end-of-message wait: first until the source plays, then until it
// stops, checked once per frame (also while the game's time scale is 0).
struct MessageWaiter : Component {
    // Must be set before Wait starts, because the routine dereferences it without a check.
    AudioSource* radio = nullptr;
    // Stays -1 until the wait is over, so any value of 0 or more means finished.
    int doneAtFrame = -1;
    // The first loop keeps the wait from ending at once when the routine starts ahead of the
    // sound. Without a Play it would never finish.
    Routine Wait() {
        while (!radio->isPlaying()) co_await NextFrame();
        while (radio->isPlaying()) co_await NextFrame();
        doneAtFrame = int(Time::frameCount());
    }
};
}  // namespace

TEST(AudioSource, AnEndOfMessageWaitEndsWhenTheClipEndsAndWhenThePausedSourceReportsNotPlaying) {
    th::Harness h;
    auto& radio = MakeSource("radio");
    radio.clip = DcClip(0.1f, 2.0);
    auto& waiter = GameObject::Create("waiter").AddComponent<MessageWaiter>();
    waiter.radio = &radio;
    radio.Play();
    const int start = int(Time::frameCount());
    waiter.StartRoutine(waiter.Wait());
    h.StepUntil([&] { return waiter.doneAtFrame >= 0; }, 1000);
    // The 2 s message is 120 frames; one frame of slack covers the order in which the routine and
    // the audio update run.
    EXPECT_NEAR(waiter.doneAtFrame - start, 120, 1);

    // A fresh waiter is needed because the first already holds its finishing frame.
    auto& waiter2 = GameObject::Create("waiter2").AddComponent<MessageWaiter>();
    waiter2.radio = &radio;
    radio.Play();
    waiter2.StartRoutine(waiter2.Wait());
    h.Step(30);
    // Game time stands still from here, so the routine can finish only if NextFrame still resumes
    // at time scale 0.
    Time::SetTimeScale(0.0f);
    radio.Pause();
    h.Step(2);
    EXPECT_GE(waiter2.doneAtFrame, 0) << "a paused radio is not playing";
    Time::SetTimeScale(1.0f);
}

// The player's mix: listener × master × bus × source, each bus on its own, reaching voices that
// are already playing (main voice and one-shots) within a frame or two.
TEST(AudioSource, MixGainIsListenerTimesMasterTimesBusTimesSource) {
    th::Harness h;
    MixRecorder rec;
    const float centre = std::sqrt(0.5f);
    auto& music = MakeSource("music");
    music.bus = AudioBus::Music;
    music.clip = DcClip(0.2f, 10.0);
    music.volume = 0.5f;
    music.Play();
    auto& voice = MakeSource("voice");
    voice.bus = AudioBus::Voice;
    voice.PlayOneShot(DcClip(0.1f, 10.0));
    auto& fx = MakeSource("fx");  // Effects unless told otherwise
    EXPECT_EQ(fx.bus, AudioBus::Effects);
    fx.clip = DcClip(0.05f, 10.0);
    fx.Play();
    h.Step(3);
    // The sources add 0.1, 0.1 and 0.05, so the left side reads 0.25 × 0.707, about 0.177.
    EXPECT_NEAR(rec.lastLeft(), (0.2f * 0.5f + 0.1f + 0.05f) * centre, 1e-4);

    struct Case {
        float listener, master, musicBus, effectsBus, voiceBus;
    };
    // Halving only the music bus gives 0.05 + 0.05 + 0.1 = 0.2, or 0.141 after the centre factor.
    // With all five at 0.5 the 0.25 sum shrinks by 0.5³ to 0.03125, or 0.022.
    for (const Case& c : {Case{1, 1, 0.5f, 1, 1}, Case{1, 1, 1, 0, 1}, Case{1, 1, 1, 1, 0.25f}, Case{1, 0.5f, 1, 1, 1},
                          Case{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, Case{1, 0, 1, 1, 1}}) {
        // Each case sets all five controls, so nothing carries over from the one before.
        AudioListener::SetVolume(c.listener);
        AudioListener::SetMasterVolume(c.master);
        AudioListener::SetBusVolume(AudioBus::Music, c.musicBus);
        AudioListener::SetBusVolume(AudioBus::Effects, c.effectsBus);
        AudioListener::SetBusVolume(AudioBus::Voice, c.voiceBus);
        h.Step(3);
        const float expected = c.listener * c.master * (0.1f * c.musicBus + 0.05f * c.effectsBus + 0.1f * c.voiceBus) *
                               centre;
        EXPECT_NEAR(rec.lastLeft(), expected, 1e-4)
            << c.listener << " " << c.master << " " << c.musicBus << " " << c.effectsBus << " " << c.voiceBus;
    }
    // Out-of-range values clamp; NaN reads as unity.
    AudioListener::SetMasterVolume(3.0f);
    // The getters return the clamped value directly, with no frame needed in between.
    EXPECT_EQ(AudioListener::masterVolume(), 1.0f);
    AudioListener::SetBusVolume(AudioBus::Voice, std::nanf(""));
    EXPECT_EQ(AudioListener::busVolume(AudioBus::Voice), 1.0f);
    AudioListener::SetBusVolume(AudioBus::Music, -1.0f);
    EXPECT_EQ(AudioListener::busVolume(AudioBus::Music), 0.0f);
}

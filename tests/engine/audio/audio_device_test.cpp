// The SDL output on its own thread (SDL's dummy driver paces the callback in real time) and
// the fallbacks to the null device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_test_util.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"

using namespace ostrel;
namespace th = ostrel::testing;

namespace {
// Covers which output device the audio module ends up with and whether playback still ends on time
// there. The mode and the enabled flag are static settings and the driver name is an environment
// variable, so each test sets them before it builds a harness or engine and puts the settings back
// afterwards. This guard returns the mode to Auto on destruction; declared ahead of the harness,
// it outlives it. Playback is then judged by wall time on the SDL thread and by counted frames on
// the null device.
struct DeviceModeScope {
    explicit DeviceModeScope(AudioDeviceMode m) { AudioSettings::SetDeviceMode(m); }
    ~DeviceModeScope() { AudioSettings::SetDeviceMode(AudioDeviceMode::Auto); }
};
}  // namespace

TEST(AudioDevice, TheHeadlessHarnessAlwaysMixesOnTheNullDevice) {
    th::Harness h;
    auto& m = Engine::current().GetOrAddModule<AudioModule>();
    EXPECT_TRUE(m.usingNullDevice());
    EXPECT_EQ(m.deviceName(), "null");
}

TEST(AudioDevice, TheSdlThreadReportsPositionsBackSoIsPlayingEndsOnTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DeviceModeScope mode(AudioDeviceMode::Sdl);
    th::Harness h;
    auto& src = GameObject::Create("s").AddComponent<AudioSource>();
    auto& m = Engine::current().GetOrAddModule<AudioModule>();
    ASSERT_FALSE(m.usingNullDevice()) << "SDL's dummy audio driver should open";
    src.clip = audio_test::DcClip(0.2f, 0.3);
    src.PlayOneShot(audio_test::DcClip(0.1f, 0.1));
    src.Play();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(src.isPlaying());
    float lastTime = 0.0f;
    bool advanced = false;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // Harness frames can run much faster than real time while the callback follows the
            // wall clock. Sleeping lets that thread progress, and 5000 steps leave at least 10 s
            // before giving up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (src.time() > lastTime) advanced = true;
            // Keeps the highest position seen, so a drop in time() when the clip ends does not
            // disturb the check for progress.
            lastTime = std::max(lastTime, src.time());
            return !src.isPlaying();
        },
        5000));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(advanced);
    EXPECT_GT(wall, 0.25);
    EXPECT_LT(wall, 2.0);
    // A quarter second at 48 kHz is 12000 sample frames, a little under the 0.3 s clip.
    EXPECT_GT(m.framesRendered(), 0.25 * 48000);
}

TEST(AudioDevice, ADeviceThatCannotOpenFallsBackToTheNullDeviceSilently) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DeviceModeScope mode(AudioDeviceMode::Sdl);
    {
        th::Harness h;
        auto& src = GameObject::Create("s").AddComponent<AudioSource>();
        EXPECT_TRUE(Engine::current().GetOrAddModule<AudioModule>().usingNullDevice());
        src.clip = audio_test::DcClip(0.2f, 0.5);
        src.Play();
        // 0.5 s is 30 frames at 60 fps: still playing after 29, finished on the next.
        h.Step(29);
        EXPECT_TRUE(src.isPlaying());
        h.Step(1);
        EXPECT_FALSE(src.isPlaying());
        for (const auto& l : h.log().lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
    }
    if (saved.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(AudioDevice, NoSoundSettingSelectsTheNullDevice) {
    AudioSettings::SetDeviceEnabled(false);
    EXPECT_FALSE(AudioSettings::deviceEnabled());
    EngineDesc d;
    d.headless = false;  // a windowed game would normally open the SDL device
    {
        Engine e(d);
        EXPECT_TRUE(e.GetOrAddModule<AudioModule>().usingNullDevice());
    }
    // Restored only after the engine's block has closed, so that engine lives wholly under the
    // disabled setting.
    AudioSettings::SetDeviceEnabled(true);
}

// The video player on small clips made here: prepare → play → end with frames chosen by time,
// the sound track playing alongside, pause, looping, and errors (missing, truncated, not a
// video) reported through the error notification. Also checks the game's committed intro.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_files.h"
#include "engine/video/video_player.h"
#include "tools/intro/mp4_writer.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

// Steps a VideoPlayer with the test harness and checks which picture, time and sound it has
// reached and which events it raised. The suite writes its clips once into a shared temporary
// directory, then makes damaged copies of two of them. A picture's red level tells its frame
// number, so reading one texture pixel shows which frame is on screen. The tests create a Harness
// first, then an Events record and a player whose handlers write into it, and wait with a bounded
// number of steps so that a stalled player does not hang the run.
constexpr int kW = 64, kH = 48, kFps = 10, kFrames = 10;  // one second

// Frame i is flat with red = 20 + 20 i, and a white band across its top eighth.
uint8_t RedOf(int frame) { return uint8_t(20 + 20 * frame); }

// Failures are recorded with ADD_FAILURE and returned as false, since ASSERT_ macros cannot be
// used in a function that returns a value. The suite set-up turns false into a fatal failure.
bool WriteClip(const fs::path& path, bool faststart, bool audio) {
    kelvane_tools::Mp4WriterOptions o;
    o.path = path.string();
    o.width = kW;
    o.height = kH;
    o.fps = kFps;
    o.videoCodec = "mpeg4";
    o.videoBitrate = 800000;
    o.audio = audio;
    o.faststart = faststart;
    kelvane_tools::Mp4Writer w;
    if (!w.Open(o)) {
        ADD_FAILURE() << w.error();
        return false;
    }
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
    // One video frame's worth of stereo sound: 48000 / 10 = 4800 sample pairs, 9600 floats.
    std::vector<float> tone(size_t(48000 / kFps) * 2);
    for (int f = 0; f < kFrames; ++f) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = &rgba[(size_t(y) * kW + x) * 4];
                bool band = y < kH / 8;
                // Red runs from 20 to 200 in steps of 20, so the tolerance of 10 used in the tests
                // is half a step. A frame 12 would need 260 and wrap in a byte.
                p[0] = band ? 250 : RedOf(f);
                p[1] = band ? 250 : 40;
                p[2] = band ? 250 : 40;
                p[3] = 255;
            }
        for (size_t i = 0; i < tone.size() / 2; ++i) {
            // The sample index counts on across frames (frame 1 starts at 4800), so the 440 Hz
            // tone keeps a continuous phase.
            float s = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * float(f * tone.size() / 2 + i) / 48000.0f);
            tone[i * 2] = tone[i * 2 + 1] = s;
        }
        // Sound is passed in for silent clips too, so the writer has to accept it when the audio
        // option is off.
        if (!w.WriteVideoFrame(rgba.data()) || !w.WriteAudio(tone.data(), int(tone.size() / 2))) {
            ADD_FAILURE() << w.error();
            return false;
        }
    }
    if (!w.Finish()) {
        ADD_FAILURE() << w.error();
        return false;
    }
    return true;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = ostrel::testing::MakeTempDir("kelvane-video");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(WriteClip(dir / "clip.mp4", true, true));
        ASSERT_TRUE(WriteClip(dir / "silent.mp4", true, false));
        ASSERT_TRUE(WriteClip(dir / "index_at_end.mp4", false, true));
        // Cut files: one loses its index (at the end), one loses the second half of its pictures.
        auto cut = [](const fs::path& from, const fs::path& to, double keep) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
            fs::resize_file(to, uintmax_t(double(fs::file_size(to)) * keep));
        };
        cut(dir / "index_at_end.mp4", dir / "truncated_index.mp4", 0.6);
        // With faststart the index sits at the front and survives the cut, so this file can be
        // opened and fails only later, among its pictures.
        cut(dir / "clip.mp4", dir / "truncated_data.mp4", 0.5);
        std::ofstream(dir / "notes.mp4") << "this is not a video file\n";
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    struct Events {
        int prepared = 0, ended = 0, errors = 0;
        std::string message;
    };
    // The handlers are attached before the caller can start the player, so no event is missed.
    // They hold a reference to ev, which must stay alive while the player can still raise events.
    VideoPlayer& MakePlayer(const fs::path& file, Events& ev) {
        auto& go = GameObject::Create("Video");
        auto& vp = go.AddComponent<VideoPlayer>();
        vp.url = file.string();
        vp.prepareCompleted += [&ev](VideoPlayer&) { ++ev.prepared; };
        vp.loopPointReached += [&ev](VideoPlayer&) { ++ev.ended; };
        vp.errorReceived += [&ev](VideoPlayer&, const std::string& m) {
            ++ev.errors;
            ev.message = m;
        };
        return vp;
    }
    // Red of the picture's middle, and whether its top rows (texture rows near height) are white.
    static int MiddleRed(const VideoPlayer& vp) {
        // For a 64x48 picture this reads row 24, column 32: (24 × 64 + 32) × 4 = byte 6272, the
        // red of an RGBA pixel well below the white band.
        auto t = vp.texture();
        return t->pixels()[(size_t(t->height() / 2) * t->width() + t->width() / 2) * 4];
    }
    // Row height - 2 is 46 of 48, inside the band's six rows because the texture is stored bottom
    // row first. The threshold of 200 leaves room for coding loss from 250.
    static bool TopIsWhite(const VideoPlayer& vp) {
        auto t = vp.texture();
        const uint8_t* p = &t->pixels()[(size_t(t->height() - 2) * t->width() + t->width() / 2) * 4];
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    }

    inline static fs::path dir;
};

}  // namespace

TEST_F(VideoPlayerTest, PreparePlayAndEndShowEveryFrameInTimeWithTheSound) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(dir / "clip.mp4", ev);
    vp.Prepare();
    ASSERT_TRUE(h.StepUntil([&] { return vp.isPrepared(); }, 200));
    EXPECT_EQ(ev.prepared, 1);
    EXPECT_EQ(ev.errors, 0) << ev.message;
    EXPECT_EQ(vp.width(), kW);
    EXPECT_EQ(vp.height(), kH);
    EXPECT_NEAR(vp.length(), 1.0, 0.05);
    EXPECT_NEAR(vp.frameRate(), kFps, 0.01);
    EXPECT_TRUE(vp.hasAudio());
    EXPECT_FALSE(vp.isPlaying());
    auto texture = vp.texture();
    ASSERT_TRUE(texture);

    vp.Play();
    EXPECT_TRUE(vp.isPlaying());
    EXPECT_NEAR(MiddleRed(vp), RedOf(0), 10);  // the first picture at once
    EXPECT_TRUE(TopIsWhite(vp));               // rows stored bottom first, like every texture
    auto* sound = vp.GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);

    // Frames follow the playback time: at 0.55 s the sixth picture shows.
    h.StepSeconds(0.55);
    EXPECT_NEAR(vp.time(), 0.55, 0.02);
    EXPECT_NEAR(MiddleRed(vp), RedOf(5), 10);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->time(), vp.time(), 0.07);
    EXPECT_EQ(ev.ended, 0);

    ASSERT_TRUE(h.StepUntil([&] { return ev.ended > 0; }, 200));
    EXPECT_EQ(ev.ended, 1);
    EXPECT_NEAR(vp.time(), 1.0, 0.04);
    EXPECT_FALSE(vp.isPlaying());
    EXPECT_EQ(vp.frame(), kFrames - 1);
    EXPECT_NEAR(MiddleRed(vp), RedOf(kFrames - 1), 10);
    EXPECT_EQ(vp.texture(), texture);  // updated in place
    // Further frames after the end must neither repeat the notification nor keep the sound going.
    h.Step(10);
    EXPECT_EQ(ev.ended, 1);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(ev.errors, 0);
}

TEST_F(VideoPlayerTest, PlayBeforePrepareStartsAsSoonAsReadyAndPauseHoldsThePicture) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(dir / "clip.mp4", ev);
    vp.Play();
    ASSERT_TRUE(h.StepUntil([&] { return vp.isPlaying(); }, 200));
    h.StepSeconds(0.3);
    vp.Pause();
    EXPECT_FALSE(vp.isPlaying());
    EXPECT_TRUE(vp.isPaused());
    double at = vp.time();
    int red = MiddleRed(vp);
    h.StepSeconds(0.5);
    // Exact equality: the paused time must not move at all during half a second of steps.
    EXPECT_DOUBLE_EQ(vp.time(), at);
    EXPECT_EQ(MiddleRed(vp), red);
    EXPECT_FALSE(vp.GetComponent<AudioSource>()->isPlaying());
    vp.Play();
    EXPECT_TRUE(vp.isPlaying());
    EXPECT_FALSE(vp.GetComponent<AudioSource>()->isPaused());
    ASSERT_TRUE(h.StepUntil([&] { return ev.ended > 0; }, 200));
    EXPECT_NEAR(vp.time(), 1.0, 0.04);
}

TEST_F(VideoPlayerTest, LoopingRestartsAtTheEndAndReportsEachLoop) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(dir / "silent.mp4", ev);
    vp.isLooping = true;
    vp.Play();
    ASSERT_TRUE(h.StepUntil([&] { return ev.ended >= 2; }, 400));
    EXPECT_TRUE(vp.isPlaying());
    EXPECT_FALSE(vp.hasAudio());
    // Without a sound track the object gets no AudioSource.
    EXPECT_EQ(vp.GetComponent<AudioSource>(), nullptr);
    EXPECT_LT(vp.time(), 0.1);
    // The second restart has only just happened, so a quarter second more lands in frame 2 (0.2 to
    // 0.3 s), red 60.
    h.StepSeconds(0.25);
    EXPECT_NEAR(MiddleRed(vp), RedOf(2), 10);
    // Stop rewinds; playing again starts from the first picture.
    vp.Stop();
    EXPECT_FALSE(vp.isPlaying());
    EXPECT_EQ(vp.time(), 0.0);
    EXPECT_TRUE(vp.isPrepared());
    vp.Play();
    h.Step();
    EXPECT_NEAR(MiddleRed(vp), RedOf(0), 10);
}

TEST_F(VideoPlayerTest, PlayingAgainAfterTheEndStartsOver) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(dir / "silent.mp4", ev);
    vp.Play();
    ASSERT_TRUE(h.StepUntil([&] { return ev.ended == 1; }, 200));
    // No new Prepare or Stop is needed: Play at the end goes back to frame 0 within the call.
    vp.Play();
    EXPECT_TRUE(vp.isPlaying());
    EXPECT_NEAR(MiddleRed(vp), RedOf(0), 10);
    ASSERT_TRUE(h.StepUntil([&] { return ev.ended == 2; }, 200));
    EXPECT_NEAR(vp.time(), 1.0, 0.04);
}

TEST_F(VideoPlayerTest, BrokenOrMissingFilesRaiseTheErrorNotification) {
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", (dir / "no_such_file.mp4").string()},
        {"index cut off", (dir / "truncated_index.mp4").string()},
        {"not a video", (dir / "notes.mp4").string()},
        {"no path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Events ev;
        VideoPlayer& vp = MakePlayer(c.path, ev);
        vp.Prepare();
        // Play follows Prepare on the same bad file, and the pair must still give a single error.
        vp.Play();
        ASSERT_TRUE(h.StepUntil([&] { return ev.errors > 0; }, 200));
        EXPECT_EQ(ev.errors, 1);
        EXPECT_FALSE(ev.message.empty());
        // An empty string is found in any text, so the check would prove nothing for the case
        // without a path.
        if (!c.path.empty()) {
            EXPECT_NE(ev.message.find(c.path), std::string::npos) << ev.message;
        }
        EXPECT_EQ(ev.prepared, 0);
        EXPECT_FALSE(vp.isPrepared());
        EXPECT_FALSE(vp.isPlaying());
        EXPECT_TRUE(h.log().ContainsSubstring("[Video] "));
        h.Step(5);
        EXPECT_EQ(ev.errors, 1);
    }
}

TEST_F(VideoPlayerTest, AFileCutShortInItsPicturesFailsPartWayWithoutHanging) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(dir / "truncated_data.mp4", ev);
    vp.Play();
    // Waiting for either outcome stops the loop as soon as the player finishes in some way, and
    // the counts below then tell an error from a normal end.
    ASSERT_TRUE(h.StepUntil([&] { return ev.errors > 0 || ev.ended > 0; }, 400));
    EXPECT_EQ(ev.errors, 1);
    EXPECT_EQ(ev.ended, 0);
    EXPECT_NE(ev.message.find("truncated_data.mp4"), std::string::npos) << ev.message;
    EXPECT_FALSE(vp.isPlaying());
    EXPECT_GT(vp.frame(), 0);  // the pictures before the cut were shown
}

TEST_F(VideoPlayerTest, DestroyingThePlayerWhilePreparingOrPlayingIsSafe) {
    Harness h;
    Events ev;
    VideoPlayer& a = MakePlayer(dir / "clip.mp4", ev);
    a.Prepare();
    // No step has run since Prepare, so the player goes away while its preparation may still be
    // under way.
    Destroy(&a.gameObject());
    VideoPlayer& b = MakePlayer(dir / "clip.mp4", ev);
    b.Play();
    h.StepUntil([&] { return b.isPlaying(); }, 200);
    h.Step(3);
    Destroy(&b.gameObject());
    h.Step(2);
    // Both players write into the same ev, so this covers the two destructions.
    EXPECT_EQ(ev.errors, 0);
}

TEST_F(VideoPlayerTest, TheGameIntroIsAShortHdVideoWithSound) {
    Harness h;
    Events ev;
    VideoPlayer& vp = MakePlayer(fs::path(Application::streamingAssetsPath()) / "introHD.mp4", ev);
    vp.Prepare();
    // Stopping on an error as well brings its message into the failure output at once instead of
    // after 200 steps.
    ASSERT_TRUE(h.StepUntil([&] { return vp.isPrepared() || ev.errors > 0; }, 200)) << ev.message;
    ASSERT_EQ(ev.errors, 0) << ev.message;
    EXPECT_EQ(vp.width(), 1280);
    EXPECT_EQ(vp.height(), 720);
    EXPECT_GE(vp.length(), 6.0);
    EXPECT_LE(vp.length(), 10.0);
    EXPECT_TRUE(vp.hasAudio());
    EXPECT_LT(fs::file_size(fs::path(Application::streamingAssetsPath()) / "introHD.mp4"), 2u * 1024 * 1024);
}

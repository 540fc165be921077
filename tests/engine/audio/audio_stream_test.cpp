// Streams fed from another thread (the video player's sound track) play through a source.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/testing/harness.h"

using namespace ostrel;
namespace th = ostrel::testing;

// One harness step renders 800 stereo frames, 1/60 s at 48 kHz, so positions can be checked as
// exact frame counts instead of rough times.
TEST(AudioStream, AStreamPlaysAtTheMixRateAndEndsWhenDrained) {
    th::Harness h;
    audio_test::MixRecorder rec;
    auto stream = AudioStream::Create(1.0f);
    std::vector<float> pcm(24000 * 2, 0.25f);  // 0.5 s
    std::thread producer([&] { EXPECT_EQ(stream->Write(pcm.data(), 24000), 24000); });
    // Joining before SetEnded puts the end mark after the last write, and the whole 0.5 s is
    // buffered before playback starts.
    producer.join();
    stream->SetEnded();
    auto& src = GameObject::Create("video").AddComponent<AudioSource>();
    src.PlayStream(stream);
    EXPECT_TRUE(src.isPlaying());
    h.Step(6);
    EXPECT_EQ(stream->framesRead(), 6 * 800) << "the stream clock follows the mix exactly";
    EXPECT_NEAR(src.time(), 0.1f, 1e-4);
    EXPECT_NEAR(rec.lastLeft(), 0.25f, 1e-4) << "stereo stream at unity in the centre";
    src.Pause();
    h.Step(10);
    // Ten steps would take 8000 frames if the source kept pulling. Only 240 more are read, 5 ms at
    // 48 kHz.
    EXPECT_EQ(stream->framesRead(), 6 * 800 + 240) << "only the pause fade is consumed";
    src.UnPause();
    // 18960 frames are left, which needs 24 steps, so 30 leave a margin for the source to notice
    // the end.
    h.Step(30);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(stream->framesRead(), 24000);
}

TEST(AudioStream, AFullBufferAcceptsOnlyWhatFitsAndAnUnderrunPlaysSilence) {
    th::Harness h;
    audio_test::MixRecorder rec;
    // The buffer holds 1000 frames. Two steps ask for 1600, so the last 600 frames of the mix have
    // no data behind them.
    auto stream = std::make_shared<AudioStream>(1000);
    std::vector<float> pcm(1500 * 2, 0.5f);
    EXPECT_EQ(stream->Write(pcm.data(), 1500), 1000);
    EXPECT_EQ(stream->freeFrames(), 0);
    auto& src = GameObject::Create("video").AddComponent<AudioSource>();
    src.PlayStream(stream);
    h.Step(2);
    EXPECT_EQ(stream->framesRead(), 1000);
    EXPECT_EQ(rec.lastLeft(), 0.0f);
    EXPECT_TRUE(src.isPlaying()) << "not ended: more data may come";
}

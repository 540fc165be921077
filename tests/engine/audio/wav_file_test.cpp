// WAV decoding of every supported sample format, round trips and malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"
#include "engine/testing/harness.h"

using namespace ostrel;
using namespace ostrel::audio;
namespace th = ostrel::testing;

namespace {

// Builds a WAV with a hand-written header so the decoder is checked against the format itself.
std::vector<uint8_t> MakeWav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& data, bool extensible = false) {
    std::vector<uint8_t> o;
    // Writes the low n bytes of v, least significant first, as WAV requires: 0xFFFE in two bytes
    // becomes FE FF.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) o.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { o.insert(o.end(), t, t + 4); };
    const uint32_t fmtLen = extensible ? 40 : 16;
    tag("RIFF");
    // The RIFF size counts what follows its own 8-byte header: the WAVE tag, the fmt chunk, the
    // 12-byte LIST chunk, the data header and the data. With a plain fmt chunk and 4 data bytes
    // that is 4 + 24 + 12 + 8 + 4 = 52. Change it together with the chunks written below.
    put(4 + 8 + fmtLen + 8 + 4 + 8 + uint32_t(data.size()), 4);
    tag("WAVE");
    tag("LIST");  // an unknown chunk before fmt is skipped
    put(4, 4);
    tag("INFO");
    tag("fmt ");
    put(fmtLen, 4);
    // An extensible header carries 0xFFFE here and moves the real format tag into the sub-format,
    // so the decoder has to look there.
    put(extensible ? 0xFFFE : format, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (extensible) {
        // The extension is 22 bytes: valid bits (2), channel mask (4) and the sub-format GUID
        // (16). With its own 2-byte length and the 16 basic bytes it makes the 40 of fmtLen.
        put(22, 2);
        put(bits, 2);
        // The mask names the speakers: 3 is front left plus front right, 4 is front centre.
        put(channels == 2 ? 3 : 4, 4);
        put(format, 2);  // sub-format GUID starts with the format tag
        const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        o.insert(o.end(), rest, rest + 14);
    }
    tag("data");
    put(uint32_t(data.size()), 4);
    o.insert(o.end(), data.begin(), data.end());
    return o;
}

}  // namespace

TEST(WavFile, DecodesEverySupportedSampleFormatToTheSameValues) {
    // Values −0.5, 0.25 (one stereo frame) in each encoding.
    struct Case {
        const char* what;
        uint16_t format, bits;
        std::vector<uint8_t> data;
        bool extensible;
    };
    auto f32 = [](float a, float b) {
        std::vector<uint8_t> d(8);
        std::memcpy(d.data(), &a, 4);
        std::memcpy(d.data() + 4, &b, 4);
        return d;
    };
    auto f64 = [](double a, double b) {
        std::vector<uint8_t> d(16);
        std::memcpy(d.data(), &a, 8);
        std::memcpy(d.data() + 8, &b, 8);
        return d;
    };
    // 8-bit samples are unsigned around 128, so 64 is (64 - 128) / 128 = -0.5 and 160 is 0.25.
    // Wider integers are signed and little-endian: the bytes 00 C0 are -16384, and -16384 / 32768
    // = -0.5.
    const Case cases[] = {
        {"8-bit", 1, 8, {64, 160}, false},
        {"16-bit", 1, 16, {0x00, 0xC0, 0x00, 0x20}, false},
        {"24-bit", 1, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x20}, false},
        {"32-bit", 1, 32, {0, 0, 0, 0xC0, 0, 0, 0, 0x20}, false},
        {"float", 3, 32, f32(-0.5f, 0.25f), false},
        {"double", 3, 64, f64(-0.5, 0.25), false},
        {"extensible 24-bit", 1, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x20}, true},
        {"extensible float", 3, 32, f32(-0.5f, 0.25f), true},
    };
    for (const Case& c : cases) {
        const auto bytes = MakeWav(c.format, 2, 44100, c.bits, c.data, c.extensible);
        std::string error;
        const auto wav = DecodeWav(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(wav) << c.what << ": " << error;
        EXPECT_EQ(wav->channels, 2) << c.what;
        EXPECT_EQ(wav->sampleRate, 44100) << c.what;
        // Two samples are one stereo frame. This has to stop the test on failure, because the next
        // lines index both.
        ASSERT_EQ(wav->samples.size(), 2u) << c.what;
        EXPECT_NEAR(wav->samples[0], -0.5f, 1e-6) << c.what;
        EXPECT_NEAR(wav->samples[1], 0.25f, 1e-6) << c.what;
    }
}

TEST(WavFile, ClipRoundTripsThroughAFileIn16BitAndFloat) {
    th::Harness h;
    std::vector<float> samples;
    for (int i = 0; i < 2205; ++i) {
        // The channels differ in level and shape, so swapped or merged channels would show up in
        // the comparison.
        samples.push_back(0.8f * std::sin(i * 0.05f));
        samples.push_back(-0.3f * std::cos(i * 0.01f));
    }
    auto clip = AudioClip::Create("tone", samples, 2, 22050);
    for (bool asFloat : {false, true}) {
        const auto path = h.dataDir() / (asFloat ? "f.wav" : "i.wav");
        ASSERT_TRUE(clip->SaveWav(path, asFloat));
        auto back = AudioClip::Load(path);
        ASSERT_FALSE(back->isMissingAssetStandIn());
        EXPECT_EQ(back->channels(), 2);
        EXPECT_EQ(back->sampleRate(), 22050);
        EXPECT_EQ(back->samples(), 2205);
        EXPECT_NEAR(back->length(), 0.1f, 1e-6);
        // 16-bit storage may be off by half a step, 0.5 / 32768, plus a little float rounding.
        // Float files must return the samples exactly.
        const float tol = asFloat ? 0.0f : 0.5f / 32768.0f + 1e-7f;
        for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(back->data()[i], samples[i], tol) << i;
        // A finished save must leave no temporary file beside the target.
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    }
}

// A process that plays nothing (a helper that only draws) reads no sound while silent loading is on.
TEST(WavFile, SilentLoadingReadsNoFileUntilItIsOff) {
    th::Harness h;
    const auto path = h.dataDir() / "tone.wav";
    // 2000 interleaved values in two channels are 1000 frames, the count expected at the end.
    ASSERT_TRUE(AudioClip::Create("tone", std::vector<float>(2000, 0.5f), 2, 22050)->SaveWav(path));
    AudioClip::SetSilentLoading(true);
    const auto silent = AudioClip::Load(path);
    // The switch is static and outlasts the load, so it is turned off before the checks. Otherwise
    // it would also affect the second load and later tests.
    AudioClip::SetSilentLoading(false);
    EXPECT_TRUE(silent->isMissingAssetStandIn());
    // The file is stereo, so a single channel confirms that the clip did not come from it.
    EXPECT_EQ(silent->channels(), 1);
    const auto real = AudioClip::Load(path);
    EXPECT_FALSE(real->isMissingAssetStandIn());
    EXPECT_EQ(real->samples(), 1000);
}

TEST(WavFile, TruncatedDataKeepsTheWholeFramesThatArePresent) {
    std::vector<uint8_t> pcm(400);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i);
    auto bytes = MakeWav(1, 2, 48000, 16, pcm);
    // The data chunk comes last, so the cut removes only samples while the header still announces
    // 400 bytes. Of these 299 remain: 74 whole frames of 4 bytes, or 148 samples, and the 3 spare
    // bytes are dropped.
    bytes.resize(bytes.size() - 101);  // cut inside a frame
    const auto wav = DecodeWav(bytes.data(), bytes.size());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), size_t((400 - 101) / 4 * 2));
}

TEST(WavFile, RejectsWhatItCannotPlayWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not riff", std::vector<uint8_t>(64, 'x')},
        {"six channels", MakeWav(1, 6, 48000, 16, std::vector<uint8_t>(24))},
        {"adpcm", MakeWav(2, 1, 48000, 4, std::vector<uint8_t>(24))},
        {"12-bit", MakeWav(1, 1, 48000, 12, std::vector<uint8_t>(24))},
        {"zero rate", MakeWav(1, 1, 0, 16, std::vector<uint8_t>(24))},
    };
    for (const Case& c : cases) {
        std::string error;
        // The empty case passes size 0 with a data pointer that may be null, so the size has to be
        // checked before a byte is read.
        EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(WavFile, RandomCorruptionNeverReadsOutOfBounds) {
    const auto good = MakeWav(1, 2, 48000, 16, std::vector<uint8_t>(256, 7));
    // The fixed seed repeats the same 3000 inputs on each run, so a failing round can be
    // reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        const int flips = 1 + int(rng() % 6);
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = uint8_t(rng());
        // The new length is anything from 0 to the full size, so cuts fall inside headers as well
        // as samples.
        bytes.resize(rng() % (bytes.size() + 1));
        const auto wav = DecodeWav(bytes.data(), bytes.size());
        // Damaged input may still decode, for example when only sample bytes changed. Its samples
        // must then lie in [-1, 1], and a NaN fails too because both comparisons are false.
        if (wav) {
            for (float s : wav->samples) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
        }
    }
}

// The player's synthesised sounds: distinct footsteps, a seamless heartbeat, static that dies.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/content/player_sounds.h"

namespace kelvane {
namespace {

// Takes a window in seconds, with `from` not negative. Whole frames are counted before multiplying
// by the channel count, so the window starts on a frame boundary: 0.5 s of 48000 Hz stereo is
// index 48000. The end is clamped to the data, and an empty window gives 0.
float Rms(const ostrel::AudioClip& clip, double from, double to) {
    const auto& d = clip.data();
    const int ch = clip.channels();
    size_t a = size_t(from * clip.sampleRate()) * size_t(ch),
           b = std::min(d.size(), size_t(to * clip.sampleRate()) * size_t(ch));
    double s = 0;
    for (size_t i = a; i < b; ++i) s += double(d[i]) * d[i];
    return b > a ? float(std::sqrt(s / double(b - a))) : 0.0f;
}

// Uses the absolute value, so a negative swing counts as much as a positive one; an empty clip
// gives 0.
float Peak(const ostrel::AudioClip& clip) {
    float p = 0;
    for (float v : clip.data()) p = std::max(p, std::fabs(v));
    return p;
}

TEST(PlayerSoundsTest, FootstepsAreShortAudibleAndAllDifferent) {
    const auto& s = content::PlayerSounds();
    ASSERT_EQ(s.footsteps.size(), size_t(content::kFootstepVariants));
    std::set<std::vector<float>> distinct;
    for (const auto& clip : s.footsteps) {
        SCOPED_TRACE(clip->name());
        EXPECT_LT(clip->length(), 0.8f);
        EXPECT_GT(Peak(*clip), 0.4f);
        // A factor of 10 in RMS is 20 dB; the strict comparison also fails a clip that is silent
        // throughout.
        EXPECT_LE(Peak(*clip), 1.0f);
        // The thud comes first and the tail dies away.
        EXPECT_GT(Rms(*clip, 0, 0.08), 10 * Rms(*clip, clip->length() - 0.05, clip->length()));
        // The set compares whole sample vectors, so two identical variants collapse into one entry
        // and the final count falls short.
        distinct.insert(clip->data());
    }
    EXPECT_EQ(distinct.size(), s.footsteps.size());
}

TEST(PlayerSoundsTest, TheHeartbeatIsOneExactCycleThatLoopsWithoutAClick) {
    const auto& beat = *content::PlayerSounds().heartbeat;
    EXPECT_EQ(beat.samples(), int64_t(std::lround(content::kHeartbeatPeriod * beat.sampleRate())));
    EXPECT_GT(Peak(beat), 0.5f);
    // The end of the cycle is quiet, so wrapping to the next beat is seamless.
    const float* d = beat.data().data();
    const size_t n = beat.data().size();
    // When looping, the last value is followed directly by the first, and a large jump between
    // them would click.
    EXPECT_LT(std::fabs(d[n - 1] - d[0]), 0.02f);
    EXPECT_LT(Rms(beat, beat.length() - 0.05, beat.length()), 0.02f);
}

TEST(PlayerSoundsTest, TheFallAndTheStaticLastAndEndInSilence) {
    const auto& s = content::PlayerSounds();
    EXPECT_GT(s.fall->length(), 1.0f);
    EXPECT_GT(Peak(*s.fall), 0.5f);
    EXPECT_GT(s.gameOverStatic->length(), 3.0f);
    EXPECT_GT(Rms(*s.gameOverStatic, 0.1, 1.0), 0.1f);
    EXPECT_LT(Rms(*s.gameOverStatic, s.gameOverStatic->length() - 0.02, s.gameOverStatic->length()), 0.01f);
}

}  // namespace
}  // namespace kelvane

// The sound set is reproducible: synth-only recipes render to exactly the committed bytes, and
// mastering keeps every clip's loudness at its role's target without a sample over the ceiling.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/testing/harness.h"
#include "tools/sounds/sound_recipes.h"

namespace kelvane::sounds {
namespace {

std::vector<uint8_t> Committed(const std::string& name) {
    std::ifstream f(ostrel::Resources::assetsRoot() / "Sounds" / (name + ".wav"), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const Recipe& Find(const std::vector<Recipe>& all, const std::string& name) {
    for (const Recipe& r : all)
        if (r.name == name) return r;
    static const Recipe none{};
    return none;
}

TEST(SoundSet, SmallClipsRenderToTheCommittedBytes) {
    ostrel::Harness h;
    const auto all = EffectRecipes();
    for (const char* name : {"ui_click", "glitch"}) {
        const Recipe& r = Find(all, name);
        ASSERT_TRUE(r.build) << name;
        const auto bytes = Encode(Render(r));
        const auto committed = Committed(name);
        ASSERT_FALSE(committed.empty()) << name << " is not committed";
        EXPECT_TRUE(bytes == committed) << name << " differs from assets/Sounds (run kelvane_soundgen)";
    }
}

TEST(SoundSet, MasteringHitsTheRoleLoudnessUnderTheCeiling) {
    using ostrel::synth::Buffer;
    struct Case {
        Role role;
        Buffer sound;
    };
    // A steady tone and a peaky burst train (the limiter has to work for the second).
    Buffer burst = ostrel::synth::Silence(2.0);
    for (int i = 0; i < 8; ++i)
        burst.Mix(ostrel::synth::Noise(ostrel::synth::NoiseColor::White, 0.01, 7 + uint64_t(i)), i * 0.25);
    const Case cases[] = {{Role::Ambience, ostrel::synth::Tone(ostrel::synth::Wave::Sine, 220, 3.0, 0.01f)},
                          {Role::Voice, ostrel::synth::Tone(ostrel::synth::Wave::Saw, 140, 3.0, 0.9f)},
                          {Role::Stinger, burst}};
    for (Case c : cases) {
        Master(c.sound, c.role);
        EXPECT_LE(c.sound.Peak(), kCeiling + 1e-6f) << RoleName(c.role);
        const double lufs = IntegratedLoudness(c.sound);
        EXPECT_LE(lufs, TargetLoudness(c.role) + 0.1) << RoleName(c.role);
        if (c.role != Role::Stinger) {
            EXPECT_NEAR(lufs, TargetLoudness(c.role), 0.1) << RoleName(c.role);
        }
    }
    // A full-scale 1 kHz sine reads about −3 LUFS (the K-weighting's lift is +0.7 dB there).
    const Buffer sine = ostrel::synth::Tone(ostrel::synth::Wave::Sine, 1000, 2.0, 1.0f);
    EXPECT_NEAR(IntegratedLoudness(sine), -3.0, 0.2);
}

}  // namespace
}  // namespace kelvane::sounds

// The committed voice lines load as clips and carry the radio treatment.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/synth.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"

using namespace ostrel;
namespace th = ostrel::testing;

TEST(VoiceLines, EveryLanguageHasARadioLineThatLoadsAndPlays) {
    th::Harness h;
    // Each language's file must exist under the same name pattern. A new language needs its own
    // recording and an entry here.
    for (const char* lang : {"ru", "en", "es", "pt"}) {
        const std::string path = std::string("Voices/radio_check_") + lang + ".wav";
        auto clip = AudioClip::Load(path);
        ASSERT_FALSE(clip->isMissingAssetStandIn()) << path;
        EXPECT_EQ(clip->sampleRate(), 22050) << path;
        EXPECT_EQ(clip->channels(), 1) << path;
        EXPECT_GT(clip->length(), 1.5f) << path;
        EXPECT_LT(clip->length(), 8.0f) << path;
        synth::Buffer b = synth::Buffer::FromClip(*clip);
        EXPECT_NEAR(b.Peak(), 0.9f, 0.01f) << path;
        // Radio band: little below 200 Hz or above 5 kHz.
        synth::Buffer lows = b, highs = b;
        // Two passes of each filter steepen the edge, so the voice band itself adds little to the
        // two residues.
        lows.LowPass(200).LowPass(200);
        highs.HighPass(5000).HighPass(5000);
        EXPECT_LT(lows.Rms(), b.Rms() * 0.1f) << path;
        EXPECT_LT(highs.Rms(), b.Rms() * 0.1f) << path;
        // Static from the first moment (never digital silence) and the squelch before the voice.
        EXPECT_GT(b.Slice(0.0, 0.1).Rms(), 0.001f) << path;
        EXPECT_GT(b.Slice(0.15, 0.3).Peak(), 0.2f) << path;

        auto& src = GameObject::Create(lang).AddComponent<AudioSource>();
        src.clip = clip;
        src.Play();
        int frames = 0;
        // The counter rises only while the source is still playing, because the test
        // short-circuits. The cap of 10000 frames ends the loop if playback never stops.
        h.StepUntil([&] { return !src.isPlaying() || ++frames > 10000; });
        // Playback can end only on a step boundary, so the measured time may be off by one 1/60 s
        // step.
        EXPECT_NEAR(frames / 60.0, clip->length(), 1.0 / 60.0 + 1e-6) << path;
    }
    // The whisper clip is checked for presence and length only, not for the radio band.
    auto whisper = AudioClip::Load("Voices/whisper_check_en.wav");
    EXPECT_FALSE(whisper->isMissingAssetStandIn());
    EXPECT_GT(whisper->length(), 0.5f);
}

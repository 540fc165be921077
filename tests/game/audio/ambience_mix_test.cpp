// The stairwell's mix on the null audio device, with the committed sound set and the scene's
// levels: RMS per second from the mixer for each stage of a run (ambience alone, + creepy
// sounds, + crying, + a radio line, whispering, screaming), and no sample near clipping.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/ambience_scene.h"
#include "game/persistence/game_data.h"
#include "tests/engine/audio/audio_test_util.h"

namespace kelvane {
namespace {

using namespace ostrel;

double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-12)); }

class AmbienceMixTest : public ::testing::Test {
protected:
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    AmbienceManager* amb = nullptr;
    std::unique_ptr<audio_test::MixRecorder> rec;

    void SetUp() override {
        GameData::ResetStatics();
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        GameData::data->voiceLang = 1;
        BuildDeferred([&] { amb = &BuildAmbienceManager(); });
        amb->creepySoundsInterval = {1e6f, 1e6f};  // the test plays the creepy sounds itself
        rec = std::make_unique<audio_test::MixRecorder>();
        h.Step();
    }
    // Mean power (both channels) of each whole second mixed while `seconds` pass.
    std::vector<double> Run(double seconds, const std::function<void(double)>& everySecond = {}) {
        std::vector<double> perSecond;
        for (int s = 0; s < int(seconds); ++s) {
            if (everySecond) everySecond(s);
            rec->Clear();
            h.StepSeconds(1.0);
            const auto& x = rec->samples;
            double sum = 0;
            for (float v : x) {
                sum += double(v) * v;
                peak = std::max(peak, std::fabs(v));
            }
            perSecond.push_back(sum / double(std::max<size_t>(1, x.size())));
        }
        return perSecond;
    }
    static double Mean(const std::vector<double>& p) {
        return std::accumulate(p.begin(), p.end(), 0.0) / double(p.size());
    }
    float peak = 0;
};

TEST_F(AmbienceMixTest, EachLayerIsHeardTheRadioRidesAboveTheBedsAndNothingClips) {
    const auto ambience = Run(48);
    const auto [lo, hi] = std::minmax_element(ambience.begin(), ambience.end());
    const auto creepy = Run(24, [&](double s) {
        if (int(s) % 6 == 0) amb->PlayCreepySound(false, int(s) / 6 * 3);
    });
    amb->StartCryingSounds();
    const auto crying = Run(40, [&](double s) {
        if (int(s) % 8 == 0) amb->PlayCreepySound(true, -1);
    });
    // The radio line over ambience, crying and a creepy sound.
    amb->PlayCreepySound(false, 5);
    amb->PlayRadioComm(2, {});
    const double radioSeconds = std::floor(amb->radioCommsAudio->clip->length() - 0.5);
    const auto radio = Run(radioSeconds);
    h.StepSeconds(2);
    amb->StartWhisperingAudio();
    const auto whispering = Run(30);
    amb->StartScreamingAudio();
    h.StepSeconds(10);  // the last crying clip ends
    const auto screaming = Run(30);

    std::printf(
        "mix RMS dBFS: ambience %.1f (%.1f…%.1f), +creepy %.1f, +crying %.1f, +radio %.1f, "
        "whispering %.1f, screaming %.1f; peak %.3f\n",
        Db(Mean(ambience)), Db(*lo), Db(*hi), Db(Mean(creepy)), Db(Mean(crying)), Db(Mean(radio)), Db(Mean(whispering)),
        Db(Mean(screaming)), peak);
    // The drone is low but always there, and it breathes.
    EXPECT_GT(Db(*lo), -50.0);
    EXPECT_LT(Db(*hi), -20.0);
    EXPECT_GT(Db(*hi) - Db(*lo), 1.0);
    // Each layer adds to the bed.
    EXPECT_GT(Db(Mean(creepy)), Db(Mean(ambience)) + 1.0);
    EXPECT_GT(Db(Mean(crying)), Db(Mean(ambience)) + 2.0);
    EXPECT_GT(Db(Mean(whispering)), Db(Mean(ambience)) + 2.0);
    EXPECT_GT(Db(Mean(screaming)), Db(Mean(ambience)) + 2.0);
    // The voice at least 6 dB over the beds: the sum rises by at least 7 dB.
    EXPECT_GT(Db(Mean(radio)), Db(Mean(crying)) + 7.0);
    // Far from the limiter, let alone clipping.
    EXPECT_LT(peak, 0.9f);
}

TEST_F(AmbienceMixTest, TheMusicVolumeRulesTheSoundscapeAndTheVoiceVolumeTheRadio) {
    amb->StartCryingSounds();
    amb->StartWhisperingAudio();
    AudioListener::SetBusVolume(AudioBus::Music, 0);
    Run(1);  // the bus fades within a block
    EXPECT_LT(Db(Mean(Run(5))), -90.0) << "ambience and layers follow the music volume";
    amb->PlayRadioComm(0, {});
    EXPECT_GT(Db(Mean(Run(4))), -30.0) << "the radio is on the voice bus";
    AudioListener::SetBusVolume(AudioBus::Music, 1);
    AudioListener::SetBusVolume(AudioBus::Voice, 0);
    amb->PlayRadioComm(1, {});
    const double withBeds = Db(Mean(Run(4)));
    AudioListener::SetBusVolume(AudioBus::Music, 0);
    Run(1);
    EXPECT_LT(Db(Mean(Run(2))), -90.0) << "nothing of the radio is left on the other buses";
    EXPECT_GT(withBeds, -45.0);
}

}  // namespace
}  // namespace kelvane

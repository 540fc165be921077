// The ambience manager's layers: creepy-sound timing and ranges, the crying rotation and its
// timing, the expansion and its ramp, whispering and screaming ending what came before, the
// lowered ambience, and radio messages with their end-of-message callbacks.
// Frames are 1/64 s (750 mixer frames), so every wait in these tests ends exactly on a frame.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/cam_overlay.h"
#include "game/persistence/game_data.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Runs an AmbienceManager on made-up clips and reads the outcome from its audio sources, the log
// and callback counts. Clip makes a mono 48 kHz clip of constant level, whose name and length are
// what the tests go by; 2 s gives 96000 samples. Build assembles the manager with its sources and
// steps one frame, after which a test calls the manager and steps time forward. WatchCrying turns
// the crying source's state, looked at frame by frame, into a list of clip starts. RadioTest adds
// recordings and a saved language choice to the same fixture.
AudioClipPtr Clip(const std::string& name, double seconds) {
    return AudioClip::Create(name, std::vector<float>(size_t(seconds * 48000), 0.1f), 1, 48000);
}

class AmbienceTest : public ::testing::Test {
protected:
    // 1/64 is exact in binary, so adding it up frame after frame, as WatchCrying does, gathers no
    // rounding error.
    static constexpr double kFrame = 1.0 / 64.0;
    Harness h{{.frameSeconds = kFrame}};
    AmbienceManager* amb = nullptr;
    GameObject* go = nullptr;

    // Builds the manager with its sources; `configure` sets fields before its first frame.
    void Build(const std::function<void(AmbienceManager&)>& configure = {}) {
        GameData::ResetStatics();
        // Sources and fields are filled in after AddComponent, so the object is put together
        // inside one deferred build and the first frame is stepped when it is complete.
        BuildDeferred([&] {
            go = &GameObject::Create("Ambience");
            auto& ambience = go->AddComponent<AudioSource>();
            ambience.clip = Clip("drone", 10);
            ambience.loop = true;
            ambience.playOnAwake = true;
            amb = &go->AddComponent<AmbienceManager>();
            // These sources sit on child objects. The drone's source is on the manager's own
            // object, which is the one ambienceSource() has to return.
            auto src = [&](const char* n) {
                return &GameObject::Create(n, &go->transform()).AddComponent<AudioSource>();
            };
            amb->creepySoundsAudio = src("Creepy");
            amb->cryingAudio = src("Crying");
            amb->whisperingAudio = src("Whisper");
            amb->whisperingAudio->clip = Clip("whisper", 5);
            amb->whisperingAudio->loop = true;
            amb->screamingAudio = src("Scream");
            amb->screamingAudio->clip = Clip("scream", 5);
            amb->screamingAudio->loop = true;
            amb->radioCommsAudio = src("Radio");
            amb->sfxAudio = src("Sfx");
            amb->creepySoundsInterval = {2, 4};
            for (int i = 0; i < 3; ++i) amb->creepyClips.push_back(Clip("creepy" + std::to_string(i), 1));
            // Runs last, so a test can replace any of the values set above.
            if (configure) configure(*amb);
        });
        h.Step();
    }
    // Every crying clip start (clip name, start time) over `seconds`.
    std::vector<std::pair<std::string, double>> WatchCrying(double seconds) {
        std::vector<std::pair<std::string, double>> starts;
        // With these start values a clip already playing at the first look counts as a start.
        // Silence sets both back, so the same clip heard again after a pause counts too.
        float lastTime = 1e9f;
        AudioClip* lastClip = nullptr;
        for (double t = 0; t < seconds; t += kFrame) {
            AudioSource& c = *amb->cryingAudio;
            // A new start: another clip, or the same clip's position jumping back.
            if (c.isPlaying() && (c.clip.get() != lastClip || c.time() < lastTime))
                starts.push_back({c.clip->name(), Time::timeAsDouble()});
            lastClip = c.isPlaying() ? c.clip.get() : nullptr;
            lastTime = c.isPlaying() ? c.time() : 1e9f;
            h.Step();
        }
        return starts;
    }
};

TEST_F(AmbienceTest, CreepySoundsComeWithinTheIntervalInTheirRangesUntilWhisperingEndsThem) {
    Build();
    EXPECT_TRUE(amb->ambienceSource() == go->GetComponent<AudioSource>());
    std::vector<double> times;
    int seen = 0;
    for (int f = 0; f < 64 * 120; ++f) {
        h.Step();
        // The log marks the moment of a sound: when the number of these lines grows, one has just
        // started, and the source still holds the values chosen for it. The substring test skips
        // the counting while there is no such line.
        const int count = h.log().ContainsSubstring("[Audio] Playing creepy sound '")
                              ? int(std::count_if(h.log().lines().begin(), h.log().lines().end(),
                                                  [](const LogLine& l) {
                                                      return l.text.rfind("[Audio] Playing creepy sound '", 0) == 0;
                                                  }))
                              : 0;
        if (count > seen) {
            seen = count;
            times.push_back(Time::timeAsDouble());
            const AudioSource& s = *amb->creepySoundsAudio;
            // The small margins absorb float rounding. The pan limits of -1 and 1 are exact in
            // float and need none.
            EXPECT_GE(s.volume, 0.45f - 1e-5f);
            EXPECT_LE(s.volume, 0.75f + 1e-5f);
            EXPECT_GE(s.pitch, 0.8f - 1e-5f);
            EXPECT_LE(s.pitch, 1.2f + 1e-5f);
            EXPECT_GE(s.panStereo, -1.0f);
            EXPECT_LE(s.panStereo, 1.0f);
            EXPECT_TRUE(s.isPlaying());
        }
    }
    // With waits of about 4 s at most, 120 s bring some 29 sounds or more, so 25 leaves room.
    ASSERT_GE(times.size(), 25u);
    // The first comes one whole wait after the start; each next one 2 to 4 s after the last.
    EXPECT_GE(times[0], 2.0 - 1e-6);
    // This time counts from the start of the clock and not from another sound, hence one frame
    // more of slack than the gaps below.
    EXPECT_LE(times[0], 4.0 + 2 * kFrame);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1e-6) << i;
        EXPECT_LE(times[i] - times[i - 1], 4.0 + kFrame + 1e-6) << i;
    }
    amb->StartWhisperingAudio();
    EXPECT_TRUE(h.log().Contains("[Audio] Start whispering sound"));
    h.Step();
    EXPECT_TRUE(amb->whisperingAudio->isPlaying());
    const int before = seen;
    // Had the sounds gone on, 30 s at 4 s or so apart would have added at least seven lines.
    h.StepSeconds(30);
    EXPECT_EQ(int(std::count_if(h.log().lines().begin(), h.log().lines().end(),
                                [](const LogLine& l) {
                                    return l.text.rfind("[Audio] Playing creepy sound '", 0) == 0;
                                })),
              before)
        << "whispering ends the creepy sounds for good";
    // A chosen clip plays by index; an index outside the pool plays nothing.
    amb->PlayCreepySound(false, 2);
    // Index 2 is the last of the three clips. The direct call still works although the timed
    // sounds have ended.
    EXPECT_TRUE(h.log().Contains("[Audio] Playing creepy sound '2'"));
    EXPECT_EQ(amb->creepySoundsAudio->clip->name(), "creepy2");
    h.log().Clear();
    // Index 3 equals the size of the pool and is the first one outside it. The log was cleared so
    // that the line for '2' cannot be found by the check.
    amb->PlayCreepySound(false, 3);
    amb->PlayCreepySound(false, -1);
    EXPECT_FALSE(h.log().ContainsSubstring("creepy sound"));
}

TEST_F(AmbienceTest, CryingPlaysTheListInOrderThenShufflesWithoutRepeatingAcrossPasses) {
    Build([](AmbienceManager& a) {
        a.startingCryingClips = {Clip("A", 4), Clip("B", 4), Clip("C", 4)};
        a.minCryingDelay = 2;
        a.maxCryingDelay = 5;
    });
    amb->StartCryingSounds();
    // Checked before a frame is stepped, so the call itself must set the volume.
    EXPECT_EQ(amb->cryingAudio->volume, 0.4f);
    EXPECT_TRUE(h.log().Contains("[Audio] Start crying sounds"));
    const auto starts = WatchCrying(200);
    // Starts lie about 8 s apart at most, so 200 s hold at least 24 of them, which is eight full
    // passes of three.
    ASSERT_GE(starts.size(), 24u);
    EXPECT_EQ(starts[0].first, "A");
    EXPECT_EQ(starts[1].first, "B");
    EXPECT_EQ(starts[2].first, "C");
    for (size_t i = 1; i < starts.size(); ++i) {
        // The check also spans the border between passes: after A, B, C the next pass may open
        // with A or B, but not with C.
        EXPECT_NE(starts[i].first, starts[i - 1].first) << "clip " << i << " repeats the last one";
        // A 4 s clip: the next starts 4 − 1 + (2…5) s after it.
        const double gap = starts[i].second - starts[i - 1].second;
        EXPECT_GE(gap, 5.0 - 1e-6) << i;
        EXPECT_LE(gap, 8.0 + 2 * kFrame) << i;
    }
    // Every pass of three holds each clip once.
    for (size_t p = 0; p + 3 <= starts.size(); p += 3) {
        // The loop's bound leaves out an unfinished last pass. Sorting removes the order, so a
        // pass of C, A, B equals A, B, C.
        std::vector<std::string> pass{starts[p].first, starts[p + 1].first, starts[p + 2].first};
        std::sort(pass.begin(), pass.end());
        EXPECT_EQ(pass, (std::vector<std::string>{"A", "B", "C"})) << "pass at " << p;
    }
    // Pitch within its bounds.
    EXPECT_GE(amb->cryingAudio->pitch, 0.9f);
    EXPECT_LE(amb->cryingAudio->pitch, 1.1f);
    // Started once: a second call changes nothing and logs nothing.
    h.log().Clear();
    // The pool is not rebuilt and no second rotation starts; the log was cleared so that the first
    // call's line does not count.
    amb->StartCryingSounds();
    EXPECT_FALSE(h.log().ContainsSubstring("crying"));
}

TEST_F(AmbienceTest, ASingleClipRotationPlaysThatClipEveryPass) {
    Build([](AmbienceManager& a) { a.startingCryingClips = {Clip("Only", 3)}; });
    amb->StartCryingSounds();
    // With one clip a repeat across passes cannot be avoided, so the rotation has to accept it
    // instead of waiting for a different clip.
    const auto starts = WatchCrying(40);
    ASSERT_GE(starts.size(), 5u);
    for (const auto& s : starts) EXPECT_EQ(s.first, "Only");
}

TEST_F(AmbienceTest, TheExpansionAddsClipsFromTheNextPassAndRampsTheVolume) {
    Build([](AmbienceManager& a) {
        a.startingCryingClips = {Clip("A", 2), Clip("B", 2)};
        a.additionalCryingClips = {Clip("X", 2), Clip("Y", 2)};
    });
    amb->StartCryingSounds();
    h.Step();
    amb->ExpandCryingCollection();
    amb->ExpandCryingCollection();  // a second expansion appends them again
    EXPECT_EQ(h.log().Count("[Audio] Expand crying sound collection"), 2);
    std::vector<std::string> rotation;
    // Read without stepping a frame, so each expansion must append at once: two starting clips and
    // twice two added ones make six.
    for (const auto& c : amb->cryingRotation()) rotation.push_back(c->name());
    EXPECT_EQ(rotation, (std::vector<std::string>{"A", "B", "X", "Y", "X", "Y"}));
    // 3 s ramp from 0.4 to 0.5: halfway after 1.5 s, exactly 0.5 at the end.
    h.StepSeconds(1.5);
    // The volume climbs 0.1 in 3 s, so the margin of 0.01 stands for 0.3 s of the ramp, far more
    // than a frame.
    EXPECT_NEAR(amb->cryingAudio->volume, 0.45f, 0.01f);
    // Brings the total to 3.1 s, just past the end of the ramp, where the volume must rest on 0.5
    // exactly.
    h.StepSeconds(1.6);
    EXPECT_FLOAT_EQ(amb->cryingAudio->volume, 0.5f);
    const auto starts = WatchCrying(120);
    bool heardAdded = false;
    // The shuffle decides when an added clip comes up, so hearing one of them within the 120 s is
    // enough.
    for (const auto& s : starts) heardAdded |= s.first == "X" || s.first == "Y";
    EXPECT_TRUE(heardAdded);
}

TEST_F(AmbienceTest, AnExpansionBeforeCryingRampsButItsClipsAreDroppedWhenCryingStarts) {
    Build([](AmbienceManager& a) {
        a.startingCryingClips = {Clip("A", 2)};
        a.additionalCryingClips = {Clip("X", 2)};
    });
    amb->ExpandCryingCollection();
    h.StepSeconds(3.1);
    // The ramp works on the source's volume and does not need the crying to be running.
    EXPECT_FLOAT_EQ(amb->cryingAudio->volume, 0.5f);
    // Starting fills the rotation from the starting clips alone and sets the volume to 0.4, which
    // undoes the earlier expansion. To keep the added clips, start first and expand afterwards.
    amb->StartCryingSounds();
    EXPECT_FLOAT_EQ(amb->cryingAudio->volume, 0.4f);
    ASSERT_EQ(amb->cryingRotation().size(), 1u);
    EXPECT_EQ(amb->cryingRotation()[0]->name(), "A");
}

TEST_F(AmbienceTest, ScreamingEndsCryingAndWhisperingAndNothingRewinds) {
    Build([](AmbienceManager& a) { a.startingCryingClips = {Clip("A", 3), Clip("B", 3)}; });
    amb->StartCryingSounds();
    amb->StartWhisperingAudio();
    h.StepSeconds(2);
    EXPECT_TRUE(amb->cryingAudio->isPlaying());
    amb->StartScreamingAudio();
    EXPECT_TRUE(h.log().Contains("[Audio] Start screaming sound"));
    h.Step();
    EXPECT_TRUE(amb->screamingAudio->isPlaying());
    EXPECT_FALSE(amb->whisperingAudio->isPlaying());
    EXPECT_FALSE(amb->cryingRunning());
    // Whispering is cut off, but for crying it is the rotation that stops, not the clip already
    // sounding.
    EXPECT_TRUE(amb->cryingAudio->isPlaying()) << "the clip playing plays to its end";
    // 2 s, one frame and 1.5 s make about 3.5 s, past the end of the 3 s clip, and no other clip
    // may follow it.
    h.StepSeconds(1.5);
    EXPECT_FALSE(amb->cryingAudio->isPlaying());
    // Crying never starts again, the creepy sounds never come back.
    h.log().Clear();
    amb->StartCryingSounds();
    // The creepy interval is 2 to 4 s, so 20 s of silence in the log shows that screaming did not
    // bring those sounds back.
    h.StepSeconds(20);
    EXPECT_FALSE(amb->cryingAudio->isPlaying());
    EXPECT_FALSE(h.log().ContainsSubstring("crying"));
    EXPECT_FALSE(h.log().ContainsSubstring("creepy sound"));
    EXPECT_TRUE(amb->screamingAudio->isPlaying());
}

TEST_F(AmbienceTest, LoweringTheAmbienceSetsItsPitchAndGlitchesTheCameraWhenThereIsOne) {
    Build();
    amb->LowerAmbiencePitch();  // no overlay in the scene: the glitch is skipped
    EXPECT_FLOAT_EQ(amb->ambienceSource()->pitch, 0.8f);
    EXPECT_TRUE(h.log().Contains("[Audio] Lower ambience pitch"));
    auto& overlay = GameObject::Create("Overlay").AddComponent<CamOverlay>();
    // Puts the pitch back to 1, so that the 0.8 checked next can come from the second lowering
    // alone.
    amb->SetAmbiencePitch(1);
    amb->LowerAmbiencePitch();
    EXPECT_FLOAT_EQ(amb->ambienceSource()->pitch, 0.8f);
    // One and not two: the lowering made before the overlay existed is not made up for later.
    EXPECT_EQ(overlay.glitchCount, 1);
    EXPECT_FLOAT_EQ(overlay.lastShakeAmplitude, 0.5f);
    EXPECT_TRUE(overlay.isGlitching());
}

// Message ids are positions in radioClips: 0 and 1 are complete, 2 is empty, 3 has a Russian clip
// alone, and 4 is the first id outside. Within a recording the clip's position is the language
// index, so voiceLang 0 picks the _ru clip and 1 the _en one. Every clip lasts 2 s.
class RadioTest : public AmbienceTest {
protected:
    void SetUp() override {
        Build([](AmbienceManager& a) {
            for (int m = 0; m < 2; ++m) {
                RadioRecording rec;
                rec.volume = 0.7f;
                const char* names[2][4] = {{"m0_ru", "m0_en", "m0_es", "m0_pt"}, {"m1_ru", "m1_en", "m1_es", "m1_pt"}};
                for (size_t i = 0; i < 4; ++i) rec.langClips[i] = Clip(names[m][i], 2);
                a.radioClips.push_back(rec);
            }
            a.radioClips.push_back(RadioRecording{});  // an empty entry
            RadioRecording partial;
            partial.langClips[0] = Clip("m3_ru", 2);  // Russian only
            a.radioClips.push_back(partial);
        });
        // Has to come after Build, which resets GameData's statics and would drop this record.
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        GameData::data->voiceLang = 1;
    }
};

TEST_F(RadioTest, AMessagePlaysInTheVoiceLanguageAndCallsBackOnceAfterItEnds) {
    GameData::data->textLang = 2;   // Spanish text …
    GameData::data->voiceLang = 0;  // … Russian voice
    int calls = 0;
    // Text and voice languages differ here, so a choice made by the text language would show up as
    // m1_es.
    amb->PlayRadioComm(1, [&] { ++calls; });
    EXPECT_TRUE(h.log().Contains("[Audio] Playing radio comm '1'"));
    EXPECT_EQ(amb->radioCommsAudio->clip->name(), "m1_ru");
    EXPECT_FLOAT_EQ(amb->radioCommsAudio->volume, 0.7f);
    h.StepSeconds(1.9);
    EXPECT_EQ(calls, 0) << "pending while the recording plays";
    // A pause holds the message and its callback: the transcript stays while the game is paused.
    AudioListener::SetPause(true);
    // A paused source reports that it is not playing, so the wait must tell a pause from the end
    // of the clip. About 0.1 s of the recording is left, and the 3 s pause would reveal a wait
    // that merely counts time.
    amb->radioCommsAudio->Pause();
    h.StepSeconds(3);
    EXPECT_EQ(calls, 0);
    amb->radioCommsAudio->UnPause();
    AudioListener::SetPause(false);
    // The remaining 0.1 s plays out within this 0.2 s, and the callback follows.
    h.StepSeconds(0.2);
    EXPECT_EQ(calls, 1);
    h.StepSeconds(3);
    EXPECT_EQ(calls, 1) << "exactly once";
}

TEST_F(RadioTest, ASecondMessageTakesOverAndBothCallbacksComeWhenItEnds) {
    int first = 0, second = 0;
    amb->PlayRadioComm(0, [&] { ++first; });
    h.StepSeconds(1);
    amb->PlayRadioComm(1, [&] { ++second; });
    EXPECT_EQ(amb->radioCommsAudio->clip->name(), "m1_en");
    // It is now 2.5 s since the first message began. Alone it would have ended at 2 s, but both
    // waits follow the one source, which is busy until 3 s.
    h.StepSeconds(1.5);
    EXPECT_EQ(first, 0) << "the source still plays the second message";
    // Reaches 3.1 s, just past the end of the second message, so both waits finish together.
    h.StepSeconds(0.6);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(RadioTest, MessagesThatCannotPlayDoNothingOrNeverCallBack) {
    struct Case {
        int id;
        bool logs;
        const char* what;
    };
    const Case cases[] = {{4, false, "id equal to the number of recordings"},
                          {2, false, "an empty entry"},
                          {3, true, "no recording for the voice language"}};
    std::vector<int> calls(std::size(cases), 0);  // outlives the waits that never end
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        h.log().Clear();
        EXPECT_FALSE(amb->CanPlayRadioComm(c.id)) << c.what;
        // The index is captured by value because the action may be kept beyond this pass of the
        // loop.
        amb->PlayRadioComm(c.id, [&calls, i] { ++calls[i]; });
        // Message 3 is logged before its missing clip matters, so a log line is no proof that
        // something plays.
        EXPECT_EQ(h.log().ContainsSubstring("radio comm"), c.logs) << c.what;
        // Longer than the 2 s of any recording, so a callback tied to a playing clip would have
        // come by now.
        h.StepSeconds(3);
        EXPECT_EQ(calls[i], 0) << c.what;
        EXPECT_FALSE(amb->radioCommsAudio->isPlaying()) << c.what;
    }
    EXPECT_TRUE(amb->CanPlayRadioComm(0));
}

TEST_F(RadioTest, AMessageMissingInTheVoiceLanguageStillTakesTheRadioOver) {
    // The message playing ends and only its callback comes.
    int first = 0, second = 0;
    amb->PlayRadioComm(0, [&] { ++first; });
    h.StepSeconds(0.5);
    // There is no English clip to play, yet the source still gives up message 0, which has 1.5 s
    // left. Its callback within the next 0.1 s therefore comes from the takeover and not from its
    // own end.
    amb->PlayRadioComm(3, [&] { ++second; });
    h.StepSeconds(0.1);
    EXPECT_FALSE(amb->radioCommsAudio->isPlaying());
    EXPECT_EQ(first, 1);
    h.StepSeconds(3);
    EXPECT_EQ(second, 0);
}

TEST_F(RadioTest, TheSceneEndingMidMessageNeverCallsBack) {
    int calls = 0;
    amb->PlayRadioComm(0, [&] { ++calls; });
    h.StepSeconds(1);
    // Message 0 has 1 s left. The 3 s that follow would bring its callback if the wait outlived
    // the manager.
    Destroy(go);
    h.StepSeconds(3);
    EXPECT_EQ(calls, 0);
    // The static Instance must read as empty once the object is gone, so that later callers can
    // test it.
    EXPECT_FALSE(AmbienceManager::Instance);
}

}  // namespace
}  // namespace kelvane

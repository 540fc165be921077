// The audio floor events: each soundscape step calls its ambience operation and is gone in the
// same frame; a radio event waits its random delay, holds its transcript (in the text language)
// for the whole recording (in the voice language), then lets go and removes itself.
// Runs against the committed sound set: the real radio recordings and transcripts.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "event_test_support.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/ambience_scene.h"
#include "game/audio/radio_messages.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/events/scenery/audio_comm_event.h"
#include "game/events/scenery/audio_event_prefabs.h"
#include "game/events/scenery/audio_state_event.h"
#include "game/persistence/game_data.h"

namespace kelvane {
namespace {

using namespace ostrel;
using kelvane::testing::Record;
using Step = AudioStateEvent::AudioEventType;

// Spawns audio events from their registered templates and checks their effect on a real ambience
// manager and subtitle controller. SetUp resets the game data, fixes both languages and builds the
// two controllers that the tests reach through amb and subs. A test queues its random draws,
// spawns an event, then advances the harness frame by frame and inspects the sound sources, the
// subtitle lock and the log. The queue has to be filled before the spawn, because the radio delay
// comes from it.
class AudioEventsTest : public ::testing::Test {
protected:
    // A power of two is exact in binary, so adding up frames brings in no rounding: 64 frames make
    // exactly one second.
    static constexpr double kFrame = 1.0 / 64.0;
    Harness h{{.frameSeconds = kFrame}};
    AmbienceManager* amb = nullptr;
    SubtitleCntrl* subs = nullptr;

    // The statics are reset first so that languages set by an earlier test cannot leak in. Both
    // languages start at 1; a test that needs another one changes it before it spawns its event.
    void SetUp() override {
        GameData::ResetStatics();
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        GameData::data->voiceLang = 1;
        RegisterAudioEventPrefabs();
        BuildDeferred([&] {
            amb = &BuildAmbienceManager();
            auto& go = GameObject::Create("Subtitles");
            go.AddComponent<Text>();
            subs = &go.AddComponent<SubtitleCntrl>();
        });
        h.Step();
    }
    // Spawns a template the way the spawner does and initialises it with a record.
    template <typename T> T& Spawn(const std::string& prefab, bool requiresTrigger = false) {
        const Prefab* p = PrefabRegistry::Find(prefab);
        // ASSERT_NE needs a function returning void, so the check here is an EXPECT that prints
        // the prefab name.
        EXPECT_NE(p, nullptr) << prefab;
        auto& ev = *Instantiate(*p).GetComponent<T>();
        // The prefab name doubles as the record's name and, through Record's fallback, as its
        // event name. Record waits for a trigger by default, whereas this helper passes false
        // unless told otherwise.
        ev.Initialize(Record(prefab, EventType::Scripted, 3, 3, prefab, requiresTrigger));
        return ev;
    }
    // Seconds until the radio source starts, or a negative number when it does not within `limit`.
    double SecondsUntilRadio(double limit) {
        const double t0 = Time::timeAsDouble();
        while (Time::timeAsDouble() - t0 < limit) {
            h.Step();
            // The source is polled after each step, so the result is accurate to about one frame.
            // A source that was already playing would be reported after the first step.
            if (amb->radioCommsAudio->isPlaying()) return Time::timeAsDouble() - t0;
        }
        return -1;
    }
};

// The cases share one ambience manager and build on each other. Whispering must have ended the
// creepy sounds, and screaming must have ended both the whispering and the crying begun by earlier
// cases, so changing their order changes what the checks prove.
TEST_F(AudioEventsTest, EachStepCallsItsAmbienceOperationAndTheEventIsGoneInTheSameFrame) {
    struct Case {
        const char* prefab;
        const char* logLine;
        std::function<bool(AmbienceManager&)> effect;
    };
    const Case cases[] = {
        {"AudioState_StartCrying", "[Audio] Start crying sounds", [](AmbienceManager& a) { return a.cryingRunning(); }},
        {"AudioState_ExpandCrying", "[Audio] Expand crying sound collection",
         [](AmbienceManager& a) { return a.cryingRotation().size() == 8; }},
        {"AudioState_LowerAmbiencePitch", "[Audio] Lower ambience pitch",
         [](AmbienceManager& a) { return a.ambienceSource()->pitch == 0.8f; }},
        {"AudioState_StartWhispering", "[Audio] Start whispering sound",
         [](AmbienceManager& a) { return a.whisperingAudio->isPlaying() && !a.creepySoundsRunning(); }},
        {"AudioState_StartScreaming", "[Audio] Start screaming sound",
         [](AmbienceManager& a) {
             return a.screamingAudio->isPlaying() && !a.whisperingAudio->isPlaying() && !a.cryingRunning();
         }},
    };
    for (const Case& c : cases) {
        // A Ref turns false once its object is destroyed, which lets the test ask about an event
        // that is gone. A plain reference would dangle.
        Ref<AudioStateEvent> ev = &Spawn<AudioStateEvent>(c.prefab);
        // The log is read before any step, so the operation must run within Initialize itself and
        // not in a later update.
        EXPECT_TRUE(h.log().Contains(c.logLine)) << c.prefab;
        h.Step();
        EXPECT_FALSE(ev) << c.prefab << " still exists after its frame";
        EXPECT_TRUE(c.effect(*amb)) << c.prefab;
    }
    // Crying from a second event starts nothing again.
    Spawn<AudioStateEvent>("AudioState_StartCrying");
    // The count covers the whole test. The one line comes from the first case, and the second
    // event adds none even though screaming has stopped the crying since.
    EXPECT_EQ(h.log().Count("[Audio] Start crying sounds"), 1);
    // A step waiting for its trigger does nothing until the player arrives.
    Ref<AudioStateEvent> waiting = &Spawn<AudioStateEvent>("AudioState_LowerAmbiencePitch", true);
    h.Step();
    // Untriggered events were gone after one step, so surviving the same step shows that this one
    // has not run.
    EXPECT_TRUE(waiting);
}

// The draw maps linearly onto 1 to 3 seconds: 0.5 gives 1 + 0.5 * 2 = 2.
TEST_F(AudioEventsTest, TheRadioDelayLiesWithinItsRangeAndStandsStillWhilePaused) {
    struct Case {
        float draw;
        double seconds;
    };
    for (const Case c : {Case{0.0f, 1.0}, Case{1.0f, 3.0}, Case{0.5f, 2.0}}) {
        Random::SetTestSequence({c.draw});
        Spawn<AudioCommEvent>("RadioComm_00");
        // One and a half frames is about 0.023 s, enough for the start to be noticed a frame late.
        EXPECT_NEAR(SecondsUntilRadio(5), c.seconds, 1.5 * kFrame) << c.draw;
        // A message still playing here would make SecondsUntilRadio return after a single frame in
        // the next case.
        h.StepSeconds(12);  // the message plays out
    }
    // Paused game time holds the delay.
    Random::SetTestSequence({0.0f});
    Spawn<AudioCommEvent>("RadioComm_00");
    Time::SetTimeScale(0);
    // Four seconds of stepping is well past the 1 s delay drawn above, so silence afterwards means
    // the delay did not advance.
    h.StepSeconds(4);
    EXPECT_FALSE(amb->radioCommsAudio->isPlaying());
    Time::SetTimeScale(1);
    EXPECT_GT(SecondsUntilRadio(2), 0);
}

// The two languages differ on purpose: the transcript must follow index 2 and the clip index 1, so
// mixing them up fails one of the checks.
TEST_F(AudioEventsTest, TheTranscriptIsInTheTextLanguageHeldForTheRecordingInTheVoiceLanguage) {
    GameData::data->textLang = 2;   // Spanish text
    GameData::data->voiceLang = 1;  // English voice
    Random::SetTestSequence({0.0f});
    Ref<AudioCommEvent> ev = &Spawn<AudioCommEvent>("RadioComm_02");
    ASSERT_GT(SecondsUntilRadio(2), 0);
    const std::string expected = "Radio: " + std::string(radio::kMessages[2].text[2]);
    EXPECT_EQ(amb->radioCommsAudio->clip->name(), "comm_02_en");
    EXPECT_FALSE(amb->radioCommsAudio->clip->isMissingAssetStandIn());
    EXPECT_TRUE(subs->isLocked());
    const float length = amb->radioCommsAudio->clip->length();
    // Typed out, then held while the recording plays, long after typing ends.
    h.StepSeconds(length - 0.3);
    EXPECT_EQ(subs->shownText(), expected);
    EXPECT_TRUE(subs->isLocked());
    EXPECT_TRUE(ev);
    h.StepSeconds(0.5);
    EXPECT_FALSE(subs->isLocked()) << "released when the recording ended";
    EXPECT_FALSE(ev) << "the event removed itself";
    EXPECT_EQ(subs->shownText(), expected) << "and the line stays its 3 s";
    // Together with the 0.2 s already past the end, this makes 3.3 s, beyond the 3 s the line
    // stays.
    h.StepSeconds(3.1);
    EXPECT_EQ(subs->shownText(), "");
}

TEST_F(AudioEventsTest, ANegativeIdIsInertAndAMessageThatCannotPlayLetsGoAtOnce) {
    Random::SetTestSequence({0.0f});
    AudioCommEvent& inert = Spawn<AudioCommEvent>("RadioComm_00");
    // The id is changed after Initialize but before the first step, so the event must still heed
    // it during its delay.
    inert.id = -1;
    Ref<AudioCommEvent> inertRef = &inert;
    // Longer than the longest possible delay of 3 s, so the event has had its chance to play.
    h.StepSeconds(4);
    EXPECT_TRUE(inertRef) << "stays";
    EXPECT_FALSE(subs->isLocked());
    EXPECT_EQ(subs->shownText(), "");
    EXPECT_FALSE(amb->radioCommsAudio->isPlaying());

    // A message with no recording in the voice language: no lock, a warning, the event goes.
    amb->radioClips[1].langClips[1] = nullptr;
    Random::SetTestSequence({0.0f});
    Ref<AudioCommEvent> broken = &Spawn<AudioCommEvent>("RadioComm_01");
    h.StepSeconds(1.2);
    EXPECT_TRUE(h.log().ContainsSubstring("[Audio] Radio comm '1' has no recording"));
    EXPECT_FALSE(broken);
    EXPECT_FALSE(subs->isLocked());
    // A lock left behind by the failed message would keep this line from showing.
    subs->ShowSubtitle("next line", 1, false, false);
    EXPECT_EQ(subs->shownText(), "next line") << "the subtitles are not frozen";
}

// Releasing the lock must not depend on the event object. It stays held after the object is gone
// and opens when the recording ends.
TEST_F(AudioEventsTest, AnEventDestroyedMidMessageStillReleasesTheLock) {
    Random::SetTestSequence({0.0f});
    Ref<AudioCommEvent> ev = &Spawn<AudioCommEvent>("RadioComm_03");
    ASSERT_GT(SecondsUntilRadio(2), 0);
    Destroy(&ev->gameObject());
    h.Step();
    EXPECT_TRUE(subs->isLocked());
    h.StepSeconds(amb->radioCommsAudio->clip->length() + 0.2);
    EXPECT_FALSE(subs->isLocked());
}

TEST_F(AudioEventsTest, APlacedRadioEventWithInitOnStartBeginsItsDelayInItsFirstFrame) {
    Random::SetTestSequence({0.0f});
    auto& go = Instantiate(*PrefabRegistry::Find("RadioComm_04"));
    auto& ev = *go.GetComponent<AudioCommEvent>();
    // This object bypasses Spawn, so nobody calls Initialize. Both fields must be set before the
    // first step, where the event takes its record from them.
    ev.initOnStart = true;
    ev.initOnStartED = Record("placed", EventType::Scripted, 0, 0, "", false);
    h.Step();
    // These are shared pointers, so equality means the very same record, not a copy with equal
    // contents.
    EXPECT_EQ(ev.eventData, ev.initOnStartED);
    EXPECT_NEAR(SecondsUntilRadio(2), 1.0, 1.5 * kFrame);
}

TEST_F(AudioEventsTest, EveryMessageHasARecordingInEveryVoiceLanguageAndATranscriptInEveryTextLanguage) {
    for (size_t m = 0; m < radio::kMessages.size(); ++m) {
        auto& ev =
            *Instantiate(*PrefabRegistry::Find("RadioComm_0" + std::to_string(m))).GetComponent<AudioCommEvent>();
        EXPECT_EQ(ev.id, int(m));
        for (int lang = 0; lang < 4; ++lang) {
            EXPECT_FALSE(ev.langStrs[size_t(lang)].empty()) << m << " " << lang;
            const AudioClipPtr& clip = amb->radioClips[m].langClips[size_t(lang)];
            // A null clip stops the test here, before the lines below dereference it.
            ASSERT_TRUE(clip);
            EXPECT_FALSE(clip->isMissingAssetStandIn()) << m << " " << lang;
            // Spoken text takes time: roughly 8–25 characters per second of recording.
            double chars = 0;
            // Counts UTF-8 characters rather than bytes by skipping continuation bytes. An é is
            // stored as C3 A9: C3 counts, A9 masks to 80 and does not.
            for (unsigned char ch : ev.langStrs[size_t(lang)]) chars += (ch & 0xC0) != 0x80;
            EXPECT_GT(clip->length(), chars / 25.0) << m << " " << lang;
            // The limits in force are 6 to 25 characters per second, so a 100-character transcript
            // needs a recording between 4 and about 16.7 seconds.
            EXPECT_LT(clip->length(), chars / 6.0) << m << " " << lang;
        }
    }
}

}  // namespace
}  // namespace kelvane

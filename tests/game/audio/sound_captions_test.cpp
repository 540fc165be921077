// Sound captions: the layer starts and the monster stings show a short bracketed line in the
// text language, only with subtitles and the "soundCaptions" setting on, never over an
// important line.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/sound_captions.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"

namespace kelvane {
namespace {

using namespace ostrel;

class SoundCaptionsTest : public ::testing::Test {
protected:
    Harness h;
    AmbienceManager* amb = nullptr;
    SubtitleCntrl* subs = nullptr;

    void SetUp() override {
        GameData::ResetStatics();
        GameSettings::ResetStatics();
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        BuildDeferred([&] {
            auto& go = GameObject::Create("Ambience");
            amb = &go.AddComponent<AmbienceManager>();
            amb->cryingAudio = &GameObject::Create("Crying").AddComponent<AudioSource>();
            amb->whisperingAudio = &GameObject::Create("Whisper").AddComponent<AudioSource>();
            amb->screamingAudio = &GameObject::Create("Scream").AddComponent<AudioSource>();
            amb->startingCryingClips = {AudioClip::Silent("cry", 2)};
            auto& s = GameObject::Create("Subtitles");
            s.AddComponent<Text>();
            subs = &s.AddComponent<SubtitleCntrl>();
        });
        h.Step();
    }
};

TEST_F(SoundCaptionsTest, LayersAndMonsterStingsShowTheirCaptionInTheTextLanguage) {
    amb->StartCryingSounds();
    EXPECT_EQ(subs->shownText(), "[crying]");
    h.StepSeconds(2.1);
    GameData::data->textLang = 0;
    amb->StartWhisperingAudio();
    EXPECT_EQ(subs->shownText(), "[шёпот]");
    h.StepSeconds(2.1);
    GameData::data->textLang = 3;
    amb->PlaySFX(AudioClip::Silent("chase", 1));
    EXPECT_EQ(subs->shownText(), "[algo está vindo]");
    h.StepSeconds(2.1);
    // Clips that do not warn of anything show nothing.
    amb->PlaySFX(AudioClip::Silent("panic", 1));
    amb->PlaySFX(AudioClip::Silent("paper_pickup", 1));
    EXPECT_EQ(subs->shownText(), "");
    // Every caption has a text in every language.
    for (int c = 0; c <= int(SoundCaption::Shriek); ++c)
        for (int lang = 0; lang < 4; ++lang) {
            const std::string_view t = SoundCaptions::Text(SoundCaption(c), lang);
            EXPECT_TRUE(t.size() > 2 && t.front() == '[' && t.back() == ']') << c << " " << lang;
        }
}

TEST_F(SoundCaptionsTest, CaptionsStayAwayWhenSwitchedOffAndNeverCutInOverAnImportantLine) {
    // Off in the settings: the crying starts without a caption.
    GameSettings::current().soundCaptions = false;
    EXPECT_FALSE(SoundCaptions::Enabled());
    amb->StartCryingSounds();
    EXPECT_EQ(subs->shownText(), "");
    GameSettings::current().soundCaptions = true;

    subs->showSubtitles = false;
    SoundCaptions::Show(SoundCaption::Screaming);
    EXPECT_EQ(subs->shownText(), "");
    subs->showSubtitles = true;

    // A monster's warning on screen: the sting's caption is dropped, the warning stays.
    subs->ShowSubtitle("Don't turn around", 4, false, true);
    amb->PlaySFX(AudioClip::Silent("chase", 1));
    EXPECT_EQ(subs->shownText(), "Don't turn around");
    EXPECT_EQ(subs->queuedCount(), 0u);
    h.StepSeconds(4.1);
    // An ordinary line showing: the caption waits its turn behind it.
    subs->ShowSubtitle("Door is locked", 2, false, false);
    amb->PlaySFX(AudioClip::Silent("jumpscare", 1));
    EXPECT_EQ(subs->shownText(), "Door is locked");
    h.StepSeconds(2.1);
    EXPECT_EQ(subs->shownText(), "[shriek]");
}

}  // namespace
}  // namespace kelvane

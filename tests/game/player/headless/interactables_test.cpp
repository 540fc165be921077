// The entrance door, the documents and the hovering anomalies: the door's answer and cooldown,
// a page taken for good across two runs, and a float that never drifts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/physics/layer_mask.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_files.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/player/game_hud.h"
#include "game/player/game_layers.h"
#include "game/player/interactables.h"
#include "game/player/test_interactables.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// The effects source and the subtitle line the interactables speak through.
struct Effects {
    // Both pointers refer to components owned by their scene objects, so they are good only as
    // long as the harness they were built in.
    AudioSource* sfx = nullptr;
    SubtitleCntrl* subs = nullptr;
};

// Creates scene objects, so a Harness has to exist first. It also sets up the game layers, which
// the layer lookups by name in these tests rely on.
Effects BuildEffects() {
    SetUpGameLayers();
    Effects e;
    e.sfx = GameObject::Create("Ambience").AddComponent<AmbienceManager>().sfxAudio.get();
    GameHud hud = BuildGameHud();
    e.subs = hud.subtitles;
    return e;
}

// RegisterInteractablePrefabs has to run before this, because the registry's result is
// dereferenced directly.
GameObject& Prop(const char* tag) { return Instantiate(*PrefabRegistry::Find(InteractablePrefabName(tag))); }

class DoorTest : public ::testing::Test {
protected:
    Harness h;
    Effects fx;
    GameObject* door = nullptr;
    EntranceDoorCntrl* cntrl = nullptr;
    void SetUp() override {
        RegisterInteractablePrefabs();
        fx = BuildEffects();
        door = &Prop("Entrance_Door");
        cntrl = door->GetComponent<EntranceDoorCntrl>();
        // Silent clips of known length let isPlaying() serve as a timer: the slam ends after 0.6 s
        // and the rattle after 0.4 s.
        cntrl->doorIntroClip = AudioClip::Silent("intro", 0.6f);
        cntrl->doorLockedClip = AudioClip::Silent("locked", 0.4f);
    }
    void TearDown() override {
        // Time scale and game data are static, so they are restored here even when a failed
        // assertion ends a test early.
        Time::SetTimeScale(1);
        GameData::ResetStatics();
    }
};

TEST_F(DoorTest, TheDoorSlamsWhenTheRunStartsAndAnswersEveryTryWithItsLockedLine) {
    h.Step();
    Animator* anim = door->GetComponent<Animator>();
    EXPECT_TRUE(anim->IsInState("Start"));
    EXPECT_TRUE(fx.sfx->isPlaying()) << "the slam";
    EXPECT_EQ(door->layer(), LayerMask::NameToLayer("Interact"));
    // One second outlasts the 0.6 s slam, so a source heard playing after the try can only be the
    // rattle.
    h.StepSeconds(1);
    ASSERT_FALSE(fx.sfx->isPlaying());

    GameData::CreateBlankSave();
    // Languages are indexed in the order Russian, English, Spanish, Portuguese, so 3 asks for the
    // Portuguese line.
    GameData::data->textLang = 3;
    cntrl->Interact();
    h.Step();
    EXPECT_EQ(fx.subs->shownText(), "A porta está trancada");
    EXPECT_TRUE(anim->IsInState("Interact"));
    EXPECT_TRUE(fx.sfx->isPlaying()) << "the rattle";
    EXPECT_EQ(door->layer(), LayerMask::NameToLayer("Default")) << "the ray does not offer it meanwhile";
    h.StepSeconds(2.1);
    EXPECT_EQ(fx.subs->shownText(), "") << "shown for 2 s";
}

TEST_F(DoorTest, ATryWithinTheCooldownIsIgnoredAndTheCooldownWaitsOutAPause) {
    h.Step();
    Animator* anim = door->GetComponent<Animator>();
    h.StepSeconds(1);
    cntrl->Interact();
    h.StepSeconds(0.3);
    // A restart would throw the animation back towards zero, so a larger value after the second
    // try means that the first rattle simply went on.
    const float rattled = anim->normalizedTime();
    cntrl->Interact();  // 0.3 s later: still cooling down
    h.Step();
    EXPECT_GT(anim->normalizedTime(), rattled) << "the rattle was not restarted";
    // About 0.5 s has now passed since the first try, which is past the end of its clip; a rattle
    // started again at 0.3 s would still be sounding until 0.7 s.
    h.StepSeconds(0.2);
    EXPECT_FALSE(fx.sfx->isPlaying()) << "no second rattle (the first one lasts 0.4 s)";

    // A pause holds the cooldown.
    Time::SetTimeScale(0);
    // Five seconds of frames go by with game time at a standstill, so a cooldown counted in real
    // time would be over by now.
    h.StepSeconds(5);
    EXPECT_TRUE(cntrl->cooldown);
    EXPECT_EQ(door->layer(), LayerMask::NameToLayer("Default"));
    Time::SetTimeScale(1);
    h.StepSeconds(1.2);
    EXPECT_TRUE(cntrl->cooldown) << "1.7 s of game time so far";
    // This brings the game time since the try to about 2.1 s, so the cooldown has to end between
    // 1.7 s and 2.1 s.
    h.StepSeconds(0.4);
    EXPECT_FALSE(cntrl->cooldown);
    EXPECT_EQ(door->layer(), LayerMask::NameToLayer("Interact"));

    cntrl->Interact();  // and it can be tried as often as the player likes
    h.Step();
    EXPECT_TRUE(cntrl->cooldown);
    EXPECT_TRUE(anim->IsInState("Interact"));
    EXPECT_TRUE(fx.sfx->isPlaying());
}

// A document `docId` with its names from the text files, in the running engine.
DocumentCntrl& Page(int docId) {
    GameObject& go = Prop("Document");
    auto& doc = *go.GetComponent<DocumentCntrl>();
    doc.docId = docId;
    doc.docLangNames = DocumentLangNames(docId);
    doc.pickupClip = AudioClip::Silent("paper", 0.3f);
    return doc;
}

TEST(DocumentTest, APageTakenOnceIsRecordedSavedAnnouncedAndGoneInTheNextRun) {
    // Both runs use this one folder, and the statics are reset between them, so whatever the
    // second run knows has come from disk.
    const std::filesystem::path dir = ostrel::testing::MakeTempDir("kelvane-docs");
    ASSERT_FALSE(dir.empty());
    // Index 2 is the Spanish name, to match the text language chosen below and the Spanish
    // sentence it is put into.
    const std::string name = DocumentLangNames(1)[2];
    {
        HarnessDesc d;
        d.dataDir = dir;
        // Lives only to the end of this block, so the first engine is gone before the second opens
        // the same folder.
        Harness run1(d);
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        RegisterInteractablePrefabs();
        Effects fx = BuildEffects();
        // A false result still leaves a blank record behind, which the next line writes to.
        ASSERT_FALSE(GameData::LoadLocalData()) << "a fresh data dir starts blank";
        GameData::data->textLang = 2;
        DocumentCntrl& doc = Page(1);
        // A Ref turns false once its object is destroyed, so it can still be asked after the page
        // has gone, when doc may no longer be used.
        Ref<GameObject> page = &doc.gameObject();
        run1.Step();
        ASSERT_TRUE(page) << "not found before";
        doc.Interact();
        doc.Interact();  // a second press in the same frame takes nothing more
        run1.Step();
        EXPECT_FALSE(page);
        EXPECT_TRUE(GameData::data->documentsFound[1]);
        EXPECT_TRUE(fx.sfx->isPlaying());
        const std::string line = "Documento \"" + name + "\" añadido al menú principal";
        EXPECT_EQ(fx.subs->shownText(), line);
        // Had the second press counted, its line would be waiting in this queue.
        EXPECT_EQ(fx.subs->queuedCount(), 0u) << "the line shows once";
        run1.StepSeconds(3.1);
        EXPECT_EQ(fx.subs->shownText(), "");
    }
    GameData::ResetStatics();  // the program restarts
    {
        HarnessDesc d;
        d.dataDir = dir;
        Harness run2(d);
        RegisterInteractablePrefabs();
        BuildEffects();
        ASSERT_TRUE(GameData::LoadLocalData()) << "the find was saved at once";
        EXPECT_TRUE(GameData::data->documentsFound[1]);
        // Two copies of page 1 and one of page 0 show that removal goes by the page's number and
        // not by the single object that was picked up.
        Ref<GameObject> found = &Page(1).gameObject();
        Ref<GameObject> twin = &Page(1).gameObject();  // a second page with the same number
        Ref<GameObject> other = &Page(0).gameObject();
        run2.Step(2);
        EXPECT_FALSE(found) << "a page found before is not there any more";
        EXPECT_FALSE(twin);
        EXPECT_TRUE(other);
    }
    GameData::ResetStatics();
    std::filesystem::remove_all(dir);
}

TEST(DocumentTest, WithoutARecordAPageCanBeTakenButIsNotKept) {
    Harness h;
    // Leaves GameData::data null, so taking the page has to work with nothing to mark it in, and
    // must not create a record on the way.
    GameData::ResetStatics();
    RegisterInteractablePrefabs();
    Effects fx = BuildEffects();
    DocumentCntrl& doc = Page(3);
    Ref<GameObject> page = &doc.gameObject();
    h.Step();
    doc.Interact();
    h.Step();
    EXPECT_FALSE(page) << "taken in this run";
    EXPECT_FALSE(fx.subs->shownText().empty());
    EXPECT_FALSE(GameData::data) << "nothing was recorded or saved";
    GameData::ResetStatics();
}

TEST(DocumentTest, EveryPageHasANameABlankLineAndItsTextInEveryLanguage) {
    // The file names, langFiles and the list of names all share this order, so one index serves
    // for all three.
    const char* langs[] = {"ru", "en", "es", "pt"};
    for (int id = 0; id < DocumentCntrl::kDocumentCount; ++id) {
        const auto names = DocumentLangNames(id);
        for (int lang = 0; lang < 4; ++lang) {
            SCOPED_TRACE(std::to_string(id) + "_" + langs[lang]);
            const std::string file = DocumentFile(id, lang);
            EXPECT_EQ(file, "Documents/doc" + std::to_string(id) + "_" + langs[lang] + ".txt");
            EXPECT_EQ(Document::ForId(id).langFiles[size_t(lang)], file);
            const auto text = Resources::LoadText(file);
            ASSERT_TRUE(text.has_value());
            const size_t firstBreak = text->find('\n');
            ASSERT_NE(firstBreak, std::string::npos);
            EXPECT_EQ(text->substr(0, firstBreak), names[size_t(lang)]);
            // Two line feeds directly in a row are required, so a carriage return between them
            // would fail here.
            EXPECT_EQ(text->substr(firstBreak, 2), "\n\n") << "a blank line after the name";
            // Counted from the end of the name, so a long title cannot make up for a short text.
            EXPECT_GT(text->size(), firstBreak + 600) << "a page of text follows";
        }
    }
    // The shown number is one above the id, so id 9 reads #10, repeated for each of the four
    // languages.
    EXPECT_EQ(DocumentLangNames(9), std::vector<std::string>(4, "#10")) << "a missing page is named by number";
}

TEST(HoveringAnomalyTest, ItFloatsAboutItsStartForMinutesWithoutDriftingAndStopsWhenPaused) {
    Harness h;
    auto& go = GameObject::Create("Anomaly");
    go.transform().SetPosition({2, 3, -1});
    auto& hover = go.AddComponent<HoveringAnomaly>();
    hover.hoverAmplitude = 0.4f;
    hover.hoverSpeed = 1.5f;
    // The first frame records the starting position, about which the height then swings.
    h.Step();
    EXPECT_EQ(hover.startPosition, (Vec3{2, 3, -1}));
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 60 * 60 * 5; ++frame) {  // five minutes
        h.Step();
        const Vec3 p = go.transform().position();
        ASSERT_FLOAT_EQ(p.x, 2.0f);
        ASSERT_FLOAT_EQ(p.z, -1.0f);
        // Worked out afresh from the clock for every frame, so an error built up from many small
        // moves would show. The top, 3.4, is first reached when 1.5 t is a quarter of a circle, at
        // about 1.05 s.
        const float expected = 3.0f + 0.4f * std::sin(float(Time::timeAsDouble()) * 1.5f);
        ASSERT_NEAR(p.y, expected, 1e-3f) << "after " << Time::time() << " s";
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // The two ends, 3 - 0.4 and 3 + 0.4, show that the full amplitude is used on both sides of the
    // start.
    EXPECT_NEAR(lowest, 2.6f, 1e-3f);
    EXPECT_NEAR(highest, 3.4f, 1e-3f);

    const Quat turned = go.transform().rotation();
    h.StepSeconds(1);
    // The limit is 25 and not 30 to leave room for how the frames divide up the second.
    EXPECT_GT(Quat::Angle(turned, go.transform().rotation()), 25.0f) << "30° a second about the vertical";
    EXPECT_NEAR(go.transform().up().y, 1.0f, 1e-4f) << "only about the vertical";
    Time::SetTimeScale(0);
    const Vec3 held = go.transform().position();
    const Quat heldRot = go.transform().rotation();
    h.StepSeconds(2);
    EXPECT_EQ(go.transform().position(), held);
    // The position has to match exactly, but the angle between two equal rotations can come out
    // slightly off zero through rounding.
    EXPECT_LT(Quat::Angle(heldRot, go.transform().rotation()), 1e-3f);
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace kelvane::test

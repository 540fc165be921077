// Translators: fallback to the last entry, the tail, ForceText until the next refresh, and the
// fixed tables.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/localisation/global_lang_data.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"

using namespace ostrel;
using namespace kelvane;

namespace {
// Checks how a label gets its text: the entry for the current language, or the last entry of a
// short list, followed by an optional tail. MakeLabel builds a text and its translator together,
// and the tests then change the language and refresh. GameData and the SDK facade keep static
// state, so it is reset before and after each test. The last test stands alone and reads the fixed
// language tables.
class Translators : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        // The first test starts no facade that would load a record, yet it sets the language
        // through this one, so it has to exist beforehand.
        GameData::data = std::make_unique<GameData>();
    }
    void TearDown() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    // Built like a scene object: fields are set before the translator is first enabled.
    TextTranslator& MakeLabel(std::vector<std::string> strs) {
        TextTranslator* tr = nullptr;
        BuildDeferred([&] {
            auto& go = GameObject::Create("label");
            auto& text = go.AddComponent<Text>();
            tr = &go.AddComponent<TextTranslator>();
            tr->txt = &text;
            tr->langStrs = std::move(strs);
        });
        return *tr;
    }
    Harness h;
};
}  // namespace

TEST_F(Translators, AShortListFallsBackToItsLastEntryAndTheTailFollowsTheLabel) {
    auto& tr = MakeLabel({"Этаж", "Floor"});
    struct Case {
        int lang;
        const char* shown;
    };
    // The list ends at index 1, so languages 2 and 3 both show \"Floor\".
    for (Case c : {Case{0, "Этаж 12"}, Case{1, "Floor 12"}, Case{2, "Floor 12"}, Case{3, "Floor 12"}}) {
        GameData::data->textLang = c.lang;
        // The same translator gets the tail four times and still shows a single \" 12\", so each
        // call replaces the tail and does not append to the earlier one. The call also redraws the
        // label in the new language.
        tr.AddAdditionalText(" 12");
        EXPECT_EQ(tr.txt->text, c.shown);
    }
}

TEST_F(Translators, ForcedTextLastsUntilTheNextRefresh) {
    auto& sdk = GameObject::Create("sdk").AddComponent<BrevoltGamesSDK>();
    h.StepSeconds(1.1);
    auto& tr = MakeLabel({"Глубина", "Depth", "Profundidad", "Profundidade"});
    EXPECT_EQ(tr.txt->text, "Depth");  // translated at registration once the facade is up
    // The tail is kept apart from the visible text. ForceText covers it for a while, and the
    // refresh builds entry 3 plus \": 40\" again.
    tr.SetAdditionalText(": 40");
    tr.ForceText("???");
    EXPECT_EQ(tr.txt->text, "???");
    GameData::data->textLang = 3;
    sdk.RefreshLang();
    EXPECT_EQ(tr.txt->text, "Profundidade: 40");
}

TEST_F(Translators, ATranslatorRegisteredBeforeStartUpWaitsForRefresh) {
    auto& sdk = GameObject::Create("sdk").AddComponent<BrevoltGamesSDK>();
    auto& tr = MakeLabel({"Играть", "Play"});
    // The placeholder is not among the translations, so whichever language is chosen, a refreshed
    // label differs from it.
    tr.txt->text = "scene text";
    EXPECT_EQ(tr.txt->text, "scene text");
    h.StepSeconds(1.1);
    sdk.RefreshLang();
    EXPECT_NE(tr.txt->text, "scene text");
}

TEST(LanguageTables, HoldTheGamesOwnTextsExactly) {
    EXPECT_EQ(GlobalLangData::Get(GlobalLangData::LangNames, 3), "Português (Br)");
    EXPECT_EQ(GlobalLangData::Get(GlobalLangData::RadioLabelStrs, 0), "Радио: ");
    // The template comes back with its {DOC_NAME} marker still in place, so the caller has to fill
    // it in.
    EXPECT_EQ(GlobalLangData::Get(GlobalLangData::DocumentAddedTemplates, 1),
              "Document \"{DOC_NAME}\" added to main menu");
    EXPECT_EQ(GlobalLangData::Get(GlobalLangData::BehindYouStrs, 2), "DETÁS DE TI");
    // Index 9 is past the end of the table, so Get returns the last entry, as a translator does
    // with a short list.
    EXPECT_EQ(GlobalLangData::Get(GlobalLangData::LookAwayStrs, 9), "NÃO DESVIE O OLHAR");
    EXPECT_FLOAT_EQ(GlobalLangData::CreditsFontSizes[1], 15.0f);
}

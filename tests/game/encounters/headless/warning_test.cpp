// Every lethal encounter's warning, in every text language.
#include "encounter_fixture.h"

#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/look_event.h"
#include "game/events/encounters/rush_event.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Starts each lethal encounter in each of the four text languages and compares the subtitle on
// screen with the exact expected line. A case pairs a prefab and a language index with its text,
// and one parameterised test runs them all, holding the entity far off until the line is complete.
// A separate plain test covers the stored death cause, which accepts only keys from its own list.
struct WarningCase {
    const char* prefab;
    int lang;
    const char* text;
};

class EncounterWarningTest : public EncounterFixture, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(EncounterWarningTest, ShowsInTheTextLanguageRightAfterTheFadeIn) {
    const WarningCase& c = GetParam();
    // Set before the event is created and started, so its warning is looked up in this language.
    GameData::data->textLang = c.lang;
    auto& go = Instantiate(*PrefabRegistry::Find(c.prefab));
    // Keep the entity well away so nothing cuts the warning short.
    if (auto* rush = go.GetComponent<RushEvent>()) {
        SetPath(*rush, {{0, 1.1f, 40}});
        // A fixed delay of 5 s outlasts the 3.8 s this test runs. GetComponent gives null for a
        // prefab without a RushEvent, which skips this tuning.
        rush->delayInterval = {5, 5};
    }
    if (auto* look = go.GetComponent<DontBlinkEvent>()) look->spawnPoint->SetPosition({0, 1.1f, 40});
    auto record = std::make_shared<StaircaseEventData>();
    record->requiresTrigger = false;
    go.GetComponent<StaircaseEvent>()->Initialize(record);
    // Rushes type theirs out (0.05 s a letter) after the 1 s fade-in; the stand-offs show theirs
    // whole. Being important, it replaces whatever line showed before.
    h.StepSeconds(3.8);
    // The longest typed line has 40 characters, so it is complete at about 1 + 40 * 0.05 = 3 s,
    // before this read at 3.8 s. A half-typed line would fail the comparison.
    EXPECT_EQ(Subtitle(), c.text);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, EncounterWarningTest,
                         ::testing::Values(WarningCase{kFrontRushPrefab, 0, "О нет! Мне нужно бежать назад!"},
                                           WarningCase{kFrontRushPrefab, 1, "Oh no! I need to run back!"},
                                           WarningCase{kFrontRushPrefab, 2, "¡Oh no! ¡Necesito correr hacia atrás!"},
                                           WarningCase{kFrontRushPrefab, 3, "Ah não! Preciso correr para trás!"},
                                           WarningCase{kBackRushPrefab, 0, "О нет! Мне нужно бежать вперед!"},
                                           WarningCase{kBackRushPrefab, 1, "Oh no! I need to run forward!"},
                                           WarningCase{kBackRushPrefab, 2, "¡Oh no! ¡Necesito correr hacia adelante!"},
                                           WarningCase{kBackRushPrefab, 3, "Ah não! Preciso correr para frente!"},
                                           WarningCase{kBehindYouPrefab, 0, "ПОЗАДИ ТЕБЯ"},
                                           WarningCase{kBehindYouPrefab, 1, "BEHIND YOU"},
                                           WarningCase{kBehindYouPrefab, 2, "DETÁS DE TI"},
                                           WarningCase{kBehindYouPrefab, 3, "ATRÁS DE VOCÊ"},
                                           WarningCase{kDontBlinkPrefab, 0, "НЕ ОБОРАЧИВАЙСЯ"},
                                           WarningCase{kDontBlinkPrefab, 1, "DON'T LOOK AWAY"},
                                           WarningCase{kDontBlinkPrefab, 2, "NO MIRES HACIA OTRO LADO"},
                                           WarningCase{kDontBlinkPrefab, 3, "NÃO DESVIE O OLHAR"}),
                         [](const auto& info) {
                             // Test names must be unique within the suite, and several cases share
                             // a prefab, so the language index is appended.
                             return std::string(info.param.prefab) + "_" + std::to_string(info.param.lang);
                         });

TEST(DeathCauseTest, KeepsKnownKeysOnly) {
    Harness h;
    // The cause is static state that outlives a test, so it is emptied first, and again at the end
    // for the tests that follow.
    DeathCause::Clear();
    EXPECT_EQ(DeathCause::Last(), "");
    // A known key goes in first, so that the rejected one can be seen to leave it in place,
    // neither replacing nor clearing it.
    DeathCause::Set("rush_back");
    DeathCause::Set("fell_down_the_stairs");
    EXPECT_EQ(DeathCause::Last(), "rush_back") << "an unknown key changes nothing";
    EXPECT_TRUE(h.log().ContainsSubstring("Unknown death cause 'fell_down_the_stairs'"));
    // Walks the list itself, so a key added there is covered without a change here.
    for (std::string_view key : DeathCause::Keys) {
        DeathCause::Set(key);
        EXPECT_EQ(DeathCause::Last(), key);
    }
    DeathCause::Clear();
    EXPECT_EQ(DeathCause::Last(), "");
}

}  // namespace
}  // namespace kelvane::test

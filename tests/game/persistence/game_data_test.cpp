// The saved record: exact format, tolerant reading, every load path with its log lines, and the
// resolved languages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/application.h"
#include "engine/platform/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/scenes/main_menu_manager.h"

using namespace ostrel;
using namespace kelvane;

namespace {
// The exact text ToJson gives for a default-constructed record. The tests compare it as a string,
// so field order, spacing and number format all count. prevGameVersion has to stay last and empty,
// because the first-start test cuts the closing three characters off and puts the version there.
const std::string kBlank =
    R"({"maxFloorsCompleted":0,"attemptsCount":0,"documentsFound":[false,false,false,false],"sensitivity":2.0,)"
    R"("soundEnabled":true,"textLang":-1,"voiceLang":-1,"textureQuality":1,"fxaaEnabled":true,"aoEnabled":false,)"
    R"("autoAo":true,"prevGameVersion":""})";

// GameData and BrevoltGamesSDK keep static state that outlives a single test, so both are reset
// before and after each one. The harness is a member, so it already exists when SetUp runs and is
// still alive during TearDown.
class Record : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    void TearDown() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    // Gives the texts of the log lines that begin with [Save] or [SDK], in the order they were
    // logged. rfind with position 0 can match only at the start, so a tag further inside a line
    // does not count. Comparing the whole list also catches an extra line or a changed order.
    std::vector<std::string> SaveLines() {
        std::vector<std::string> out;
        for (auto& l : h.log().lines())
            if (l.text.rfind("[Save]", 0) == 0 || l.text.rfind("[SDK]", 0) == 0) out.push_back(l.text);
        return out;
    }
    Harness h;
};
}  // namespace

TEST_F(Record, BlankAndFullRecordsSerialiseExactly) {
    EXPECT_EQ(GameData().ToJson(), kBlank);
    GameData full;
    full.maxFloorsCompleted = 37;
    full.attemptsCount = 5;
    full.documentsFound = {true, false, true, false};
    // 3.7 has no exact float form: widened to double it is about 3.7000000477. The expected text
    // holds plain 3.7, so the writer has to emit the short form.
    full.sensitivity = 3.7f;
    full.soundEnabled = false;
    // 0 is a real language choice and must be written as such, apart from the -1 of a blank
    // record.
    full.textLang = 0;
    full.voiceLang = 3;
    full.textureQuality = 0;
    full.fxaaEnabled = false;
    full.aoEnabled = true;
    full.autoAo = false;
    full.prevGameVersion = "1.2.3";
    EXPECT_EQ(
        full.ToJson(),
        R"({"maxFloorsCompleted":37,"attemptsCount":5,"documentsFound":[true,false,true,false],"sensitivity":3.7,)"
        R"("soundEnabled":false,"textLang":0,"voiceLang":3,"textureQuality":0,"fxaaEnabled":false,"aoEnabled":true,)"
        R"("autoAo":false,"prevGameVersion":"1.2.3"})");
    // Compared as text, so a field that is written but not read back shows up as its default. The
    // full record above holds a non-default value in each field for this reason.
    auto back = GameData::FromJson(full.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), full.ToJson());
}

TEST_F(Record, ReadingIsTolerantOfMissingExtraAndOddValues) {
    struct Case {
        // False means FromJson gives no record at all. An odd value inside a readable object costs
        // only that field, so those cases are true.
        std::string text;
        bool readable;
        std::function<void(const GameData&)> check;
    };
    std::vector<Case> cases = {
        {R"({"maxFloorsCompleted":4,"aoEnabled":true})", true,
         [](const GameData& d) {
             // autoAo is absent from the text and keeps its default of true, even though aoEnabled
             // was set explicitly.
             EXPECT_TRUE(d.autoAo);
             EXPECT_EQ(d.maxFloorsCompleted, 4);
             EXPECT_TRUE(d.aoEnabled);
         }},
        {R"({"sensitivity":2,"extra":{"x":1},"attemptsCount":3})", true,
         [](const GameData& d) {
             // An integer literal is accepted for a float field, and the unknown nested object is
             // skipped without disturbing the field after it.
             EXPECT_FLOAT_EQ(d.sensitivity, 2.0f);
             EXPECT_EQ(d.attemptsCount, 3);
         }},
        {R"({"sensitivity":2.0,"maxFloorsCompleted":7.0})", true,
         [](const GameData& d) {
             EXPECT_FLOAT_EQ(d.sensitivity, 2.0f);
             // A whole number written as 7.0 still counts as an integer.
             EXPECT_EQ(d.maxFloorsCompleted, 7);
         }},
        {R"({"documentsFound":[true,true]})", true,
         [](const GameData& d) {
             // A short array fills the slots from the front and the rest stay false.
             EXPECT_EQ(d.documentsFound, (std::array<bool, 4>{true, true, false, false}));
         }},
        {R"({"documentsFound":[true,false,false,false,true,true]})", true,
         [](const GameData& d) {
             // Six entries are given for four slots: the first four are kept and the two trailing
             // true values are dropped.
             EXPECT_EQ(d.documentsFound, (std::array<bool, 4>{true, false, false, false}));
         }},
        {R"({"textLang":7,"voiceLang":-3})", true,
         [](const GameData& d) {
             // Out-of-range languages on either side become -1, the automatic choice, and are not
             // clamped to the nearest valid one.
             EXPECT_EQ(d.textLang, -1);
             EXPECT_EQ(d.voiceLang, -1);
         }},
        {R"({"sensitivity":1e30})", true, [](const GameData& d) { EXPECT_FLOAT_EQ(d.sensitivity, 2.0f); }},
        // Integers past the int range keep the default, however they are written.
        {R"({"maxFloorsCompleted":18446744073709551615,"attemptsCount":4294967296,"textureQuality":-9223372036854775808})",
         true,
         [](const GameData& d) {
             // Cut down to 32 bits, 18446744073709551615 would read as -1 and -9223372036854775808
             // as 0, while the defaults of these two fields are 0 and 1. A plain narrowing cast
             // would therefore fail here.
             EXPECT_EQ(d.maxFloorsCompleted, GameData{}.maxFloorsCompleted);
             EXPECT_EQ(d.attemptsCount, GameData{}.attemptsCount);
             EXPECT_EQ(d.textureQuality, GameData{}.textureQuality);
         }},
        // Too small to turn the camera (1e-91 is 0 as a float): the default.
        {R"({"sensitivity":1e-91})", true, [](const GameData& d) { EXPECT_FLOAT_EQ(d.sensitivity, 2.0f); }},
        {R"({"sensitivity":0.001})", true, [](const GameData& d) { EXPECT_FLOAT_EQ(d.sensitivity, 2.0f); }},
        {R"({"sensitivity":0.25})", true, [](const GameData& d) { EXPECT_FLOAT_EQ(d.sensitivity, 0.25f); }},
        // Only the quality levels 0 and 1 exist.
        {R"({"textureQuality":2147483647})", true, [](const GameData& d) { EXPECT_EQ(d.textureQuality, 1); }},
        {R"({"textureQuality":-1})", true, [](const GameData& d) { EXPECT_EQ(d.textureQuality, 1); }},
        {R"({"textureQuality":0})", true, [](const GameData& d) { EXPECT_EQ(d.textureQuality, 0); }},
        {R"({"attemptsCount":"3","soundEnabled":1,"prevGameVersion":5})", true,
         [](const GameData& d) {
             // Values of the wrong kind are not converted: the string "3" does not become 3, nor
             // the number 5 the string "5".
             EXPECT_EQ(d.attemptsCount, 0);
             EXPECT_TRUE(d.soundEnabled);
             EXPECT_EQ(d.prevGameVersion, "");
         }},
        {"", false, nullptr},
        {"garbage{", false, nullptr},
        {"[1,2,3]", false, nullptr},
        {"\"just a string\"", false, nullptr},
    };
    for (auto& c : cases) {
        auto r = GameData::FromJson(c.text);
        EXPECT_EQ(bool(r), c.readable) << c.text;
        // The unreadable cases carry a null check, and there is no record to hand to it either.
        if (r && c.check) c.check(*r);
    }
}

TEST_F(Record, FirstStartWritesTheBlankRecordStampedWithTheVersionAndTellsTheMenu) {
    // The menu has to exist before LoadData runs, since the load itself notifies it and the last
    // check looks at the effect.
    auto& menu = GameObject::Create("menu").AddComponent<MainMenuManager>();
    menu.loadingPanel = &GameObject::Create("loading");
    GameData::LoadData();
    EXPECT_TRUE(GameData::dataLoaded);
    // Dropping three characters from the blank text removes the empty quotes and the brace. With
    // version 1.2.3 the end becomes "prevGameVersion":"1.2.3"} and everything before it stays as
    // it was.
    EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"),
              kBlank.substr(0, kBlank.size() - 3) + "\"" + Application::version() + "\"}");
    // On this path the write is logged before the message about the blank file. The corrupt path
    // in LocalLoadPaths logs the two the other way round.
    EXPECT_EQ(SaveLines(),
              (std::vector<std::string>{"[Save] Local save written", "[Save] No local save → Blank file created"}));
    EXPECT_FALSE(menu.loadingPanel->activeSelf());  // the menu was told: its loading panel is down
}

TEST_F(Record, LocalLoadPaths) {
    struct Case {
        std::string stored;
        std::vector<std::string> lines;
        std::string storedAfter;  // empty = unchanged
    };
    // A damaged save is replaced by the blank record without a version stamp, so the text stored
    // afterwards is exactly kBlank. An empty stored string is treated as damaged too.
    std::vector<Case> cases = {
        {R"({"maxFloorsCompleted":12})", {"[Save] Local save loaded"}, ""},
        {"", {"[Save] Corrupt local data → Blank file created", "[Save] Local save written"}, kBlank},
        {"{not json", {"[Save] Corrupt local data → Blank file created", "[Save] Local save written"}, kBlank},
    };
    for (auto& c : cases) {
        GameData::ResetStatics();
        h.log().Clear();
        PlayerPrefs::SetString("GAME_DATA", c.stored);
        bool read = GameData::LoadLocalData();
        // The successful case logs a single line, while the repaired ones log two. LoadLocalData
        // returns true only for the former, although a usable record is in place after both.
        EXPECT_EQ(read, c.lines.size() == 1) << c.stored;
        EXPECT_EQ(SaveLines(), c.lines) << c.stored;
        // A good save is left as it was: the short one-field text is not rewritten in full form.
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), c.storedAfter.empty() ? c.stored : c.storedAfter);
        EXPECT_TRUE(GameData::dataLoaded);
        ASSERT_TRUE(GameData::data);
    }
}

TEST_F(Record, CloudLoadPaths) {
    auto& sdkObject = GameObject::Create("sdk");
    sdkObject.AddComponent<BrevoltGamesSDK>();
    const std::string local = R"({"maxFloorsCompleted":3})";
    struct Case {
        std::string cloud;
        std::vector<std::string> lines;
        int floors;
    };
    // The fallback cases take the local 3 floors, write the local save and then try the cloud,
    // which fails here. A good cloud record gives its own 40 floors and triggers no write. The
    // Cyrillic case is three letters but six UTF-8 bytes, so a byte count would wrongly send it
    // down the corrupt path.
    std::vector<Case> cases = {
        {"{}",
         {"[Save] Empty cloud save → Fallback to local", "[Save] Local save loaded", "[Save] Local save written",
          "[SDK] Cloud save failed"},
         3},
        // Three characters or fewer is an empty cloud save, whatever their encoded length.
        {"ёжи",
         {"[Save] Empty cloud save → Fallback to local", "[Save] Local save loaded", "[Save] Local save written",
          "[SDK] Cloud save failed"},
         3},
        {"{bad cloud}",
         {"[Save] Corrupt cloud data → Fallback to local", "[Save] Local save loaded", "[Save] Local save written",
          "[SDK] Cloud save failed"},
         3},
        {R"({"maxFloorsCompleted":40})", {"[Save] Cloud save loaded"}, 40},
    };
    for (auto& c : cases) {
        GameData::ResetStatics();
        // Stored again for each case, because the fallback paths write the local save themselves.
        PlayerPrefs::SetString("GAME_DATA", local);
        h.log().Clear();
        GameData::CloudDataLoaded(c.cloud);
        EXPECT_EQ(SaveLines(), c.lines) << c.cloud;
        ASSERT_TRUE(GameData::data);
        EXPECT_EQ(GameData::data->maxFloorsCompleted, c.floors);
    }
}

TEST_F(Record, LanguagesResolveAgainstTheAutomaticChoice) {
    EXPECT_EQ(GameData::TextLang(), 1);  // before any record exists
    EXPECT_EQ(GameData::VoiceLang(), 1);
    GameData::data = std::make_unique<GameData>();
    struct Case {
        int text, voice, autoLang, expectText, expectVoice;
    };
    // Text -1 takes the automatic language. Voice -1 follows the resolved text language if that is
    // 0 or 1 and otherwise becomes 1; an explicit voice is used as it is. For example, text 3 with
    // voice -1 gives 3 and 1, while text -1 with automatic 0 gives 0 and 0.
    for (Case c : {Case{-1, -1, 2, 2, 1}, Case{-1, -1, 0, 0, 0}, Case{0, -1, 1, 0, 0}, Case{1, -1, 0, 1, 1},
                   Case{3, -1, 0, 3, 1}, Case{2, 3, 0, 2, 3}, Case{-1, 0, 3, 3, 0}}) {
        GameData::data->textLang = c.text;
        GameData::data->voiceLang = c.voice;
        BrevoltGamesSDK::AutoLangId = c.autoLang;
        EXPECT_EQ(GameData::TextLang(), c.expectText);
        EXPECT_EQ(GameData::VoiceLang(), c.expectVoice);
    }
}

// Builds two harnesses of its own on one data directory, so it does not use the fixture and has to
// reset the statics itself.
TEST(RecordOnDisk, ASaveWrittenByOneRunReadsBackInTheNext) {
    // The process id keeps test processes running at the same time out of each other's directory.
    // Leftovers of an earlier process with the same id are removed first.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kelvane-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string written;
    {
        HarnessDesc d;
        d.dataDir = dir;
        Harness run1(d);
        GameData::ResetStatics();
        GameData::CreateBlankSave();
        GameData::data->maxFloorsCompleted = 21;
        GameData::data->documentsFound[2] = true;
        GameData::data->textLang = 0;
        GameData::SaveData();
        // Kept as text, because the record itself is gone after the reset below.
        written = GameData::data->ToJson();
        run1.Step();
    }
    GameData::ResetStatics();  // the process state is gone
    {
        HarnessDesc d;
        d.dataDir = dir;
        Harness run2(d);
        // True rules out the repair path, which would also leave a record in place but a blank
        // one.
        EXPECT_TRUE(GameData::LoadLocalData());
        EXPECT_EQ(GameData::data->ToJson(), written);
        EXPECT_TRUE(run2.log().Contains("[Save] Local save loaded"));
    }
    GameData::ResetStatics();
    std::filesystem::remove_all(dir);
}

// Stored settings: values survive engines, writes are atomic with a backup, damaged files are
// moved aside (never deleted) and the backup is used, failed writes keep the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_files.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) { return ostrel::testing::ReadTextFile(p); }

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One folder shared by several engines in a row, like launches of the game.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ostrel::testing::MakeTempDir("kelvane-prefs");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fresh engine whose data directory is `dir`.
    std::unique_ptr<ostrel::testing::Harness> Launch() {
        auto h = std::make_unique<ostrel::testing::Harness>();
        h->engine().SetDataDir(dir);
        return h;
    }
    fs::path dir;
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveARestartAndKeyOperationsAreKept) {
    const std::string record =
        R"({"maxFloorsCompleted":12,"attemptsCount":3,"documentsFound":[true,false,false,false],"sensitivity":2.5,"prevGameVersion":"0.1.0"})";
    {
        auto h = Launch();
        EXPECT_FALSE(PlayerPrefs::HasKey("GAME_DATA"));
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA", "none"), "none");
        PlayerPrefs::SetString("GAME_DATA", record);
        PlayerPrefs::SetInt("volume", 7);
        PlayerPrefs::SetFloat("fov", 0.1f);
        PlayerPrefs::SetString("gone", "x");
        PlayerPrefs::DeleteKey("gone");
        EXPECT_TRUE(PlayerPrefs::HasKey("GAME_DATA"));
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        h->Step();  // changes reach the disk at the end of the frame, without Save()
        EXPECT_EQ(PlayerPrefs::filePath(), (dir / "prefs.json").string());
        std::string onDisk = ReadText(dir / "prefs.json");
        EXPECT_NE(onDisk.find("\"GAME_DATA\""), std::string::npos);
        EXPECT_NE(onDisk.find("0.1"), std::string::npos);
        EXPECT_EQ(onDisk.find("0.100000001"), std::string::npos) << onDisk;  // floats stay short
    }
    {
        auto h = Launch();
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), record);
        EXPECT_EQ(PlayerPrefs::GetInt("volume"), 7);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("fov"), 0.1f);
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        // A value of another kind reads as the default.
        EXPECT_EQ(PlayerPrefs::GetInt("GAME_DATA", -5), -5);
        EXPECT_EQ(PlayerPrefs::GetString("volume", "d"), "d");
        PlayerPrefs::DeleteAll();
        // Leaving the engine writes what is pending.
    }
    {
        auto h = Launch();
        EXPECT_FALSE(PlayerPrefs::HasKey("GAME_DATA"));
        EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    }
}

TEST_F(PrefsTest, EachEngineStartsFromItsOwnFolder) {
    {
        auto h = Launch();
        PlayerPrefs::SetString("k", "first");
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    ostrel::testing::Harness other;  // its own empty data directory
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(PrefsTest, NonAsciiKeysAndValuesRoundTrip) {
    const std::string value = "Привет, лестница — ¿qué pasa? ação № 5 …";
    const std::string key = "ключ";
    {
        auto h = Launch();
        PlayerPrefs::SetString(key, value);
        PlayerPrefs::SetString("broken", std::string("ok\xff\xfe"));  // not UTF-8: must not stop the save
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    auto h = Launch();
    EXPECT_EQ(PlayerPrefs::GetString(key), value);
    EXPECT_TRUE(PlayerPrefs::HasKey("broken"));
}

TEST_F(PrefsTest, SavingReplacesAtomicallyAndKeepsThePreviousFileAsBackup) {
    auto h = Launch();
    PlayerPrefs::SetString("GAME_DATA", "one");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak"));  // nothing earlier to keep
    PlayerPrefs::SetString("GAME_DATA", "two");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(ReadText(dir / "prefs.json").find("\"two\""), std::string::npos);
    EXPECT_NE(ReadText(dir / "prefs.json.bak").find("\"one\""), std::string::npos);
    // No temporary file is left behind.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST_F(PrefsTest, AStaleTemporaryFileFromACrashIsNeverLoaded) {
    WriteText(dir / "prefs.json", R"({"GAME_DATA":"saved"})");
    // A crash in the middle of a save left a newer, half-written temporary file.
    WriteText(dir / "prefs.json.tmp-4242-1", R"({"GAME_DATA":"half-wri)");
    WriteText(dir / "prefs.json.bak.tmp-4242-2", R"({"GAME_DATA":"other"})");
    {
        auto h = Launch();
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "saved");
        EXPECT_FALSE(h->log().ContainsSubstring("unreadable"));
    }
    // With only a temporary file present, nothing is loaded.
    fs::remove(dir / "prefs.json");
    auto h = Launch();
    EXPECT_FALSE(PlayerPrefs::HasKey("GAME_DATA"));
}

TEST_F(PrefsTest, ADamagedStoreIsMovedAsideAndTheBackupIsUsed) {
    const std::string damaged[] = {"{\"GAME_DATA\": \"trunc", "", "[1, 2, 3]", std::string("\x00\x01\xff garbage", 11)};
    for (const std::string& text : damaged) {
        SCOPED_TRACE("damaged file: " + text);
        for (const auto& name : FilesIn(dir)) fs::remove(dir / name);
        WriteText(dir / "prefs.json", text);
        WriteText(dir / "prefs.json.bak", R"({"GAME_DATA":"from backup"})");
        {
            auto h = Launch();
            EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "from backup");
            EXPECT_TRUE(h->log().ContainsSubstring("prefs.json is unreadable"));
            EXPECT_TRUE(h->log().ContainsSubstring("moved aside as prefs.json.corrupt-"));
            h->Step();  // a good prefs.json is written back
        }
        int corrupt = 0;
        for (const auto& name : FilesIn(dir)) {
            if (name.rfind("prefs.json.corrupt-", 0) != 0) continue;
            ++corrupt;
            EXPECT_EQ(ReadText(dir / name), text);  // kept byte for byte
        }
        EXPECT_EQ(corrupt, 1);
        auto h = Launch();
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "from backup");
        EXPECT_FALSE(h->log().ContainsSubstring("unreadable"));
    }
}

TEST_F(PrefsTest, WithBothFilesDamagedBothAreKeptAndTheStoreStartsEmpty) {
    WriteText(dir / "prefs.json", "{oops");
    WriteText(dir / "prefs.json.bak", "also broken");
    auto h = Launch();
    EXPECT_FALSE(PlayerPrefs::HasKey("GAME_DATA"));
    EXPECT_TRUE(h->log().ContainsSubstring("starting with empty settings"));
    int kept = 0;
    for (const auto& name : FilesIn(dir))
        if (name.find(".corrupt-") != std::string::npos) ++kept;
    EXPECT_EQ(kept, 2);
    PlayerPrefs::SetString("GAME_DATA", "fresh");
    EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndWarns) {
    auto h = Launch();
    PlayerPrefs::SetString("GAME_DATA", "old");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadText(dir / "prefs.json");

    // A full disk, simulated with the file size limit (works as root, where permissions do not).
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    PlayerPrefs::SetString("GAME_DATA", std::string(4000, 'n'));
    bool saved1 = PlayerPrefs::Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved1);
    EXPECT_TRUE(h->log().ContainsSubstring("Could not save settings"));
    EXPECT_TRUE(h->log().ContainsSubstring("the previous file is kept"));
    EXPECT_EQ(ReadText(dir / "prefs.json"), before);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"}));  // no half-written file left
    // The value stays in memory and the next save, with room again, writes it.
    EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA").size(), 4000u);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(ReadText(dir / "prefs.json").find(std::string(4000, 'n')), std::string::npos);
}

TEST_F(PrefsTest, AFolderThatCannotBeCreatedIsReportedNotFatal) {
    WriteText(dir / "blocker", "a file where the data folder should be");
    ostrel::testing::Harness h;
    h.engine().SetDataDir(dir / "blocker" / "kelvane");
    PlayerPrefs::SetString("GAME_DATA", "x");
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(h.log().ContainsSubstring("Could not save settings"));
    EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "x");
}

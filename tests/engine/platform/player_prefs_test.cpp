// Stored settings: values survive engines, writes are atomic with a backup, damaged files are
// moved aside (never deleted) and the backup is used, failed writes keep the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // A backup exists from the first save on.
    EXPECT_NE(ReadText(dir / "prefs.json.bak").find("\"one\""), std::string::npos);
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
        // The backup as the store itself writes it (byte for byte what a save would write again).
        WriteText(dir / "prefs.json.bak", "{\n  \"GAME_DATA\": \"from backup\"\n}\n");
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
        // The restore wrote prefs.json back: the next start reads it without any warning.
        EXPECT_NE(ReadText(dir / "prefs.json").find("from backup"), std::string::npos);
        auto h = Launch();
        EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "from backup");
        EXPECT_FALSE(h->log().ContainsSubstring("unreadable"));
        EXPECT_FALSE(h->log().ContainsSubstring("restored"));
        EXPECT_EQ(PlayerPrefs::storageProblem(), "");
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
    // No half-written file is left.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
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

// Files the store must not load, but must not hang on, lose or write over either.
TEST_F(PrefsTest, AFifoOrAHugeFileIsSetAsideWithoutBlockingAndTheBackupIsUsed) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0600), 0); }},
        {"huge", [&] { WriteText(dir / "prefs.json", "{\"GAME_DATA\":\"" + std::string(5 << 20, 'x') + "\"}"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name : FilesIn(dir)) fs::remove(dir / name);
        c.make();
        WriteText(dir / "prefs.json.bak", R"({"GAME_DATA":"from backup"})");
        alarm(30);  // a store that blocks on the FIFO fails the test instead of hanging it
        {
            auto h = Launch();
            EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "from backup");
            EXPECT_TRUE(h->log().ContainsSubstring("moved aside as prefs.json.corrupt-"));
            h->Step();
        }
        alarm(0);
        EXPECT_NE(ReadText(dir / "prefs.json").find("from backup"), std::string::npos);
        int aside = 0;
        for (const auto& name : FilesIn(dir)) aside += name.rfind("prefs.json.corrupt-", 0) == 0;
        EXPECT_EQ(aside, 1);
    }
}

// A file that exists but cannot be read (no permission) may hold good progress: it stays, the
// run uses defaults, nothing is written over it, and the player is told.
TEST_F(PrefsTest, AnUnreadableFileIsLeftAloneAndNeverSavedOver) {
    const std::string good = R"({"GAME_DATA":"precious progress"})";
    WriteText(dir / "prefs.json", good);
    ::chmod((dir / "prefs.json").c_str(), 0000);
    ::chmod(dir.c_str(), 0777);
    // Root reads any file: drop to an ordinary user in a child process for the check.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        int code = 0;
        {
            auto h = Launch();
            if (PlayerPrefs::GetString("GAME_DATA", "default") != "default") code = 11;
            if (PlayerPrefs::storageProblem().find("could not be read") == std::string::npos) code = 12;
            if (!h->log().ContainsSubstring("leaving the file as it is")) code = 13;
            PlayerPrefs::SetString("GAME_DATA", "blank record");
            if (PlayerPrefs::Save()) code = 14;
            h->Step(3);
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod((dir / "prefs.json").c_str(), 0600);
    EXPECT_EQ(ReadText(dir / "prefs.json"), good);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrefsTest, LeftoversOfInterruptedSavesAreRemovedAtStartUnlessTheirWriterStillRuns) {
    WriteText(dir / "prefs.json", R"({"GAME_DATA":"saved"})");
    // A pid that cannot belong to a live process, this process's own, and a live one (pid 1).
    WriteText(dir / "prefs.json.tmp-2147483646-1", "{half");
    WriteText(dir / ("prefs.json.bak.tmp-" + std::to_string(::getpid()) + "-7"), "{half");
    WriteText(dir / "prefs.json.tmp-1-3", "{in flight");
    WriteText(dir / "prefs.json.tmp-garbage", "{not ours to judge");
    auto h = Launch();
    EXPECT_EQ(PlayerPrefs::GetString("GAME_DATA"), "saved");
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"prefs.json", "prefs.json.tmp-1-3", "prefs.json.tmp-garbage"}));
}

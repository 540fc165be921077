// Bad inputs against the real game binary, as a player's machine could present them: a store
// that is a FIFO or huge or damaged, a disk that refuses writes, a signal mid-run, odd flags, no
// assets, no display. Each row checks the exit code, the message, and what the next start reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/test_files.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;   // -1: killed
    std::string output;  // stdout and stderr
};

// The rows fill this by position, so the order of the members matters: {headless, {}, 64} means
// these arguments, no changed variables and a limit of 64 bytes.
struct Launch {
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> env;  // nullopt: unset
    std::optional<rlim_t> fileSizeLimit;
    std::optional<double> terminateAfter;  // seconds until SIGTERM
};

// A file that cannot be opened reads as empty text, so a missing log or store shows up as a failed
// search in the caller.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the text is flushed and the file closed before this returns and
// the game can start.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Starts the game as a child process, waits for it to end and returns its exit code and output.
// The log is truncated at each start, so one file can serve successive runs.
Outcome RunGame(const Launch& l, const fs::path& logFile) {
    // The child gets only this list, not the test's own environment: a variable reaches the game
    // only if it is named below or in the launch.
    std::vector<std::string> env;
    std::map<std::string, std::optional<std::string>> vars = {{"SDL_AUDIODRIVER", "dummy"},
                                                              {"KELVANE_ASSETS", KELVANE_ASSETS_DIR},
                                                              {"HOME", ::getenv("HOME")}};
    for (const auto& [k, v] : l.env) vars[k] = v;
    // Unlike the assignment above, emplace leaves an existing entry alone, so a PATH set by the
    // launch wins.
    if (const char* path = ::getenv("PATH")) vars.emplace("PATH", path);
    for (const auto& [k, v] : vars)
        if (v) env.push_back(k + "=" + *v);
    // The argument and environment texts must outlive the exec call, since the arrays built in the
    // child only point into them. If exec fails, the child leaves through _exit, so it never goes
    // on running the tests as a second copy.
    pid_t child = ::fork();
    if (child == 0) {
        FILE* log = std::fopen(logFile.c_str(), "w");
        if (!log) ::_exit(127);
        ::dup2(::fileno(log), 1);
        ::dup2(::fileno(log), 2);
        // The limit survives the exec and also covers the log, a regular file. A write beyond it
        // raises SIGXFSZ, which ends a process that neither handles nor ignores it.
        if (l.fileSizeLimit) {
            rlimit r{*l.fileSizeLimit, *l.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        std::vector<char*> argv{const_cast<char*>(KELVANE_BINARY)};
        for (const auto& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        ::execve(KELVANE_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    // The child has not been waited for yet, so its process id is still its own even if it ended
    // early, and the signal cannot reach another process.
    if (l.terminateAfter) {
        std::this_thread::sleep_for(std::chrono::duration<double>(*l.terminateAfter));
        ::kill(child, SIGTERM);
    }
    // Nothing here may hang: a run still going after a minute is killed and fails its row.
    int status = 0;
    // Counted from here, so the delay before SIGTERM is not part of the minute.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Outcome o;
    // A run ended by a signal has no exit code and gives −1, which no row expects. The SIGTERM row
    // therefore passes only if the game catches the signal and exits by itself with 0.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.output = ReadFile(logFile);
    return o;
}

const std::string kRecord =
    R"({"maxFloorsCompleted":41,"attemptsCount":9,"documentsFound":[true,false,false,false],"sensitivity":2.5,)"
    R"("soundEnabled":true,"textLang":1,"voiceLang":1,"textureQuality":1,"fxaaEnabled":true,"aoEnabled":false,)"
    R"("autoAo":true,"prevGameVersion":"0.1.0"})";

// A store holding the player's record, as the game writes it.
std::string StoreText(const std::string& record = kRecord) {
    // The record is JSON stored as a string inside JSON, so its quotes and backslashes need
    // escaping: "textLang":1 becomes \"textLang\":1. Control characters are not handled, so a
    // record must not contain them.
    std::string escaped;
    for (char c : record) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "{\n  \"GAME_DATA\": \"" + escaped + "\"\n}\n";
}

struct Row {
    const char* name;
    // May be null, for rows that start with an empty data folder.
    std::function<void(const fs::path& data)> setup;
    Launch launch;  // --data-dir is added
    int exitCode;
    std::string message;          // a line part the run must print ("" = none required)
    bool recordKeptForNextStart;  // the next ordinary start still reads maxFloorsCompleted 41
};

TEST(BadInputs, EachEndsInAClearMessageAndAUsableGameWithTheRecordIntact) {
    const fs::path root = ostrel::testing::MakeTempDir("kelvane-bad-inputs");
    // The frame count makes these runs end by themselves; the SIGTERM row leaves it out so that
    // the game is still running when the signal comes.
    const std::vector<std::string> headless = {"--headless", "--frames", "90", "--scene", "2"};
    auto with = [](std::vector<std::string> a, std::vector<std::string> more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // In the rows with a backup, the first run must also repair prefs.json, because the following
    // start may not report a restore. In the file-size row the record is longer than the limit, so
    // a store overwritten in place would lose it.
    const std::vector<Row> rows = {
        {"store is a FIFO",
         [](const fs::path& d) {
             // Nothing ever writes to this pipe, so a plain blocking open for reading would wait
             // until the deadline in RunGame.
             ASSERT_EQ(::mkfifo((d / "prefs.json").c_str(), 0600), 0);
             WriteFile(d / "prefs.json.bak", StoreText());
         },
         {headless},
         0,
         "not a regular file",
         true},
        {"store of 100 MB",
         [](const fs::path& d) {
             // 100 << 20 is 104,857,600 spaces in front of the record. Leading spaces are valid
             // JSON, so only the size is wrong with this store.
             WriteFile(d / "prefs.json", StoreText(std::string(100 << 20, ' ') + kRecord));
             WriteFile(d / "prefs.json.bak", StoreText());
         },
         {headless},
         0,
         "larger than 4 MB",
         true},
        {"damaged store, good backup",
         [](const fs::path& d) {
             WriteFile(d / "prefs.json", "{\"GAME_DA");
             WriteFile(d / "prefs.json.bak", StoreText());
         },
         {headless},
         0,
         "Settings restored from prefs.json.bak",
         true},
        {"file-size limit on every write",
         [](const fs::path& d) { WriteFile(d / "prefs.json", StoreText()); },
         {headless, {}, 64},
         0,
         "",
         true},
        {"SIGTERM in a headless run",
         [](const fs::path& d) { WriteFile(d / "prefs.json", StoreText()); },
         {{"--headless", "--scene", "2"}, {}, std::nullopt, 3.0},
         0,
         "ending on signal 15",
         true},
        {"--headless=no", nullptr, {{"--headless=no", "--frames", "5"}}, 2, "Use --help", false},
        {"--screenshot into a missing folder",
         nullptr,
         {{"--screenshot", "/nonexistent/dir/x.png", "--frames", "5"}},
         2,
         "there is no folder /nonexistent/dir",
         false},
        {"--screenshot with --headless",
         nullptr,
         {with(headless, {"--screenshot", "x.png"})},
         2,
         "needs a window",
         false},
        {"no assets folder",
         [](const fs::path& d) { WriteFile(d / "prefs.json", StoreText()); },
         {headless, {{"KELVANE_ASSETS", "/nonexistent/assets"}}},
         0,
         "No assets folder at /nonexistent/assets",
         true},
        {"no display and no --headless",
         nullptr,
         {{"--frames", "5"},
          {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}},
         1,
         "no display",
         false},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder, so a store left by one row cannot affect another.
        const fs::path data = root / ("run" + std::to_string(index++));
        fs::create_directories(data);
        if (row.setup) row.setup(data);
        Launch launch = row.launch;
        launch.args.push_back("--data-dir");
        launch.args.push_back(data.string());
        Outcome o = RunGame(launch, root / "log.txt");
        EXPECT_EQ(o.exitCode, row.exitCode) << o.output.substr(0, 2000);
        if (!row.message.empty()) {
            EXPECT_NE(o.output.find(row.message), std::string::npos) << o.output.substr(0, 2000);
        }
        EXPECT_FALSE(fs::exists("/nonexistent/dir"));
        if (!row.recordKeptForNextStart) continue;
        // The next ordinary start reads the player's record.
        Launch again{with(headless, {"--data-dir", data.string()})};
        // Started without the row's limit or variables, on the files the first run left behind.
        Outcome next = RunGame(again, root / "log.txt");
        EXPECT_EQ(next.exitCode, 0) << next.output.substr(0, 2000);
        EXPECT_EQ(next.output.find("unreadable"), std::string::npos) << next.output.substr(0, 2000);
        EXPECT_EQ(next.output.find("restored"), std::string::npos) << next.output.substr(0, 2000);
        // Searched in its escaped form, as the store holds it. This start may have rewritten the
        // file, so finding 41 shows that the record came through both runs.
        EXPECT_NE(ReadFile(data / "prefs.json").find("maxFloorsCompleted\\\":41"), std::string::npos)
            << ReadFile(data / "prefs.json").substr(0, 500);
    }
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

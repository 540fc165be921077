// The settings store under SIGKILL: a child process saves records one after another and reports
// each save the store acknowledged; the parent kills it at random moments and reloads. Every
// reload must give the last acknowledged record or the one after it (being written when the
// kill came): never an older, torn or lost one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/testing/test_files.h"

namespace {

namespace fs = std::filesystem;
using ostrel::detail::PrefsStore;

// The record number in the store, or -1 when there is none.
long StoredRecord(PrefsStore& store) {
    auto& v = store.values();
    auto it = v.find("GAME_DATA");
    if (it == v.end()) return -1;
    if (!it->is_string()) return -2;
    const std::string s = it->get<std::string>();
    if (s.rfind("record-", 0) != 0 || s.size() < 200) return -3;  // torn or foreign
    return std::stol(s.substr(7));
}

// The child: continue from what is stored, save forever, acknowledge each save on `ack`.
[[noreturn]] void Writer(const fs::path& dir, int ack) {
    ostrel::Debug::SetStderrEnabled(false);
    PrefsStore store(dir);
    long n = StoredRecord(store);
    if (n < -1) ::_exit(3);
    for (;;) {
        ++n;
        // Padded so a torn file would show: the record is a few kilobytes long.
        store.values()["GAME_DATA"] = "record-" + std::to_string(n) + "-" + std::string(4000, 'x');
        store.Changed();
        if (!store.Save()) ::_exit(4);
        if (::write(ack, &n, sizeof n) != sizeof n) ::_exit(5);
    }
}

TEST(PrefsUnderKill, EveryReloadGivesTheLastAcknowledgedRecordOrTheNextOne) {
    ostrel::Debug::SetStderrEnabled(false);
    fs::path dir = ostrel::testing::MakeTempDir("kelvane-prefs-kill");
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds before the kill
    long acknowledged = -1;
    int kills = 0, torn = 0, lost = 0;
    for (int round = 0; round < 220; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Writer(dir, fds[1]);
        }
        ::close(fds[1]);
        // Each writer gets at least one save through (so the test proves something however busy
        // the machine is), then dies at a random moment of the saves after it.
        long first = 0;
        if (::read(fds[0], &first, sizeof first) == sizeof first) acknowledged = first;
        std::this_thread::sleep_for(std::chrono::microseconds(pause(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writer failed on its own: exit " << WEXITSTATUS(status);
        ++kills;
        long n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) acknowledged = n;
        ::close(fds[0]);

        PrefsStore reload(dir);
        long stored = StoredRecord(reload);
        if (stored < -1) ++torn;
        else if (stored < acknowledged || stored > acknowledged + 1) ++lost;
        ASSERT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "round " << round << ": stored " << stored << ", acknowledged " << acknowledged;
        acknowledged = stored;  // the next writer continues from here
    }
    EXPECT_GE(kills, 200);
    EXPECT_GE(acknowledged, kills - 1);
    std::printf("kills %d, records saved %ld, torn %d, lost %d\n", kills, acknowledged, torn, lost);
    // Nothing but the store, its backup and (at most) a leftover of the last kill remains.
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name != "prefs.json" && name != "prefs.json.bak" && name.find(".tmp-") == std::string::npos) ++others;
    }
    EXPECT_EQ(others, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

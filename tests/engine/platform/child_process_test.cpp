// ChildProcess: a helper started by path with its own arguments and environment, waited for
// with a limit, and never left running or unreaped; BuildIdentity names this binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "engine/platform/build_identity.h"
#include "engine/platform/child_process.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_files.h"

using namespace ostrel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ChildProcess, RunsByPathWithItsArgumentsAndEnvironment) {
    const fs::path dir = ostrel::testing::MakeTempDir("child_process");
    const fs::path out = dir / "out.txt";
    // Arguments reach the program as they are: no shell reads them (the `;` stays text).
    auto child = ChildProcess::Spawn("/usr/bin/env",
                                     {"sh", "-c", "printf '%s|%s' \"$1\" \"$KV_TEST\" > \"$2\"", "x", "a b; c",
                                      out.string()},
                                     {{"KV_TEST", "set here"}});
    ASSERT_TRUE(child.has_value());
    ASSERT_TRUE(child->WaitFor(10s));
    EXPECT_EQ(child->exitCode(), 0);
    EXPECT_EQ(ostrel::testing::ReadTextFile(out), "a b; c|set here");

    auto failing = ChildProcess::Spawn("/bin/false", {});
    ASSERT_TRUE(failing.has_value());
    ASSERT_TRUE(failing->WaitFor(10s));
    EXPECT_NE(failing->exitCode(), 0);
    EXPECT_FALSE(ChildProcess::Spawn(dir / "no-such-program", {}).has_value());
}

TEST(ChildProcess, AHelperStillRunningIsEndedAndReaped) {
    {
        auto child = ChildProcess::Spawn("/bin/sleep", {"30"});
        ASSERT_TRUE(child.has_value());
        EXPECT_FALSE(child->WaitFor(50ms)) << "still sleeping";
        EXPECT_TRUE(child->running());
        const auto start = std::chrono::steady_clock::now();
        ChildProcess moved = std::move(*child);
        EXPECT_FALSE(child->running()) << "the moved-from handle owns nothing";
        moved.Kill();
        EXPECT_FALSE(moved.running());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        auto again = ChildProcess::Spawn("/bin/sleep", {"30"});
        ASSERT_TRUE(again.has_value());
    }  // `again` is killed and reaped here
    // No child of this process is left, running or as a zombie.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, MergedEnvironmentReplacesAndAdds) {
    const auto env = MergedEnvironment({"A=1", "B=2", "AB=3"}, {{"B", "x"}, {"C", "y"}});
    EXPECT_EQ(env, (std::vector<std::string>{"A=1", "AB=3", "B=x", "C=y"}));
}

TEST(BuildIdentity, NamesThisBinaryTheSameWayEveryTime) {
    const std::string& id = BuildIdentity();
    EXPECT_TRUE(id.rfind("gnu:", 0) == 0 || id.rfind("file:", 0) == 0) << id;
    EXPECT_GT(id.size(), 8u);
    EXPECT_EQ(&BuildIdentity(), &id);
}

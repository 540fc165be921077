// The cold first launch's shader workers: when a launch starts them, how many, the note that
// marks a build and driver warm, and the exact argument vector a worker is started with.
#include <gtest/gtest.h>

#include "game/effects/shader_workers.h"

namespace kelvane {
namespace {

// Checks the decisions around shader workers on plain values, without starting a process or
// reading a file. Launch facts go in and a yes or no comes out; a build id becomes a note name,
// and driver strings become lines that are looked up in a note's text; a setup becomes an argument
// list. The tests share no state and can run in any order.
TEST(ShaderWorkers, OnlyAColdWindowedDesktopLaunchWithCoresToSpareStartsThem) {
    // The baseline must itself start workers: each case below changes only what it names, so the
    // other defaults have to allow a start.
    WarmUpLaunchFacts cold;
    cold.cores = 15;
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas that capture nothing, so a case can change
        // its facts and nothing else.
        void (*change)(WarmUpLaunchFacts&);
        bool starts;
    };
    // The forced switch has three states: unset leaves the choice to the other facts, false stops
    // the workers, and true overrules a warm note, few cores and a read-only folder. It does not
    // overrule a missing window, a missing driver cache or being a worker.
    const Case cases[] = {
        {"cold desktop launch", [](WarmUpLaunchFacts&) {}, true},
        {"the note says warm", [](WarmUpLaunchFacts& f) { f.cacheWarm = true; }, false},
        {"headless", [](WarmUpLaunchFacts& f) { f.window = false; }, false},
        {"phone emulation", [](WarmUpLaunchFacts& f) { f.phoneEmulation = true; }, false},
        {"off-screen video (tests)", [](WarmUpLaunchFacts& f) { f.offscreenVideo = true; }, false},
        {"three cores", [](WarmUpLaunchFacts& f) { f.cores = 3; }, false},
        {"four cores", [](WarmUpLaunchFacts& f) { f.cores = 4; }, true},
        {"core count unknown", [](WarmUpLaunchFacts& f) { f.cores = 0; }, false},
        {"a worker itself", [](WarmUpLaunchFacts& f) { f.worker = true; }, false},
        {"the driver keeps no cache", [](WarmUpLaunchFacts& f) { f.driverCacheOff = true; }, false},
        {"the cache folder cannot be written", [](WarmUpLaunchFacts& f) { f.cacheWritable = false; }, false},
        {"forced on, cache folder read-only", [](WarmUpLaunchFacts& f) { f.forced = true, f.cacheWritable = false; },
         true},
        {"forced on, no driver cache", [](WarmUpLaunchFacts& f) { f.forced = true, f.driverCacheOff = true; }, false},
        {"forced off", [](WarmUpLaunchFacts& f) { f.forced = false; }, false},
        {"forced on though warm", [](WarmUpLaunchFacts& f) { f.forced = true, f.cacheWarm = true; }, true},
        {"forced on, few cores", [](WarmUpLaunchFacts& f) { f.forced = true, f.cores = 2; }, true},
        {"forced on, headless", [](WarmUpLaunchFacts& f) { f.forced = true, f.window = false; }, false},
        {"forced on in a worker", [](WarmUpLaunchFacts& f) { f.forced = true, f.worker = true; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        WarmUpLaunchFacts f = cold;
        c.change(f);
        EXPECT_EQ(ShouldStartShaderWorkers(f), c.starts) << c.what;
    }
    EXPECT_EQ(ShaderWorkerCount(15), 8);
    EXPECT_EQ(ShaderWorkerCount(4), 3);
    // One core still gives a worker, since a forced launch may get past the core check.
    EXPECT_EQ(ShaderWorkerCount(1), 1);
    EXPECT_EQ(ParseOnOff("on"), true);
    EXPECT_EQ(ParseOnOff("0"), false);
    // An unknown word gives no value instead of false, so it stays distinct from a plain off.
    EXPECT_FALSE(ParseOnOff("maybe").has_value());
}

TEST(ShaderWorkers, TheWarmNoteIsNamedByTheBuildAndListsEachDriver) {
    const std::string a = WarmNoteName("gnu:6c03bd355e933de3510607ba515ebb9f6625b2b2");
    // The ids differ only in their last digit, so a name made from a shortened id would fail here.
    const std::string b = WarmNoteName("gnu:6c03bd355e933de3510607ba515ebb9f6625b2b3");
    EXPECT_NE(a, b) << "another build is cold";
    EXPECT_EQ(a, WarmNoteName("gnu:6c03bd355e933de3510607ba515ebb9f6625b2b2"));
    EXPECT_EQ(a.rfind("warm-shaders-", 0), 0u);
    EXPECT_EQ(a.find('/'), std::string::npos) << "a plain file name";

    const std::string mesa = DriverLine("llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6");
    // Same renderer, newer driver version: the line has to carry both strings.
    const std::string other = DriverLine("llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 23.0.0");
    EXPECT_NE(mesa, other);
    // A newline inside a driver's string would split its entry in two, and a search by whole lines
    // would miss it.
    EXPECT_EQ(DriverLine("a\nb", "c").find('\n'), std::string::npos) << "one line per driver";
    // The wanted driver stands second, so the search must go past the first line.
    EXPECT_TRUE(NoteCoversDriver(other + "\n" + mesa + "\n", mesa));
    EXPECT_TRUE(NoteCoversDriver(mesa, mesa)) << "a last line without its newline";
    EXPECT_FALSE(NoteCoversDriver(other + "\n", mesa)) << "a driver update is cold";
    // The longer line begins with the wanted one, which a plain substring search would accept.
    EXPECT_FALSE(NoteCoversDriver(mesa + " extra\n", mesa)) << "whole lines only";
    EXPECT_FALSE(NoteCoversDriver("", mesa));
}

TEST(ShaderWorkers, AWorkerIsStartedWithTheSettingsThatShapeTheDrawStates) {
    ShaderWorkerSetup s;
    s.index = 2;
    s.count = 8;
    s.width = 1920;
    s.height = 1080;
    s.scene = 2;
    s.dataDir = "/tmp/kelvane-warm-abc123";
    // Order counts too, and with seed and bot unset neither option may appear; index and count
    // travel as one argument, 2/8.
    EXPECT_EQ(ShaderWorkerArguments(s),
              (std::vector<std::string>{"--warm-shaders", "2/8", "--scene", "2", "--skip-intro", "--windowed",
                                        "--width", "1920", "--height", "1080", "--no-sound", "--data-dir",
                                        "/tmp/kelvane-warm-abc123"}));
    s.seed = 7;
    s.bot = "descend";
    const auto args = ShaderWorkerArguments(s);
    // The 13 arguments above plus two pairs make 17; stopping on a wrong size keeps the step back
    // of four from the end within the list.
    ASSERT_EQ(args.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(args.end() - 4, args.end()),
              (std::vector<std::string>{"--seed", "7", "--bot", "descend"}));
}

}  // namespace
}  // namespace kelvane

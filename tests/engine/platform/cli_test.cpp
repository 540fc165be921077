// The engine's command line: values, refusals that must exit 2, and flags a program adds.
#include <gtest/gtest.h>

#include "engine/platform/cli.h"

using namespace ostrel;

// Checks how command-line arguments become a CommandLine result, first through the free function
// ParseCommandLine and then through a CommandLineParser that a program has extended. Engine flags
// land in fields of the result, while flags a program adds write to that program's own variables.
// A refusal is reported by a false ok with a text in error, so the tests look at ok before they
// trust the fields. Flags must be registered and the scene count set before Parse or Help is
// called.
TEST(CommandLineParsing, ReadsEveryFlagAndItsValue) {
    CommandLine cl = ParseCommandLine({"--headless", "--frames", "120",          "--scene=2", "--seed",     "42",
                                       "--data-dir", "/tmp/d",   "--platform",   "android",   "--width",    "1280",
                                       "--height",   "720",      "--screenshot", "out.png",   "--no-sound", "--fps-cap",
                                       "0",          "--stats",  "run.json"});
    ASSERT_TRUE(cl.ok) << cl.error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.scene, 2);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.platform, "android");
    EXPECT_EQ(cl.width, 1280);
    EXPECT_EQ(cl.height, 720);
    EXPECT_EQ(cl.screenshot, "out.png");
    EXPECT_TRUE(cl.noSound);
    EXPECT_EQ(cl.fpsCap, 0) << "0 is a value (uncapped), not absent";
    EXPECT_EQ(cl.stats, "run.json");
    // With no arguments the cap stays empty, which lets a caller tell "not given" from the
    // explicit 0 above.
    EXPECT_FALSE(ParseCommandLine({}).fpsCap.has_value());
}

TEST(CommandLineParsing, ASceneMayBeNamed) {
    CommandLine cl = ParseCommandLine({"--scene", "gallery"});
    ASSERT_TRUE(cl.ok) << cl.error;
    EXPECT_EQ(cl.sceneName, "gallery");
    // A name fills sceneName and leaves the number empty, so only one of the two is set.
    EXPECT_FALSE(cl.scene.has_value());
}

TEST(CommandLineParsing, RefusesUnknownFlagsAndBadValues) {
    // Each row holds a single fault. "12x" catches a number reader that stops at the first bad
    // character and accepts 12, and a lone "--frames" catches a read past the end of the list.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                               {"--frames"},
                                                                               {"--frames", "-3"},
                                                                               {"--frames", "12x"},
                                                                               {"--scene", "-1"},
                                                                               {"--scene", "Gallery!"},
                                                                               {"--seed", "abc"},
                                                                               {"--platform", "ios"},
                                                                               {"--width", "10"},
                                                                               {"--data-dir", ""},
                                                                               {"stray"},
                                                                               {"--fps-cap", "-1"},
                                                                               {"--fps-cap", "fast"},
                                                                               {"--fps-cap"},
                                                                               {"--stats", ""}}) {
        CommandLine cl = ParseCommandLine(args);
        EXPECT_FALSE(cl.ok) << args[0];
        EXPECT_FALSE(cl.error.empty());
    }
}

TEST(CommandLineParsing, HelpListsTheFlags) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    std::string help = CommandLineHelp("kelvane");
    for (const char* flag : {"--headless", "--frames", "--scene", "--data-dir", "--screenshot", "--fps-cap", "--stats"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

// The engine knows no program's flags; each program adds its own with one call per flag.
TEST(CommandLineParsing, AProgramAddsItsOwnFlags) {
    // "--mode slow" and "--quiet" are refused here but accepted below once registered, so it is
    // registration that makes them known.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--mode", "slow"}, {"--quiet"}, {"--bot", "descend"}, {"--lang", "pt"}, {"--skip-intro"}})
        EXPECT_FALSE(ParseCommandLine(args).ok) << args[0];

    CommandLineParser parser;
    // Parse stores its results in these locals through the pointers and the reference capture, so
    // they must stay alive for every Parse call on this parser.
    bool quiet = false;
    std::string mode;
    int level = 0;
    parser.AddSwitch("--quiet", "print nothing", &quiet);
    parser.AddChoice("--mode", {"slow", "fast"}, "how to run", &mode);
    parser.AddValue("--level", "N", "a level from 1 to 9", [&](const std::string& v) {
        // Returning false makes Parse refuse the value. The length test runs first, so v[0] is
        // only read when there is exactly one character; "7" gives '7' - '0' = 7, while "0" and
        // "10" are refused.
        if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
        level = v[0] - '0';
        return true;
    });
    // A count of 2 allows scenes 0 and 1, so "--scene 2" fails below although the first test
    // accepts 2 with no count set.
    parser.SetScenes(2, "0 first, 1 second");
    CommandLine cl = parser.Parse({"--quiet", "--mode=fast", "--level", "7", "--frames", "3", "--scene", "1"});
    ASSERT_TRUE(cl.ok) << cl.error;
    EXPECT_TRUE(quiet);
    EXPECT_EQ(mode, "fast");
    EXPECT_EQ(level, 7);
    EXPECT_EQ(cl.frames, 3);
    EXPECT_EQ(cl.scene, 1);

    struct Bad {
        std::vector<std::string> args;
        const char* error;
    };
    // The same parser is used again after a good run, and the texts must match in full, so an
    // error left from an earlier row would show.
    for (const Bad& b : std::vector<Bad>{{{"--mode", "medium"}, "bad value for --mode (slow, fast): medium"},
                                         {{"--mode"}, "missing value for --mode"},
                                         {{"--level", "0"}, "bad value for --level: 0"},
                                         {{"--scene", "2"}, "bad value for --scene (0 to 1): 2"}}) {
        CommandLine bad = parser.Parse(b.args);
        EXPECT_FALSE(bad.ok) << b.args[0];
        EXPECT_EQ(bad.error, b.error);
    }
    const std::string help = parser.Help("prog");
    // Help joins the choices with "|", unlike the comma list in the error text, and still lists
    // engine flags such as --frames beside the added ones.
    for (const char* text :
         {"--quiet", "print nothing", "--mode slow|fast", "--level N", "0 first, 1 second", "--frames N"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
}

// The game's command line: values, defaults, and every refusal that must exit 2.
#include <gtest/gtest.h>

#include "engine/platform/cli.h"

using namespace ostrel;

TEST(CommandLineParsing, ReadsEveryFlagAndItsValue) {
    // Covers both spellings, a value as the next argument and a value after an equals sign, mixed
    // with switches that take none. A switch that swallowed its neighbour would break a later
    // field.
    CommandLine cl = ParseCommandLine({"--headless", "--frames", "120", "--scene=2", "--seed", "42", "--data-dir", "/tmp/d",
                                       "--platform", "android", "--lang", "pt", "--width", "1280", "--height", "720",
                                       "--screenshot", "out.png", "--bot", "descend", "--skip-intro", "--no-sound", "--ads", "slow"});
    // Stops here on a refusal and prints the parser's reason, since the fields below would say
    // little after a failed parse.
    ASSERT_TRUE(cl.ok) << cl.error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.scene, 2);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.platform, "android");
    EXPECT_EQ(cl.lang, "pt");
    EXPECT_EQ(cl.width, 1280);
    EXPECT_EQ(cl.height, 720);
    EXPECT_EQ(cl.screenshot, "out.png");
    EXPECT_EQ(cl.bot, "descend");
    EXPECT_TRUE(cl.skipIntro && cl.noSound);
    EXPECT_EQ(cl.ads, "slow");
}

TEST(CommandLineParsing, RefusesUnknownFlagsAndBadValues) {
    // Each list is parsed alone, so one refusal cannot hide another. They cover unknown names,
    // missing or empty values, negative numbers, trailing characters, numbers out of range,
    // unlisted choices and a bare word.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frames"}, {"--frames", "-3"}, {"--frames", "12x"}, {"--scene", "4"}, {"--seed", "abc"},
             {"--platform", "ios"}, {"--lang", "de"}, {"--width", "10"}, {"--bot", "fly"}, {"--data-dir", ""}, {"stray"},
             {"--ads", "always"}, {"--ads"}}) {
        CommandLine cl = ParseCommandLine(args);
        EXPECT_FALSE(cl.ok) << args[0];
        // A refusal must also carry a message, not just a false result.
        EXPECT_FALSE(cl.error.empty());
    }
}

TEST(CommandLineParsing, HelpListsTheFlags) {
    // Help and version come back as fields of the result, which leaves the printing to the caller.
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    std::string help = CommandLineHelp("kelvane");
    for (const char* flag : {"--headless", "--frames", "--scene", "--data-dir", "--screenshot", "--bot", "--ads"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

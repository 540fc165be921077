// The game's own command-line flags on the engine's parser, and what the game does with them.
#include <gtest/gtest.h>

#include "engine/platform/cli.h"
#include "game/game.h"

namespace kelvane {
namespace {

// Feeds argument lists to the engine's parser after AddCommandLineFlags has added the game's own
// flags to it. Engine values such as the scene come back in the parsed CommandLine, while the
// game's values land in the LaunchOptions passed in beforehand. The tests cover accepted values,
// refused values and the help text.
TEST(GameCommandLine, ReadsTheGamesFlagsBesideTheEngines) {
    ostrel::CommandLineParser parser;
    LaunchOptions options;
    AddCommandLineFlags(parser, options);
    // Both ways of giving a value are mixed here, with an equals sign and as the next argument.
    // Engine and game flags may come in any order.
    ostrel::CommandLine cl = parser.Parse({"--headless", "--scene=2", "--lang", "pt", "--bot", "descend",
                                           "--skip-intro", "--ads", "slow", "--bot-floor", "15"});
    ASSERT_TRUE(cl.ok) << cl.error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.scene, 2);
    EXPECT_EQ(options.lang, "pt");
    EXPECT_EQ(options.bot, "descend");
    EXPECT_TRUE(options.skipIntro);
    EXPECT_EQ(options.ads, "slow");
    EXPECT_EQ(options.botFloor, 15);
}

TEST(GameCommandLine, RefusesBadValuesOfTheGamesFlags) {
    // Each row has one fault: a value outside the allowed set or range, a flag with its value
    // missing, a value given to a plain switch, or a number that is negative, empty or followed by
    // other characters.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--scene", "4"},
                                                                               {"--lang", "de"},
                                                                               {"--bot", "fly"},
                                                                               {"--bot"},
                                                                               {"--skip-intro=yes"},
                                                                               {"--ads", "always"},
                                                                               {"--ads"},
                                                                               {"--bot-floor", "-1"},
                                                                               {"--bot-floor", "15x"},
                                                                               {"--bot-floor", ""}}) {
        // A new parser and new options for each row keep one refusal from affecting the next.
        ostrel::CommandLineParser parser;
        LaunchOptions options;
        AddCommandLineFlags(parser, options);
        ostrel::CommandLine cl = parser.Parse(args);
        EXPECT_FALSE(cl.ok) << args[0];
        EXPECT_FALSE(cl.error.empty());
    }
}

TEST(GameCommandLine, HelpListsTheGamesFlags) {
    ostrel::CommandLineParser parser;
    LaunchOptions options;
    AddCommandLineFlags(parser, options);
    const std::string help = parser.Help("kelvane");
    // The engine's --frames and the game's scene names must appear in the same help text, so
    // adding the game's flags may not displace the engine's.
    for (const char* flag : {"--lang", "--skip-intro", "--bot descend|ascend", "--ads fail|slow|none", "--scene N",
                             "3 game over", "--frames"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace kelvane

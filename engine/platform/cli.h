// engine/platform/cli.h — the command line of the game.
// Parse() understands every flag of the game (see README.md "Flags"); --help and --version set
// their flags for the caller to print; an unknown flag or a bad value gives ok=false with an
// error text, and the caller prints it with "Use --help" and exits 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

struct CommandLine {
    bool ok = true;
    std::string error;
    bool help = false;
    bool version = false;
    bool headless = false;
    bool windowed = false;
    bool fullscreen = false;
    int width = 0;                 // 0 = default
    int height = 0;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames; // quit after N frames
    std::optional<int> scene;      // start in scene N
    std::string dataDir;
    std::string platform;          // android | webgl | windows | linux
    std::string lang;              // ru | en | es | pt
    std::string screenshot;        // PNG path written when the game exits
    std::string bot;               // descend | ascend
    std::string ads;               // fail | slow | none (the demonstration ad service's fill)
    bool skipIntro = false;
    bool noSound = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp(const std::string& programName);

}  // namespace ostrel

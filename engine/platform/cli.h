// engine/platform/cli.h — the program's command line.
// CommandLineParser knows the engine's own flags (window, frames, seed, data folder, platform
// emulation, screenshot, sound; --help and --version set their fields for the caller to print)
// and whatever flags the program adds before parsing: a switch, a flag with a value from a fixed
// list, or a flag with a value it reads itself — one call each (see README.md "Flags"). An
// unknown flag or a bad value gives ok = false with an error text; the caller prints it with
// "Use --help" and exits 2.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// The engine's flags, as parsed.
struct CommandLine {
    bool ok = true;
    std::string error;
    bool help = false;
    bool version = false;
    bool headless = false;
    bool windowed = false;
    bool fullscreen = false;
    int width = 0;  // 0 = default
    int height = 0;
    std::optional<uint64_t> seed;
    std::optional<int64_t> frames;  // quit after N frames
    std::optional<int> scene;       // start in scene N
    std::string sceneName;          // start in the scene of this name (lower-case letters)
    std::string dataDir;
    std::string platform;       // android | webgl | windows | linux
    std::string screenshot;     // PNG path written when the game exits
    std::optional<int> fpsCap;  // frames per second over every setting; 0 = uncapped
    std::string stats;          // JSON frame report written here at exit
    bool passTimes = false;     // --pass-times: mean ms per render pass in the --stats report
    bool noSound = false;
};

class CommandLineParser {
public:
    CommandLineParser();                                   // with the engine's flags
    CommandLineParser(const CommandLineParser&) = delete;  // flags refer to their parser
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    // `--name`: *target becomes true when it is given.
    void AddSwitch(std::string name, std::string help, bool* target);
    // `--name VALUE` with VALUE one of `choices`, stored in *target.
    void AddChoice(std::string name, std::vector<std::string> choices, std::string help, std::string* target);
    // `--name VALUE` read by `read`, which stores it and returns false to refuse it as a bad value.
    void AddValue(std::string name, std::string valueName, std::string help,
                  std::function<bool(const std::string& value)> read);
    // What --scene accepts (0 .. count − 1, any scene number until set) and how help names them.
    void SetScenes(int count, std::string names);
    // The line under "Usage:" in the help.
    void SetDescription(std::string text);

    // Flags and values as `--name value` or `--name=value`.
    CommandLine Parse(const std::vector<std::string>& args) const;
    std::string Help(const std::string& programName) const;

private:
    struct Flag {
        std::string name;
        std::string valueName;  // empty: a switch
        std::string help;
        // Applies the value (empty for a switch); returns an error text, empty when accepted.
        std::function<std::string(CommandLine& cl, const std::string& value)> apply;
    };
    void Add(Flag flag);
    std::vector<Flag> flags_;
    int sceneCount_ = 0;
    std::string sceneNames_;
    std::string description_;
};

// The engine's flags alone (tools and tests that add none).
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp(const std::string& programName);

}  // namespace ostrel

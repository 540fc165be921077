// engine/platform/cli.cpp — parsing the program's command line.
#include "engine/platform/cli.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace ostrel {
namespace {

// The whole text must be a number: "12x", " 5" and "+5" are refused, as are values too large for T
// and a minus sign for unsigned types. On failure out may already have been written ("12x" leaves
// 12), so callers must use the result only on true.
template <typename T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string JoinChoices(const std::vector<std::string>& choices) {
    std::string s;
    for (const std::string& c : choices) s += (s.empty() ? "" : ", ") + c;
    return s;
}

}  // namespace

// Registers the built-in options. The function in a Flag stores its value and returns an empty
// string on success or the error text on failure, which Parse turns into its result. Options added
// later by the program work the same way.
CommandLineParser::CommandLineParser() {
    // The empty value name marks an option without a value. A member pointer is captured rather
    // than an address because the CommandLine to fill exists only during Parse.
    auto sw = [this](const char* name, const char* help, bool CommandLine::*field) {
        Add({name, "", help, [field](CommandLine& cl, const std::string&) {
                 cl.*field = true;
                 return std::string();
             }});
    };
    sw("--help", "show this help and exit", &CommandLine::help);
    sw("--version", "print the version and exit", &CommandLine::version);
    sw("--windowed", "start in a window (default)", &CommandLine::windowed);
    sw("--fullscreen", "start full screen (F11 or Alt+Enter toggles)", &CommandLine::fullscreen);
    // Both options share one body; width is fixed at registration and selects the field written
    // later.
    for (const char* name : {"--width", "--height"}) {
        const bool width = std::string(name) == "--width";
        Add({name, "N", width ? "window width in pixels" : "window height in pixels",
             [width, name](CommandLine& cl, const std::string& v) {
                 int n = 0;
                 // Both ends are accepted: 160 and 16384 pass, 159 and 16385 fail.
                 if (!ParseNumber(v, n) || n < 160 || n > 16384) return "bad value for " + std::string(name) + ": " + v;
                 (width ? cl.width : cl.height) = n;
                 return std::string();
             }});
    }
    sw("--headless", "no window, no GL, no audio device (tests, tools)", &CommandLine::headless);
    Add({"--frames", "N", "quit after N frames", [](CommandLine& cl, const std::string& v) {
             int64_t n = 0;
             if (!ParseNumber(v, n) || n < 1) return "bad value for --frames: " + v;
             cl.frames = n;
             return std::string();
         }});
    // Capturing this makes the scene count be read during Parse, so SetScenes may be called after
    // construction but must come before parsing.
    Add({"--scene", "N", "start in scene N", [this](CommandLine& cl, const std::string& v) {
             // A word names a scene outside the numbered ones (the program decides which exist).
             if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
                 cl.sceneName = v;
                 return std::string();
             }
             int n = 0;
             // With a count of 12, 0 to 11 are accepted; with a count of 0 there is no upper
             // limit. An empty value skips the word branch and fails here as not a number.
             if (!ParseNumber(v, n) || n < 0 || (sceneCount_ > 0 && n >= sceneCount_)) {
                 if (sceneCount_ > 0)
                     return "bad value for --scene (0 to " + std::to_string(sceneCount_ - 1) + "): " + v;
                 return "bad value for --scene: " + v;
             }
             cl.scene = n;
             return std::string();
         }});
    Add({"--seed", "N", "seed the random generator for a reproducible run", [](CommandLine& cl, const std::string& v) {
             uint64_t n = 0;
             // The full unsigned 64-bit range is accepted, including 0.
             if (!ParseNumber(v, n)) return "bad value for --seed: " + v;
             cl.seed = n;
             return std::string();
         }});
    Add({"--data-dir", "DIR", "keep the save and settings in DIR", [](CommandLine& cl, const std::string& v) {
             if (v.empty()) return std::string("empty value for --data-dir");
             cl.dataDir = v;
             return std::string();
         }});
    Add({"--platform", "P", "emulate another build: android, webgl, windows, linux",
         [](CommandLine& cl, const std::string& v) {
             // These names must match those ParseRuntimePlatform accepts; a new platform has to be
             // added in both places.
             if (v != "android" && v != "webgl" && v != "windows" && v != "linux")
                 return "bad value for --platform (android, webgl, windows, linux): " + v;
             cl.platform = v;
             return std::string();
         }});
    Add({"--screenshot", "FILE", "write the last rendered frame as PNG on exit",
         [](CommandLine& cl, const std::string& v) {
             if (v.empty()) return std::string("empty value for --screenshot");
             cl.screenshot = v;
             return std::string();
         }});
    sw("--no-sound", "run without an audio device", &CommandLine::noSound);
    Add({"--fps-cap", "N", "frames per second over every setting (0 = uncapped, for measurements)",
         [](CommandLine& cl, const std::string& v) {
             int n = 0;
             // Zero is a real choice here, meaning no cap, so only negative values and those above
             // 1000 are refused.
             if (!ParseNumber(v, n) || n < 0 || n > 1000) return "bad value for --fps-cap (0 to 1000): " + v;
             cl.fpsCap = n;
             return std::string();
         }});
    Add({"--stats", "FILE", "write a JSON frame report to FILE on exit", [](CommandLine& cl, const std::string& v) {
             if (v.empty()) return std::string("empty value for --stats");
             cl.stats = v;
             return std::string();
         }});
    sw("--pass-times",
       "with --stats: finish every render pass and report its mean ms (profiling: it serialises the driver)",
       &CommandLine::passTimes);
}

// Replacing in place keeps names unique and the option's position in the help text, and lets the
// program redefine a built-in option.
void CommandLineParser::Add(Flag flag) {
    // A later registration of the same name replaces the earlier one.
    for (Flag& f : flags_)
        if (f.name == flag.name) {
            f = std::move(flag);
            return;
        }
    flags_.push_back(std::move(flag));
}

// The target is written during Parse, so it must still exist then. It is set to true and never
// back to false; the caller supplies the starting value.
void CommandLineParser::AddSwitch(std::string name, std::string help, bool* target) {
    Add({std::move(name), "", std::move(help), [target](CommandLine&, const std::string&) {
             *target = true;
             return std::string();
         }});
}

void CommandLineParser::AddChoice(std::string name, std::vector<std::string> choices, std::string help,
                                  std::string* target) {
    std::string valueName;
    // Choices "low" and "high" appear in the help as "low|high". At least one non-empty choice is
    // needed, since an empty value name would turn the option into a switch.
    for (const std::string& c : choices) valueName += (valueName.empty() ? "" : "|") + c;
    // The name is copied, not moved, because the function needs it too for its error text.
    // Comparison is exact, and the target keeps its old value when nothing matches.
    Add({name, valueName, std::move(help), [name, choices, target](CommandLine&, const std::string& v) {
             for (const std::string& c : choices)
                 if (v == c) {
                     *target = v;
                     return std::string();
                 }
             return "bad value for " + name + " (" + JoinChoices(choices) + "): " + v;
         }});
}

// read both checks and stores the value; returning false produces the error message. valueName
// must not be empty, or Parse would treat the option as a switch.
void CommandLineParser::AddValue(std::string name, std::string valueName, std::string help,
                                 std::function<bool(const std::string&)> read) {
    Add({name, std::move(valueName), std::move(help),
         [name, read = std::move(read)](CommandLine&, const std::string& v) {
             return read(v) ? std::string() : "bad value for " + name + ": " + v;
         }});
}

// The count limits numeric --scene values, while the names are only shown by Help and are not
// checked against it.
void CommandLineParser::SetScenes(int count, std::string names) {
    sceneCount_ = count;
    sceneNames_ = std::move(names);
}

void CommandLineParser::SetDescription(std::string text) { description_ = std::move(text); }

// Handles the arguments from left to right and stops at the first error. The list must not include
// the program's own name, as the first entry is already treated as an option. When an option is
// repeated, its function runs again, so for the built-in ones the last value wins.
CommandLine CommandLineParser::Parse(const std::vector<std::string>& args) const {
    CommandLine cl;
    // The returned CommandLine still holds what earlier arguments set, so ok must be checked
    // before using it.
    auto fail = [&](std::string msg) {
        cl.ok = false;
        cl.error = std::move(msg);
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInline = false;
        if (name.rfind("--", 0) == 0)
            if (size_t eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasInline = true;
            }
        if (name == "-h") name = "--help";
        const Flag* flag = nullptr;
        for (const Flag& f : flags_)
            if (f.name == name) flag = &f;
        if (!flag) return fail("unknown option: " + args[i]);
        // Even "--help=" is refused, although the text after '=' is empty.
        if (flag->valueName.empty() && hasInline) return fail(name + " takes no value");
        if (!flag->valueName.empty() && !hasInline) {
            if (i + 1 >= args.size()) return fail("missing value for " + name);
            // The next argument is taken whatever it looks like, including one that starts with
            // dashes, and the increment keeps the loop from reading it as an option.
            value = args[++i];
        }
        if (std::string error = flag->apply(cl, value); !error.empty()) return fail(error);
    }
    return cl;
}

std::string CommandLineParser::Help(const std::string& programName) const {
    std::string out = "Usage: " + programName + " [options]\n";
    if (!description_.empty()) out += description_ + "\n";
    out += "\n";
    for (const Flag& f : flags_) {
        std::string left = f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        std::string help = f.help;
        if (f.name == "--scene" && !sceneNames_.empty()) help += " (" + sceneNames_ + ")";
        // Short entries are padded to 22 characters so that the descriptions line up: "--frames N"
        // has 10 and gets 12 spaces. A longer entry is not cut; its description just starts
        // further right.
        if (left.size() < 22) left.resize(22, ' ');
        out += "  " + left + " " + help + "\n";
    }
    return out;
}

// Uses a fresh parser, so only the built-in options are known and scene numbers have no upper
// limit. A program with its own options needs its own CommandLineParser.
CommandLine ParseCommandLine(const std::vector<std::string>& args) { return CommandLineParser().Parse(args); }

std::string CommandLineHelp(const std::string& programName) { return CommandLineParser().Help(programName); }

}  // namespace ostrel

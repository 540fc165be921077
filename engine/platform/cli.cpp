// engine/platform/cli.cpp — parsing the game's command line.
#include "engine/platform/cli.h"

#include <charconv>
#include <cstdlib>

namespace ostrel {
namespace {
template <typename T> bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto fail = [&](std::string msg) {
        cl.ok = false;
        cl.error = std::move(msg);
        return cl;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasInline = false;
        if (a.rfind("--", 0) == 0) {
            if (size_t eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        auto next = [&](std::string& out) -> bool {
            if (hasInline) { out = value; return true; }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto needValue = [&](std::string& out) -> bool {
            if (!next(out)) { fail("missing value for " + a); return false; }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--version") cl.version = true;
        else if (a == "--headless") cl.headless = true;
        else if (a == "--windowed") cl.windowed = true;
        else if (a == "--fullscreen") cl.fullscreen = true;
        else if (a == "--skip-intro") cl.skipIntro = true;
        else if (a == "--no-sound") cl.noSound = true;
        else if (a == "--width" || a == "--height") {
            if (!needValue(v)) return cl;
            int n = 0;
            if (!ParseNumber(v, n) || n < 160 || n > 16384) return fail("bad value for " + a + ": " + v);
            (a == "--width" ? cl.width : cl.height) = n;
        } else if (a == "--seed") {
            if (!needValue(v)) return cl;
            uint64_t n = 0;
            if (!ParseNumber(v, n)) return fail("bad value for --seed: " + v);
            cl.seed = n;
        } else if (a == "--frames") {
            if (!needValue(v)) return cl;
            int64_t n = 0;
            if (!ParseNumber(v, n) || n < 1) return fail("bad value for --frames: " + v);
            cl.frames = n;
        } else if (a == "--scene") {
            if (!needValue(v)) return cl;
            int n = 0;
            if (!ParseNumber(v, n) || n < 0 || n > 3) return fail("bad value for --scene (0 to 3): " + v);
            cl.scene = n;
        } else if (a == "--data-dir") {
            if (!needValue(v)) return cl;
            if (v.empty()) return fail("empty value for --data-dir");
            cl.dataDir = v;
        } else if (a == "--platform") {
            if (!needValue(v)) return cl;
            if (v != "android" && v != "webgl" && v != "windows" && v != "linux")
                return fail("bad value for --platform (android, webgl, windows, linux): " + v);
            cl.platform = v;
        } else if (a == "--lang") {
            if (!needValue(v)) return cl;
            if (v != "ru" && v != "en" && v != "es" && v != "pt") return fail("bad value for --lang (ru, en, es, pt): " + v);
            cl.lang = v;
        } else if (a == "--screenshot") {
            if (!needValue(v)) return cl;
            if (v.empty()) return fail("empty value for --screenshot");
            cl.screenshot = v;
        } else if (a == "--bot") {
            if (!needValue(v)) return cl;
            if (v != "descend" && v != "ascend") return fail("bad value for --bot (descend, ascend): " + v);
            cl.bot = v;
        } else if (a == "--ads") {
            if (!needValue(v)) return cl;
            if (v != "fail" && v != "slow" && v != "none") return fail("bad value for --ads (fail, slow, none): " + v);
            cl.ads = v;
        } else {
            return fail("unknown option: " + args[i]);
        }
    }
    return cl;
}

std::string CommandLineHelp(const std::string& program) {
    return "Usage: " + program + " [options]\n"
           "Kelvane: walk down an endless staircase.\n\n"
           "  --help                 show this help and exit\n"
           "  --version              print the version and exit\n"
           "  --windowed             start in a window (default)\n"
           "  --fullscreen           start full screen (F11 or Alt+Enter toggles)\n"
           "  --width N, --height N  window size in pixels\n"
           "  --headless             no window, no GL, no audio device (tests, tools)\n"
           "  --frames N             quit after N frames\n"
           "  --scene N              start in scene N (0 start-up, 1 menu, 2 game, 3 game over)\n"
           "  --seed N               seed the random generator for a reproducible run\n"
           "  --data-dir DIR         keep the save and settings in DIR\n"
           "  --platform P           emulate another build: android, webgl, windows, linux\n"
           "  --lang L               override the system language: ru, en, es, pt\n"
           "  --screenshot FILE      write the last rendered frame as PNG on exit\n"
           "  --skip-intro           skip the logo and intro video\n"
           "  --no-sound             run without an audio device\n"
           "  --bot descend|ascend   let a bot walk the stairs (testing and soak runs)\n"
           "  --ads fail|slow|none   phone builds: ads fail to open, load slowly or never fill\n";
}

}  // namespace ostrel

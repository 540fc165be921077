// engine/platform/application.h — facts about the running game and its actions.
// The command line fills these at launch (--platform emulates another build's code paths,
// --lang overrides the system language). Quit() ends the main loop after the current frame.
// Settings made here belong to the live engine: they go back to their defaults when that engine
// is destroyed (tests make many engines). The URL launcher and the environment are injectable
// so that tests never start a browser or depend on the machine's locale.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGLPlayer, WindowsPlayer, LinuxEditor };

enum class SystemLanguage {
    Unknown,
    Russian,
    Ukrainian,
    Belarusian,
    English,
    Spanish,
    Portuguese,
    German,
    French,
    Italian,
    Other
};

// "android" | "webgl" | "windows" | "linux" (the --platform values); nullopt for anything else.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);
const char* RuntimePlatformName(RuntimePlatform p);

class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isMobilePlatform();
    static bool isEditor() { return false; }
    static SystemLanguage systemLanguage();
    static void SetLanguageOverride(std::string code);  // "ru", "en", "es", "pt"; "" clears
    static std::string version();                       // from the build
    static std::string streamingAssetsPath();           // <assets>/StreamingAssets
    static std::string persistentDataPath();            // the data directory
    // Opens an http:// or https:// address in the browser; anything else is refused and logged.
    static bool OpenURL(const std::string& url);
    static void Quit();
    static bool isQuitting();
    // 0 or negative: unlimited (vsync paces the loop when it is on).
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    // A cap that wins over SetTargetFrameRate (--fps-cap: measurements, soak runs); 0 =
    // unlimited, nullopt = none. Per engine.
    static void SetFrameRateOverride(std::optional<int> fps);

    // --- seams (tests, automation) ---
    // Starts a program from an argument vector (argv[0] is the program); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // nullptr restores the real launcher (posix_spawnp, no shell).
    static void SetUrlLauncher(Launcher launcher);
    // Reads an environment variable; nullopt when unset. nullptr restores getenv.
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
    static void SetEnvironmentLookup(EnvironmentLookup lookup);
    static std::optional<std::string> GetEnvironment(const std::string& name);
};

}  // namespace ostrel

/*
 * Keeps the game's platform facts, overrides and quit flag in one settings object and resolves
 * each question against it. Reads and writes go through Settings(), which also attaches a module
 * to the live engine so that the values are reset when that engine is destroyed. Injected
 * functions stand in for the environment and the program launcher when set. Language and frame
 * rate are worked out at each call, with an override taking precedence over the ordinary source.
 */
#include "engine/platform/application.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/open_url.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/system_language.h"

#ifndef KELVANE_VERSION
// Used when the build defines no version. It must stay a string literal.
#define KELVANE_VERSION "0.0.0"
#endif

namespace ostrel {

namespace platform_detail {

namespace {

PlatformSettings g_settings;

// Lives as long as the engine; puts the settings back when the engine goes.
// Ordered first, so it is destroyed last: other modules may still ask for platform facts
// while they shut down.
class PlatformSettingsModule final : public EngineModule {
public:
    ~PlatformSettingsModule() override { g_settings = PlatformSettings{}; }
    int order() const override { return -1000000; }
};

}  // namespace

// Getting the settings is what registers the resetting module, so code here should not touch
// g_settings directly. Without an engine the values are still usable, but nothing resets them
// until a later engine has the module and is destroyed.
PlatformSettings& Settings() {
    if (Engine::exists()) Engine::current().GetOrAddModule<PlatformSettingsModule>();
    return g_settings;
}

}  // namespace platform_detail

using platform_detail::Settings;

// Matching is exact and case-sensitive: "linux" is accepted, "Linux" gives nullopt.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    if (name == "android") return RuntimePlatform::Android;
    if (name == "webgl") return RuntimePlatform::WebGLPlayer;
    if (name == "windows") return RuntimePlatform::WindowsPlayer;
    if (name == "linux") return RuntimePlatform::LinuxPlayer;
    return std::nullopt;
}

const char* RuntimePlatformName(RuntimePlatform p) {
    switch (p) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    }
    // Reached only for a value outside the enumerators, for example one made by a cast.
    return "LinuxPlayer";
}

RuntimePlatform Application::platform() { return Settings().platform; }
void Application::SetPlatform(RuntimePlatform p) { Settings().platform = p; }

bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::optional<std::string> Application::GetEnvironment(const std::string& name) {
    auto& s = Settings();
    // An installed lookup replaces getenv completely: its nullopt is final and does not fall back
    // to the real environment. A variable set to nothing gives an empty string, not nullopt.
    if (s.env) return s.env(name);
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

void Application::SetEnvironmentLookup(EnvironmentLookup lookup) { Settings().env = std::move(lookup); }

namespace {

// SDL's own list (it also reads LANGUAGE); asked only while SDL video is up.
SystemLanguage LanguageFromSdl() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return SystemLanguage::Unknown;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::Unknown;
    SystemLanguage result = SystemLanguage::Unknown;
    // The array ends with an entry whose language is null. The list is in order of preference, so
    // the first language that is recognised wins.
    for (SDL_Locale* l = locales; l->language; ++l) {
        result = LanguageFromLocaleName(l->language);
        if (result != SystemLanguage::Unknown) break;
    }
    SDL_free(locales);
    return result;
}

}  // namespace

SystemLanguage Application::systemLanguage() {
    auto& s = Settings();
    if (!s.languageOverride.empty()) {
        if (auto lang = LanguageFromCode(s.languageOverride)) return *lang;
    }
    // Going through GetEnvironment makes language detection respect an injected lookup as well.
    EnvironmentLookup env = [](const std::string& name) { return GetEnvironment(name); };
    // When the environment names a locale its answer is final, even if the result is Unknown; SDL
    // is asked only when it names none.
    if (EnvironmentNamesLocale(env)) return DetectLanguageFromEnvironment(env);
    return LanguageFromSdl();
}

// An unknown code is replaced by the empty string, so it also removes an override set earlier.
void Application::SetLanguageOverride(std::string code) {
    if (!code.empty() && !LanguageFromCode(code)) {
        Debug::LogWarning("[Application] Unknown language override '" + PrintableForLog(code) +
                          "' (use ru, en, es or pt); the system language is used");
        code.clear();
    }
    Settings().languageOverride = std::move(code);
}

std::string Application::version() { return KELVANE_VERSION; }

std::string Application::streamingAssetsPath() { return (Resources::assetsRoot() / "StreamingAssets").string(); }

std::string Application::persistentDataPath() { return CurrentDataDir().string(); }

void Application::SetUrlLauncher(Launcher launcher) { Settings().launcher = std::move(launcher); }

bool Application::OpenURL(const std::string& url) {
    std::string reason;
    // The check comes before any program is started. The address is then passed as a single
    // argument, with no shell to interpret its characters.
    if (!IsOpenableUrl(url, &reason)) {
        Debug::LogWarning("[Application] OpenURL refused (" + reason + "): " + PrintableForLog(url));
        return false;
    }
    std::vector<std::string> argv{"xdg-open", url};
    auto& s = Settings();
    bool started = s.launcher ? s.launcher(argv) : SpawnDetached(argv);
    if (started) Debug::Log("[Application] Opening " + PrintableForLog(url));
    else Debug::LogWarning("[Application] Could not open " + PrintableForLog(url));
    // True means the launcher started, not that a page was opened.
    return started;
}

void Application::Quit() {
    Settings().quitting = true;
    if (Engine::exists()) Engine::current().RequestQuit();
}

bool Application::isQuitting() {
    // The flag covers Quit() called here, the engine's own state a quit requested from it
    // directly.
    if (Settings().quitting) return true;
    return Engine::exists() && Engine::current().quitRequested();
}

// Zero and negative values are stored as -1, the single form for unlimited.
void Application::SetTargetFrameRate(int fps) { Settings().targetFrameRate = fps > 0 ? fps : -1; }
int Application::targetFrameRate() {
    const auto& s = Settings();
    // An override of 0 is still an override: after SetTargetFrameRate(60) it gives -1, not 60.
    // Only nullopt lets the 60 through.
    if (s.frameRateOverride) return *s.frameRateOverride > 0 ? *s.frameRateOverride : -1;
    return s.targetFrameRate;
}
void Application::SetFrameRateOverride(std::optional<int> fps) { Settings().frameRateOverride = fps; }

}  // namespace ostrel

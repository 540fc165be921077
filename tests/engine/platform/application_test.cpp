// Application and SystemInfo: platform emulation, language detection, the build's facts,
// settings that end with their engine, URL opening without a shell, the log file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/platform/application.h"
#include "engine/platform/log_file.h"
#include "engine/platform/system_info.h"
#include "engine/platform/system_language.h"
#include "engine/testing/harness.h"
#include "engine/testing/test_files.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) { return ostrel::testing::ReadTextFile(p); }

// Builds a lookup to use in place of the process environment, so results don't depend on the
// machine's locale. The map is captured by value and stays valid after the argument is gone. A
// missing name gives nullopt, which differs from a name set to an empty string.
Application::EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace

// Covers two engine lifetimes. The inner braces end the first harness before the second is built,
// and the settings left in place, the iPhone platform and a frame rate override of 200, must not
// carry over.
TEST(Application, PlatformEmulationSetsTheMobileFlagAndEndsWithTheEngine) {
    {
        ostrel::testing::Harness h;
        EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
        EXPECT_FALSE(Application::isMobilePlatform());
        EXPECT_FALSE(Application::isEditor());
        struct Case {
            const char* flag;
            RuntimePlatform platform;
            bool mobile;
        } cases[] = {{"android", RuntimePlatform::Android, true},
                     {"webgl", RuntimePlatform::WebGLPlayer, false},
                     {"windows", RuntimePlatform::WindowsPlayer, false},
                     {"linux", RuntimePlatform::LinuxPlayer, false}};
        for (const auto& c : cases) {
            auto parsed = ParseRuntimePlatform(c.flag);
            ASSERT_TRUE(parsed.has_value()) << c.flag;
            EXPECT_EQ(*parsed, c.platform);
            Application::SetPlatform(*parsed);
            EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << c.flag;
        }
        // Names are case-sensitive, and "ios" isn't one of them, so the iPhone platform is set
        // directly below.
        EXPECT_FALSE(ParseRuntimePlatform("Android").has_value());
        EXPECT_FALSE(ParseRuntimePlatform("ios").has_value());
        Application::SetPlatform(RuntimePlatform::IPhonePlayer);
        EXPECT_TRUE(Application::isMobilePlatform());
        Application::SetTargetFrameRate(60);
        EXPECT_EQ(Application::targetFrameRate(), 60);
        // --fps-cap wins over whatever the game sets, 0 meaning unlimited.
        Application::SetFrameRateOverride(0);
        Application::SetTargetFrameRate(120);
        EXPECT_EQ(Application::targetFrameRate(), -1);
        Application::SetFrameRateOverride(30);
        EXPECT_EQ(Application::targetFrameRate(), 30);
        // The override hides the game's value without replacing it: 120 was set while the override
        // was 0 and read as -1, then 30 hid it, and clearing the override brings 120 back.
        Application::SetFrameRateOverride(std::nullopt);
        EXPECT_EQ(Application::targetFrameRate(), 120);
        Application::SetFrameRateOverride(200);
    }
    ostrel::testing::Harness next;
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

// The language comes from the part before the region, encoding or modifier, so es_MX is Spanish
// and pt_PT@euro is Portuguese. A locale outside the known languages, such as ja_JP, gives Other,
// while C, POSIX, an empty value or no variable gives Unknown. The first non-empty variable
// decides even when it names no language: LC_ALL=C with LANG=ru_RU is Unknown, not Russian.
TEST(Application, SystemLanguageFollowsTheLocaleVariables) {
    ostrel::testing::Harness h;
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage expected;
    } cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, SystemLanguage::Russian},
        {{{"LANG", "uk_UA"}}, SystemLanguage::Ukrainian},
        {{{"LANG", "be_BY"}}, SystemLanguage::Belarusian},
        {{{"LANG", "es_MX"}}, SystemLanguage::Spanish},
        {{{"LANG", "pt_BR"}}, SystemLanguage::Portuguese},
        {{{"LANG", "de_DE"}}, SystemLanguage::German},
        {{{"LANG", "en_GB.UTF-8"}}, SystemLanguage::English},
        {{{"LANG", "ja_JP.UTF-8"}}, SystemLanguage::Other},
        {{{"LANG", "C"}}, SystemLanguage::Unknown},
        {{{"LANG", "POSIX"}}, SystemLanguage::Unknown},
        {{{"LANG", ""}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
        // LC_ALL wins over LC_MESSAGES, which wins over LANG; empty ones are skipped.
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "ru_RU"}}, SystemLanguage::German},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "ru_RU"}}, SystemLanguage::Spanish},
        {{{"LC_MESSAGES", "pt_PT@euro"}, {"LANG", "ru_RU"}}, SystemLanguage::Portuguese},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU"}}, SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        // One harness serves the whole table, so each new lookup must take effect at once; a
        // language kept from the case before would fail the next one.
        Application::SetEnvironmentLookup(Env(c.env));
        EXPECT_EQ(Application::systemLanguage(), c.expected)
            << shown << "→ " << SystemLanguageName(Application::systemLanguage());
    }
}

TEST(Application, LanguageOverrideBeatsTheSystemAndUnknownCodesAreRefused) {
    ostrel::testing::Harness h;
    Application::SetEnvironmentLookup(Env({{"LANG", "ru_RU.UTF-8"}}));
    const std::pair<const char*, SystemLanguage> codes[] = {{"ru", SystemLanguage::Russian},
                                                            {"en", SystemLanguage::English},
                                                            {"es", SystemLanguage::Spanish},
                                                            {"pt", SystemLanguage::Portuguese}};
    for (const auto& [code, lang] : codes) {
        Application::SetLanguageOverride(code);
        EXPECT_EQ(Application::systemLanguage(), lang) << code;
    }
    // The override is "pt" at this point, so getting Russian back shows that an empty code clears
    // it and the locale decides again.
    Application::SetLanguageOverride("");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
    // German can be detected from a locale but isn't accepted as an override: the code is logged
    // and the system language stays in force.
    Application::SetLanguageOverride("de");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Russian);
    EXPECT_TRUE(h.log().ContainsSubstring("Unknown language override 'de'"));
}

TEST(Application, BuildFactsAndPathsAreFilledIn) {
    ostrel::testing::Harness h;
    // regex_match must cover the whole string: three dotted numbers come first and any suffix may
    // follow, as in 1.2.3-beta.
    EXPECT_TRUE(std::regex_match(Application::version(), std::regex(R"(\d+\.\d+\.\d+.*)"))) << Application::version();
    fs::path streaming = Application::streamingAssetsPath();
    EXPECT_EQ(streaming.filename(), "StreamingAssets");
    // The asset folder itself has to be present for this, not just a well-formed path.
    EXPECT_TRUE(fs::exists(streaming / "introHD.mp4")) << streaming;
    EXPECT_EQ(fs::path(Application::persistentDataPath()), h.dataDir());
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_GE(SystemInfo::processorCount(), 1);
}

// Quit returns to its caller, and the request then shows both in the application's flag and in the
// engine's own.
TEST(Application, QuitAsksTheEngineToStop) {
    ostrel::testing::Harness h;
    EXPECT_FALSE(Application::isQuitting());
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_TRUE(h.engine().quitRequested());
}

// Device facts last as long as the engine does: those given to SetGraphicsInfo are gone once the
// first harness ends, and the second starts from the null device again.
TEST(SystemInfo, HeadlessHasTheNullDeviceUntilTheRendererReportsOne) {
    {
        ostrel::testing::Harness h;
        EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
        EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 0);
        EXPECT_FALSE(SystemInfo::supportsComputeShaders());
        SystemInfo::SetGraphicsInfo("llvmpipe (LLVM 15.0.6, 256 bits)", 50, true,
                                    "OpenGL 4.5 (Core Profile) Mesa 22.3.6");
        EXPECT_EQ(SystemInfo::graphicsDeviceName(), "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 50);
        EXPECT_TRUE(SystemInfo::supportsComputeShaders());
    }
    ostrel::testing::Harness next;
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
    EXPECT_FALSE(SystemInfo::supportsComputeShaders());
}

TEST(OpenUrl, OnlyWebAddressesReachTheLauncherAsOneArgument) {
    ostrel::testing::Harness h;
    std::vector<std::vector<std::string>> launched;
    // The recorder takes the launcher's place, so no process starts; it keeps each argument list
    // and reports success.
    Application::SetUrlLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // The list covers other schemes, near misses such as "httpx" and a single slash, addresses
    // without a host, a character before the scheme, control characters (newline, escape, tab) and
    // the empty string.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(document.cookie)",
        "data:text/html,<script>alert(1)</script>",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "httpx://example.com",
        "http:/example.com",
        "https://",
        "https:///path-only",
        " https://example.com",
        "-https://example.com",
        "https://example.com/\nrm -rf ~",
        "https://example.com/\x1b[31m",
        "https://exa\tmple.com",
        "",
    };
    for (const char* url : refused) {
        EXPECT_FALSE(Application::OpenURL(url)) << url;
    }
    // Refusal has to come before the launch, so the recorder must not have been called at all.
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(h.log().ContainsSubstring("OpenURL refused"));
    EXPECT_FALSE(h.log().ContainsSubstring("\x1b[31m"));  // control bytes are escaped in the log

    // Spaces, quotes, separators and command substitutions are ordinary characters here, because
    // the address travels as a single argument that no shell reads.
    const std::string tricky = "https://example.com/a?b=1;rm -rf ~&c=$(id)|`whoami`>out 'q' \"d\" \\";
    const std::string accepted[] = {"https://example.com", "HTTP://Example.com:8080/path?x=1#top", tricky,
                                    "https://user@[::1]:443/"};
    for (const auto& url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    // The size is asserted first because the loop uses the launch count to index the accepted
    // list. Each launch must be exactly two strings, the program and the unchanged address,
    // upper-case scheme included.
    ASSERT_EQ(launched.size(), std::size(accepted));
    for (size_t i = 0; i < launched.size(); ++i)
        EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", accepted[i]}));
}

TEST(OpenUrl, TheRealLauncherStartsXdgOpenWithoutAShell) {
    // A stand-in xdg-open first in PATH records what it received; no browser is involved.
    fs::path dir = ostrel::testing::MakeTempDir("kelvane-url");
    ASSERT_FALSE(dir.empty());
    fs::path record = dir / "record.txt";
    {
        // The script writes its argument count and first argument to a .part file, then renames
        // it, so record.txt appears only when complete. The inner scope closes the stream, so the
        // whole script is on disk before it is run.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" << record.string() << ".part\"\nmv \""
               << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    // The temporary folder goes first so that its xdg-open is the one found; the rest of PATH
    // stays because the script itself needs mv.
    setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);

    // A shell would run the substitution and split the text at the separators. Either would show
    // below, as a changed record or as a file named pwned in the working directory.
    const std::string url = "https://example.com/?q=$(touch pwned);x|y&z `id`";
    {
        ostrel::testing::Harness h;
        EXPECT_TRUE(Application::OpenURL(url));
        bool appeared = false;
        // OpenURL may return before the script has finished, so the record is polled for up to 500
        // × 10 ms = 5 seconds.
        for (int i = 0; i < 500 && !appeared; ++i) {
            appeared = fs::exists(record);
            if (!appeared) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(appeared);
    }
    // PATH belongs to the whole process, so it is put back before the checks for the sake of later
    // tests.
    setenv("PATH", saved.c_str(), 1);
    // The leading 1 is the argument count: the address arrived whole, not split at its spaces.
    EXPECT_EQ(ReadText(record), "1\n" + url);
    EXPECT_FALSE(fs::exists("pwned"));
    // With an error_code, remove_all reports a failed cleanup there instead of throwing.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Each run is an install, some log calls and an uninstall. The file is read only after the
// uninstall, and a line logged after that point must not reach it.
TEST(LogFile, LinesAreAppendedAndThePreviousRunIsKept) {
    fs::path dir = ostrel::testing::MakeTempDir("kelvane-log");
    ASSERT_FALSE(dir.empty());
    fs::path path = InstallLogFile(dir);
    ASSERT_EQ(path, dir / "kelvane.log");
    Debug::LogWarning("first run line");
    UninstallLogFile();
    Debug::Log("not in the file");
    EXPECT_NE(ReadText(path).find("[warning] first run line"), std::string::npos);
    EXPECT_EQ(ReadText(path).find("not in the file"), std::string::npos);

    // Installing again in the same folder keeps the first run's text as kelvane.log.1, while new
    // lines go to kelvane.log.
    InstallLogFile(dir);
    Debug::Log("second run line");
    UninstallLogFile();
    EXPECT_NE(ReadText(dir / "kelvane.log").find("second run line"), std::string::npos);
    EXPECT_NE(ReadText(dir / "kelvane.log.1").find("first run line"), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

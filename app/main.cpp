// app/main.cpp — the kelvane executable: command line, engine with its back ends, scenes, loop.
// Read top to bottom: parse → platform facts → engine → window (unless --headless) → input →
// game registration → first scene → frame loop → close.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_settings.h"
#include "engine/core/core.h"
#include "engine/input/input_module.h"
#include "engine/platform/application.h"
#include "engine/platform/cli.h"
#include "engine/platform/log_file.h"
#include "engine/platform/system_info.h"
#include "engine/render/window.h"
#include "game/game.h"

namespace {

ostrel::RuntimePlatform PlatformFromFlag(const std::string& p) {
    if (p == "android") return ostrel::RuntimePlatform::Android;
    if (p == "webgl") return ostrel::RuntimePlatform::WebGLPlayer;
    if (p == "windows") return ostrel::RuntimePlatform::WindowsPlayer;
    return ostrel::RuntimePlatform::LinuxPlayer;
}

int Run(const ostrel::CommandLine& cl) {
    using Clock = std::chrono::steady_clock;
    if (!cl.platform.empty()) ostrel::Application::SetPlatform(PlatformFromFlag(cl.platform));
    if (!cl.lang.empty()) ostrel::Application::SetLanguageOverride(cl.lang);
    if (cl.noSound || cl.headless) ostrel::AudioSettings::SetDeviceEnabled(false);

    ostrel::EngineDesc desc;
    desc.headless = cl.headless;
    desc.seed = cl.seed.value_or(0);
    if (!cl.dataDir.empty()) desc.dataDir = cl.dataDir;
    ostrel::Engine engine(desc);
    ostrel::InstallLogFile();

    if (!cl.headless) {
        ostrel::WindowDesc wd;
        if (cl.width) wd.width = cl.width;
        if (cl.height) wd.height = cl.height;
        wd.fullscreen = cl.fullscreen && !cl.windowed;
        if (!cl.screenshot.empty()) ostrel::SetExitScreenshotPath(cl.screenshot);
        std::string error;
        if (!ostrel::OpenWindow(wd, &error)) {
            std::fprintf(stderr, "kelvane: %s\n", error.c_str());
            return 1;
        }
    }
    ostrel::InputModule::Ensure();

    kelvane::LaunchOptions options;
    options.bot = cl.bot;
    options.skipIntro = cl.skipIntro;
    options.ads = cl.ads;
    kelvane::RegisterGame(options);
    int start = cl.scene.value_or(kelvane::DefaultStartScene());
    if (start >= 0 && ostrel::SceneManager::IsRegistered(start)) ostrel::SceneManager::LoadScene(start);
    else ostrel::Debug::LogWarning("kelvane: no scene " + std::to_string(start) + " is registered yet");

    // Headless runs with --frames step a fixed 1/60 s as fast as they can; otherwise the loop
    // follows the real clock (the window's vsync or target frame rate paces it).
    const bool fixedStep = cl.headless && cl.frames.has_value();
    auto last = Clock::now();
    for (int64_t frame = 0; !engine.quitRequested(); ++frame) {
        if (cl.frames && frame >= *cl.frames) break;
        auto now = Clock::now();
        double dt = fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        if (frame == 0 && !fixedStep) dt = 1.0 / 60.0;
        engine.RunFrame(dt);
        if (cl.headless && !fixedStep) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!cl.headless) ostrel::CloseWindow();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ostrel::CommandLine cl = ostrel::ParseCommandLine(args);
    if (!cl.ok) {
        std::fprintf(stderr, "kelvane: %s\nUse --help\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(ostrel::CommandLineHelp("kelvane").c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("kelvane %s\n", KELVANE_VERSION);
        return 0;
    }
    return Run(cl);
}

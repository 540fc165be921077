// app/main.cpp — the kelvane executable: command line, engine with its back ends, scenes, loop.
// Read top to bottom: parse (the engine's flags and the game's) → platform facts → engine → window (unless --headless)
// → input → game registration → first scene → frame loop → close.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_settings.h"
#include "engine/core/core.h"
#include "engine/core/frame_stats.h"
#include "engine/core/startup_timeline.h"
#include "engine/input/input_module.h"
#include "engine/platform/application.h"
#include "engine/platform/cli.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/log_file.h"
#include "engine/platform/process_signals.h"
#include "engine/platform/system_info.h"
#include "engine/render/render_module.h"
#include "engine/render/warm_up_share.h"
#include "engine/render/window.h"
#include "game/content/creatures/body_builder.h"
#include "game/content/stair_materials.h"
#include "game/effects/shader_workers.h"
#include "game/game.h"
#include "game/scenes/background_loading.h"
#include "game/scenes/creature_gallery.h"
#include "game/scenes/game_scene.h"

namespace {

ostrel::RuntimePlatform PlatformFromFlag(const std::string& p) {
    if (p == "android") return ostrel::RuntimePlatform::Android;
    if (p == "webgl") return ostrel::RuntimePlatform::WebGLPlayer;
    if (p == "windows") return ostrel::RuntimePlatform::WindowsPlayer;
    return ostrel::RuntimePlatform::LinuxPlayer;
}

// --screenshot needs a frame to write and a folder to write it in (it never makes folders).
std::string ScreenshotProblem(const ostrel::CommandLine& cl) {
    if (cl.screenshot.empty()) return {};
    if (cl.headless) return "--screenshot needs a window: a --headless run renders no frame";
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(cl.screenshot).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return "--screenshot: there is no folder " + parent.string();
    return {};
}

// The launch's own flags: a shader worker's part, and the switch over the workers.
struct LaunchFlags {
    std::optional<ostrel::WarmUpShare> warmShaders;  // --warm-shaders K/N: this run is a worker
    std::string shaderWorkers;                       // --shader-workers on|off
};

// A shader worker ends with the game that started it, and never runs long whatever happens.
void BindWorkerToParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) std::_Exit(0);  // the game already ended
    alarm(60);
}

// On/off from the flag, else from KELVANE_SHADER_WORKERS; unset: the launch decides.
std::optional<bool> ForcedShaderWorkers(const LaunchFlags& flags) {
    if (!flags.shaderWorkers.empty()) return kelvane::ParseOnOff(flags.shaderWorkers);
    if (const char* env = std::getenv("KELVANE_SHADER_WORKERS")) return kelvane::ParseOnOff(env);
    return std::nullopt;
}

int Run(const ostrel::CommandLine& cl, const kelvane::LaunchOptions& options, const LaunchFlags& flags) {
    using Clock = std::chrono::steady_clock;
    const bool worker = flags.warmShaders.has_value();
    if (worker) BindWorkerToParent();
    kelvane::SetShaderWorker(worker);
    if (!cl.platform.empty()) ostrel::Application::SetPlatform(PlatformFromFlag(cl.platform));
    if (!options.lang.empty()) ostrel::Application::SetLanguageOverride(options.lang);
    if (cl.noSound || cl.headless || worker) ostrel::AudioSettings::SetDeviceEnabled(false);
    // A worker only draws: it never decodes or synthesises a sound.
    if (worker) ostrel::AudioClip::SetSilentLoading(true);
    // Its creatures are drawn only for the warm-up, unseen: coarser bodies, the same variants.
    if (worker) kelvane::content::SetCoarseBodies(true);

    ostrel::EngineDesc desc;
    desc.headless = cl.headless;
    desc.seed = cl.seed.value_or(0);
    if (!cl.dataDir.empty()) desc.dataDir = cl.dataDir;
    ostrel::Engine engine(desc);
    // Workers still running when the game closes are ended with it.
    struct StopWorkers {
        ~StopWorkers() { kelvane::StopShaderWorkers(); }
    } stopWorkers;
    if (!worker) ostrel::InstallLogFile();
    if (cl.fpsCap) ostrel::Application::SetFrameRateOverride(*cl.fpsCap);
    ostrel::Resources::CheckAssetsRoot();
    ostrel::StartupTimeline::Mark("engine ready");
    // The stairwell's meshes, textures, creatures and sounds are made on workers while the
    // window opens; the workers are waited for before the engine goes.
    kelvane::StartBackgroundLoading();
    struct WaitForLoading {
        ~WaitForLoading() { kelvane::FinishBackgroundLoading(); }
    } waitForLoading;

    if (!cl.headless) {
        // The player's display settings, unless a flag says otherwise.
        const kelvane::DisplayChoice display = kelvane::SavedDisplayChoice();
        ostrel::WindowDesc wd;
        if (display.width > 0 && !cl.width && !cl.height) {
            wd.width = display.width;
            wd.height = display.height;
        }
        if (cl.width) wd.width = cl.width;
        if (cl.height) wd.height = cl.height;
        wd.fullscreen = (cl.fullscreen || display.borderless) && !cl.windowed;
        wd.vsync = display.vsync;
        wd.hidden = worker;
        if (!cl.screenshot.empty() && !worker) ostrel::SetExitScreenshotPath(cl.screenshot);
        if (!worker) {
            // A first launch here starts the shader workers now, beside the window's opening.
            kelvane::ShaderWorkerLaunch launch;
            const char* video = std::getenv("SDL_VIDEODRIVER");
            launch.facts.window = true;
            launch.facts.phoneEmulation = !cl.platform.empty() && cl.platform != "linux";
            launch.facts.offscreenVideo = video && std::string(video) == "offscreen";
            const char* noCache = std::getenv("MESA_SHADER_CACHE_DISABLE");
            launch.facts.driverCacheOff = noCache && (std::string(noCache) == "true" || std::string(noCache) == "1");
            launch.facts.cores = std::thread::hardware_concurrency();
            launch.facts.forced = ForcedShaderWorkers(flags);
            if (const char* count = std::getenv("KELVANE_SHADER_WORKER_COUNT")) launch.facts.workers = std::atoi(count);
            launch.setup.width = wd.width;
            launch.setup.height = wd.height;
            launch.setup.scene = kelvane::kGameSceneIndex;
            launch.setup.seed = cl.seed;
            launch.setup.bot = options.bot;
            launch.settingsDir = ostrel::CurrentDataDir();
            // The workers read the stairwell's textures from the cache instead of each making
            // them again on every core (a tenth of a second here, seconds of CPU for them).
            launch.beforeStart = [] { kelvane::content::Materials(); };
            kelvane::PrepareShaderWorkers(std::move(launch));
        }
        std::string error;
        if (!ostrel::OpenWindow(wd, &error)) {
            std::fprintf(stderr, "kelvane: %s\n", error.c_str());
            return 1;
        }
        ostrel::StartupTimeline::Mark("window open");
        if (worker) {
            if (auto* render = engine.FindModule<ostrel::RenderModule>()) render->SetWarmUpShare(*flags.warmShaders);
            // The game that started it hands the pieces out from a folder beside the settings.
            if (!cl.dataDir.empty()) kelvane::UseWorkerClaimsIn(cl.dataDir);
        } else {
            kelvane::StartShaderWorkersAfterWindowOpened();
        }
    }
    ostrel::InputModule::Ensure();

    kelvane::RegisterGame(options);
    ostrel::StartupTimeline::Mark("game registered");
    int start = cl.scene.value_or(kelvane::DefaultStartScene());
    if (!cl.sceneName.empty()) {
        if (!kelvane::LoadNamedScene(cl.sceneName)) {
            std::fprintf(stderr, "kelvane: no scene named %s\n", cl.sceneName.c_str());
            return 2;
        }
    } else if (start >= 0 && ostrel::SceneManager::IsRegistered(start)) ostrel::SceneManager::LoadScene(start);
    else ostrel::Debug::LogWarning("kelvane: no scene " + std::to_string(start) + " is registered yet");

    // Headless runs with --frames step a fixed 1/60 s as fast as they can; otherwise the loop
    // follows the real clock (the window's vsync or target frame rate paces it).
    const bool fixedStep = cl.headless && cl.frames.has_value();
    ostrel::FrameStats stats;
    const bool reportStats = !cl.stats.empty() && !worker;
    // --pass-times: every render pass waits for the driver and its time goes into the report.
    ostrel::RenderModule* passClock = nullptr;
    if (reportStats && cl.passTimes && !cl.headless) {
        passClock = engine.FindModule<ostrel::RenderModule>();
        if (passClock) {
            passClock->passTiming = true;
            using Passes = ostrel::RenderModule::FrameStats;
            stats.SetPassNames({std::begin(Passes::kPassNames), std::end(Passes::kPassNames)});
        }
    } else if (cl.passTimes) {
        std::fprintf(stderr, "kelvane: --pass-times needs --stats and a window; ignored\n");
    }
    auto last = Clock::now();
    for (int64_t frame = 0; !engine.quitRequested(); ++frame) {
        if (cl.frames && frame >= *cl.frames) break;
        if (ostrel::TerminationRequested()) {
            ostrel::Debug::Log("kelvane: ending on signal " + std::to_string(ostrel::TerminationSignal()));
            break;
        }
        if (reportStats) stats.BeginFrame();
        auto now = Clock::now();
        double dt = fixedStep ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        if (frame == 0 && !fixedStep) dt = 1.0 / 60.0;
        engine.RunFrame(dt);
        if (frame == 0 && ostrel::StartupTimeline::Launching()) ostrel::StartupTimeline::Mark("first frame drawn");
        if (passClock)
            stats.AddPassTimes(passClock->lastFrameStats().passMs, ostrel::RenderModule::FrameStats::kPassCount);
        if (cl.headless && !fixedStep) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (reportStats) {
        stats.BeginFrame();  // closes the last frame
        ostrel::FrameStats::Context context;
        context.targetFps = ostrel::Application::targetFrameRate();
        context.floorReached = kelvane::DeepestFloorReached();
        ostrel::GetWindowDrawableSize(context.width, context.height);
        if (!stats.WriteJson(cl.stats, context)) std::fprintf(stderr, "kelvane: cannot write %s\n", cl.stats.c_str());
    }
    if (!cl.headless) ostrel::CloseWindow();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ostrel::InstallProcessSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    ostrel::CommandLineParser parser;
    kelvane::LaunchOptions options;
    kelvane::AddCommandLineFlags(parser, options);
    LaunchFlags flags;
    parser.AddValue("--warm-shaders", "K/N", "(internal) build part K of N of the shader warm-up, then exit",
                    [&flags](const std::string& v) {
                        flags.warmShaders = ostrel::ParseWarmUpShare(v);
                        return flags.warmShaders.has_value();
                    });
    parser.AddChoice("--shader-workers", {"on", "off"},
                     "a first launch builds its shaders in helper processes (default: when the cache is cold)",
                     &flags.shaderWorkers);
    const ostrel::CommandLine cl = parser.Parse(args);
    if (!cl.ok) {
        std::fprintf(stderr, "kelvane: %s\nUse --help\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(parser.Help("kelvane").c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("kelvane %s\n", KELVANE_VERSION);
        return 0;
    }
    if (std::string problem = ScreenshotProblem(cl); !problem.empty()) {
        std::fprintf(stderr, "kelvane: %s\nUse --help\n", problem.c_str());
        return 2;
    }
    return Run(cl, options, flags);
}

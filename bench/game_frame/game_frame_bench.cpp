// The whole game frame with and without the camera's effects: the game scene with the player
// standing on floor 15's landing looking down the flight (walls dirty and bloody for that
// floor, the torch, the arm, the HUD and the camera overlay), drawn at 1280×720 with vsync off
// through the game's own frame loop. "Effects on" is the found-footage grade (with its
// tonemapping), ambient occlusion and FXAA; "off" disables all three, so the camera draws
// straight into the window. Each repetition warms up for 2 s, then measures every frame for
// 10 s and reports the median (KELVANE_BENCH_SECONDS shortens both, warm-up a fifth of it).
// BM_GameFrameInterleaved alternates off and on in six pairs of 2 s runs and reports the
// medians and the median on/off ratio (the figure to quote on a busy machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "engine/core/core.h"
#include "engine/input/input_module.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/render_module.h"
#include "engine/render/window.h"
#include "engine/testing/test_files.h"
#include "game/effects/black_panel.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/game.h"
#include "game/scenes/game_scene.h"

using namespace ostrel;

namespace {

void SetEffects(bool on) {
    Camera* cam = Camera::main();
    if (!cam) return;
    GameObject& go = cam->gameObject();
    if (auto* post = go.GetComponent<kelvane::CameraPostProcessEffect>()) {
        post->enabled = on;
        // KELVANE_BENCH_FULL_GRADE=1: the grade on every pixel, dark ones too (what the
        // lit-region shortcut saves; the picture is the same).
        if (std::getenv("KELVANE_BENCH_FULL_GRADE")) post->darkShortcut = false;
        // KELVANE_BENCH_EXACT_TILES=1: the lit tiles measured pixel by pixel, not by maximum
        // filtering (the same tiles).
        if (std::getenv("KELVANE_BENCH_EXACT_TILES")) post->litTiles().maxReads = false;
    }
    if (auto* ao = go.GetComponent<AmbientOcclusion>()) ao->enabled = on;
    if (auto* fxaa = go.GetComponent<Fxaa>()) fxaa->enabled = on;
    Fxaa::IsEnabled = on;
    // KELVANE_BENCH_LDR=1: the scene in an 8-bit target (what the half-float one costs).
    if (std::getenv("KELVANE_BENCH_LDR")) cam->allowHDR = false;
    // KELVANE_BENCH_NO_AO=1: everything but ambient occlusion (the game's default settings).
    if (std::getenv("KELVANE_BENCH_NO_AO"))
        if (auto* ao = go.GetComponent<AmbientOcclusion>()) ao->enabled = false;
}

// One fresh game scene, warmed up, then every frame measured for `measure` seconds; returns
// the median frame time in seconds (pass times into `passes` when profiling).
double MeasureGameFrame(bool effects, double measure, benchmark::State& state) {
    // A fresh data folder: settings left by earlier runs (a safe-mode switch, say) must not
    // change what is measured.
    static const std::filesystem::path dataDir = ostrel::testing::MakeTempDir("kelvane-bench");
    Engine engine(EngineDesc{.headless = false, .seed = 1, .dataDir = dataDir, .muteStderr = true});
    OpenWindow({}, nullptr);  // attaches the renderer to this engine
    InputModule::Ensure();
    // Uncapped: the game paces itself to 120 fps by default, which would read every faster
    // frame as 8.33 ms.
    Application::SetFrameRateOverride(0);
    kelvane::RegisterGame({});
    SceneManager::LoadScene(kelvane::kGameSceneIndex);
    using Clock = std::chrono::steady_clock;
    const char* shot = std::getenv("KELVANE_BENCH_SCREENSHOT");
    auto last = Clock::now();
    // KELVANE_BENCH_FIXED_STEP=1: every frame steps 1/60 s of game time; timings stay real. A
    // screenshot run steps that way up to its shot, so two builds write the same frame (same
    // torch flicker, dust, scanlines and grain) for a pixel compare.
    const bool fixedStepAsked = std::getenv("KELVANE_BENCH_FIXED_STEP") != nullptr;
    bool fixedStep = shot != nullptr || fixedStepAsked;
    auto frame = [&] {
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        const double dt = fixedStep ? 1.0 / 60.0 : real;
        last = now;
        engine.RunFrame(dt);
        return real;
    };
    // The player's opening fade from black (5 s) starts when the player first runs, a few frames
    // in: keep cutting it short until it is surely gone, so no half-black panel is measured.
    for (int i = 0; i < 40; ++i) {
        if (auto* panel = kelvane::BlackPanel::Instance.get(); panel && panel->alpha() > 0) panel->FadeOut(100.0f);
        frame();
    }
    SetEffects(effects);
    if (fixedStep)
        for (int i = 0; i < 120; ++i) frame();
    else
        for (auto start = Clock::now(); std::chrono::duration<double>(Clock::now() - start).count() < measure / 5;)
            frame();
    if (shot) {
        FrameImage img;
        CaptureNextFrame(&img);
        frame();
        WritePng(std::string(effects ? "on_" : "off_") + shot, img);
        fixedStep = fixedStepAsked;
    }
    for (auto start = Clock::now(); std::chrono::duration<double>(Clock::now() - start).count() < measure / 5;) frame();
    // KELVANE_BENCH_PASSES=1: glFinish after every pass, mean ms per pass (profile only).
    auto* module = engine.FindModule<RenderModule>();
    module->passTiming = std::getenv("KELVANE_BENCH_PASSES") != nullptr;
    double passSum[RenderModule::FrameStats::kPassCount] = {};
    std::vector<double> times;
    times.reserve(100000);
    // KELVANE_BENCH_FRAMES=N: exactly N measured frames instead of the timed loop, so that runs
    // under a counter (perf stat) compare frame for frame.
    const long fixedFrames = std::getenv("KELVANE_BENCH_FRAMES") ? std::atol(std::getenv("KELVANE_BENCH_FRAMES")) : 0;
    for (auto start = Clock::now(); fixedFrames > 0
                                        ? long(times.size()) < fixedFrames
                                        : std::chrono::duration<double>(Clock::now() - start).count() < measure;) {
        times.push_back(frame());
        if (module->passTiming)
            for (int p = 0; p < RenderModule::FrameStats::kPassCount; ++p)
                passSum[p] += module->lastFrameStats().passMs[p];
    }
    if (module->passTiming) {
        static const char* const names[] = {"clear", "shadow", "scene", "effects", "overlay", "present"};
        for (int p = 0; p < RenderModule::FrameStats::kPassCount; ++p)
            state.counters[std::string("pass_") + names[p] + "_ms"] = passSum[p] / double(times.size());
    }
    double total = 0;
    for (double t : times) total += t;
    state.counters["mean_ms"] = 1000.0 * total / double(times.size());
    state.counters["frames"] = double(times.size());
    std::sort(times.begin(), times.end());
    Fxaa::IsEnabled = true;
    return times[times.size() / 2];
}

void RunGameFrame(benchmark::State& state, bool effects) {
    if (!bench::EnsureWindow(state, "Kelvane game frame bench")) return;
    setenv("KELVANE_START_FLOOR", "15", 1);
    for (auto _ : state) {
        const double median = MeasureGameFrame(effects, bench::Seconds(), state);
        state.SetIterationTime(median);
        state.counters["fps"] = 1.0 / median;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Off and on alternately, six pairs of short runs: on a busy machine the load drifts from one
// minute to the next, and the ratio within a pair is steadier than either figure.
void BM_GameFrameInterleaved(benchmark::State& state) {
    if (!bench::EnsureWindow(state, "Kelvane game frame bench")) return;
    setenv("KELVANE_START_FLOOR", "15", 1);
    const double seconds = std::min(bench::Seconds(), 2.0);
    for (auto _ : state) {
        std::vector<double> off, on, ratio;
        for (int pair = 0; pair < 6; ++pair) {
            off.push_back(MeasureGameFrame(false, seconds, state));
            on.push_back(MeasureGameFrame(true, seconds, state));
            ratio.push_back(on.back() / off.back());
        }
        state.SetIterationTime(Median(on));
        state.counters["off_ms"] = 1000.0 * Median(off);
        state.counters["on_ms"] = 1000.0 * Median(on);
        state.counters["on_over_off"] = Median(ratio);
    }
}

void BM_GameFrameEffectsOn(benchmark::State& state) { RunGameFrame(state, true); }
void BM_GameFrameEffectsOff(benchmark::State& state) { RunGameFrame(state, false); }

BENCHMARK(BM_GameFrameEffectsOff)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameEffectsOn)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameInterleaved)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

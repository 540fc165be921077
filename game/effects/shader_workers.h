// game/effects/shader_workers.h — a first launch builds its shader variants on several cores.
// On a machine whose driver has never seen this build, the warm-up (shader_warm_up.h) spends
// seconds generating machine code for each variant, one after another on the main thread. A
// variant built by another process running the same warm-up lands in the driver's disk cache,
// where this process then finds it in a few milliseconds. So a cold windowed launch re-runs the
// game itself a few times as hidden, silent workers (`--warm-shaders K/N`): each builds the game
// scene as the player's launch does and draws the pieces of the warm-up it takes from a pool
// shared with the game (warm_up_claims.h; its fixed part of the render module's WarmUpShare
// without one), then exits without touching the player's files (it runs on a copy of the
// settings in a temporary folder, writes no log, loads and plays no sound). The game goes on
// loading, takes pieces itself, then waits for them (bounded, the loading line moving), warming
// meanwhile what they report done, then runs the full warm-up as always — every variant a hit —
// and notes the build and driver as warm in the cache folder (`warm-shaders-<build hash>`, one
// line per driver). A wrong guess only costs time: the game's own warm-up always runs in full.
//
// Cold means: no note for this build (decided before the window opens), or a note without this
// driver's line (decided once the window has told the driver). Never for headless runs, the
// phone emulation, the off-screen video driver (tests), a worker itself, a driver told to keep
// no shader cache, a cache folder that cannot be written, or fewer than four cores; KELVANE_SHADER_WORKERS=on|off or
// --shader-workers on|off overrides the decision (KELVANE_SHADER_WORKER_COUNT=N sets how many, for measuring).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
struct WarmUpShare;
}

namespace kelvane {

class WarmUpClaims;

// What decides whether a launch fans its warm-up out.
struct WarmUpLaunchFacts {
    bool window = true;           // a windowed desktop launch (not --headless)
    bool phoneEmulation = false;  // --platform android/webgl
    bool offscreenVideo = false;  // SDL_VIDEODRIVER=offscreen (tests, captures)
    bool worker = false;          // this process is a worker itself
    bool driverCacheOff = false;  // MESA_SHADER_CACHE_DISABLE: nothing a worker builds is kept
    unsigned cores = 0;           // std::thread::hardware_concurrency()
    bool cacheWarm = false;       // the note says this build (and driver) was warmed here
    // The cache folder can be written: without it no note is kept (every launch would start
    // workers) and the driver's cache beside it keeps nothing either (their work is lost).
    bool cacheWritable = true;
    std::optional<bool> forced;  // --shader-workers / KELVANE_SHADER_WORKERS
    int workers = 0;             // KELVANE_SHADER_WORKER_COUNT (benchmarks); 0: ShaderWorkerCount
};
bool ShouldStartShaderWorkers(const WarmUpLaunchFacts& facts);
// How many workers: one core stays with the game; more than eight measured no better.
int ShaderWorkerCount(unsigned cores);
// "on" / "off" (also 1/0, yes/no); empty for anything else.
std::optional<bool> ParseOnOff(const std::string& text);

// The note's file name for a build identity (ostrel::BuildIdentity()).
std::string WarmNoteName(const std::string& buildIdentity);
// The line a driver is noted by: its renderer and version strings.
std::string DriverLine(const std::string& renderer, const std::string& version);
// True when the note's text holds `driverLine` as one of its lines.
bool NoteCoversDriver(const std::string& noteText, const std::string& driverLine);

// What a worker is started with: everything that shapes the draw states of the game scene.
struct ShaderWorkerSetup {
    int index = 0, count = 1;
    int width = 1280, height = 720;  // the player's window
    int scene = 2;                   // the game scene
    std::string dataDir;             // the worker's copy of the player's settings
    std::optional<uint64_t> seed;
    std::string bot;  // "" or the bot walking the stairs (it carries its own torch)
};
std::vector<std::string> ShaderWorkerArguments(const ShaderWorkerSetup& setup);

// The launch's side, main thread. `Prepare` before the window opens: settles the facts that need
// no driver and, when this build has no note, starts the workers at once. `AfterWindowOpened`
// checks the note against the driver the window got and starts them then if the note lacks it.
struct ShaderWorkerLaunch {
    WarmUpLaunchFacts facts;  // cacheWarm is filled here
    ShaderWorkerSetup setup;  // index, count and dataDir are filled here
    std::string settingsDir;  // the player's data folder (its prefs.json is copied)
    // Called just before the workers start: waits for what they would otherwise all make again
    // at once, each on every core (the stairwell's textures, then read from the cache).
    std::function<void()> beforeStart;
};
void PrepareShaderWorkers(ShaderWorkerLaunch launch);
void StartShaderWorkersAfterWindowOpened();
// Before the game's whole warm-up: waits for the workers (at most a time limit), calling
// `progress` (0..1) and then `poll` every few frames' time (the game warms there what the
// workers report done); returns at once when none run. True when it waited.
bool WaitForShaderWorkers(const std::function<void(float)>& progress, const std::function<void()>& poll = {});
// Workers were started this launch and not yet waited for.
bool ShaderWorkersRunning();
// The pool of warm-up pieces this launch shares with its workers (the game's side or a worker's);
// null when there is none.
WarmUpClaims* SharedWarmUpClaims();
// A worker's side: the pool in the folder its game made (`<data dir>/warm-claims`, only when
// that folder exists and is no link: a worker started by hand never makes one).
void UseWorkerClaimsIn(const std::filesystem::path& dataDir);
// The game's own fixed part beside its workers' (the last of the launch's parts).
ostrel::WarmUpShare GameWarmUpPart();
// `fixed` drawing the pieces this process takes from `claims`, and its fixed part's pieces when
// the pool cannot be written.
ostrel::WarmUpShare ClaimingShare(const ostrel::WarmUpShare& fixed, WarmUpClaims& claims);
// After a full warm-up: a worker's run ends; the game notes this build and driver as warm.
void ShaderWarmUpFinished();
// Ends (kills) and reaps workers still running and removes their folder: the game is closing.
void StopShaderWorkers();
// This process is a worker (`--warm-shaders K/N`): set by the launch before the scene loads.
void SetShaderWorker(bool worker);
bool IsShaderWorker();
// Workers started this launch (0 when warm or off): the report's and the bench's figure.
int ShaderWorkersStarted();

}  // namespace kelvane

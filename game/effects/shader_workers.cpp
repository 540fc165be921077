// game/effects/shader_workers.cpp — the cold-launch decision, the workers' start, wait and end,
// and the note of a warmed build.
#include "game/effects/shader_workers.h"

#include <stdlib.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/platform/application.h"
#include "engine/platform/build_identity.h"
#include "engine/platform/child_process.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/process_signals.h"
#include "engine/platform/system_info.h"
#include "engine/render/warm_up_share.h"
#include "game/effects/warm_up_claims.h"

namespace kelvane {

namespace fs = std::filesystem;

namespace {

// A worker's warm-up takes 1–3 s on this kind of machine; past this the game stops waiting and
// builds what is missing itself (the workers are then ended).
constexpr auto kWaitLimit = std::chrono::seconds(25);
constexpr int kMostWorkers = 8;

struct Workers {
    ShaderWorkerLaunch launch;
    bool prepared = false;
    bool started = false;
    int startedCount = 0;
    std::vector<ostrel::ChildProcess> children;
    fs::path tempDir;  // the workers' copy of the settings and the pool of warm-up pieces
    std::optional<WarmUpClaims> claims;
    int parts = 1;  // the workers and the game: the game's fixed part is the last
    std::chrono::steady_clock::time_point startedAt;
};
Workers& State() {
    static Workers w;
    return w;
}
bool g_worker = false;
std::optional<WarmUpClaims> g_workerClaims;  // a worker's view of its game's pool
constexpr const char* kClaimsFolder = "warm-claims";

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

fs::path NotePath() { return ostrel::DefaultCacheDir() / WarmNoteName(ostrel::BuildIdentity()); }

std::string ReadNote() {
    std::ifstream in(NotePath(), std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CurrentDriverLine() {
    return DriverLine(ostrel::SystemInfo::graphicsDeviceName(), ostrel::SystemInfo::graphicsDeviceVersion());
}

// Folders of workers whose game was killed before it could remove them (an hour old: never
// one a game now running still uses).
void RemoveStaleWorkerDirs(const fs::path& temp) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("kelvane-warm-", 0) != 0 || !it->is_directory(ec) || it->is_symlink(ec)) continue;
        std::error_code age;
        const auto changed = fs::last_write_time(it->path(), age);
        if (!age && now - changed > std::chrono::hours(1)) fs::remove_all(it->path(), age);
    }
}

// A private folder for the workers with a copy of the player's settings (quality, effects):
// they shape the draw states, and a worker must never write the player's own files.
fs::path MakeWorkerDataDir(const fs::path& settingsDir) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return {};
    RemoveStaleWorkerDirs(temp);
    // mkdtemp fills in the name's last six letters with a unique suffix of its own.
    std::string pattern = (temp / "kelvane-warm-").string() + std::string(6, 'X');
    if (!mkdtemp(pattern.data())) return {};
    const fs::path dir = pattern;
    const fs::path prefs = settingsDir / "prefs.json";
    if (fs::is_regular_file(prefs, ec)) fs::copy_file(prefs, dir / "prefs.json", ec);
    return dir;
}

// The cache folder exists (made if need be) and this process may write in it.
bool CacheFolderWritable() {
    std::error_code ec;
    const fs::path dir = ostrel::DefaultCacheDir();
    fs::create_directories(dir, ec);
    return !ec && ::access(dir.c_str(), W_OK) == 0;
}

void StartWorkers(Workers& w) {
    if (w.started) return;
    w.started = true;
    const int count = w.launch.facts.workers > 0 ? std::min(w.launch.facts.workers, 32)
                                                 : ShaderWorkerCount(w.launch.facts.cores);
    if (count < 2) return;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    if (w.launch.beforeStart) w.launch.beforeStart();
    w.tempDir = MakeWorkerDataDir(w.launch.settingsDir);
    if (w.tempDir.empty()) return;
    // The pieces are handed out from here; without it each process keeps its fixed part.
    if (fs::create_directory(w.tempDir / kClaimsFolder, ec) && !ec) w.claims.emplace(w.tempDir / kClaimsFolder);
    const std::vector<std::pair<std::string, std::string>> env{{"SDL_AUDIODRIVER", "dummy"},
                                                               {"KELVANE_SHADER_WORKERS", "off"}};
    // The game takes a part itself (the last), next to the workers.
    w.parts = count + 1;
    for (int k = 0; k < count; ++k) {
        ShaderWorkerSetup setup = w.launch.setup;
        setup.index = k;
        setup.count = w.parts;
        setup.dataDir = w.tempDir.string();
        if (auto child = ostrel::ChildProcess::Spawn(exe.string(), ShaderWorkerArguments(setup), env))
            w.children.push_back(std::move(*child));
    }
    w.startedCount = int(w.children.size());
    w.startedAt = std::chrono::steady_clock::now();
    if (ostrel::StartupTimeline::Launching()) ostrel::StartupTimeline::Mark("shader workers started");
    ostrel::Debug::Log("Shader warm-up: a first launch here, " + std::to_string(w.startedCount) +
                       " workers build the variants");
}

void RemoveTempDir(Workers& w) {
    if (w.tempDir.empty()) return;
    std::error_code ec;
    fs::remove_all(w.tempDir, ec);
    w.tempDir.clear();
}

}  // namespace

bool ShouldStartShaderWorkers(const WarmUpLaunchFacts& f) {
    if (f.worker || !f.window || f.driverCacheOff) return false;
    if (f.forced) return *f.forced;
    if (f.phoneEmulation || f.offscreenVideo || f.cores < 4 || !f.cacheWritable) return false;
    return !f.cacheWarm;
}

int ShaderWorkerCount(unsigned cores) { return std::clamp(int(cores) - 1, 1, kMostWorkers); }

std::optional<bool> ParseOnOff(const std::string& text) {
    if (text == "on" || text == "1" || text == "yes") return true;
    if (text == "off" || text == "0" || text == "no") return false;
    return std::nullopt;
}

std::string WarmNoteName(const std::string& buildIdentity) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(buildIdentity)));
    return std::string("warm-shaders-") + hex;
}

std::string DriverLine(const std::string& renderer, const std::string& version) {
    std::string line = renderer + " | " + version;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

bool NoteCoversDriver(const std::string& noteText, const std::string& driverLine) {
    std::istringstream in(noteText);
    for (std::string line; std::getline(in, line);)
        if (line == driverLine) return true;
    return false;
}

std::vector<std::string> ShaderWorkerArguments(const ShaderWorkerSetup& s) {
    std::vector<std::string> args{"--warm-shaders", std::to_string(s.index) + "/" + std::to_string(s.count),
                                  "--scene",        std::to_string(s.scene),
                                  "--skip-intro",   "--windowed",
                                  "--width",        std::to_string(s.width),
                                  "--height",       std::to_string(s.height),
                                  "--no-sound"};
    if (!s.dataDir.empty()) args.insert(args.end(), {"--data-dir", s.dataDir});
    if (s.seed) args.insert(args.end(), {"--seed", std::to_string(*s.seed)});
    if (!s.bot.empty()) args.insert(args.end(), {"--bot", s.bot});
    return args;
}

void PrepareShaderWorkers(ShaderWorkerLaunch launch) {
    Workers& w = State();
    w = Workers{};
    w.launch = std::move(launch);
    w.launch.facts.worker = g_worker;
    // Before the window: only whether this build was ever warmed here (a file's existence).
    w.launch.facts.cacheWarm = !ReadNote().empty();
    if (!w.launch.facts.cacheWarm) w.launch.facts.cacheWritable = CacheFolderWritable();
    w.prepared = true;
    if (ShouldStartShaderWorkers(w.launch.facts)) StartWorkers(w);
}

void StartShaderWorkersAfterWindowOpened() {
    Workers& w = State();
    if (!w.prepared || w.started) return;
    // The note exists: is this driver in it?
    WarmUpLaunchFacts facts = w.launch.facts;
    facts.cacheWarm = NoteCoversDriver(ReadNote(), CurrentDriverLine());
    if (ShouldStartShaderWorkers(facts)) StartWorkers(w);
}

bool WaitForShaderWorkers(const std::function<void(float)>& progress, const std::function<void()>& poll) {
    Workers& w = State();
    if (w.children.empty()) return false;
    const auto limit = w.startedAt + kWaitLimit;
    const auto waitStart = std::chrono::steady_clock::now();
    for (;;) {
        const int running = int(
            std::count_if(w.children.begin(), w.children.end(), [](ostrel::ChildProcess& c) { return c.running(); }));
        if (running == 0) break;
        // The player closed the window or the game was asked to end: stop waiting.
        if (ostrel::TerminationRequested() || ostrel::Application::isQuitting()) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= limit) {
            ostrel::Debug::LogWarning("Shader warm-up: " + std::to_string(running) +
                                      " workers were still running; the game builds the rest itself");
            break;
        }
        if (progress) {
            // The line creeps on with time and jumps as workers finish.
            const double t = std::chrono::duration<double>(now - waitStart).count();
            const float done = float(w.children.size() - size_t(running)) / float(w.children.size());
            progress(std::max(done, float(1.0 - std::exp(-t / 2.0))));
        }
        if (poll) poll();
        for (auto& c : w.children)
            if (c.running()) {
                c.WaitFor(std::chrono::milliseconds(50));
                break;
            }
    }
    int failed = 0;
    for (auto& c : w.children) {
        c.Kill();
        failed += c.exitCode() != 0;
    }
    w.children.clear();
    RemoveTempDir(w);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitStart).count();
    ostrel::Debug::Log("Shader warm-up: waited " + std::to_string(int(ms)) + " ms for the workers" +
                       (failed ? " (" + std::to_string(failed) + " ended badly)" : std::string()));
    if (ostrel::StartupTimeline::Launching()) ostrel::StartupTimeline::Mark("shader workers done");
    return true;
}

void ShaderWarmUpFinished() {
    if (g_worker) {
        ostrel::Application::Quit();
        return;
    }
    Workers& w = State();
    if (!w.prepared) return;  // not a desktop launch (tests, tools)
    const std::string line = CurrentDriverLine();
    const std::string note = ReadNote();
    if (NoteCoversDriver(note, line)) return;
    // Written whole beside the note and renamed over it: a reader never sees half a note.
    std::error_code ec;
    const fs::path path = NotePath();
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << note;
        if (!note.empty() && note.back() != '\n') out << '\n';
        out << line << '\n';
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
}

void StopShaderWorkers() {
    Workers& w = State();
    w.children.clear();  // each kills and reaps its process
    RemoveTempDir(w);
    w.claims.reset();
}

bool ShaderWorkersRunning() { return !State().children.empty(); }

WarmUpClaims* SharedWarmUpClaims() {
    if (g_worker) return g_workerClaims ? &*g_workerClaims : nullptr;
    Workers& w = State();
    return w.claims && !w.children.empty() ? &*w.claims : nullptr;
}

ostrel::WarmUpShare GameWarmUpPart() {
    const Workers& w = State();
    return {w.parts - 1, w.parts};
}

void UseWorkerClaimsIn(const fs::path& dataDir) {
    std::error_code ec;
    const fs::path folder = dataDir / kClaimsFolder;
    if (fs::is_directory(fs::symlink_status(folder, ec))) g_workerClaims.emplace(folder);
}

ostrel::WarmUpShare ClaimingShare(const ostrel::WarmUpShare& fixed, WarmUpClaims& claims) {
    ostrel::WarmUpShare share{fixed.index, fixed.count};
    share.claim = [fixed = share, &claims](int piece) {
        if (const std::optional<bool> taken = claims.Claim(piece)) return *taken;
        return fixed.OwnsPiece(piece);
    };
    return share;
}

void SetShaderWorker(bool worker) { g_worker = worker; }
bool IsShaderWorker() { return g_worker; }
int ShaderWorkersStarted() { return State().startedCount; }

}  // namespace kelvane

// engine/testing/harness.cpp — a fresh headless engine per test.
#include "engine/testing/harness.h"

#include "engine/testing/test_files.h"

#include <cstdlib>
#include <system_error>

namespace ostrel::testing {
namespace fs = std::filesystem;

// An empty path from MakeTempDir means mkdtemp failed, and a fixed folder name under the temp
// folder takes its place.
static fs::path MakeHarnessDir() {
    fs::path made = MakeTempDir("kelvane-test");
    return made.empty() ? fs::temp_directory_path() / "kelvane-test-fallback" : made;
}

Harness::Harness(const HarnessDesc& desc) : frameSeconds_(desc.frameSeconds) {
    if (desc.dataDir.empty()) {
        dataDir_ = MakeHarnessDir();
    } else {
        dataDir_ = desc.dataDir;
        // Cleared so that the destructor leaves the folder for a later harness to read.
        ownsDataDir_ = false;
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
    }
    Debug::SetStderrEnabled(desc.echoLog);
    // The capture exists before the engine and outlives it, so lines logged during engine start
    // and shutdown are caught too.
    log_ = std::make_unique<LogCapture>();
    EngineDesc ed;
    ed.headless = true;
    ed.seed = desc.seed;
    ed.dataDir = dataDir_;
    engine_ = std::make_unique<Engine>(ed);
}

Harness::~Harness() {
    engine_.reset();
    log_.reset();
    Debug::SetStderrEnabled(true);
    if (ownsDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void Harness::RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
    SceneManager::Register(buildIndex, std::move(name), std::move(build));
}

void Harness::LoadScene(int buildIndex) {
    SceneManager::LoadScene(buildIndex);
    Step();
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame(frameSeconds_);
}

void Harness::StepSeconds(double seconds) {
    // Rounds up with a small tolerance: at 1/60 s, 1.5 s gives 90.999999 and so 90 frames, while
    // 1.51 s gives 91.
    int frames = int(seconds / frameSeconds_ + 1.0 - 1e-6);
    Step(frames < 1 ? 1 : frames);
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->RunFrame(frameSeconds_);
    }
    // Tests once more so that the effect of the last frame counts.
    return pred();
}

}  // namespace ostrel::testing

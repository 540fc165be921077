// engine/testing/harness.h — a fresh headless engine for one test.
// Null devices (no window, GL or audio device), a fixed frame time (default 1/60 s), a fixed
// seed (default 12345), a temporary data directory removed afterwards, and a capture of every
// log line. Construct one per test (a GoogleTest fixture member); nothing leaks between tests.
//   Harness h;  h.RegisterScene(2, "Game", BuildGame);  h.LoadScene(2);  h.Step();
//   h.StepSeconds(1.5f);  h.StepUntil([&]{ return door->isOpen; });  EXPECT_TRUE(h.log().Contains(...));
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/core.h"

namespace ostrel::testing {

struct HarnessDesc {
    double frameSeconds = 1.0 / 60.0;
    uint64_t seed = 12345;
    bool echoLog = false;  // also print log lines to stderr
    // Use this data directory (kept afterwards) instead of a fresh temporary one; lets a test
    // play "the next run of the game" against what an earlier harness wrote.
    std::filesystem::path dataDir;
};

class Harness {
public:
    explicit Harness(const HarnessDesc& desc = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    LogCapture& log() { return *log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    double frameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(double s) { frameSeconds_ = s; }

    void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
    // Loads and activates the scene now (runs one frame).
    void LoadScene(int buildIndex);

    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(double seconds);
    // Steps until pred() holds, at most maxFrames; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);

private:
    bool ownsDataDir_ = true;
    double frameSeconds_;
    std::filesystem::path dataDir_;
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace ostrel::testing

namespace ostrel {
// Short names for tests that say `using namespace ostrel;` (GoogleTest owns ::testing).
using Harness = testing::Harness;
using HarnessDesc = testing::HarnessDesc;
}  // namespace ostrel

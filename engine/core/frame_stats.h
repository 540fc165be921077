// engine/core/frame_stats.h — the frame report of a run (--stats FILE).
// The loop calls BeginFrame() at the start of every frame. A frame's time is the wall time from
// its start to the next frame's start (pacing and the swap included); the first frame (start-up)
// is left out. CPU time is the main thread's own CPU time over the same span. Allocations per
// frame come from HeapCounter and are averaged over the frames after the first 300 (loading and
// warm-up excluded). ToJson writes one flat object with these keys, kept stable for the
// benchmarks and soak runs that read them:
//   frameCount, seconds, frameTimeMeanMs, frameTimeMedianMs, frameTimeP95Ms, frameTimeP99Ms,
//   frameTimeMaxMs, fps, cpuMsPerFrame, allocationsPerFrame (null when not counted or 300
//   frames or fewer), peakRssMb, targetFps (0 = uncapped), floorReached, width, height,
//   loadingFrames, launchToInteractiveMs (milliseconds from launch to the first frame the player
//   can play — the game marks its staircase's, after the shader warm-up — see
//   startup_timeline.h; null when the run never got there),
//   passTiming (0 or 1), and with passTiming 1 one key per named pass,
//   pass<Name>Ms (e.g. passSceneMs): the pass's mean milliseconds over the counted frames.
// A frame that builds part of the world (a floor's sectors being laid out) is marked with
// MarkBuildFrame: it is a played frame like any other, but its allocations are booked apart:
// steadyAllocationsPerFrame (frames after the warm-up that built nothing), steadyFramesAllocating
// (how many of those allocated at all), buildFrames and allocationsPerBuildFrame, and what those
// frames took: buildFrameTimeMeanMs, buildFrameTimeMaxMs (null without a build frame).
// A frame spent loading (a scene's activation, its shader warm-up) is marked with MarkLoadingFrame and left
// out of every figure but loadingFrames: the report is about the frames a player sees move.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

class FrameStats {
public:
    static constexpr int kWarmUpFrames = 300;

    struct Summary {
        int64_t frameCount = 0;
        double seconds = 0;
        double meanMs = 0, medianMs = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;
        double cpuMsPerFrame = 0;
        double allocationsPerFrame = -1;        // < 0: not counted
        double steadyAllocationsPerFrame = -1;  // < 0: not counted or no steady frame
        int64_t steadyFramesAllocating = 0;
        int64_t buildFrames = 0;  // after the warm-up
        double allocationsPerBuildFrame = -1;
        double buildMeanMs = -1, buildMaxMs = -1;  // < 0: no build frame after the warm-up
    };
    // The run's facts the engine does not know.
    struct Context {
        int targetFps = 0;
        int floorReached = 0;
        int width = 0, height = 0;
    };

    FrameStats();
    void BeginFrame();
    // The frame now running is a loading frame (any thread; the next BeginFrame consumes it).
    static void MarkLoadingFrame() { loadingMark_.store(true, std::memory_order_relaxed); }
    // The frame now running builds part of the world (any thread; the next BeginFrame consumes it).
    static void MarkBuildFrame() { buildMark_.store(true, std::memory_order_relaxed); }
    // Adds a frame of this many milliseconds (tests; BeginFrame uses it).
    void AddFrame(double wallMs, double cpuMs, uint64_t heapTotal, bool building = false);
    Summary Summarise() const;

    // Per-pass timing (a profiling run): the passes' names, then each frame's times before its end.
    // A frame's times are kept only if the frame is counted (not a loading frame).
    void SetPassNames(std::vector<std::string> names);
    void AddPassTimes(const float* ms, int count);
    // Mean ms of pass `i` over the counted frames that reported pass times.
    double PassMeanMs(int i) const;
    std::string ToJson(const Context& context) const;
    // Writes ToJson to `path` (atomically: a temporary file renamed over it); false on failure.
    bool WriteJson(const std::string& path, const Context& context) const;

    // Peak resident memory of the process in MB (0 where unknown).
    static double PeakRssMb();

private:
    static inline std::atomic<bool> loadingMark_{false};
    static inline std::atomic<bool> buildMark_{false};
    uint64_t steadyAllocations_ = 0, buildAllocations_ = 0;
    int64_t steadyFrames_ = 0, steadyFramesAllocating_ = 0, buildFrames_ = 0;
    double buildMsSum_ = 0, buildMsMax_ = 0;
    std::vector<std::string> passNames_;
    std::vector<double> passSum_, passPending_;
    int64_t passFrames_ = 0;
    bool passPendingSet_ = false;
    int64_t loadingFrames_ = 0;
    std::vector<float> frameMs_;
    double cpuMsTotal_ = 0;
    int64_t frames_ = 0;
    uint64_t heapAtWarmUp_ = 0, heapLast_ = 0, heapPrev_ = 0;
    bool started_ = false;
    std::chrono::steady_clock::time_point lastWall_{};
    double lastCpuMs_ = 0;
};

}  // namespace ostrel

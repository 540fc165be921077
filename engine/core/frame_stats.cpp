// engine/core/frame_stats.cpp — timing, percentiles and the report file.
#include "engine/core/frame_stats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/heap_counter.h"
#include "engine/core/startup_timeline.h"

namespace ostrel {

namespace {

// The clock counts only the calling thread's CPU time, so BeginFrame must keep running on one
// thread: subtracting readings from two threads would mix unrelated counters.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<float>& sorted, double p) {
    // Without this exit the clamp below would get bounds 1 and 0, which is undefined, and the
    // lookup would read past the end.
    if (sorted.empty()) return 0;
    // With 10 values, p95 gives ceil(9.5) = 10, the largest, and p50 gives the 5th; the result is
    // always a measured value, never an average of two.
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

// Room for 65536 frames, about 18 minutes at 60 fps, so that storing a frame time does not itself
// allocate and show up in the heap figures before then.
FrameStats::FrameStats() { frameMs_.reserve(1 << 16); }

// Each call closes the frame begun by the previous call and opens the next. The first call has
// nothing to close: it takes the starting readings and discards marks set before it.
void FrameStats::BeginFrame() {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    // Reading and clearing in one exchange means a mark set by another thread at that moment is
    // either seen now or kept for the next call. Relaxed order is enough because the flag guards
    // no other data.
    const bool loading = loadingMark_.exchange(false, std::memory_order_relaxed);
    const bool building = buildMark_.exchange(false, std::memory_order_relaxed);
    // Loading wins when both marks are set; the build mark has already been consumed and is
    // dropped.
    if (started_ && loading) {
        ++loadingFrames_;
        heapPrev_ = HeapCounter::total();  // a loading frame's allocations are its own
    } else if (started_) {
        AddFrame(std::chrono::duration<double, std::milli>(now - lastWall_).count(), cpu - lastCpuMs_,
                 HeapCounter::total(), building);
        // Pass times wait in passPending_ until the frame is known to count. A loading frame skips
        // this step, and the reset below throws its times away.
        if (passPendingSet_) {
            for (size_t i = 0; i < passSum_.size(); ++i) passSum_[i] += passPending_[i];
            ++passFrames_;
        }
    }
    passPendingSet_ = false;
    started_ = true;
    // These are the readings from the top of the call, so the cost of BeginFrame falls into the
    // new frame and no time is lost between frames.
    lastWall_ = now;
    lastCpuMs_ = cpu;
}

void FrameStats::AddFrame(double wallMs, double cpuMs, uint64_t heapTotal, bool building) {
    frameMs_.push_back(float(wallMs));
    cpuMsTotal_ += cpuMs;
    ++frames_;
    // The counter was raised just above, so frames 1 to 300 are warm-up and frame 301 is the first
    // one sorted into build or steady.
    if (frames_ > kWarmUpFrames) {
        const uint64_t allocations = heapTotal - heapPrev_;
        if (building) {
            ++buildFrames_;
            buildAllocations_ += allocations;
            buildMsSum_ += wallMs;
            buildMsMax_ = std::max(buildMsMax_, wallMs);
        } else {
            ++steadyFrames_;
            steadyAllocations_ += allocations;
            if (allocations > 0) ++steadyFramesAllocating_;
        }
    }
    // Frame 300's total is the baseline: after 500 frames Summarise divides the growth since here
    // by 200.
    if (frames_ == kWarmUpFrames) heapAtWarmUp_ = heapTotal;
    heapLast_ = heapTotal;
    heapPrev_ = heapTotal;
}

// Sizes both time arrays to match the names and drops earlier sums. It has to run before
// AddPassTimes, which accepts no more values than there are names.
void FrameStats::SetPassNames(std::vector<std::string> names) {
    passNames_ = std::move(names);
    passSum_.assign(passNames_.size(), 0.0);
    passPending_.assign(passNames_.size(), 0.0);
    passFrames_ = 0;
    passPendingSet_ = false;
}

// A second call within a frame overwrites the first instead of adding to it, and a count of zero
// or less withdraws what was pending.
void FrameStats::AddPassTimes(const float* ms, int count) {
    const int n = std::min(count, int(passPending_.size()));
    for (int i = 0; i < n; ++i) passPending_[size_t(i)] = ms[i];
    passPendingSet_ = n > 0;
}

double FrameStats::PassMeanMs(int i) const {
    if (i < 0 || size_t(i) >= passSum_.size() || passFrames_ == 0) return 0;
    return passSum_[size_t(i)] / double(passFrames_);
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frameCount = frames_;
    // Leaves the defaults in place (zeros, and -1 for what was not measured) and protects the
    // divisions and sorted.back() below.
    if (frames_ == 0) return s;
    // Sorts a copy, since the method is const and frameMs_ stays in frame order.
    std::vector<float> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (float f : frameMs_) total += f;
    s.seconds = total / 1000.0;
    s.meanMs = total / double(frames_);
    s.medianMs = Percentile(sorted, 50);
    s.p95Ms = Percentile(sorted, 95);
    s.p99Ms = Percentile(sorted, 99);
    s.maxMs = sorted.back();
    s.cpuMsPerFrame = cpuMsTotal_ / double(frames_);
    if (HeapCounter::active() && frames_ > kWarmUpFrames)
        s.allocationsPerFrame = double(heapLast_ - heapAtWarmUp_) / double(frames_ - kWarmUpFrames);
    if (HeapCounter::active() && steadyFrames_ > 0)
        s.steadyAllocationsPerFrame = double(steadyAllocations_) / double(steadyFrames_);
    s.steadyFramesAllocating = steadyFramesAllocating_;
    s.buildFrames = buildFrames_;
    if (HeapCounter::active() && buildFrames_ > 0)
        s.allocationsPerBuildFrame = double(buildAllocations_) / double(buildFrames_);
    // Build times need no heap counter, so they are reported even when the allocation figures stay
    // at -1.
    if (buildFrames_ > 0) {
        s.buildMeanMs = buildMsSum_ / double(buildFrames_);
        s.buildMaxMs = buildMsMax_;
    }
    return s;
}

double FrameStats::PeakRssMb() {
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) != 0) return 0;
    return double(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string FrameStats::ToJson(const Context& c) const {
    const Summary s = Summarise();
    std::string j = "{\n";
    // Values are inserted as they are, so callers pass number text or null. `last` leaves out the
    // comma, which JSON forbids after the final member.
    auto add = [&j](const char* key, const std::string& value, bool last = false) {
        j += std::string("  \"") + key + "\": " + value + (last ? "\n" : ",\n");
    };
    add("frameCount", std::to_string(s.frameCount));
    add("seconds", Num(s.seconds));
    add("frameTimeMeanMs", Num(s.meanMs));
    add("frameTimeMedianMs", Num(s.medianMs));
    add("frameTimeP95Ms", Num(s.p95Ms));
    add("frameTimeP99Ms", Num(s.p99Ms));
    add("frameTimeMaxMs", Num(s.maxMs));
    add("fps", Num(s.meanMs > 0 ? 1000.0 / s.meanMs : 0));
    add("cpuMsPerFrame", Num(s.cpuMsPerFrame));
    add("allocationsPerFrame", s.allocationsPerFrame < 0 ? "null" : Num(s.allocationsPerFrame));
    add("peakRssMb", Num(PeakRssMb()));
    add("targetFps", std::to_string(c.targetFps > 0 ? c.targetFps : 0));
    add("floorReached", std::to_string(c.floorReached));
    add("width", std::to_string(c.width));
    add("height", std::to_string(c.height));
    add("loadingFrames", std::to_string(loadingFrames_));
    const double interactive = StartupTimeline::InteractiveMs();
    add("launchToInteractiveMs", interactive < 0 ? "null" : Num(interactive));
    add("steadyAllocationsPerFrame", s.steadyAllocationsPerFrame < 0 ? "null" : Num(s.steadyAllocationsPerFrame));
    add("steadyFramesAllocating", std::to_string(s.steadyFramesAllocating));
    add("buildFrames", std::to_string(s.buildFrames));
    add("allocationsPerBuildFrame", s.allocationsPerBuildFrame < 0 ? "null" : Num(s.allocationsPerBuildFrame));
    add("buildFrameTimeMeanMs", s.buildMeanMs < 0 ? "null" : Num(s.buildMeanMs));
    add("buildFrameTimeMaxMs", s.buildMaxMs < 0 ? "null" : Num(s.buildMaxMs));
    // Without pass figures passTiming is the final key; with them the last pass closes the object.
    const bool passes = !passNames_.empty() && passFrames_ > 0;
    add("passTiming", passes ? "1" : "0", !passes);
    for (size_t i = 0; passes && i < passNames_.size(); ++i) {
        std::string key = "pass" + passNames_[i] + "Ms";
        // Index 4 is the first letter after "pass", so "scene" becomes passSceneMs. The cast
        // matters because toupper is undefined for negative char values.
        if (key.size() > 4) key[4] = char(std::toupper(static_cast<unsigned char>(key[4])));
        add(key.c_str(), Num(PassMeanMs(int(i))), i + 1 == passNames_.size());
    }
    j += "}\n";
    return j;
}

bool FrameStats::WriteJson(const std::string& path, const Context& context) const {
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << ToJson(context);
        // Pushes buffered data out so that a failed write, such as on a full disk, shows in the
        // stream state tested next.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    // The temporary file sits beside the target, so the rename stays within one directory, and the
    // error_code form reports failure without throwing.
    std::filesystem::rename(tmp, path, ec);
    if (!ec) return true;
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
}

}  // namespace ostrel

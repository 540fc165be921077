// engine/core/startup_timeline.cpp — the launch clock and its phase list.
#include "engine/core/startup_timeline.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/core/log.h"

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// Set during static initialisation, i.e. as the process starts (after the dynamic loader).
const Clock::time_point gLaunch = Clock::now();

// The mutex guards both fields, since workers may mark phases at the same time; -1 means the
// interactive moment has not come, which Launching() tests as < 0.
struct Timeline {
    std::mutex mutex;
    std::vector<StartupTimeline::Phase> phases;
    double interactiveMs = -1;
};

Timeline& State() {
    // Built on first use, so a Mark made during static initialisation finds it ready.
    static Timeline t;
    return t;
}

std::string Line(std::string_view phase, double ms) {
    char buf[32];
    // Only the prefix and number go through the fixed buffer; the phase is appended afterwards, so
    // a long name is not cut.
    std::snprintf(buf, sizeof buf, "[Start] %.1f ms ", ms);
    return std::string(buf).append(phase);
}

}  // namespace

double StartupTimeline::Now() { return std::chrono::duration<double, std::milli>(Clock::now() - gLaunch).count(); }

double StartupTimeline::Mark(std::string_view phase) {
    // Read before locking, so waiting for another thread does not inflate the phase's time.
    const double ms = Now();
    {
        Timeline& t = State();
        std::lock_guard lock(t.mutex);
        t.phases.push_back({std::string(phase), ms});
    }
    Debug::Log(Line(phase, ms));
    return ms;
}

void StartupTimeline::MarkInteractive() {
    {
        Timeline& t = State();
        std::lock_guard lock(t.mutex);
        // Test and store share one lock, so of two simultaneous callers only one goes on.
        if (t.interactiveMs >= 0) return;
        t.interactiveMs = Now();
    }
    // Called after the lock is released, because Mark takes the same non-recursive mutex and would
    // deadlock.
    Mark("interactive");
}

double StartupTimeline::InteractiveMs() {
    Timeline& t = State();
    std::lock_guard lock(t.mutex);
    return t.interactiveMs;
}

std::vector<StartupTimeline::Phase> StartupTimeline::Phases() {
    Timeline& t = State();
    std::lock_guard lock(t.mutex);
    return t.phases;
}

void StartupTimeline::Reset() {
    Timeline& t = State();
    std::lock_guard lock(t.mutex);
    t.phases.clear();
    t.interactiveMs = -1;
}

}  // namespace ostrel

// engine/core/startup_timeline.h — where a launch spends its time.
// The clock starts when the process's static data is set up (before main). Each phase of the
// launch (window open, scene built, shaders compiled, first frame shown...) is marked once with
// Mark("phase"): the log gets "[Start] 123.4 ms phase" and the phase is kept for the --stats
// report. MarkInteractive() is the moment the player first sees the scene they can play and
// the controls answer; it is kept once (later calls are ignored) as launchToInteractiveMs.
// Thread-safe: workers may mark their own phases ("sounds decoded").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class StartupTimeline {
public:
    struct Phase {
        std::string name;
        double ms;  // since launch
    };

    // Milliseconds since the process started.
    static double Now();
    // Logs and keeps a phase at Now(); returns that time.
    static double Mark(std::string_view phase);
    // The first call keeps Now() as the launch-to-interactive time and marks "interactive".
    static void MarkInteractive();
    // True until MarkInteractive has run: later scene loads are play, not the launch.
    static bool Launching() { return InteractiveMs() < 0; }
    // < 0 until MarkInteractive has run.
    static double InteractiveMs();
    static std::vector<Phase> Phases();
    // Forgets every phase and the interactive time (tests).
    static void Reset();
};

}  // namespace ostrel

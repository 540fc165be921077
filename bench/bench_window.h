// bench/bench_window.h — what the rendering benchmarks share: how long each measures
// (KELVANE_BENCH_SECONDS, default 10 s, at least 0.5 s) and the one 1280×720 window without
// vsync that every case of a program draws into.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/window.h"

namespace bench {

inline double Seconds() {
    if (const char* s = std::getenv("KELVANE_BENCH_SECONDS")) return std::max(0.5, std::atof(s));
    return 10.0;
}

// Opens the window on first use; a case without one is skipped with the reason.
inline bool EnsureWindow(benchmark::State& state, const char* title) {
    static bool ok = [title] {
        ostrel::WindowDesc d;
        d.width = 1280;
        d.height = 720;
        d.vsync = false;
        d.title = title;
        std::string error;
        if (!ostrel::OpenWindow(d, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }();
    if (!ok) state.SkipWithError("no OpenGL 3.3 window");
    return ok;
}

}  // namespace bench

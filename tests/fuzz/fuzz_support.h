// tests/fuzz/fuzz_support.h — shared bits of the fuzz targets: a quiet log, a failure that
// libFuzzer reports with the input, and a scratch folder per process.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

inline void QuietLog() {
    static bool done = false;
    if (done) return;
    done = true;
    ostrel::Debug::SetStderrEnabled(false);
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        // Memory-backed when there is such a folder: the store fsyncs every save.
        const char* base = std::getenv("TMPDIR");
        std::error_code ec;
        std::string root = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : (base && *base ? base : "/tmp");
        std::filesystem::path p = std::filesystem::path(root) / ("kelvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return dir;
}

}  // namespace fuzz

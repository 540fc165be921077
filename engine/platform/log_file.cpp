/*
 * Copies log lines into a file through a sink registered with Debug. Installing first undoes an
 * earlier installation, moves the existing log aside, opens a new one and only then adds the sink.
 * The sink and both public functions share one process-wide state; its mutex guards the file
 * pointer but not sinkId, so installs and uninstalls must not overlap.
 */
#include "engine/platform/log_file.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

struct LogFileState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    int sinkId = -1;
};

LogFileState& State() {
    static LogFileState s;
    return s;
}

const char* LevelTag(LogLevel l) {
    switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

fs::path InstallLogFile(const fs::path& directory) {
    UninstallLogFile();
    fs::path dir = directory.empty() ? DefaultStateDir() : directory;
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path path = dir / "kelvane.log";
    if (fs::exists(path, ec)) {
        fs::path previous = dir / "kelvane.log.1";
        fs::rename(path, previous, ec);
    }
    // Append mode matters when the rename above failed: the old lines stay and new ones follow
    // them.
    std::FILE* f = std::fopen(path.c_str(), "ae");
    if (!f) {
        std::fprintf(stderr, "[Log] Could not open the log file %s\n", path.c_str());
        return {};
    }
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.file = f;
    }
    s.sinkId = Debug::AddSink([](const LogLine& line) {
        auto& st = State();
        std::lock_guard lock(st.mutex);
        if (!st.file) return;
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::fprintf(st.file, "%s [%s] %s\n", stamp, LevelTag(line.level), line.text.c_str());
        std::fflush(st.file);
    });
    return path;
}

void UninstallLogFile() {
    auto& s = State();
    // The sink goes before the file does. A call already inside it either finishes writing before
    // the close or finds the file pointer null under the lock and returns.
    if (s.sinkId >= 0) {
        Debug::RemoveSink(s.sinkId);
        s.sinkId = -1;
    }
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

}  // namespace ostrel

// engine/core/log.h — the engine's log.
// Every line goes to stderr (unless muted) and to every registered sink; the harness installs a
// capture sink so tests can read exact lines. Messages quoted by the game's design are written
// exactly as given, with their tags and dashes.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    // The pieces joined into one line (`Log({"[Event] '", name, "' starts"})`), put together in
    // this thread's reused text: a line naming something during play allocates nothing once
    // that text has grown, where joining with `+` would build a new string each time.
    static void Log(std::initializer_list<std::string_view> pieces);
    static void Write(LogLevel level, std::initializer_list<std::string_view> pieces);
    // Gives the calling thread's joining text room for a long line now, so the first long line
    // logged during play grows nothing (the engine does this for its own thread).
    static void ReserveLineRoom();

    using Sink = std::function<void(const LogLine&)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Stops echoing to stderr (sinks still receive everything).
    static void SetStderrEnabled(bool enabled);
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    bool Contains(std::string_view exactLine) const;
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view exactLine) const;
    void Clear() { lines_.clear(); }
    // While paused the lines go by uncollected (a collected line is a copy: a test counting the
    // allocations of code that logs pauses the capture).
    void SetPaused(bool paused) { paused_ = paused; }

private:
    int id_;
    bool paused_ = false;
    std::vector<LogLine> lines_;
};

}  // namespace ostrel

// engine/core/log.cpp — log lines to stderr and sinks.
#include "engine/core/log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace ostrel {
namespace {
// Sinks are shared so that a line can be handed to a snapshot of them outside the lock (a sink
// may log, add or remove sinks) without copying the functions themselves.
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, std::shared_ptr<const Debug::Sink>>> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
};
LogState& State() {
    static LogState s;
    return s;
}

// Each thread reuses its line and its snapshot of the sinks, so a line logged during play
// allocates nothing once they have grown; a sink that logs gets fresh ones.
struct LineScratch {
    LogLine line;
    std::vector<std::shared_ptr<const Debug::Sink>> sinks;
    bool busy = false;
};
LineScratch& ThreadLine() {
    thread_local LineScratch reused;
    return reused;
}

// The thread's text that lines given in pieces are joined in.
std::string& JoinedText() {
    thread_local std::string joined;
    return joined;
}
}  // namespace

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, std::string_view message) {
    LineScratch& reused = ThreadLine();
    LineScratch fresh;
    LineScratch& s = reused.busy ? fresh : reused;
    s.busy = true;
    bool toStderr;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        s.sinks.clear();
        for (auto& [id, sink] : State().sinks) s.sinks.push_back(sink);
        toStderr = State().stderrEnabled;
    }
    if (toStderr) {
        const char* prefix = level == LogLevel::Warning ? "warning: " : (level == LogLevel::Error ? "error: " : "");
        std::fprintf(stderr, "%s%.*s\n", prefix, int(message.size()), message.data());
    }
    if (!s.sinks.empty()) {
        s.line.level = level;
        s.line.text.assign(message);
        for (const auto& sink : s.sinks) (*sink)(s.line);
        s.sinks.clear();  // a removed sink is released now, not at this thread's next line
    }
    s.busy = false;
}

void Debug::Log(std::initializer_list<std::string_view> pieces) { Write(LogLevel::Info, pieces); }

void Debug::ReserveLineRoom() {
    constexpr size_t kRoom = 1024;
    if (JoinedText().capacity() < kRoom) JoinedText().reserve(kRoom);
    LineScratch& s = ThreadLine();
    if (s.line.text.capacity() < kRoom) s.line.text.reserve(kRoom);
    if (s.sinks.capacity() < 16) s.sinks.reserve(16);
}

void Debug::Write(LogLevel level, std::initializer_list<std::string_view> pieces) {
    std::string& joined = JoinedText();
    thread_local bool busy = false;
    // A sink that logs pieces while this thread's text is in use joins them in a text of its own.
    std::string own;
    std::string& text = busy ? own : joined;
    const bool outer = !busy;
    busy = true;
    text.clear();
    for (std::string_view p : pieces) text.append(p);
    Write(level, std::string_view(text));
    if (outer) busy = false;
}

int Debug::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::make_shared<const Sink>(std::move(sink)));
    return id;
}

void Debug::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

void Debug::SetStderrEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    id_ = Debug::AddSink([this](const LogLine& l) {
        if (!paused_) lines_.push_back(l);
    });
}
LogCapture::~LogCapture() { Debug::RemoveSink(id_); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}
bool LogCapture::Contains(std::string_view exactLine) const { return Count(exactLine) > 0; }
bool LogCapture::ContainsSubstring(std::string_view part) const {
    for (auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(std::string_view exactLine) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text == exactLine) ++n;
    return n;
}

}  // namespace ostrel

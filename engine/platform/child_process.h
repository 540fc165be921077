// engine/platform/child_process.h — a helper process the game starts and always reaps.
// ChildProcess::Spawn runs an executable by path with an argument vector (no shell, no PATH
// search) and the caller's environment plus the given overrides; its standard input, output
// and error go to /dev/null and it inherits no other descriptor. The owner asks whether it has
// ended, waits for it with a time limit, or ends it: the destructor kills (SIGKILL) and reaps a
// child still running, so a helper never outlives its owner's scope. Main thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class ChildProcess {
public:
    // Starts `path` with argv[0] = path and then `args`; `env` entries (NAME, value) replace or
    // add to this process's environment. Empty when the process could not be started.
    static std::optional<ChildProcess> Spawn(const std::string& path, const std::vector<std::string>& args,
                                             const std::vector<std::pair<std::string, std::string>>& env = {});

    ChildProcess(ChildProcess&& o) noexcept : pid_(std::exchange(o.pid_, -1)), status_(o.status_) {}
    ChildProcess& operator=(ChildProcess&& o) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    // True while it runs (reaps it when it has ended).
    bool running();
    // Waits until it ends or `limit` passes; true when it has ended.
    bool WaitFor(std::chrono::milliseconds limit);
    // Ends it now (SIGKILL) if it still runs, and reaps it.
    void Kill();
    // Its exit code once it has ended normally; −1 while running, killed or ended by a signal.
    int exitCode() const { return status_; }

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;  // −1 once reaped
    int status_ = -1;
};

// The environment `base` (NAME=value entries) with `overrides` replacing or adding entries.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& base,
                                           const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace ostrel

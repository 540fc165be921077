// engine/platform/child_process.cpp — posix_spawn of a helper process, its waiting and reaping.
#include "engine/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace ostrel {

// Replaced entries are dropped from their place and the overrides are appended in their own order.
// With base A=1, B=2 and overrides B=3, C=4 the result is A=1, B=3, C=4.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& base,
                                           const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> out;
    for (const std::string& entry : base) {
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [key, value] : overrides) replaced = replaced || key == name;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& [key, value] : overrides) out.push_back(key + "=" + value);
    return out;
}

std::optional<ChildProcess> ChildProcess::Spawn(const std::string& path, const std::vector<std::string>& args,
                                                const std::vector<std::pair<std::string, std::string>>& env) {
    // The strings are complete before pointers into them are taken, since growing the vector
    // afterwards could move them. They must live until posix_spawn returns; both arrays end with a
    // null pointer.
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> base;
    for (char** e = environ; e && *e; ++e) base.emplace_back(*e);
    std::vector<std::string> envStrings = MergedEnvironment(base, env);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Runs after the three opens, so only descriptors 0 to 2 reach the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The game's own signal handlers and mask are not the helper's.
    sigset_t all, none;
    // Ignored signals and the blocked mask would otherwise survive exec; the flags below are
    // needed for these two sets to take effect.
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // The result is an error number, not -1 with errno. The actions and attributes are destroyed
    // before it is tested, so both outcomes release them.
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return std::nullopt;
    return ChildProcess(pid);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
    if (this != &o) {
        // The child already held is ended first, or its pid would be lost unreaped. The source
        // gets -1, so its destructor leaves the moved child alone.
        Kill();
        pid_ = std::exchange(o.pid_, -1);
        status_ = o.status_;
    }
    return *this;
}

bool ChildProcess::running() {
    if (pid_ < 0) return false;
    int status = 0;
    // WNOHANG makes this a poll: 0 means still running, the pid means it has ended and is now
    // reaped. An exit with code 3 stores 3, a death by signal stores -1.
    pid_t r = waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR) r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // Ended (or, r < 0, no longer ours to wait for).
    status_ = (r == pid_ && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    // Once reaped, the number may be reused by another process, so it must not be waited for or
    // signalled again.
    pid_ = -1;
    return false;
}

// The child is polled at least once, even with a zero limit. A timeout returns false and leaves it
// running.
bool ChildProcess::WaitFor(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ChildProcess::Kill() {
    // running() reaps a child that ended by itself and keeps its exit code; only the forced path
    // below sets -1.
    if (!running()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Blocks until the killed child is reaped, repeating when a signal interrupts the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = -1;
    pid_ = -1;
}

}  // namespace ostrel

/*
 * Decides whether an address may be opened, makes text printable for the log, and starts an
 * external program without waiting for it. The address check goes from length and control bytes to
 * scheme and then host, stopping at the first refusal. The launcher prepares arguments, file
 * actions and attributes before spawning, then leaves the child's pid to a detached thread. The
 * public functions do not call one another, so the caller has to run the check before launching.
 */
#include "engine/platform/open_url.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace ostrel {

namespace {

constexpr size_t kMaxUrlLength = 8192;

bool Fail(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

bool IsOpenableUrl(std::string_view url, std::string* reason) {
    if (url.empty()) return Fail(reason, "empty address");
    if (url.size() > kMaxUrlLength) return Fail(reason, "address too long");
    // As unsigned values, UTF-8 bytes above 0x7f do not turn negative and get refused as control
    // characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return Fail(reason, "control character in address");
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return Fail(reason, "no scheme");
    size_t colon = 0;
    while (colon < url.size() && url[colon] != ':') {
        unsigned char c = static_cast<unsigned char>(url[colon]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return Fail(reason, "no scheme");
        ++colon;
    }
    if (colon == url.size()) return Fail(reason, "no scheme");
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return Fail(reason, "scheme is not http or https");
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return Fail(reason, "no host");
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    // An IPv6 host has colons of its own, so it ends at the bracket: "[::1]:80" gives "[::1]".
    // Empty brackets are refused.
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return Fail(reason, "bad host");
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return Fail(reason, "no host");
    for (unsigned char c : host)
        if (c == ' ') return Fail(reason, "bad host");
    return true;
}

std::string PrintableForLog(std::string_view s, size_t maxLen) {
    std::string out;
    // The limit is tested before each input byte, so an escape is never split and can carry the
    // text up to three characters past maxLen.
    for (size_t i = 0; i < s.size() && out.size() < maxLen; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The backslash is escaped as well, so a literal "\x0a" in the input cannot be mistaken
        // for an escaped newline.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    if (s.size() > 0 && out.size() >= maxLen) out += "...";
    return out;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow argv's strings, which outlive the spawn call below; the list must end
    // in a null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal dispositions and its own process group, so a
    // Ctrl+C meant for the game does not reach the browser launcher.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    // The attributes set above take effect only when their flags are named here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        Debug::LogWarning(std::string("[Application] Could not start ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Without a wait the finished child would stay a zombie. The pid is captured by value because
    // the thread outlives this call; the exit status is dropped, so true means started, not
    // succeeded.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace ostrel

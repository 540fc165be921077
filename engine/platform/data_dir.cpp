/*
 * Works out the per-user folders afresh on each call: an XDG variable wins, a folder under the
 * home directory is the fallback, and a live engine's own data directory goes before the default
 * one.
 */
#include "engine/platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/engine.h"

namespace ostrel {

namespace fs = std::filesystem;

namespace {

fs::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    if (v && *v) {
        fs::path p(v);
        // XDG_DATA_HOME=/srv/d gives /srv/d/kelvane; a relative value such as "data" falls through
        // to the home directory.
        if (p.is_absolute()) return p / "kelvane";
    }
    return HomeDir() / fallbackUnderHome / "kelvane";
}

}  // namespace

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
    std::error_code ec;
    // The error_code form does not throw; on failure the path is empty.
    return fs::current_path(ec);
}

fs::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
fs::path DefaultStateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }
fs::path DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

fs::path CurrentDataDir() {
    if (Engine::exists()) {
        fs::path dir = Engine::current().dataDir();
        if (!dir.empty()) return dir;
    }
    return DefaultDataDir();
}

}  // namespace ostrel

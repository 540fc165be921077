// engine/core/resources.cpp — the assets root, text files and the per-engine record cache.
#include "engine/core/resources.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"

#ifndef KELVANE_SOURCE_ASSETS
#define KELVANE_SOURCE_ASSETS "assets"
#endif

namespace ostrel {
namespace fs = std::filesystem;

namespace {
struct ResourceState {
    fs::path root;
    std::string rootChoice;  // how the root was found, for messages
    // shared_ptr<void> keeps the deleter of the list it was made from, so clearing the map still
    // destroys the list correctly. The type in the key is what makes the cast back in LoadAll
    // valid.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::set<std::string> reportedMissing;
};
ResourceState& R() {
    static ResourceState s;
    return s;
}

fs::path ExecutableDir() {
    char buf[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

fs::path FindRoot(std::string& choice) {
    // An empty variable counts as unset; a non-empty one is taken without checking that the folder
    // exists.
    if (const char* env = std::getenv("KELVANE_ASSETS"); env && *env) {
        choice = "from KELVANE_ASSETS";
        return fs::path(env);
    }
    fs::path exe = ExecutableDir();
    std::error_code ec;
    // For an executable in /opt/game/bin this tries /opt/game/bin/assets, then /opt/game/assets.
    // Requiring EventData inside passes over an unrelated folder that happens to be called assets.
    for (fs::path candidate : {exe / "assets", exe.parent_path() / "assets"})
        if (!exe.empty() && fs::is_directory(candidate / "EventData", ec)) {
            choice = "beside the executable";
            return candidate;
        }
    choice = "the source tree's (none beside the executable " + exe.string() +
             " or one level above it; KELVANE_ASSETS unset)";
    return fs::path(KELVANE_SOURCE_ASSETS);
}
}  // namespace

fs::path Resources::assetsRoot() {
    // An empty root means "not searched yet", so the search runs once and later changes to the
    // environment variable go unnoticed.
    if (R().root.empty()) R().root = FindRoot(R().rootChoice);
    return R().root;
}
void Resources::SetAssetsRoot(fs::path root) {
    R().root = std::move(root);
    R().rootChoice = "set by the program";
    // Cached records came from the previous root. This also ends the life of lists that LoadAll
    // returned by reference.
    R().cache.clear();
}

bool Resources::CheckAssetsRoot() {
    std::error_code ec;
    // Must come before the message is built, since this call fills in rootChoice.
    fs::path root = assetsRoot();
    if (fs::is_directory(root, ec)) return true;
    Debug::LogError("No assets folder at " + root.string() + " (" + R().rootChoice +
                    "): the game runs without its records, sounds and texts. Set KELVANE_ASSETS to the "
                    "assets folder.");
    return false;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    fs::path full = assetsRoot() / path;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        // insert reports true just the first time a path is added, which limits the warning to one
        // per path until ClearCache.
        if (R().reportedMissing.insert(full.string()).second) Debug::LogWarning("Missing asset: " + full.string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<fs::path> Resources::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::path dir = assetsRoot() / folder;
    if (!fs::is_directory(dir, ec) && R().reportedMissing.insert(dir.string()).second)
        Debug::LogWarning("Missing asset folder: " + dir.string() + " (assets root " + R().root.string() + ", " +
                          R().rootChoice + ")");
    ec.clear();
    // With the error_code overloads a missing or unreadable folder ends the loop instead of
    // throwing, and the caller gets what was found so far.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == extension) out.push_back(it->path());
    // Directory iteration has no defined order; sorting keeps the record order the same from run
    // to run.
    std::sort(out.begin(), out.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return out;
}

void Resources::ClearCache() {
    R().cache.clear();
    R().reportedMissing.clear();
}

Resources::Erased* Resources::FindCache(std::type_index type, const std::string& folder) {
    auto it = R().cache.find({type, folder});
    return it == R().cache.end() ? nullptr : &it->second;
}
void Resources::StoreCache(std::type_index type, const std::string& folder, Erased value) {
    // LoadAll stores empty lists too, so files added to a folder later are not seen until the
    // cache is cleared.
    R().cache[{type, folder}] = std::move(value);
}

}  // namespace ostrel

#include "engine/platform/player_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace ostrel {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kBackupName = "prefs.json.bak";
// Temporary files older than this are left-overs of a crash and are removed at load.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

std::string Errno(int e) { return std::strerror(e); }

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = Errno(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return ReadResult::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool WriteAll(int fd, const std::string& text, std::string& error) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "write failed: " + Errno(errno);
            return false;
        }
        if (n == 0) {
            error = "write made no progress";
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool SyncDirectory(const fs::path& dir, std::string& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder for sync: " + Errno(errno);
        return false;
    }
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself has happened.
    if (rc != 0 && e != EINVAL && e != ENOTSUP) {
        error = "folder sync failed: " + Errno(e);
        return false;
    }
    return true;
}

// Writes `text` to dir/name through a temporary file in the same folder. On failure the old
// dir/name is untouched and the temporary file is gone.
bool WriteFileDurably(const fs::path& dir, const std::string& name, const std::string& text, std::string& error) {
    static unsigned counter = 0;
    fs::path tmp = dir / (name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp.filename().string() + ": " + Errno(errno);
        return false;
    }
    bool ok = WriteAll(fd, text, error);
    if (ok && ::fsync(fd) != 0) {
        error = "fsync failed: " + Errno(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = "close failed: " + Errno(errno);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), (dir / name).c_str()) != 0) {
        error = "cannot replace " + name + ": " + Errno(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return SyncDirectory(dir, error);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A float kept as the shortest decimal that reads back as the same float (0.1f stays 0.1).
double FloatForStorage(float v) {
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

class PrefsStore {
public:
    explicit PrefsStore(fs::path dir) : dir_(std::move(dir)) {}

    json& values() {
        if (!loaded_) Load();
        return values_;
    }
    void Changed() { dirty_ = true; }
    bool FlushIfDirty() { return dirty_ ? Save() : true; }
    // At the end of the engine a change whose write failed earlier is tried once more.
    void FlushAtExit() {
        if (dirty_ || unsaved_) Save();
    }
    fs::path path() const { return dir_ / kFileName; }

    bool Save() {
        if (!loaded_) Load();
        std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
        dirty_ = false;  // a failure is reported once; the next change tries again
        unsaved_ = true;
        if (text == lastGoodText_) {
            unsaved_ = false;
            return true;
        }
        std::string error;
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) {
            Debug::LogWarning("[Prefs] Could not save settings: cannot create " + dir_.string() + ": " +
                              ec.message());
            return false;
        }
        if (!WriteFileDurably(dir_, kFileName, text, error)) {
            Debug::LogWarning("[Prefs] Could not save settings to " + path().string() + " (" + error +
                              "); the previous file is kept");
            return false;
        }
        // Read the new file back before the backup moves on: only a file that reads back
        // exactly lets the previous good file go.
        std::string back, readError;
        if (ReadWholeFile(path(), back, readError) != ReadResult::Ok || back != text ||
            !json::accept(back)) {
            Debug::LogWarning("[Prefs] Saved settings did not read back from " + path().string() +
                              "; the backup is kept");
            return false;
        }
        if (!lastGoodText_.empty()) {
            if (!WriteFileDurably(dir_, kBackupName, lastGoodText_, error))
                Debug::LogWarning("[Prefs] Could not update the settings backup (" + error + ")");
        }
        lastGoodText_ = std::move(text);
        unsaved_ = false;
        return true;
    }

private:
    enum class LoadResult { Ok, Missing, Unreadable };

    LoadResult TryLoad(const fs::path& file, std::string& why) {
        std::string text, error;
        ReadResult r = ReadWholeFile(file, text, error);
        if (r == ReadResult::Missing) return LoadResult::Missing;
        if (r == ReadResult::Failed) {
            why = error;
            return LoadResult::Unreadable;
        }
        json parsed = json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            why = "not valid JSON";
            return LoadResult::Unreadable;
        }
        if (!parsed.is_object()) {
            why = "not a JSON object";
            return LoadResult::Unreadable;
        }
        values_ = json::object();
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
            const json& v = it.value();
            if (v.is_string() || v.is_number_integer() || v.is_number_float()) values_[it.key()] = v;
            else Debug::LogWarning("[Prefs] Ignoring setting '" + it.key() + "' of unsupported type in " +
                                   file.filename().string());
        }
        lastGoodText_ = std::move(text);
        return LoadResult::Ok;
    }

    void MoveAside(const fs::path& file, const std::string& why) {
        fs::path target = file;
        target += ".corrupt-" + UtcStamp();
        std::error_code ec;
        for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) {
            target = file;
            target += ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
        }
        fs::rename(file, target, ec);
        if (ec)
            Debug::LogWarning("[Prefs] " + file.filename().string() + " is unreadable (" + why +
                              ") and could not be moved aside: " + ec.message());
        else
            Debug::LogWarning("[Prefs] " + file.filename().string() + " is unreadable (" + why +
                              "); moved aside as " + target.filename().string());
    }

    void RemoveStaleTemporaries() {
        std::error_code ec;
        auto now = fs::file_time_type::clock::now();
        for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::string name = it->path().filename().string();
            bool temporary = name.rfind(std::string(kFileName) + ".tmp-", 0) == 0 ||
                             name.rfind(std::string(kBackupName) + ".tmp-", 0) == 0;
            if (!temporary || !it->is_regular_file(ec)) continue;
            auto age = now - it->last_write_time(ec);
            if (!ec && age > kStaleTemporaryAge) fs::remove(it->path(), ec);
        }
    }

    void Load() {
        loaded_ = true;
        values_ = json::object();
        lastGoodText_.clear();
        RemoveStaleTemporaries();
        std::string why;
        LoadResult main = TryLoad(dir_ / kFileName, why);
        if (main == LoadResult::Ok) return;
        if (main == LoadResult::Unreadable) MoveAside(dir_ / kFileName, why);
        LoadResult backup = TryLoad(dir_ / kBackupName, why);
        if (backup == LoadResult::Ok) {
            Debug::LogWarning("[Prefs] Settings restored from " + std::string(kBackupName));
            dirty_ = true;  // put a good prefs.json back at the end of the frame
            return;
        }
        if (backup == LoadResult::Unreadable) MoveAside(dir_ / kBackupName, why);
        if (main == LoadResult::Unreadable)
            Debug::LogWarning("[Prefs] No usable backup; starting with empty settings");
    }

    fs::path dir_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool unsaved_ = false;  // memory differs from the disk after a failed write
    json values_ = json::object();
    std::string lastGoodText_;  // the text of the last good file on disk ("" = none)
};

// The store of one engine: flushes changes at the end of each frame and when the engine ends.
// Ordered early, so it is destroyed late: other modules may still store settings while they
// shut down.
class PrefsModule final : public EngineModule {
public:
    PrefsModule() : store(CurrentDataDir()) {}
    ~PrefsModule() override { store.FlushAtExit(); }
    int order() const override { return -900000; }
    void EndFrame(double) override { store.FlushIfDirty(); }
    PrefsStore store;
};

struct Access {
    PrefsStore& store;
    bool writeThrough;  // no engine: no frame end to flush at
};

Access Store() {
    if (Engine::exists()) return {Engine::current().GetOrAddModule<PrefsModule>().store, false};
    static std::unique_ptr<PrefsStore> detached;
    if (!detached) detached = std::make_unique<PrefsStore>(DefaultDataDir());
    return {*detached, true};
}

void Set(const std::string& key, json value) {
    Access a = Store();
    json& values = a.store.values();
    auto it = values.find(key);
    if (it != values.end() && *it == value && it->type() == value.type()) return;
    values[key] = std::move(value);
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

const json* Find(const std::string& key) {
    json& values = Store().store.values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const json* v = Find(key);
    if (!v || !v->is_number_integer()) return defaultValue;
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(u);
    }
    auto i = v->get<int64_t>();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(i);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, int64_t(value)); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const json* v = Find(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, FloatForStorage(value)); }

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Access a = Store();
    if (a.store.values().erase(key) == 0) return;
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

void PlayerPrefs::DeleteAll() {
    Access a = Store();
    if (a.store.values().empty()) return;
    a.store.values() = json::object();
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

bool PlayerPrefs::Save() { return Store().store.Save(); }

std::string PlayerPrefs::filePath() { return Store().store.path().string(); }

}  // namespace ostrel

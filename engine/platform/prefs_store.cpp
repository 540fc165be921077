// engine/platform/prefs_store.cpp — loading and saving one folder's settings file.
#include "engine/platform/prefs_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/log.h"

namespace ostrel::detail {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kBackupName = "prefs.json.bak";
// Temporary files of a process that is still running are left alone for this long (it may be
// in the middle of a save); those of a process that is gone are removed at load at once.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);
// A settings file is a few kilobytes; anything above this is not ours to load.
constexpr off_t kMaxStoreBytes = 4 * 1024 * 1024;

std::string Errno(int e) { return std::strerror(e); }

// Unusable: the bytes are there but are not a store (bad content, not a regular file, far too
// large): the file is moved aside. Inaccessible: the file could not be read (permission, I/O):
// it stays where it is and is never written over.
enum class ReadResult { Ok, Missing, Unusable, Inaccessible };

ReadResult ReadWholeFile(const fs::path& path, std::string& out, std::string& error) {
    out.clear();
    // O_NONBLOCK: opening a FIFO or a device named like the store must never hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = Errno(errno);
        return ReadResult::Inaccessible;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = Errno(errno);
        ::close(fd);
        return ReadResult::Inaccessible;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return ReadResult::Unusable;
    }
    if (st.st_size > kMaxStoreBytes) {
        ::close(fd);
        error = "larger than " + std::to_string(kMaxStoreBytes / (1024 * 1024)) + " MB";
        return ReadResult::Unusable;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    out.reserve(size_t(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno(errno);
            ::close(fd);
            out.clear();
            return ReadResult::Inaccessible;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        if (off_t(out.size()) > kMaxStoreBytes) {  // grew while being read
            ::close(fd);
            out.clear();
            error = "larger than " + std::to_string(kMaxStoreBytes / (1024 * 1024)) + " MB";
            return ReadResult::Unusable;
        }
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

// The pid in a temporary name "<file>.tmp-<pid>-<n>", or 0.
pid_t TemporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return 0;
    long pid = 0;
    auto begin = name.data() + prefix.size(), end = name.data() + name.size();
    auto res = std::from_chars(begin, end, pid);
    if (res.ec != std::errc() || res.ptr == begin || res.ptr == end || *res.ptr != '-') return 0;
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

}  // namespace

json& PrefsStore::values() {
    if (!loaded_) Load();
    return values_;
}

fs::path PrefsStore::path() const { return dir_ / kFileName; }

bool PrefsStore::Save() {
    if (!loaded_) Load();
    std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    dirty_ = false;  // a failure is reported once; the next change tries again
    unsaved_ = true;
    if (keepOffDisk_) {
        // The stored file could not be read: writing would put defaults over the player's
        // progress. Changes live in memory for this run only.
        if (!refusalLogged_)
            Debug::LogWarning("[Prefs] Not saving settings: " + path().string() +
                              " could not be read and is left as it is");
        refusalLogged_ = true;
        return false;
    }
    if (text == lastGoodText_ && mainFileCurrent_) {
        unsaved_ = false;
        return true;
    }
    std::string error;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        Debug::LogWarning("[Prefs] Could not save settings: cannot create " + dir_.string() + ": " + ec.message());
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
    if (ReadWholeFile(path(), back, readError) != ReadResult::Ok || back != text || !json::accept(back)) {
        Debug::LogWarning("[Prefs] Saved settings did not read back from " + path().string() + "; the backup is kept");
        return false;
    }
    // The backup holds the previous good file; on the very first save (or after a restore
    // from the backup, whose text this is) it holds the new one, so a backup exists as soon
    // as anything was saved.
    const std::string& backupText = lastGoodText_.empty() ? text : lastGoodText_;
    if (!WriteFileDurably(dir_, kBackupName, backupText, error))
        Debug::LogWarning("[Prefs] Could not update the settings backup (" + error + ")");
    lastGoodText_ = std::move(text);
    mainFileCurrent_ = true;
    unsaved_ = false;
    return true;
}

const std::string& PrefsStore::problem() {
    if (!loaded_) Load();
    return problem_;
}

PrefsStore::LoadResult PrefsStore::TryLoad(const fs::path& file, std::string& why) {
    std::string text, error;
    ReadResult r = ReadWholeFile(file, text, error);
    if (r == ReadResult::Missing) return LoadResult::Missing;
    if (r == ReadResult::Inaccessible) {
        why = error;
        return LoadResult::Inaccessible;
    }
    if (r == ReadResult::Unusable) {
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
        else
            Debug::LogWarning("[Prefs] Ignoring setting '" + it.key() + "' of unsupported type in " +
                              file.filename().string());
    }
    lastGoodText_ = std::move(text);
    return LoadResult::Ok;
}

void PrefsStore::MoveAside(const fs::path& file, const std::string& why) {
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
        Debug::LogWarning("[Prefs] " + file.filename().string() + " is unreadable (" + why + "); moved aside as " +
                          target.filename().string());
}

// Removes the temporary files of saves that never finished: at once when the process that
// wrote them is gone (or is this one: a store loads before it ever saves), else after a while.
void PrefsStore::RemoveStaleTemporaries() {
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    const std::string prefixes[] = {std::string(kFileName) + ".tmp-", std::string(kBackupName) + ".tmp-"};
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        bool temporary = false;
        pid_t owner = 0;
        for (const auto& prefix : prefixes) {
            if (name.rfind(prefix, 0) != 0) continue;
            temporary = true;
            owner = TemporaryOwner(name, prefix);
        }
        std::error_code fileEc;
        if (!temporary || !it->is_regular_file(fileEc)) continue;
        bool ownerGone = owner > 0 && (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH));
        auto age = now - it->last_write_time(fileEc);
        if (ownerGone || (!fileEc && age > kStaleTemporaryAge)) fs::remove(it->path(), fileEc);
    }
}

void PrefsStore::Load() {
    loaded_ = true;
    values_ = json::object();
    lastGoodText_.clear();
    mainFileCurrent_ = false;
    problem_.clear();
    problemKind_ = PrefsLoadProblem::None;
    RemoveStaleTemporaries();
    std::string why;
    LoadResult main = TryLoad(dir_ / kFileName, why);
    if (main == LoadResult::Ok) {
        mainFileCurrent_ = true;
        return;
    }
    if (main == LoadResult::Inaccessible) {
        // Permission or I/O trouble is not damage: the file may be perfectly good. Run on
        // defaults and never write over it.
        problem_ = "Saved progress could not be read (" + why + "); this run will not be saved.";
        problemKind_ = PrefsLoadProblem::Unreadable;
        keepOffDisk_ = true;
        Debug::LogWarning("[Prefs] Cannot read " + (dir_ / kFileName).string() + " (" + why +
                          "); running on defaults and leaving the file as it is");
        return;
    }
    if (main == LoadResult::Unreadable) MoveAside(dir_ / kFileName, why);
    LoadResult backup = TryLoad(dir_ / kBackupName, why);
    if (backup == LoadResult::Ok) {
        Debug::LogWarning("[Prefs] Settings restored from " + std::string(kBackupName));
        if (main == LoadResult::Unreadable) {
            problem_ = "Saved progress was damaged and has been restored from the backup.";
            problemKind_ = PrefsLoadProblem::RestoredFromBackup;
        }
        dirty_ = true;  // put a good prefs.json back at the end of the frame
        return;
    }
    if (backup == LoadResult::Inaccessible)
        Debug::LogWarning("[Prefs] Cannot read " + (dir_ / kBackupName).string() + " (" + why +
                          "); it is left as it is");
    if (backup == LoadResult::Unreadable) MoveAside(dir_ / kBackupName, why);
    if (main == LoadResult::Unreadable) {
        Debug::LogWarning("[Prefs] No usable backup; starting with empty settings");
        problem_ = "Saved progress was damaged and could not be restored; the damaged file was kept.";
        problemKind_ = PrefsLoadProblem::Lost;
    }
}

}  // namespace ostrel::detail

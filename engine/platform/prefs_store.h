// engine/platform/prefs_store.h — the file behind PlayerPrefs (internal to the engine and its
// checks: PlayerPrefs and the store fuzz target use it; the game never does).
// One folder's prefs.json and prefs.json.bak: loading with recovery (damaged files moved aside,
// the backup restored and written back, unreadable files left alone and never saved over,
// leftovers of interrupted saves removed) and crash-safe saving.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"

namespace ostrel::detail {

class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

    nlohmann::json& values();
    void Changed() { dirty_ = true; }
    bool FlushIfDirty() { return dirty_ ? Save() : true; }
    // At the end of the engine a change whose write failed earlier is tried once more.
    void FlushAtExit() {
        if (dirty_ || unsaved_) Save();
    }
    std::filesystem::path path() const;
    // Writes the values now; false (and a warning) when the disk refused them.
    bool Save();
    // What went wrong when the store was loaded, for the player ("" when nothing).
    const std::string& problem();
    PrefsLoadProblem problemKind() {
        problem();
        return problemKind_;
    }

private:
    enum class LoadResult { Ok, Missing, Unreadable, Inaccessible };
    LoadResult TryLoad(const std::filesystem::path& file, std::string& why);
    void MoveAside(const std::filesystem::path& file, const std::string& why);
    void RemoveStaleTemporaries();
    void Load();

    std::filesystem::path dir_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool unsaved_ = false;          // memory differs from the disk after a failed write
    bool mainFileCurrent_ = false;  // prefs.json on disk holds lastGoodText_
    bool keepOffDisk_ = false;      // prefs.json could not be read: never write over it
    bool refusalLogged_ = false;
    std::string problem_;
    PrefsLoadProblem problemKind_ = PrefsLoadProblem::None;
    nlohmann::json values_ = nlohmann::json::object();
    std::string lastGoodText_;  // the text of the last good file on disk ("" = none)
};

}  // namespace ostrel::detail

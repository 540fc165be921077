// engine/platform/player_prefs.h — stored key-value settings (the saved record lives here).
// Values are kept in <data dir>/prefs.json (a JSON object: key → string, integer or number),
// loaded on first use per engine and written crash-safely: a temporary file in the same folder,
// every write checked, fsync, rename over prefs.json, fsync of the folder. The previous good
// file is kept as prefs.json.bak (replaced only after the new file was read back); a file that
// does not parse (or is not a regular file, or is larger than a few MB) is moved aside as
// prefs.json.corrupt-<time> and the backup is used, and a restore writes prefs.json back. A file
// that cannot be read (permission, I/O error) is left where it is: the run goes on with defaults
// and nothing is saved over it. Temporary files of interrupted saves are removed at load. Changes
// reach the disk at the end of the frame they were made in, on Save(), and when the engine ends.
// Main thread only.
#pragma once

#include <string>

namespace ostrel {

// What happened to the stored file when it was loaded.
enum class PrefsLoadProblem {
    None,                // it loaded (or there was none yet)
    RestoredFromBackup,  // it was damaged and the backup was used (and written back)
    Lost,                // it was damaged and there was no usable backup (kept aside)
    Unreadable,          // it could not be read: defaults this run, nothing saved over it
};

class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes now; false (and a warning) when the disk refused them, in which
    // case the previous file stays as it was and the values stay in memory.
    static bool Save();
    // The file the values live in.
    static std::string filePath();
    // A sentence for the player when the stored file was damaged, restored or unreadable at
    // load ("" when it loaded normally); the game shows it once.
    static std::string storageProblem();
    static PrefsLoadProblem loadProblem();
};

}  // namespace ostrel

// engine/platform/log_file.h — the game's log file beside stderr.
// InstallLogFile() appends every log line, with time and level, to
// $XDG_STATE_HOME/kelvane/kelvane.log (~/.local/state/kelvane/ when unset); the log of the
// previous run is kept as kelvane.log.1. Lines are flushed as they come, so a crash keeps them.
// The app calls it at start; tests never do unless they test it.
#pragma once

#include <filesystem>

namespace ostrel {

// Returns the file's path, or an empty path (with a warning on stderr) when it cannot be opened.
std::filesystem::path InstallLogFile(const std::filesystem::path& directory = {});
void UninstallLogFile();

}  // namespace ostrel

// engine/platform/data_dir.h — where the game keeps its files on this machine.
// DefaultDataDir(): $XDG_DATA_HOME/kelvane, or ~/.local/share/kelvane when the variable is
// unset, empty or not an absolute path (as the XDG rules ask). DefaultStateDir() does the same
// with $XDG_STATE_HOME and ~/.local/state (the log lives there), DefaultCacheDir() with
// $XDG_CACHE_HOME and ~/.cache (generated textures). Nothing is created here.
#pragma once

#include <filesystem>

namespace ostrel {

std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultStateDir();
std::filesystem::path DefaultCacheDir();
// $HOME, else the password database entry, else the current directory.
std::filesystem::path HomeDir();
// The live engine's data directory (--data-dir or the harness), else DefaultDataDir().
std::filesystem::path CurrentDataDir();

}  // namespace ostrel

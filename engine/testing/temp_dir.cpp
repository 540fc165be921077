// engine/testing/temp_dir.cpp — unique temp folders through mkdtemp.
#include "engine/testing/temp_dir.h"

#include <cstdlib>
#include <string>

namespace ostrel::testing {

std::filesystem::path MakeTempDir(std::string_view prefix) {
    // mkdtemp replaces the last six characters of the name, which must all be 'X'.
    std::string name = (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-";
    name.append(6, 'X');
    if (!mkdtemp(name.data())) return {};
    return name;
}

}  // namespace ostrel::testing

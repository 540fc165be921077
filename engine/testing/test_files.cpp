// engine/testing/test_files.cpp — unique temp folders through mkdtemp, files read back.
#include "engine/testing/test_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ostrel::testing {

std::filesystem::path MakeTempDir(std::string_view prefix) {
    // mkdtemp replaces the last six characters of the name, which must all be 'X'.
    std::string name = (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-";
    name.append(6, 'X');
    if (!mkdtemp(name.data())) return {};
    return name;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace ostrel::testing

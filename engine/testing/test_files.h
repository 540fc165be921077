// engine/testing/test_files.h — files for tests: a fresh, uniquely named folder under the
// system's temp folder (the caller removes it when done; the harness does for its own), and
// a whole file read back as text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel::testing {

// "<temp>/<prefix>-<six random characters>", created with mode 0700; an empty path if the
// folder could not be made.
std::filesystem::path MakeTempDir(std::string_view prefix);

// The file's bytes as a string; empty if it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

}  // namespace ostrel::testing

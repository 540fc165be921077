// engine/testing/temp_dir.h — a fresh, uniquely named folder under the system's temp folder
// for a test's files. The caller removes it when done (the harness does for its own).
#pragma once

#include <filesystem>
#include <string_view>

namespace ostrel::testing {

// "<temp>/<prefix>-<six random characters>", created with mode 0700; an empty path if the
// folder could not be made.
std::filesystem::path MakeTempDir(std::string_view prefix);

}  // namespace ostrel::testing

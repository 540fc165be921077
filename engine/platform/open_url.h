// engine/platform/open_url.h — which addresses the game may hand to the browser, and how.
// Only http:// and https:// addresses with a host are opened; the scheme is parsed strictly
// (letters first, case-insensitive), control characters anywhere refuse the address. The
// address reaches `xdg-open` as one argument of an argument vector: no shell ever sees it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// True when `url` may be opened; otherwise `reason` (if given) says why not.
bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);
// Starts argv[0] (looked up in PATH) with posix_spawnp: stdin from /dev/null, no inherited
// descriptors beyond stdout/stderr, reaped by a detached thread so the game never waits.
bool SpawnDetached(const std::vector<std::string>& argv);
// The text of `s` with control and non-ASCII bytes escaped (\xNN), cut at `maxLen`: safe to log.
std::string PrintableForLog(std::string_view s, size_t maxLen = 200);

}  // namespace ostrel

// game/persistence/run_statistics.cpp
#include "game/persistence/run_statistics.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"

namespace kelvane {

namespace {

using json = nlohmann::json;

// Keeps lifetime totals as JSON in PlayerPrefs, with no live copy in memory. RecordRun loads the
// stored totals, folds in one run, saves and returns the result, so calling it twice for a run
// counts that run twice. FromJson reads numbers through ReadCount, which keeps the zero default
// for a wrong kind, turns negatives into 0 and drops fractions, so 3.7 reads as 3.
template <typename T> void ReadCount(const json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    double v = it->get<double>();
    out = v > 0 ? T(v) : T(0);
}

}  // namespace

std::string RunStatistics::ToJson() const {
    json j;
    j["runs"] = runs;
    j["totalSeconds"] = totalSeconds;
    j["totalFloors"] = totalFloors;
    j["deepestFloor"] = deepestFloor;
    j["documentsFound"] = documentsFound;
    j["lastDeathCause"] = lastDeathCause;
    return j.dump();
}

std::optional<RunStatistics> RunStatistics::FromJson(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    RunStatistics s;
    ReadCount(j, "runs", s.runs);
    ReadCount(j, "totalSeconds", s.totalSeconds);
    ReadCount(j, "totalFloors", s.totalFloors);
    ReadCount(j, "deepestFloor", s.deepestFloor);
    ReadCount(j, "documentsFound", s.documentsFound);
    if (auto it = j.find("lastDeathCause"); it != j.end() && it->is_string()) s.lastDeathCause = it->get<std::string>();
    return s;
}

RunStatistics RunStatistics::Load() {
    if (!ostrel::PlayerPrefs::HasKey(kStoreKey)) return {};
    if (auto s = FromJson(ostrel::PlayerPrefs::GetString(kStoreKey))) return *s;
    // Only text that exists but fails to parse is logged; it stays stored until the next Save or
    // Clear.
    ostrel::Debug::LogWarning("[Save] Unreadable statistics, starting from zero");
    return {};
}

void RunStatistics::Save() const { ostrel::PlayerPrefs::SetString(kStoreKey, ToJson()); }

RunStatistics RunStatistics::RecordRun(int64_t seconds, int32_t floors, const std::string& deathCause,
                                       int32_t documentsFoundNow) {
    RunStatistics s = Load();
    s.runs += 1;
    s.totalSeconds += std::max<int64_t>(seconds, 0);
    s.totalFloors += std::max<int32_t>(floors, 0);
    // Depth and documents keep the highest value seen instead of adding up: with 10 total floors
    // and a deepest of 6, a run of 4 gives 14 and still 6.
    s.deepestFloor = std::max(s.deepestFloor, floors);
    s.documentsFound = std::max(s.documentsFound, documentsFoundNow);
    s.lastDeathCause = deathCause;
    s.Save();
    return s;
}

void RunStatistics::Clear() { ostrel::PlayerPrefs::DeleteKey(kStoreKey); }

}  // namespace kelvane

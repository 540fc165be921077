// game/persistence/run_statistics.h — the player's lifetime statistics across every run.
// Kept apart from the saved record (its own stored key "STATISTICS", compact JSON), so the
// record's format stays as it is. A finished run is added once by the game-over scene; the
// main menu shows the totals; the data wipe clears them with the record. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvane {

struct RunStatistics {
    int64_t runs = 0;
    int64_t totalSeconds = 0;
    int64_t totalFloors = 0;
    int32_t deepestFloor = 0;
    int32_t documentsFound = 0;  // documents found so far (of the four)
    std::string lastDeathCause;  // death-cause key of the last run ("" when none)

    // The stored statistics; zeros when nothing (or something unreadable) is stored.
    static RunStatistics Load();
    void Save() const;
    // Adds one finished run to the stored totals and saves them; returns the new totals.
    static RunStatistics RecordRun(int64_t seconds, int32_t floors, const std::string& deathCause,
                                   int32_t documentsFoundNow);
    // Forgets the stored statistics (the data wipe).
    static void Clear();

    std::string ToJson() const;
    // nullopt when the text is not a JSON object; missing or ill-typed keys keep their zeros,
    // negative counts read as 0.
    static std::optional<RunStatistics> FromJson(const std::string& text);

    static constexpr const char* kStoreKey = "STATISTICS";
};

}  // namespace kelvane

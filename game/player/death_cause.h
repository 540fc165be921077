// game/player/death_cause.h — what ended the last run, for the game-over screen ("What got you")
// and the lifetime statistics (both word and keep the key themselves).
// A lethal encounter sets its key the moment it catches a living player; the first catch of a run
// wins (the player dies once). The value lives in memory beside the run's other static results
// (GameManager::FloorsCompleted) and survives the load of the game-over scene; the statistics
// store keeps it across sessions. It is never part of the saved game record.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelvane {

class DeathCause {
public:
    // The encounters that can kill, by key.
    static constexpr std::array<std::string_view, 4> Keys{"rush_front", "rush_back", "behind_you", "dont_blink"};

    // Records `key` as the cause of this run's death. An unknown key is refused with a warning
    // and leaves the recorded cause as it was.
    static void Set(std::string_view key);
    // The cause of the last death; empty when no encounter has killed since the last Clear.
    static const std::string& Last();
    // A new run starts: no cause yet.
    static void Clear();

    static bool IsKnown(std::string_view key);
};

}  // namespace kelvane

// game/events/event_type.h — the two kinds of floor event.
// A record's type, not its class, decides how the spawner treats it: Scripted records are bound
// once per game to one floor of their range and never come back once triggered; Monster records
// take part in the random roll on every floor of their range. Values are stored in records.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvane {

enum class EventType : int32_t {
    Scripted = 0,
    Monster = 1,
};

// "Scripted" / "Monster".
std::string_view EventTypeName(EventType type);
// Parses "Scripted" / "Monster" (exact spelling); nullopt for anything else.
std::optional<EventType> ParseEventType(std::string_view name);

}  // namespace kelvane

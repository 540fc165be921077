/*
 * Turns event types into their names and back; both directions must keep the same spelling.
 */
#include "game/events/event_type.h"

namespace kelvane {

// A value outside the enum also reads as "Scripted".
std::string_view EventTypeName(EventType type) { return type == EventType::Monster ? "Monster" : "Scripted"; }

std::optional<EventType> ParseEventType(std::string_view name) {
    if (name == "Scripted") return EventType::Scripted;
    if (name == "Monster") return EventType::Monster;
    return std::nullopt;
}

}  // namespace kelvane

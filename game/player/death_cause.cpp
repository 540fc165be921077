/*
 * Keeps one process-wide death-cause key behind static methods: Set stores a key only if it is in
 * the Keys list, Last reads it back and Clear empties it. The string is built on first use, so no
 * start-up order matters.
 */
#include "game/player/death_cause.h"

#include "engine/core/log.h"

namespace kelvane {

namespace {
std::string& Stored() {
    static std::string cause;
    return cause;
}
}  // namespace

bool DeathCause::IsKnown(std::string_view key) {
    for (std::string_view k : Keys)
        if (k == key) return true;
    return false;
}

void DeathCause::Set(std::string_view key) {
    if (!IsKnown(key)) {
        std::string line = "[Event] Unknown death cause '";
        line.append(key).append("' ignored");
        ostrel::Debug::LogWarning(line);
        return;
    }
    Stored() = std::string(key);
}

const std::string& DeathCause::Last() { return Stored(); }

void DeathCause::Clear() { Stored().clear(); }

}  // namespace kelvane

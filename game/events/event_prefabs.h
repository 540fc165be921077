// game/events/event_prefabs.h — the event templates this folder offers to event records.
// RegisterEventPrefabs puts each into the PrefabRegistry under the name records use in their
// "eventPrefab" field. The encounter and scenery folders register theirs beside these.
#pragma once

namespace kelvane {

// Registers "DiagnosticEvent".
void RegisterEventPrefabs();

}  // namespace kelvane

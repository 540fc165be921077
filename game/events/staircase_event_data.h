// game/events/staircase_event_data.h — one floor event record (a JSON file under EventData).
// Records are loaded together by Resources::LoadAll<StaircaseEventData>("EventData") and shared:
// every spawner sees the same object, so `spawnFloor` written by the registry build is seen
// everywhere. The template is named (`eventPrefab`) and looked up in the PrefabRegistry when an
// event is spawned. The file format is described in assets/EventData/README.md.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "game/events/event_type.h"

namespace kelvane {

struct StaircaseEventData {
    std::string name;  // asset name (file name without extension), for log lines

    std::string eventName;  // identity; key of the triggered set for scripted events
    EventType eventType = EventType::Scripted;
    std::string eventPrefab;      // template name in the PrefabRegistry; empty = spawns nothing
    ostrel::Vec3 positionOffset;  // local to the floor's spawner
    bool requiresTrigger = true;  // false: starts the moment it is created
    int floorFrom = 0;            // inclusive
    int floorTo = 0;              // inclusive; Scripted 0-0 = not placed
    int spawnFloor = 0;           // scripted: the floor chosen for this game

    // The registered template named by `eventPrefab`; nullptr when empty or not registered
    // (an unregistered name is logged as a warning, the first time only).
    const ostrel::Prefab* FindPrefab() const;

    // Reads a record from JSON text; nullptr (with a warning naming `assetName`) when the text
    // is not a JSON object or a field has the wrong type. Missing fields keep their defaults.
    static std::shared_ptr<StaircaseEventData> FromJsonText(const std::string& text, const std::string& assetName);
    static std::shared_ptr<StaircaseEventData> FromJson(const nlohmann::json& j, const std::string& assetName);
    // The record as a JSON object in the file format (without `spawnFloor`, which is per game).
    nlohmann::json ToJson() const;

private:
    mutable bool missingTemplateReported_ = false;
};

using EventDataPtr = std::shared_ptr<StaircaseEventData>;

}  // namespace kelvane

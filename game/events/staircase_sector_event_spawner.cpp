#include "game/events/staircase_sector_event_spawner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "game/events/staircase_event.h"

namespace kelvane {

namespace {

using ostrel::Debug;

bool IsTriggered(const EventDataPtr& rec) {
    return StaircaseSectorEventSpawner::triggeredScripts.count(rec->eventName) != 0;
}

// Picks one floor of [from, to] that is not in `occupied`, uniformly, without listing the range
// (a record may name a very wide range). Returns false when there is no free floor.
bool PickFreeFloor(int from, int to, const std::set<int>& occupied, int& picked) {
    // No floor lies above the entrance level: a range reaching below floor 0 starts there.
    from = std::max(from, 0);
    if (to < from) return false;
    int64_t width = int64_t(to) - from + 1;
    int64_t taken = 0;
    for (auto it = occupied.lower_bound(from); it != occupied.end() && *it <= to; ++it) ++taken;
    int64_t count = width - taken;
    if (count <= 0) return false;
    if (count > std::numeric_limits<int>::max()) count = std::numeric_limits<int>::max();
    int64_t index = ostrel::Random::Range(0, int(count));
    // Walk the ascending candidates: skip the occupied floors at or below the target.
    int64_t floor = int64_t(from) + index;
    for (auto it = occupied.lower_bound(from); it != occupied.end() && *it <= floor; ++it) ++floor;
    picked = int(floor);
    return true;
}

}  // namespace

void StaircaseSectorEventSpawner::InitializeAllEvents() {
    InitializeAllEvents(ostrel::Resources::LoadAll<StaircaseEventData>("EventData"));
}

void StaircaseSectorEventSpawner::InitializeAllEvents(const std::vector<EventDataPtr>& records) {
    triggeredScripts.clear();
    untriggeredScripts.clear();
    scriptedSpawnMap.clear();
    eventHistory.clear();
    monsterEvents.clear();
    lastMonsterFloor = kNoMonsterFloor;

    std::set<int> occupied;
    std::vector<EventDataPtr> scripted;
    for (const auto& rec : records)
        if (rec && rec->eventType == EventType::Scripted) scripted.push_back(rec);
    std::stable_sort(scripted.begin(), scripted.end(), [](const EventDataPtr& a, const EventDataPtr& b) {
        return int64_t(a->floorTo) - a->floorFrom < int64_t(b->floorTo) - b->floorFrom;
    });

    for (const auto& rec : scripted) {
        const std::string& n = rec->name;
        if (rec->floorFrom == 0 && rec->floorTo == 0) {
            Debug::Log("[Event] Scripted '" + n + "' configured 0-0 → SPAWN SKIP");
            continue;
        }
        int floor = 0;
        if (!PickFreeFloor(rec->floorFrom, rec->floorTo, occupied, floor)) {
            Debug::LogWarning("[Event] Scripted '" + n + "' – no free floors in " + std::to_string(rec->floorFrom) +
                              "-" + std::to_string(rec->floorTo));
            continue;
        }
        rec->spawnFloor = floor;
        bool duplicate = std::any_of(scriptedSpawnMap.begin(), scriptedSpawnMap.end(),
                                     [&](const auto& kv) { return kv.second->eventName == rec->eventName; });
        if (duplicate) {
            Debug::LogWarning("[Event] ERROR: Duplicate scripted binding detected for '" + n +
                              "' → already bound elsewhere");
            continue;
        }
        scriptedSpawnMap[floor] = rec;
        occupied.insert(floor);
        Debug::Log("[Event] Scripted '" + n + "' bound → floor " + std::to_string(floor));
    }

    for (const auto& rec : records)
        if (rec && rec->eventType == EventType::Monster) monsterEvents.push_back(rec);
    // Every record's template is checked here, once: a name nothing registered is reported now
    // (and not again on each floor that tries to spawn it).
    for (const auto& rec : records)
        if (rec) rec->FindPrefab();
}

void StaircaseSectorEventSpawner::Init(int floor) {
    currentFloor_ = floor;
    if (floor == 0) {
        eventHistory[0] = nullptr;
        return;
    }

    if (auto* go = currentScriptedEventInstance.get()) ostrel::Destroy(go);
    if (auto* go = currentMonsterEventInstance.get()) ostrel::Destroy(go);
    currentScriptedEventInstance = nullptr;
    currentMonsterEventInstance = nullptr;

    // A floor prepared before in this game gets back only its untriggered scripted event.
    if (auto hist = eventHistory.find(floor); hist != eventHistory.end()) {
        if (hist->second && !IsTriggered(hist->second)) SpawnEvent(hist->second);
        return;
    }

    if (auto bound = scriptedSpawnMap.find(floor); bound != scriptedSpawnMap.end()) {
        const EventDataPtr& rec = bound->second;
        if (rec->spawnFloor != floor) {
            Debug::LogWarning("[Event] MISMATCH: Scripted event '" + rec->eventName + "' was bound to floor " +
                              std::to_string(rec->spawnFloor) + ", but attempted on " + std::to_string(floor));
            return;
        }
        if (!IsTriggered(rec)) {
            SpawnEvent(rec);
            eventHistory[floor] = rec;
        }
    }

    // The monster roll. The spacing compares the floor being prepared (ahead of the player) with
    // the floor of the last monster placed, in either direction.
    if (lastMonsterFloor != kNoMonsterFloor && std::llabs(int64_t(floor) - lastMonsterFloor) < minFloorsBetweenMonsters)
        return;
    float chance = monsterChanceByFloor.Evaluate(float(floor));
    float r = ostrel::Random::Value();
    if (!(r <= chance)) return;
    std::vector<EventDataPtr> candidates;
    for (const auto& rec : monsterEvents)
        if (rec->floorFrom <= floor && floor <= rec->floorTo) candidates.push_back(rec);
    if (candidates.empty()) return;
    SpawnEvent(candidates[size_t(ostrel::Random::Range(0, int(candidates.size())))]);
    lastMonsterFloor = floor;
}

void StaircaseSectorEventSpawner::SpawnEvent(const EventDataPtr& data) {
    if (!data) return;
    const ostrel::Prefab* prefab = data->FindPrefab();
    if (!prefab || !*prefab) return;

    ostrel::Transform& anchor = transform();
    ostrel::Vec3 position = anchor.TransformPoint(data->positionOffset);
    if (data->eventType == EventType::Scripted && !IsTriggered(data)) untriggeredScripts.insert(data->eventName);
    ostrel::GameObject& copy = ostrel::Instantiate(*prefab, position, anchor.rotation(), &anchor);
    if (auto* ev = copy.GetComponent<StaircaseEvent>()) ev->Initialize(data);

    ostrel::Ref<ostrel::GameObject>* slot = nullptr;
    if (data->eventType == EventType::Monster) slot = &currentMonsterEventInstance;
    else if (data->eventType == EventType::Scripted) slot = &currentScriptedEventInstance;
    if (!slot) return;
    if (auto* old = slot->get(); old && old != &copy) ostrel::Destroy(old);
    *slot = &copy;
}

void StaircaseSectorEventSpawner::ReportTriggered(const EventDataPtr& data) {
    if (!data || data->eventType != EventType::Scripted) return;
    // The name made when the event was spawned moves over as it is.
    if (auto ready = untriggeredScripts.extract(data->eventName)) triggeredScripts.insert(std::move(ready));
    else triggeredScripts.insert(data->eventName);
}

}  // namespace kelvane

// game/events/staircase_sector_event_spawner.h — which events exist on which floor.
// Two halves. The registry (static, one per program) is rebuilt by InitializeAllEvents at the
// start of every game: each scripted record is bound to one free floor of its range (narrowest
// ranges first, ties in load order), monster records are collected, and the triggered scripted
// events are remembered. The component (one per floor of every sector) is told its floor by
// Init whenever its sector is renumbered: it destroys the events it held and creates the scripted
// event bound there (unless already triggered) and possibly one monster from a chance roll.
// Read Init first. Random draws come from ostrel::Random (tests queue exact draws).
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/ref.h"
#include "game/events/staircase_event_data.h"

namespace ostrel {
class GameObject;
}

namespace kelvane {

class StaircaseSectorEventSpawner : public ostrel::Component {
public:
    // --- the registry ---
    static constexpr int kNoMonsterFloor = std::numeric_limits<int>::min();
    static inline std::map<int, EventDataPtr> scriptedSpawnMap;  // floor -> bound scripted record
    static inline std::map<int, EventDataPtr> eventHistory;      // floor -> record spawned first (or null)
    static inline std::vector<EventDataPtr> monsterEvents;       // load order
    static inline std::set<std::string> triggeredScripts;        // eventNames triggered this game
    static inline int lastMonsterFloor = kNoMonsterFloor;
    // The names of the scripted events spawned and not yet triggered, held ready to move into
    // triggeredScripts: the trigger, during play, then allocates nothing.
    static inline std::set<std::string> untriggeredScripts;

    // --- per floor, template-set ---
    // Chance of a monster roll succeeding on a floor (0.1 at floor 0 to 0.5 at floor 100, held
    // outside).
    ostrel::AnimationCurve monsterChanceByFloor = ostrel::AnimationCurve::Linear(0, 0.1f, 100, 0.5f);
    int minFloorsBetweenMonsters = 3;
    ostrel::Ref<ostrel::GameObject> currentScriptedEventInstance;
    ostrel::Ref<ostrel::GameObject> currentMonsterEventInstance;

    // Rebuilds the registry from every record under "EventData". Once per game, before any
    // spawner is told its floor (the game manager's start-up).
    static void InitializeAllEvents();
    // Same, from a given record list in load order.
    static void InitializeAllEvents(const std::vector<EventDataPtr>& records);

    // This spawner now serves `floor`: replaces the events of its previous floor.
    void Init(int floor);
    // The player has triggered an event created from `data`; scripted records are remembered.
    static void ReportTriggered(const EventDataPtr& data);

    // The floor this spawner was last told (−1 before the first Init).
    int currentFloor() const { return currentFloor_; }

protected:
    // Creates one event object from `data` as a child of this spawner and tracks it by type.
    void SpawnEvent(const EventDataPtr& data);

private:
    int currentFloor_ = -1;
};

}  // namespace kelvane

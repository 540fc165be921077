// tests/game/events/event_test_support.h — records and probe events shared by the event tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/events/staircase_event.h"
#include "game/events/staircase_event_data.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane::testing {

inline EventDataPtr Record(std::string name, EventType type, int from, int to, std::string prefab = "",
                           bool requiresTrigger = true, std::string eventName = "") {
    auto r = std::make_shared<StaircaseEventData>();
    r->name = name;
    r->eventName = eventName.empty() ? name : eventName;
    r->eventType = type;
    r->floorFrom = from;
    r->floorTo = to;
    r->eventPrefab = std::move(prefab);
    r->requiresTrigger = requiresTrigger;
    return r;
}

// An event that records what it saw when it was activated.
class ProbeEvent : public StaircaseEvent {
public:
    int activations = 0;
    bool trackedWhenActivated = false;  // the spawner already held this object
    using StaircaseEvent::HandleTriggerEnter;

protected:
    void ActivateEvent() override {
        ++activations;
        if (auto* s = GetComponentInParent<StaircaseSectorEventSpawner>())
            trackedWhenActivated = s->currentScriptedEventInstance.get() == &gameObject() ||
                                   s->currentMonsterEventInstance.get() == &gameObject();
    }
};

// Registers "Probe" (a ProbeEvent) and "Inert" (no event component).
inline void RegisterProbePrefabs() {
    ostrel::PrefabRegistry::Register({"Probe", [](ostrel::GameObject& root) { root.AddComponent<ProbeEvent>(); }});
    ostrel::PrefabRegistry::Register({"Inert", [](ostrel::GameObject&) {}});
}

// A spawner's event object of one kind, if any.
inline ProbeEvent* ProbeOf(const ostrel::Ref<ostrel::GameObject>& go) {
    return go ? go->GetComponent<ProbeEvent>() : nullptr;
}

}  // namespace kelvane::testing

/*
 * Keeps one list of typed callbacks and calls the matching ones in order, over a copy so that a
 * callback may change the list.
 */
#include "engine/ui/event_trigger.h"

namespace ostrel {

void EventTrigger::AddListener(EventTriggerType type, Callback callback) {
    entries_.push_back({type, std::move(callback)});
}

void EventTrigger::RemoveAllListeners() { entries_.clear(); }

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot)
        if (entry.type == type && entry.callback) entry.callback(e);
}

}  // namespace ostrel

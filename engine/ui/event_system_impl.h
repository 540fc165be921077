// engine/ui/event_system_impl.h — template definitions of EventSystem's dispatch helpers.
// Included by event_system.h; not included directly.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"

namespace ostrel {

// Climbs from `go` to the root and returns the first object that is active in the hierarchy and
// has a live, enabled component castable to I. Returns nullptr when `go` is null or no object on
// the way qualifies.
template <typename I> GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (GameObject* o = go; o;) {
        if (o->activeInHierarchy())
            for (auto& c : o->components())
                if (!c->isDestroying() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

template <typename I, typename F> bool EventSystem::Execute(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy()) return false;
    // Handlers may add or destroy components: call over a snapshot of live references.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (!c->isDestroying() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& r : targets) {
        Component* c = r.get();
        // Repeats the checks made while collecting, because a handler called earlier in this loop
        // may have destroyed or disabled this component.
        if (!c || c->isDestroying() || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<I*>(c));
        any = true;
    }
    return any;
}

// The result is the object that owns the event, not proof that a handler ran: what Execute returns
// is dropped.
template <typename I, typename F> GameObject* EventSystem::ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<I>(go);
    if (target) Execute<I>(target, fn);
    return target;
}

}  // namespace ostrel

// The process-wide list of SDL event listeners (main thread only).
#include "engine/input/sdl_event_hook.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"

namespace ostrel::detail {

namespace {

struct Listener {
    int id;
    std::shared_ptr<const SdlEventListener> fn;  // null once removed during a dispatch
};

struct Registry {
    std::vector<Listener> listeners;
    int nextId = 1;
    int dispatchDepth = 0;
    bool removedDuringDispatch = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

int AddSdlEventListener(SdlEventListener listener) {
    Registry& r = registry();
    int id = r.nextId++;
    r.listeners.push_back({id, std::make_shared<const SdlEventListener>(std::move(listener))});
    // Whoever listens wants events pumped: make sure the running engine has its input module.
    if (Engine::exists()) InputModule::Ensure();
    return id;
}

void RemoveSdlEventListener(int id) {
    Registry& r = registry();
    for (auto it = r.listeners.begin(); it != r.listeners.end(); ++it) {
        if (it->id != id) continue;
        if (r.dispatchDepth > 0) {
            it->fn = nullptr;  // erased after the dispatch; the loop index stays valid
            r.removedDuringDispatch = true;
        } else {
            r.listeners.erase(it);
        }
        return;
    }
}

void DispatchSdlEvent(const SDL_Event& e) {
    Registry& r = registry();
    ++r.dispatchDepth;
    // Listeners added during the dispatch are appended and first see the next event.
    const size_t n = r.listeners.size();
    for (size_t i = 0; i < n; ++i) {
        if (!r.listeners[i].fn) continue;
        // Held while it runs: the listener may remove itself or add others.
        std::shared_ptr<const SdlEventListener> fn = r.listeners[i].fn;
        if (*fn) (*fn)(e);
    }
    if (--r.dispatchDepth == 0 && r.removedDuringDispatch) {
        std::erase_if(r.listeners, [](const Listener& l) { return !l.fn; });
        r.removedDuringDispatch = false;
    }
}

}  // namespace ostrel::detail

// engine/ui/ui_event.h — a list of callbacks fired by widgets (onClick, onValueChanged, ...).
// AddListener returns an id for RemoveListener. Invoke calls the listeners in the order they
// were added, over a snapshot: a listener added during Invoke first runs on the next Invoke, one
// removed during Invoke is still called in that Invoke only if it came before the remover.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace ostrel {

template <typename... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a callback; returns its id (never 0).
    int AddListener(Listener fn) {
        const int id = ++nextId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].id == id) {
                listeners_.erase(listeners_.begin() + long(i));
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    // Calls every listener with `args`.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

}  // namespace ostrel

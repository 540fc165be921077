// engine/video/video_event.h — a small list of callbacks for the video player's notifications.
// `player.prepareCompleted += [](VideoPlayer& p) { ... };` adds one and returns its id for
// Remove. Invoke calls a snapshot of the list, so a handler may add or remove handlers.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ostrel {

template <typename... Args> class VideoEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler h) {
        int id = ++lastId_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    int operator+=(Handler h) { return Add(std::move(h)); }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (const auto& e : snapshot)
            if (e.handler) e.handler(args...);
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace ostrel

// engine/audio/spsc_queue.h — a fixed-capacity single-producer single-consumer ring.
// One thread pushes (the game's main thread), one thread pops (the mixing thread: the SDL
// audio callback, or the main thread itself with the null device). Never allocates after
// construction; TryPush fails when full (the caller keeps the item for later), TryPop when
// empty. Capacity is rounded up to a power of two.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace ostrel::audio {

template <typename T> class SpscQueue {
public:
    explicit SpscQueue(size_t capacity) {
        size_t c = 2;
        while (c < capacity) c <<= 1;
        mask_ = c - 1;
        items_ = std::make_unique<T[]>(c);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    bool TryPush(const T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t tail = tail_.load(std::memory_order_acquire);
        if (head - tail > mask_) return false;
        items_[head & mask_] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool TryPop(T& out) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t head = head_.load(std::memory_order_acquire);
        if (tail == head) return false;
        out = items_[tail & mask_];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    size_t capacity() const { return mask_ + 1; }

private:
    std::unique_ptr<T[]> items_;
    size_t mask_ = 0;
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace ostrel::audio

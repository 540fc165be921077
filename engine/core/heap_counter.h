// engine/core/heap_counter.h — the engine's count of heap allocations.
// An executable opts in by linking a replacement of the global operator new that calls
// HeapCounter::Count() (the `ostrel_allocation_counter` target, which the game links); the frame
// report reads the total. Without that replacement the count stays 0 and active() is false. Any thread may count.
#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel {

class HeapCounter {
public:
    static void Count() { total_.fetch_add(1, std::memory_order_relaxed); }
    static uint64_t total() { return total_.load(std::memory_order_relaxed); }
    // Set by the counting operator new's translation unit at start-up.
    static void MarkActive() { active_.store(true, std::memory_order_relaxed); }
    static bool active() { return active_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> total_{0};
    static inline std::atomic<bool> active_{false};
};

}  // namespace ostrel

// engine/core/routine.h — timed sequences as C++20 coroutines.
// A Routine belongs to the component that started it and ends with its object (destroyed or
// deactivated). Component::StartRoutine runs it at once up to its first co_await. Waits count
// scaled game time unless they say Realtime: Wait(s) resumes in the first frame whose scaled time
// since the wait began is >= s (a wait <= 0 resumes next frame); with time scale 0 it never
// completes while NextFrame still resumes every frame. `co_await Other()` runs the nested
// routine at once; the caller resumes in the same pass in which the nested routine finishes.
// Routines are resumed once per frame after the delayed calls (see Engine::RunFrame).
// Write them as member functions; a coroutine lambda with captures outlives its captures.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ostrel {

class Component;
struct RoutineEntry;

// What a suspended routine waits for. Filled by the awaitables, read by the scheduler.
struct RoutineWait {
    enum class Kind : uint8_t { None, NextFrame, Scaled, Realtime, Until, While };
    Kind kind = Kind::None;
    int64_t frame = 0;  // frame in which the wait began
    double start = 0;   // clock value when the wait began
    double seconds = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;         // the root scheduler entry running us
        std::coroutine_handle<> continuation;  // the routine awaiting us (nested), if any
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames come from per-thread free lists by size (up to 2 KB): a routine started
        // during play reuses the frame of one that ended, instead of a heap allocation.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Fills this thread's free lists up to `perSize` frames of every size, so the first routine
    // of a kind started during play (the first radio message's wait, the first jumpscare) takes
    // a ready frame instead of the heap's. For a loading frame: it allocates the frames now.
    static void ReserveFrames(int perSize);

    // Awaiting a routine runs it nested (see top of file).
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
    void await_resume() noexcept {}

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game seconds.
detail::WaitAwaiter Wait(float seconds);
// Real seconds; runs during a pause.
detail::WaitAwaiter WaitRealtime(float seconds);
// Resumes in the next frame's routine pass.
detail::WaitAwaiter NextFrame();
// Checked once per frame from the next frame on; resumes when pred() is true.
detail::WaitAwaiter WaitUntil(std::function<bool()> pred);
// Checked once per frame from the next frame on; resumes when pred() is false.
detail::WaitAwaiter WaitWhile(std::function<bool()> pred);

}  // namespace ostrel

// engine/core/routine.cpp — coroutine plumbing: nesting and the awaitables.
// The scheduler (Engine::RunRoutines) resumes each entry's innermost routine (`leaf`). Awaiting a
// nested routine makes it the leaf and transfers into it; when it finishes, its final suspend
// hands the leaf back to the caller and transfers there, so the caller continues in the same pass.
#include "engine/core/routine.h"

#include <cassert>

#include "engine/core/engine_state.h"

namespace ostrel {

namespace {
// Routine frames by size class (64 bytes each), kept on intrusive free lists per thread and
// returned to the heap when the thread ends. Larger frames go straight to the heap.
constexpr std::size_t kFrameGrain = 64, kFrameClasses = 32;
struct FramePool {
    void* free[kFrameClasses] = {};
    ~FramePool() {
        for (void*& head : free)
            while (head) {
                void* next = *static_cast<void**>(head);
                ::operator delete(head);
                head = next;
            }
    }
};
FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void Routine::ReserveFrames(int perSize) {
    FramePool& pool = Frames();
    for (std::size_t k = 1; k <= kFrameClasses; ++k) {
        int have = 0;
        for (void* f = pool.free[k - 1]; f; f = *static_cast<void**>(f)) ++have;
        for (; have < perSize; ++have) {
            void* frame = ::operator new(size_t(k) * kFrameGrain);
            *static_cast<void**>(frame) = pool.free[k - 1];
            pool.free[k - 1] = frame;
        }
    }
}

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t k = FrameClass(size);
    if (k == 0 || k > kFrameClasses) return ::operator new(size);
    void*& head = Frames().free[k - 1];
    if (void* frame = head) {
        head = *static_cast<void**>(frame);
        return frame;
    }
    return ::operator new(k* kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t k = FrameClass(size);
    if (k == 0 || k > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    void*& head = Frames().free[k - 1];
    *static_cast<void**>(frame) = head;
    head = frame;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->leaf = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) {
    auto typedParent = Handle::from_address(parent.address());
    RoutineEntry* entry = typedParent.promise().entry;
    handle_.promise().entry = entry;
    handle_.promise().continuation = parent;
    if (entry) entry->leaf = handle_;
    return handle_;
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto typed = Routine::Handle::from_address(h.address());
    RoutineEntry* entry = typed.promise().entry;
    assert(entry && "co_await Wait outside a started routine");
    if (!entry) return;
    auto& st = St();
    wait.frame = st.frame;
    wait.start = wait.kind == RoutineWait::Kind::Realtime ? st.unscaledTime : st.time;
    entry->leaf = typed;
    entry->wait = std::move(wait);
}
}  // namespace detail

detail::WaitAwaiter Wait(float seconds) {
    detail::WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Scaled;
    a.wait.seconds = seconds;
    return a;
}
detail::WaitAwaiter WaitRealtime(float seconds) {
    detail::WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Realtime;
    a.wait.seconds = seconds;
    return a;
}
detail::WaitAwaiter NextFrame() {
    detail::WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::NextFrame;
    return a;
}
detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
    detail::WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::Until;
    a.wait.predicate = std::move(pred);
    return a;
}
detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
    detail::WaitAwaiter a;
    a.wait.kind = RoutineWait::Kind::While;
    a.wait.predicate = std::move(pred);
    return a;
}

}  // namespace ostrel

// Engine overhead per frame: 2,000 active components with Update and 1,000 routines waiting on
// Wait, plus heap allocations per frame in that steady state (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/testing/harness.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace ostrel;

namespace {
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::deltaTime() * 90.0f; }
};
struct Waiter : Component {
    int laps = 0;
    Routine Loop() {
        for (;;) {
            co_await Wait(0.5f);
            ++laps;
        }
    }
    void Start() override { StartRoutine(Loop()); }
};

void BM_FrameOverhead(benchmark::State& state) {
    Harness h;
    for (int i = 0; i < 2000; ++i) GameObject::Create("spinner").AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i) GameObject::Create("waiter").AddComponent<Waiter>();
    h.Step(120);  // steady state: started, routines suspended, vectors at capacity
    long before = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        h.Step();
        ++frames;
    }
    long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_FrameOverhead)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();

// Engine overhead per frame: 2,000 active components with Update and 1,000 routines waiting on
// Wait, plus heap allocations per frame in that steady state (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/testing/allocation_counter.h"
#include "engine/testing/harness.h"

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
    long before = ostrel::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        h.Step();
        ++frames;
    }
    long allocs = ostrel::testing::AllocationCount() - before;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_FrameOverhead)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();

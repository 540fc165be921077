// engine/testing/allocation_counter.h — heap allocations counted for the game's frame report,
// benchmarks and the tests that prove a path allocates nothing. Linking the
// `ostrel_allocation_counter` target replaces the program's global operator new / delete (plain,
// nothrow, array and aligned; malloc-backed) with ones that count through the engine's
// HeapCounter and mark it active. The game executable, the benchmarks and the allocation tests
// link it; ordinary tests keep the standard allocator (and the sanitizers' checks on it). Read the count before and
// after the code under test: `const long before = AllocationCount(); ...; AllocationCount() - before`.
#pragma once

namespace ostrel::testing {

// Global operator new calls so far in this process (every thread), plus CountAllocation calls.
long AllocationCount();
// Counts one allocation made by an allocator of its own (e.g. the physics library's hook).
void CountAllocation();

}  // namespace ostrel::testing

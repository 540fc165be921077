// engine/testing/allocation_counter.cpp — the counting global allocator (see the header).
#include "engine/testing/allocation_counter.h"

#include <cstdlib>
#include <new>

#include "engine/core/heap_counter.h"

// The replacements pair malloc / aligned_alloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

void* Allocate(std::size_t n) {
    // Counted before the attempt, so failed requests count too. Count() must not allocate through
    // new, or it would call itself without end.
    ostrel::HeapCounter::Count();
    // malloc(0) may return null, which would look like a failure, so zero bytes are requested as
    // one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ostrel::HeapCounter::Count();
    const std::size_t align = std::size_t(a);
    // With align 16, n = 20 becomes 32 and 32 stays 32; n = 0 gives 0, and one full alignment unit
    // is requested instead.
    const std::size_t size = (n + align - 1) / align * align;  // aligned_alloc wants a multiple
    if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t n) noexcept {
    ostrel::HeapCounter::Count();
    // Null reaches the caller, as the nothrow forms promise.
    return std::malloc(n ? n : 1);
}

// A program linking this counts: the frame report then reads allocations per frame.
const bool kActive = (ostrel::HeapCounter::MarkActive(), true);

}  // namespace

namespace ostrel::testing {
long AllocationCount() { return long(HeapCounter::total()); }
void CountAllocation() { HeapCounter::Count(); }
}  // namespace ostrel::testing

// These replace the global operators for the whole program, so allocations by the standard library
// count too. An array counts once, not per element.
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// free() takes memory from both malloc and aligned_alloc, so size and alignment can be ignored.
// Deletes leave the counter alone: it tells allocations made, not memory in use.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// app/heap_counting.cpp — the game counts every heap allocation for its frame report.
// The global operator new forms are replaced by malloc-based ones that count through the
// engine's HeapCounter; delete forms release with free(), matching them.
#include <cstdlib>
#include <new>

#include "engine/core/heap_counter.h"

namespace {
// Counts the request before trying it, so a failed allocation is counted too. A zero size becomes
// 1 because malloc(0) may return null, which here would read as out of memory.
void* Allocate(std::size_t n) {
    ostrel::HeapCounter::Count();
    if (n == 0) n = 1;
    if (void* p = std::malloc(n)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t al) {
    ostrel::HeapCounter::Count();
    const std::size_t a = static_cast<std::size_t>(al);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: n = 40 with a = 32 gives
    // 71 / 32 * 32 = 64. n = 0 stays 0, so the call below asks for one full unit.
    const std::size_t size = (n + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size == 0 ? a : size)) return p;
    throw std::bad_alloc();
}
// The comma expression runs MarkActive during static initialization; true is just the stored
// value.
const bool kActive = (ostrel::HeapCounter::MarkActive(), true);
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// Doesn't go through Allocate, whose throw would end the program in a noexcept function; failure
// returns null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ostrel::HeapCounter::Count();
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ostrel::HeapCounter::Count();
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new(std::size_t n, std::align_val_t al) { return AllocateAligned(n, al); }
void* operator new[](std::size_t n, std::align_val_t al) { return AllocateAligned(n, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// free also takes aligned_alloc memory, so the alignment goes unused.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

/*
 * Replaces the program's plain operator new and delete with malloc and free, and counts
 * allocations while either the calling thread's flag or the program-wide flag is set. The replaced
 * new forms share one helper, which counts, calls the watcher if there is one, and then allocates;
 * the throwing forms turn its null result into std::bad_alloc. The total is shared between
 * threads, while the flag set by CountAllocations belongs to one thread.
 */
#include "platform/base/tests/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_test {
namespace {

thread_local bool t_counting = false;
std::atomic<bool> g_everywhere{false};
std::atomic<int64_t> g_allocations{0};
std::atomic<AllocationWatcher> g_watcher{nullptr};
// Set while this thread runs the watcher. An allocation made by the watcher comes back into
// CountedAlloc, and without this flag it would call the watcher again without end.
thread_local bool t_inWatcher = false;

void* CountedAlloc(std::size_t size) noexcept {
    if (!t_inWatcher && (t_counting || g_everywhere.load(std::memory_order_relaxed))) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (const AllocationWatcher watcher = g_watcher.load(std::memory_order_relaxed)) {
            t_inWatcher = true;
            watcher(size);
            t_inWatcher = false;
        }
    }
    // malloc(0) may return null, which the throwing forms would report as out of memory, so a zero
    // size asks for one byte.
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void CountAllocations(bool on) { t_counting = on; }
void CountAllocationsEverywhere(bool on) { g_everywhere = on; }
int64_t CountedAllocations() { return g_allocations.load(); }
void ResetCountedAllocations() { g_allocations = 0; }
void WatchAllocations(AllocationWatcher watcher) { g_watcher = watcher; }

}  // namespace allocation_test

// The aligned forms stay the runtime's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = allocation_test::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocation_test::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocation_test::CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocation_test::CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

#pragma once
// Counts every allocation of a benchmark program, so a loop that allocates
// shows in its counters. It replaces the program's operator new and delete:
// include it in exactly one source file of the program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::atomic<size_t> count{0};
inline size_t Count() { return count.load(std::memory_order_relaxed); }
}  // namespace bench_alloc

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    bench_alloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

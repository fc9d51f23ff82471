#pragma once
// The largest single allocation made while a watch is alive, from the address
// sanitizer's allocation hooks (every malloc, new and aligned allocation, in
// the program and in the libraries it calls). Tests of hostile headers use it
// to show that a refusal comes before the memory is taken. Without the
// sanitizer Available() is false and the test skips its check.

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// Declared here: the sanitizer's header comes with clang only.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testing_alloc {

inline std::atomic<bool> g_watching{false};
inline std::atomic<size_t> g_largest{0};

inline void OnMalloc(const volatile void*, size_t size) {
    if (!g_watching.load(std::memory_order_relaxed)) return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
    }
}
inline void OnFree(const volatile void*) {}

class LargestAllocation {
public:
    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        // Hooks cannot be removed: installed once, switched by the watch.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    LargestAllocation() {
        Available();
        g_largest = 0;
        g_watching = true;
    }
    ~LargestAllocation() { g_watching = false; }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    size_t Bytes() const { return g_largest.load(); }
};

}  // namespace testing_alloc

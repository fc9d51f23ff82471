// An allocator for standard containers whose storage starts on a fixed
// boundary (a cache line for the vector kernels' buffers), so that a kernel
// stepping from the first element never splits a load across lines.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace plat {

template <typename T, std::size_t Align>
struct AlignedAllocator {
    static_assert(Align >= alignof(T) && (Align & (Align - 1)) == 0, "the boundary must be a power of two");
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = AlignedAllocator<U, Align>;
    };

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U, Align>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{Align}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{Align}); }

    template <typename U>
    bool operator==(const AlignedAllocator<U, Align>&) const noexcept { return true; }
};

// A vector whose first element sits on a cache line.
template <typename T>
using CacheAlignedVector = std::vector<T, AlignedAllocator<T, 64>>;

}  // namespace plat

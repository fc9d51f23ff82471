// Results and buffers shared by the signal-processing routines: every routine
// answers a DspResult and refuses what it cannot process safely (no buffer, a
// buffer that is not aligned as the routine needs, a size nobody uses) before
// it touches memory.
#pragma once

#include <cstddef>

namespace plat {

enum class DspResult : int {
    kOk = 0,
    kNullBuffer = -1,       // a buffer or state pointer is null
    kUnalignedBuffer = -2,  // not aligned as the routine needs (FFT: kDspAlignment)
    kUnsupportedSize = -3,  // a length, tap count or shape outside what is supported
    kNotAvailable = -4,     // the transform could not be planned (out of memory)
};

const char* DspResultText(DspResult result);

// FFT buffers start on this boundary: the transforms are planned for it, so
// every buffer that meets it runs the same vector code without a check.
inline constexpr std::size_t kDspAlignment = 64;

// Allocates `floats` floats on kDspAlignment, zeroed; null for 0 or when out of
// memory. Free with FreeDspBuffer.
float* AllocDspBuffer(std::size_t floats);
void FreeDspBuffer(float* buffer);

inline bool IsDspAligned(const void* p) {
    return reinterpret_cast<std::size_t>(p) % kDspAlignment == 0;
}
inline bool IsFloatAligned(const void* p) {
    return reinterpret_cast<std::size_t>(p) % alignof(float) == 0;
}

}  // namespace plat

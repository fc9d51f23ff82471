/*
 * Gives the signal routines a readable text for each result and zeroed, aligned float buffers,
 * which come from the C heap and go back to it.
 */
#include "platform/dsp/dsp_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat {

const char* DspResultText(DspResult result) {
    switch (result) {
        case DspResult::kOk: return "ok";
        case DspResult::kNullBuffer: return "null buffer";
        case DspResult::kUnalignedBuffer: return "unaligned buffer";
        case DspResult::kUnsupportedSize: return "unsupported size";
        case DspResult::kNotAvailable: return "not available";
    }
    return "unknown result";
}

float* AllocDspBuffer(std::size_t floats) {
    // The upper limit keeps the size and its round-up below from wrapping: 100 floats are 400
    // bytes, rounded up to 448.
    if (floats == 0 || floats > (SIZE_MAX - kDspAlignment) / sizeof(float)) return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment.
    std::size_t bytes = (floats * sizeof(float) + kDspAlignment - 1) / kDspAlignment * kDspAlignment;
    auto* p = static_cast<float*>(std::aligned_alloc(kDspAlignment, bytes));
    if (p) std::memset(p, 0, bytes);
    return p;
}

void FreeDspBuffer(float* buffer) { std::free(buffer); }

}  // namespace plat

/*
 * Takes square roots in place after checking pointer, alignment and count in that order, so a
 * refused call changes nothing.
 */
#include "platform/dsp/vector_ops.h"

#include <cmath>

namespace plat {

DspResult VectorSqrtInPlace(float* values, int count) {
    if (!values) return DspResult::kNullBuffer;
    if (!IsFloatAligned(values)) return DspResult::kUnalignedBuffer;
    if (count < 0) return DspResult::kUnsupportedSize;
    for (int i = 0; i < count; ++i) values[i] = std::sqrt(values[i]);
    return DspResult::kOk;
}

}  // namespace plat

/*
 * Computes window tables in double precision and stores them as floats, returning a result code
 * before any write when an argument is refused.
 */
#include "platform/dsp/window_shapes.h"

#include <cmath>

namespace plat {
namespace {

// 2π and π as the single-precision constants the tables have always used.
constexpr double kTwoPi = 6.2831855;
const double kPi = 4.0 * std::atan(1.0);

}  // namespace

DspResult FillWindow(float* table, int length, WindowShape shape, bool periodic) {
    if (!table) return DspResult::kNullBuffer;
    if (!IsFloatAligned(table)) return DspResult::kUnalignedBuffer;
    if (length < 1) return DspResult::kUnsupportedSize;
    // A periodic window leaves out the closing value, which starts the next period: length 4 gives
    // phases 0 to 0.75, symmetric length 5 gives 0 to 1.
    const int divisor = periodic ? length : length - 1;
    for (int i = 0; i < length; ++i) {
        const double phase = divisor > 0 ? static_cast<double>(i) / divisor : 0.0;
        double value;
        switch (shape) {
            case WindowShape::kRectangular: value = 1.0; break;
            case WindowShape::kTriangular: value = 1.0 - std::fabs(2.0 * phase - 1.0); break;
            case WindowShape::kHann: value = 0.5 * (1.0 - std::cos(kTwoPi * phase)); break;
            case WindowShape::kHamming: value = 0.54 - 0.46 * std::cos(kTwoPi * phase); break;
            // Reached on the first pass, before anything is stored.
            default: return DspResult::kUnsupportedSize;
        }
        // A symmetric window of one value is its peak.
        table[i] = divisor > 0 ? static_cast<float>(value) : 1.0f;
    }
    return DspResult::kOk;
}

DspResult FillCentredHamming(float* centre, int half) {
    if (!centre) return DspResult::kNullBuffer;
    if (!IsFloatAligned(centre)) return DspResult::kUnalignedBuffer;
    if (half < 0) return DspResult::kUnsupportedSize;
    centre[0] = 1.0f;
    for (int i = 1; i <= half; ++i) {
        // Counted from the peak, so the cosine is added: with half = 2, i = 1 gives 0.54 and i = 2
        // gives 0.08. A half of 0 skips the loop and its division.
        const auto value = static_cast<float>(0.54 + 0.46 * std::cos(kPi * i / half));
        centre[-i] = value;
        centre[i] = value;
    }
    return DspResult::kOk;
}

}  // namespace plat

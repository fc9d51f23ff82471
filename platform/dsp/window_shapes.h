// Window tables for spectral analysis and filter design, in single precision.
#pragma once

#include "platform/dsp/dsp_buffer.h"

namespace plat {

// Shapes by their numbers. With D the divisor (length when periodic, length - 1
// when symmetric) and i = 0 .. length - 1:
//   rectangular 1; triangular 1 - |2i/D - 1|; Hann 0.5 (1 - cos(2π i/D));
//   Hamming 0.54 - 0.46 cos(2π i/D).
// A symmetric window of length 1 is the single value 1.
enum class WindowShape : int { kRectangular = 0, kTriangular = 1, kHann = 2, kHamming = 3 };

// Fills length floats; kUnsupportedSize for a length below 1 or an unknown shape.
DspResult FillWindow(float* table, int length, WindowShape shape, bool periodic);

// Writes the symmetric Hamming window of 2·half + 1 values around `centre`:
// centre[0] = 1 and centre[-i] = centre[i] = 0.54 + 0.46 cos(π i / half) for
// i = 1 .. half. Half 0 writes the centre alone.
DspResult FillCentredHamming(float* centre, int half);

}  // namespace plat

// Element-wise routines on float vectors.
#pragma once

#include "platform/dsp/dsp_buffer.h"

namespace plat {

// Replaces each of count values by its square root, in place (a negative value
// becomes NaN). Count 0 does nothing; a negative count is kUnsupportedSize.
DspResult VectorSqrtInPlace(float* values, int count);

}  // namespace plat

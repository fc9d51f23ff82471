#pragma once
// Resizing a region into another.
//   Nearest: the source pixel under the target pixel's centre.
//   Linear:  bilinear between the four source pixels around the target
//            pixel's centre (edges repeated).
//   Super:   area super-sampling, each target pixel the exact area-weighted
//            mean of the source pixels it covers (when reducing; enlarging
//            falls back to Linear).
// Scalar kernels are the reference; the vector path is libyuv's scaler.

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

enum class Interpolation : uint8_t { Nearest, Linear, Super };

Status Resize(const ConstView& source, const View& target, Interpolation mode,
              KernelPath path = KernelPath::Auto);

}  // namespace vidcraft::pixels

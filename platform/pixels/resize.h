#pragma once
// Resizing a region into another.
//   Nearest: the source pixel under the target pixel's centre.
//   Linear:  bilinear between the four source pixels around the target
//            pixel's centre (edges repeated).
//   Cubic:   Keys' cubic convolution (a = -0.5, Catmull-Rom) over the 4 × 4
//            source pixels around the target pixel's centre (edges repeated,
//            results clamped to 0..255).
//   Super:   area super-sampling, each target pixel the exact area-weighted
//            mean of the source pixels it covers (when reducing; enlarging
//            falls back to Linear).
// Scalar kernels are the reference. The vector path gives the reference's
// bytes for Linear and Super (separable passes with the same integer
// weights), libyuv's point sampling for Nearest (a sample may land one source
// pixel over at an exact boundary); Cubic always runs the reference.

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

// Values are the imaging library's interpolation codes.
enum class Interpolation : uint8_t { Nearest = 0, Linear = 1, Cubic = 2, Super = 3 };

// The mode for an interpolation code: 0 to 3 as above, any other code Linear.
Interpolation InterpolationFromCode(int code);

Status Resize(const ConstView& source, const View& target, Interpolation mode,
              KernelPath path = KernelPath::Auto);

// Target rows [firstRow, endRow) of the Linear or Super resize of the whole
// source into the whole target, with the bytes Resize gives them: bands of
// rows can go to several threads. BadArgument for Nearest and Cubic.
Status ResizeRows(const ConstView& source, const View& target, Interpolation mode, int firstRow, int endRow,
                  KernelPath path = KernelPath::Auto);

}  // namespace vidcraft::pixels

#pragma once
// Convolution with an integer kernel on 8-bit 1-, 3- and 4-channel regions,
// and the imaging library's fixed edge filters built on it.

#include <vector>

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

struct IntKernel {
  int width = 3, height = 3;
  int anchor_x = 1, anchor_y = 1;  // the kernel cell over the target pixel
  int shift = 0;                   // the sum is shifted right by this many bits, then clamped to 0..255
  std::vector<int> values;         // width × height, top row first
};

// Every channel is filtered; pixels beyond the region's edge repeat the edge.
// The source and target may be the same region. The vector path gives the
// same bytes; kernels whose sums could leave 32 bits always run the scalar one.
Status Convolve(const ConstView& source, const View& target, const IntKernel& kernel,
                KernelPath path = KernelPath::Auto);

// The fixed filters by the imaging library's codes. Kernels, in memory row
// order (the row before the pixel first), results clamped to 0..255:
//   2 Sobel vertical edges    -1 0 1 / -2 0 2 / -1 0 1
//   3 Sobel horizontal edges   1 2 1 / 0 0 0 / -1 -2 -1
//   4 Laplacian 3 × 3         -1 -1 -1 / -1 8 -1 / -1 -1 -1
//   5 Laplacian 5 × 5         -1 -3 -4 -3 -1 / -3 0 6 0 -3 / -4 6 20 6 -4 / (mirrored)
// Edges repeat as in Convolve. Any other code: Status::BadArgument.
enum class FixedFilter : int { SobelVertical = 2, SobelHorizontal = 3, Laplacian3x3 = 4, Laplacian5x5 = 5 };
Status ApplyFixedFilter(const ConstView& source, const View& target, int code, KernelPath path = KernelPath::Auto);

}  // namespace vidcraft::pixels

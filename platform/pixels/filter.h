#pragma once
// Convolution with an integer kernel on 8-bit 1-, 3- and 4-channel regions,
// scalar code only.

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
// The source and target may be the same region.
Status Convolve(const ConstView& source, const View& target, const IntKernel& kernel);

}  // namespace vidcraft::pixels

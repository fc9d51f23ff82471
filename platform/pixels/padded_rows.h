#pragma once
// A copy of a region's rows widened on both sides with the edge pixels
// repeated, so that a row kernel reads its neighbours as plain shifted bytes.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels::detail {

struct PaddedRows {
  std::vector<uint8_t> bytes;
  size_t row = 0;  // bytes per padded row
  // Row y of the region (clamped to it), at the pixel `left` columns before the region's first.
  const uint8_t* Row(int y, int height) const { return bytes.data() + row * static_cast<size_t>(std::clamp(y, 0, height - 1)); }
};

inline void PadRows(const ConstView& s, int left, int right, PaddedRows& out) {
  const int c = s.channels, width = s.width + left + right;
  out.row = static_cast<size_t>(width) * c;
  out.bytes.resize(out.row * static_cast<size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    uint8_t* p = out.bytes.data() + out.row * y;
    const uint8_t* in = s.Row(y);
    std::memcpy(p + static_cast<size_t>(left) * c, in, static_cast<size_t>(s.width) * c);
    for (int x = 0; x < left; ++x) std::memcpy(p + static_cast<size_t>(x) * c, in, static_cast<size_t>(c));
    for (int x = left + s.width; x < width; ++x)
      std::memcpy(p + static_cast<size_t>(x) * c, in + static_cast<size_t>(s.width - 1) * c, static_cast<size_t>(c));
  }
}

// Scratch of the calling thread, kept between calls: a caller working frame
// after frame of one size allocates only on its first frame (or a larger one).
inline PaddedRows& ThreadPaddedRows() {
  thread_local PaddedRows rows;
  return rows;
}
inline std::vector<uint8_t>& ThreadScratchBytes() {
  thread_local std::vector<uint8_t> bytes;
  return bytes;
}

}  // namespace vidcraft::pixels::detail

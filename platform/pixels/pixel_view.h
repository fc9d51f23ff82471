#pragma once
// Views of 8-bit pixel rows with 1, 3 or 4 channels, a region of interest
// taken as a sub-view, and the switch that picks the scalar or the vector
// kernels.

#include <cstddef>
#include <cstdint>

namespace vidcraft::pixels {

template <class Byte>
struct BasicView {
  Byte* data = nullptr;    // first byte of the top row of the region
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;    // bytes from a row to the one below it; negative for bottom-up memory
  int channels = 4;

  Byte* Row(int y) const { return data + y * stride; }
  bool Valid() const {
    return data && width > 0 && height > 0 && (channels == 1 || channels == 3 || channels == 4) &&
           (stride >= static_cast<ptrdiff_t>(width) * channels || -stride >= static_cast<ptrdiff_t>(width) * channels);
  }
  // The region of interest (x, y, w, h); an empty view when it leaves the picture.
  BasicView Roi(int x, int y, int w, int h) const {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width - w || y > height - h) return {};
    return {data + y * stride + static_cast<ptrdiff_t>(x) * channels, w, h, stride, channels};
  }
};
using View = BasicView<uint8_t>;
using ConstView = BasicView<const uint8_t>;

inline ConstView AsConst(const View& v) { return {v.data, v.width, v.height, v.stride, v.channels}; }

enum class Status : int { Ok = 0, BadArgument = -5, SizeMismatch = -6 };

// Which kernels run: Auto follows the process-wide choice (vector unless
// the processor switch turned it off).
enum class KernelPath : uint8_t { Auto, Scalar, Vector };
void SetPreferredPath(KernelPath path);
KernelPath ResolvePath(KernelPath path);

}  // namespace vidcraft::pixels

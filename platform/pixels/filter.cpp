/*
 * Runs an integer kernel over every byte of an 8-bit region, with the edge pixels repeated.
 * Convolve checks its arguments, then either hands each row to the vector kernel as pointers into
 * a padded copy, or sums the taps byte by byte from a plain copy. Both paths finish copying the
 * source before they write the target, so the two may share memory. ApplyFixedFilter picks a
 * kernel and passes it on. The copies live in per-thread scratch reused between calls.
 */
#include "platform/pixels/filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/pixels/padded_rows.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {

namespace {

// Source rows widened by the kernel's reach, so a tap at column offset i of
// every output byte is a plain shifted read.
void ConvolveVector(const ConstView& s, const View& d, const IntKernel& k) {
  const int c = s.channels;
  detail::PaddedRows& padded = detail::ThreadPaddedRows();
  // Source column x + i - anchor_x lies at padded column x + i, so the tap for cell i starts i
  // pixels into the line. A width of 3 with anchor 1 pads one pixel on each side.
  detail::PadRows(s, k.anchor_x, k.width - 1 - k.anchor_x, padded);
  thread_local std::vector<const uint8_t*> taps;
  thread_local std::vector<int32_t> weights;
  taps.resize(k.values.size());
  weights.assign(k.values.begin(), k.values.end());
  for (int y = 0; y < d.height; ++y) {
    for (int j = 0; j < k.height; ++j) {
      const uint8_t* line = padded.Row(y + j - k.anchor_y, s.height);
      for (int i = 0; i < k.width; ++i) taps[static_cast<size_t>(j * k.width + i)] = line + static_cast<size_t>(i) * c;
    }
    vector::ConvolveRow(taps.data(), weights.data(), taps.size(), k.shift, d.Row(y),
                        static_cast<size_t>(d.width) * c);
  }
}

// Bounds the sum in any order of adding: the absolute weights times 255 must stay below 2^31. The
// 5 × 5 Laplacian reaches 88 × 255 = 22440 and fits. Widening before abs keeps the most negative
// int defined.
bool FitsVector(const IntKernel& k) {
  int64_t reach = 0;
  for (int v : k.values) reach += std::abs(int64_t{v});
  return reach * 255 < (int64_t{1} << 31);
}

}  // namespace

Status Convolve(const ConstView& s, const View& d, const IntKernel& k, KernelPath path) {
  if (!s.Valid() || !d.Valid() || k.width <= 0 || k.height <= 0 || k.shift < 0 || k.shift > 30 ||
      k.values.size() != static_cast<size_t>(k.width) * static_cast<size_t>(k.height) || k.anchor_x < 0 ||
      k.anchor_y < 0 || k.anchor_x >= k.width || k.anchor_y >= k.height)
    return Status::BadArgument;
  if (s.channels != d.channels || s.width != d.width || s.height != d.height) return Status::SizeMismatch;
  if (ResolvePath(path) == KernelPath::Vector && FitsVector(k)) {
    ConvolveVector(s, d, k);
    return Status::Ok;
  }
  const int c = s.channels;
  const size_t row = static_cast<size_t>(s.width) * c;
  // A copy of the source, so that filtering in place reads unfiltered pixels.
  std::vector<uint8_t>& copy = detail::ThreadScratchBytes();
  copy.resize(row * static_cast<size_t>(s.height));
  for (int y = 0; y < s.height; ++y) std::memcpy(copy.data() + row * y, s.Row(y), row);
  for (int y = 0; y < d.height; ++y) {
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x)
      for (int ch = 0; ch < c; ++ch) {
        int64_t sum = 0;
        for (int j = 0; j < k.height; ++j) {
          const int yy = std::clamp(y + j - k.anchor_y, 0, s.height - 1);
          for (int i = 0; i < k.width; ++i) {
            const int xx = std::clamp(x + i - k.anchor_x, 0, s.width - 1);
            sum += int64_t{k.values[static_cast<size_t>(j * k.width + i)]} * copy[row * yy + static_cast<size_t>(xx) * c + ch];
          }
        }
        // The shift rounds down, so 7 >> 2 gives 1. Negative sums clamp to 0, so a Sobel kernel
        // shows edges of one direction only.
        out[x * c + ch] = static_cast<uint8_t>(std::clamp<int64_t>(sum >> k.shift, 0, 255));
      }
  }
  return Status::Ok;
}

Status ApplyFixedFilter(const ConstView& source, const View& target, int code, KernelPath path) {
  // The enum's underlying type is fixed as int, so casting an unlisted code is defined and ends at
  // BadArgument below.
  switch (static_cast<FixedFilter>(code)) {
    case FixedFilter::SobelVertical:
      return Convolve(source, target, {3, 3, 1, 1, 0, {-1, 0, 1, -2, 0, 2, -1, 0, 1}}, path);
    case FixedFilter::SobelHorizontal:
      return Convolve(source, target, {3, 3, 1, 1, 0, {1, 2, 1, 0, 0, 0, -1, -2, -1}}, path);
    case FixedFilter::Laplacian3x3:
      return Convolve(source, target, {3, 3, 1, 1, 0, {-1, -1, -1, -1, 8, -1, -1, -1, -1}}, path);
    case FixedFilter::Laplacian5x5:
      return Convolve(source, target, {5, 5, 2, 2, 0, {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4,
                                                       -3, 0, 6, 0, -3, -1, -3, -4, -3, -1}}, path);
  }
  return Status::BadArgument;
}

}  // namespace vidcraft::pixels

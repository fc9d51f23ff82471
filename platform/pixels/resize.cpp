#include "platform/pixels/resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>
#include <libyuv/scale_rgb.h>

#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {

namespace {

// Source position of a target pixel's centre, in 16.16 fixed point, clamped to the picture.
int64_t CentreFixed(int x, int source, int target) {
  const int64_t f = (int64_t{2} * x + 1) * source * 65536 / (int64_t{2} * target) - 32768;
  return std::clamp<int64_t>(f, 0, int64_t{source - 1} * 65536);
}

void Nearest(const ConstView& s, const View& d) {
  std::vector<int> xs(static_cast<size_t>(d.width));
  for (int x = 0; x < d.width; ++x)
    xs[x] = static_cast<int>(std::min<int64_t>(s.width - 1, (int64_t{2} * x + 1) * s.width / (int64_t{2} * d.width)));
  const int c = s.channels;
  for (int y = 0; y < d.height; ++y) {
    const int sy = static_cast<int>(std::min<int64_t>(s.height - 1, (int64_t{2} * y + 1) * s.height / (int64_t{2} * d.height)));
    const uint8_t* row = s.Row(sy);
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x)
      for (int k = 0; k < c; ++k) out[x * c + k] = row[xs[x] * c + k];
  }
}

void Linear(const ConstView& s, const View& d, int firstRow, int endRow) {
  const int c = s.channels;
  std::vector<int> x0(static_cast<size_t>(d.width)), x1(x0.size());
  std::vector<int64_t> fx(x0.size());
  for (int x = 0; x < d.width; ++x) {
    const int64_t f = CentreFixed(x, s.width, d.width);
    x0[x] = static_cast<int>(f >> 16);
    x1[x] = std::min(x0[x] + 1, s.width - 1);
    fx[x] = f & 0xFFFF;
  }
  for (int y = firstRow; y < endRow; ++y) {
    const int64_t f = CentreFixed(y, s.height, d.height);
    const int y0 = static_cast<int>(f >> 16), y1 = std::min(y0 + 1, s.height - 1);
    const int64_t fy = f & 0xFFFF;
    const uint8_t* top = s.Row(y0);
    const uint8_t* bottom = s.Row(y1);
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x)
      for (int k = 0; k < c; ++k) {
        const int64_t t = top[x0[x] * c + k] * (65536 - fx[x]) + top[x1[x] * c + k] * fx[x];
        const int64_t b = bottom[x0[x] * c + k] * (65536 - fx[x]) + bottom[x1[x] * c + k] * fx[x];
        out[x * c + k] = static_cast<uint8_t>((t * (65536 - fy) + b * fy + (int64_t{1} << 31)) >> 32);
      }
  }
}

// Keys' cubic convolution kernel with a = -0.5.
double CubicWeight(double t) {
  t = std::fabs(t);
  if (t <= 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

// The four source positions (edges repeated) and weights for each target position.
struct CubicTaps {
  int at[4];
  double weight[4];
};

std::vector<CubicTaps> CubicAxis(int source, int target) {
  std::vector<CubicTaps> taps(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    const double centre = std::clamp((i + 0.5) * source / target - 0.5, 0.0, source - 1.0);
    const int base = static_cast<int>(std::floor(centre));
    for (int k = 0; k < 4; ++k) {
      taps[i].at[k] = std::clamp(base - 1 + k, 0, source - 1);
      taps[i].weight[k] = CubicWeight(centre - (base - 1 + k));
    }
  }
  return taps;
}

void Cubic(const ConstView& s, const View& d) {
  const int c = s.channels;
  const std::vector<CubicTaps> xs = CubicAxis(s.width, d.width), ys = CubicAxis(s.height, d.height);
  for (int y = 0; y < d.height; ++y) {
    const CubicTaps& ty = ys[y];
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x) {
      const CubicTaps& tx = xs[x];
      for (int k = 0; k < c; ++k) {
        double sum = 0;
        for (int j = 0; j < 4; ++j) {
          const uint8_t* row = s.Row(ty.at[j]);
          double across = 0;
          for (int i = 0; i < 4; ++i) across += tx.weight[i] * row[tx.at[i] * c + k];
          sum += ty.weight[j] * across;
        }
        out[x * c + k] = static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
    }
  }
}

// Source pixels under target pixel i and how much of each it covers, in
// units of 1/target of a source pixel (the weights of one target pixel sum
// to `source`).
struct Span {
  int first = 0;
  std::vector<int64_t> weights;
};

std::vector<Span> AreaSpans(int source, int target) {
  std::vector<Span> spans(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) {
    const int64_t from = int64_t{i} * source, to = int64_t{i + 1} * source;  // in 1/target units
    Span& span = spans[i];
    span.first = static_cast<int>(from / target);
    for (int64_t p = span.first; p * target < to; ++p) {
      const int64_t lo = std::max(from, p * target), hi = std::min(to, (p + 1) * target);
      span.weights.push_back(hi - lo);
    }
  }
  return spans;
}

void Super(const ConstView& s, const View& d, int firstRow, int endRow) {
  const int c = s.channels;
  const std::vector<Span> xs = AreaSpans(s.width, d.width), ys = AreaSpans(s.height, d.height);
  const uint64_t total = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  std::vector<uint64_t> sums(static_cast<size_t>(d.width) * c);
  for (int y = firstRow; y < endRow; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    const Span& sy = ys[y];
    for (size_t j = 0; j < sy.weights.size(); ++j) {
      const uint8_t* row = s.Row(sy.first + static_cast<int>(j));
      for (int x = 0; x < d.width; ++x) {
        const Span& sx = xs[x];
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const uint64_t w = static_cast<uint64_t>(sx.weights[i] * sy.weights[j]);
          const uint8_t* p = row + (sx.first + static_cast<int>(i)) * c;
          for (int k = 0; k < c; ++k) sums[x * c + k] += w * p[k];
        }
      }
    }
    uint8_t* out = d.Row(y);
    for (size_t i = 0; i < sums.size(); ++i) out[i] = static_cast<uint8_t>((sums[i] + total / 2) / total);
  }
}

// Buffers of the separable passes, kept per thread so that scaling frame
// after frame allocates nothing once they have grown to the frame size.
struct SeparableScratch {
  std::vector<uint32_t> columns;  // one target row after the vertical pass
  std::vector<int> first, last;   // per target column: first and second tap, or the span's start and length
  std::vector<uint32_t> weights;
  std::vector<int> row_first, row_count;
  std::vector<uint32_t> row_weights;
};

SeparableScratch& Scratch() {
  thread_local SeparableScratch scratch;
  return scratch;
}

// Bilinear as two passes: the two source rows blended into 16.16-weighted
// columns (a loop the compiler turns into vector code), then the columns
// blended across. The sum is the reference's, term for term, so the bytes
// are the reference's.
// Halved both ways every target pixel averages the 2 x 2 under it with equal
// weights: its centre falls half-way between two source pixels each way (the
// bilinear weights are 1/2), and the area average weighs each of the four by
// a quarter; both round (sum + 2) / 4, which the halving kernel gives.
bool IsHalving(const ConstView& s, const View& d) {
  return s.channels == 3 && s.width == 2 * d.width && s.height == 2 * d.height;
}

void HalvedRows(const ConstView& s, const View& d, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y)
    vector::HalveRgbRow(s.Row(2 * y), s.Row(2 * y + 1), d.Row(y), static_cast<size_t>(d.width));
}

template <int c>
void LinearRows(const ConstView& s, const View& d, int firstRow, int endRow) {
  if (IsHalving(s, d)) return HalvedRows(s, d, firstRow, endRow);
  SeparableScratch& t = Scratch();
  t.first.resize(static_cast<size_t>(d.width));
  t.last.resize(t.first.size());
  t.weights.resize(t.first.size());
  for (int x = 0; x < d.width; ++x) {
    const int64_t f = CentreFixed(x, s.width, d.width);
    const int x0 = static_cast<int>(f >> 16);
    t.first[x] = x0 * c;
    t.last[x] = std::min(x0 + 1, s.width - 1) * c;
    t.weights[x] = static_cast<uint32_t>(f & 0xFFFF);
  }
  const size_t row_values = static_cast<size_t>(s.width) * static_cast<size_t>(c);
  t.columns.resize(row_values + 1);  // the 3-channel kernel reads one value past a pixel
  uint32_t* columns = t.columns.data();
  for (int y = firstRow; y < endRow; ++y) {
    const int64_t f = CentreFixed(y, s.height, d.height);
    const int y0 = static_cast<int>(f >> 16);
    const uint8_t* top = s.Row(y0);
    const uint8_t* bottom = s.Row(std::min(y0 + 1, s.height - 1));
    const uint32_t fy = static_cast<uint32_t>(f & 0xFFFF), fy0 = 65536 - fy;
    for (size_t i = 0; i < row_values; ++i) columns[i] = top[i] * fy0 + bottom[i] * fy;
    uint8_t* out = d.Row(y);
    if constexpr (c == 3) {
      vector::LinearRow3(columns, t.first.data(), t.last.data(), t.weights.data(), static_cast<size_t>(d.width), out);
      continue;
    }
    for (int x = 0; x < d.width; ++x) {
      const uint32_t* left = columns + t.first[x];
      const uint32_t* right = columns + t.last[x];
      const uint64_t fx = t.weights[x], fx0 = 65536 - fx;
      for (int k = 0; k < c; ++k)
        out[x * c + k] = static_cast<uint8_t>((left[k] * fx0 + right[k] * fx + (uint64_t{1} << 31)) >> 32);
    }
  }
}

// Area super-sampling as two passes with the reference's integer weights:
// the source rows under a target row summed into columns, then the columns
// under each target pixel, divided by the whole area with rounding. Sums
// stay in 32 bits when the whole picture's can (any picture up to 16 million
// pixels).
template <int c, typename Sum>
void SuperRows(const ConstView& s, const View& d, int firstRow, int endRow) {
  SeparableScratch& t = Scratch();
  auto spans = [](int source, int target, std::vector<int>& first, std::vector<int>& count,
                  std::vector<uint32_t>& weights) {
    first.resize(static_cast<size_t>(target));
    count.resize(first.size());
    weights.clear();
    for (int i = 0; i < target; ++i) {
      const int64_t from = int64_t{i} * source, to = int64_t{i + 1} * source;
      first[i] = static_cast<int>(from / target);
      int n = 0;
      for (int64_t p = first[i]; p * target < to; ++p, ++n)
        weights.push_back(static_cast<uint32_t>(std::min(to, (p + 1) * target) - std::max(from, p * target)));
      count[i] = n;
    }
  };
  spans(s.width, d.width, t.first, t.last, t.weights);
  spans(s.height, d.height, t.row_first, t.row_count, t.row_weights);
  const size_t row_values = static_cast<size_t>(s.width) * static_cast<size_t>(c);
  t.columns.resize(row_values);
  uint32_t* columns = t.columns.data();
  const uint64_t total = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  // floor(v / total) as the high half of v * ceil(2^64 / total): exact for
  // every v below 2^32 when total is at most 2^32.
  const unsigned __int128 reciprocal = ((static_cast<unsigned __int128>(1) << 64) + total - 1) / total;
  const uint64_t half = total / 2;
  const uint32_t* row_weight = t.row_weights.data();
  for (int y = 0; y < firstRow; ++y) row_weight += t.row_count[y];
  for (int y = firstRow; y < endRow; ++y) {
    std::fill(columns, columns + row_values, 0u);
    for (int j = 0; j < t.row_count[y]; ++j) {
      const uint8_t* row = s.Row(t.row_first[y] + j);
      const uint32_t w = *row_weight++;
      for (size_t i = 0; i < row_values; ++i) columns[i] += w * row[i];
    }
    uint8_t* out = d.Row(y);
    if constexpr (c == 4 && sizeof(Sum) == 4) {
      // Four channels with 32-bit sums: the pass across in the vector kernel.
      vector::AreaRow4(columns, t.first.data(), t.last.data(), t.weights.data(), static_cast<size_t>(d.width),
                       static_cast<uint32_t>(half), static_cast<uint32_t>(total), out);
      continue;
    }
    const uint32_t* weight = t.weights.data();
    for (int x = 0; x < d.width; ++x) {
      Sum sums[c] = {};
      const uint32_t* column = columns + static_cast<size_t>(t.first[x]) * c;
      for (int i = 0; i < t.last[x]; ++i, ++weight, column += c)
        for (int k = 0; k < c; ++k) sums[k] += static_cast<Sum>(*weight) * column[k];
      for (int k = 0; k < c; ++k) {
        const uint64_t value = uint64_t{sums[k]} + half;
        uint64_t q;
        if constexpr (sizeof(Sum) == 4) {
          q = static_cast<uint64_t>((value * reciprocal) >> 64);
        } else {
          q = value / total;
        }
        out[x * c + k] = static_cast<uint8_t>(q);
      }
    }
  }
}

template <int c>
void SuperRows(const ConstView& s, const View& d, int firstRow, int endRow) {
  if (IsHalving(s, d)) return HalvedRows(s, d, firstRow, endRow);
  const uint64_t total = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  if (total * 255 + total / 2 <= UINT32_MAX)
    SuperRows<c, uint32_t>(s, d, firstRow, endRow);
  else
    SuperRows<c, uint64_t>(s, d, firstRow, endRow);
}

// Target rows [firstRow, endRow) of the separable Linear or Super passes.
void SeparableRows(const ConstView& s, const View& d, bool linear, int firstRow, int endRow) {
  switch (s.channels) {
    case 1: linear ? LinearRows<1>(s, d, firstRow, endRow) : SuperRows<1>(s, d, firstRow, endRow); return;
    case 3: linear ? LinearRows<3>(s, d, firstRow, endRow) : SuperRows<3>(s, d, firstRow, endRow); return;
    default: linear ? LinearRows<4>(s, d, firstRow, endRow) : SuperRows<4>(s, d, firstRow, endRow); return;
  }
}

void Vector(const ConstView& s, const View& d, Interpolation mode) {
  const int c = s.channels;
  if (mode == Interpolation::Linear || mode == Interpolation::Super) {
    SeparableRows(s, d, mode == Interpolation::Linear, 0, d.height);
    return;
  }
  // Nearest picks whole source pixels; libyuv's stepping may land one pixel
  // over at an exact boundary, which keeps every value a source value.
  const int ss = static_cast<int>(s.stride), ds = static_cast<int>(d.stride);
  switch (c) {
    case 4: libyuv::ARGBScale(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, libyuv::kFilterNone); break;
    case 3: libyuv::RGBScale(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, libyuv::kFilterNone); break;
    default: libyuv::ScalePlane(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, libyuv::kFilterNone); break;
  }
}

}  // namespace

Interpolation InterpolationFromCode(int code) {
  return code >= 0 && code <= 3 ? static_cast<Interpolation>(code) : Interpolation::Linear;
}

Status Resize(const ConstView& source, const View& target, Interpolation mode, KernelPath path) {
  if (!source.Valid() || !target.Valid()) return Status::BadArgument;
  if (source.channels != target.channels) return Status::SizeMismatch;
  if (mode == Interpolation::Super && (target.width > source.width || target.height > source.height))
    mode = Interpolation::Linear;
  if (ResolvePath(path) == KernelPath::Vector && mode != Interpolation::Cubic) {
    Vector(source, target, mode);
    return Status::Ok;
  }
  switch (mode) {
    case Interpolation::Nearest: Nearest(source, target); break;
    case Interpolation::Linear: Linear(source, target, 0, target.height); break;
    case Interpolation::Cubic: Cubic(source, target); break;
    case Interpolation::Super: Super(source, target, 0, target.height); break;
  }
  return Status::Ok;
}

Status ResizeRows(const ConstView& source, const View& target, Interpolation mode, int firstRow, int endRow,
                  KernelPath path) {
  if (!source.Valid() || !target.Valid() || firstRow < 0 || endRow > target.height || firstRow > endRow)
    return Status::BadArgument;
  if (source.channels != target.channels) return Status::SizeMismatch;
  if (mode == Interpolation::Super && (target.width > source.width || target.height > source.height))
    mode = Interpolation::Linear;
  if (mode != Interpolation::Linear && mode != Interpolation::Super) return Status::BadArgument;
  const bool linear = mode == Interpolation::Linear;
  if (ResolvePath(path) == KernelPath::Vector)
    SeparableRows(source, target, linear, firstRow, endRow);
  else if (linear)
    Linear(source, target, firstRow, endRow);
  else
    Super(source, target, firstRow, endRow);
  return Status::Ok;
}

}  // namespace vidcraft::pixels

#include "platform/pixels/resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>
#include <libyuv/scale_rgb.h>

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

void Linear(const ConstView& s, const View& d) {
  const int c = s.channels;
  std::vector<int> x0(static_cast<size_t>(d.width)), x1(x0.size());
  std::vector<int64_t> fx(x0.size());
  for (int x = 0; x < d.width; ++x) {
    const int64_t f = CentreFixed(x, s.width, d.width);
    x0[x] = static_cast<int>(f >> 16);
    x1[x] = std::min(x0[x] + 1, s.width - 1);
    fx[x] = f & 0xFFFF;
  }
  for (int y = 0; y < d.height; ++y) {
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

void Super(const ConstView& s, const View& d) {
  const int c = s.channels;
  const std::vector<Span> xs = AreaSpans(s.width, d.width), ys = AreaSpans(s.height, d.height);
  const uint64_t total = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  std::vector<uint64_t> sums(static_cast<size_t>(d.width) * c);
  for (int y = 0; y < d.height; ++y) {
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

void Vector(const ConstView& s, const View& d, Interpolation mode) {
  const libyuv::FilterMode filter = mode == Interpolation::Nearest  ? libyuv::kFilterNone
                                    : mode == Interpolation::Linear ? libyuv::kFilterBilinear
                                                                    : libyuv::kFilterBox;
  const int ss = static_cast<int>(s.stride), ds = static_cast<int>(d.stride);
  switch (s.channels) {
    case 4: libyuv::ARGBScale(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, filter); break;
    case 3: libyuv::RGBScale(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, filter); break;
    default: libyuv::ScalePlane(s.data, ss, s.width, s.height, d.data, ds, d.width, d.height, filter); break;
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
    case Interpolation::Linear: Linear(source, target); break;
    case Interpolation::Cubic: Cubic(source, target); break;
    case Interpolation::Super: Super(source, target); break;
  }
  return Status::Ok;
}

}  // namespace vidcraft::pixels

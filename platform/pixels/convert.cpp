/*
 * Converts between planar 4:2:0 YUV and BGRA, multiplies and divides colour by alpha, and maps RGB
 * to HLS and back. The public functions check their arguments first and return an error status
 * before writing a pixel. The YUV and alpha functions then take either a vector route or a scalar
 * loop that serves as the reference. The HLS pair shares one scalar loop, which is given the
 * function to apply to a single pixel.
 */
#include "platform/pixels/convert.h"

#include <algorithm>
#include <cmath>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>

#include "platform/pixels/hls_model.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {

namespace {

// Each name gives the chroma input and then the colour it feeds. The two green factors are stored
// positive and subtracted by the caller.
struct Coefficients {
  double cr_r, cb_g, cr_g, cb_b;
};

Coefficients For(YuvMatrix matrix) {
  // From Kr and Kb: R = Y + 2(1-Kr)Cr, B = Y + 2(1-Kb)Cb, G from the rest.
  const double kr = matrix == YuvMatrix::Bt601 ? 0.299 : 0.2126;
  const double kb = matrix == YuvMatrix::Bt601 ? 0.114 : 0.0722;
  const double kg = 1 - kr - kb;
  // For BT.601 kg is 0.587, which gives about 1.402, 0.344, 0.714 and 1.772 in the order of the
  // fields.
  return {2 * (1 - kr), 2 * (1 - kb) * kb / kg, 2 * (1 - kr) * kr / kg, 2 * (1 - kb)};
}

// Rounds first and limits afterwards, so -3.2 becomes 0 and 255.5 becomes 255 instead of wrapping
// in the cast.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

const libyuv::YuvConstants* Constants(YuvMatrix matrix, YuvRange range) {
  if (matrix == YuvMatrix::Bt601) return range == YuvRange::Full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
  return range == YuvRange::Full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
}

}  // namespace

Status Yuv420ToBgra(const Yuv420& s, const View& d, YuvMatrix matrix, YuvRange range, KernelPath path) {
  if (!s.y || !s.u || !s.v || s.width <= 0 || s.height <= 0 || !d.Valid() || d.channels != 4)
    return Status::BadArgument;
  if (d.width != s.width || d.height != s.height) return Status::SizeMismatch;
  // libyuv's BT.709 limited-range constants cap the blue coefficient to fit
  // its 8-bit multipliers (saturated blue comes out 12 short), so that one
  // runs the reference.
  const bool libyuv_exact = !(matrix == YuvMatrix::Bt709 && range == YuvRange::Limited);
  if (ResolvePath(path) == KernelPath::Vector && libyuv_exact) {
    libyuv::I420ToARGBMatrix(s.y, s.y_stride, s.u, s.u_stride, s.v, s.v_stride, d.data, static_cast<int>(d.stride),
                             Constants(matrix, range), s.width, s.height);
    return Status::Ok;
  }
  const Coefficients k = For(matrix);
  const bool limited = range == YuvRange::Limited;
  // Limited range keeps luma in 16..235 (219 steps) and chroma in 16..240 (224 steps). These
  // factors stretch both to the full scale: luma 235 becomes (235 - 16) * 255 / 219 = 255.
  const double ys = limited ? 255.0 / 219 : 1, cs = limited ? 255.0 / 224 : 1, y0 = limited ? 16 : 0;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* py = s.y + y * s.y_stride;
    // Two rows share one chroma row, and likewise two columns one sample. A picture 5 rows high
    // reads chroma rows 0, 0, 1, 1, 2, so the chroma planes need the halved height rounded up.
    const uint8_t* pu = s.u + (y / 2) * s.u_stride;
    const uint8_t* pv = s.v + (y / 2) * s.v_stride;
    uint8_t* out = d.Row(y);
    for (int x = 0; x < s.width; ++x, out += 4) {
      const double l = (py[x] - y0) * ys, cb = (pu[x / 2] - 128) * cs, cr = (pv[x / 2] - 128) * cs;
      out[0] = Clamp(l + k.cb_b * cb);
      out[1] = Clamp(l - k.cb_g * cb - k.cr_g * cr);
      out[2] = Clamp(l + k.cr_r * cr);
      out[3] = 255;
    }
  }
  return Status::Ok;
}

Status BgraToYuv420(const ConstView& s, const Yuv420Target& d, YuvMatrix matrix, YuvRange range, KernelPath path) {
  // Chroma widths round up: a row of 5 pixels needs 3 samples in each chroma plane.
  if (!s.Valid() || s.channels != 4 || !d.y || !d.u || !d.v || d.y_stride < s.width ||
      d.u_stride < (s.width + 1) / 2 || d.v_stride < (s.width + 1) / 2)
    return Status::BadArgument;
  if (ResolvePath(path) == KernelPath::Vector && matrix == YuvMatrix::Bt601) {
    const auto convert = range == YuvRange::Full ? libyuv::ARGBToJ420 : libyuv::ARGBToI420;
    convert(s.data, static_cast<int>(s.stride), d.y, d.y_stride, d.u, d.u_stride, d.v, d.v_stride, s.width, s.height);
    return Status::Ok;
  }
  const double kr = matrix == YuvMatrix::Bt601 ? 0.299 : 0.2126;
  const double kb = matrix == YuvMatrix::Bt601 ? 0.114 : 0.0722;
  const double kg = 1 - kr - kb;
  const bool limited = range == YuvRange::Limited;
  // The inverse of the factors in Yuv420ToBgra: full-scale values are squeezed into the limited
  // range before the offset is added.
  const double ys = limited ? 219.0 / 255 : 1, cs = limited ? 224.0 / 255 : 1, y0 = limited ? 16 : 0;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* in = s.Row(y);
    // Widening before the multiplication keeps the offset from overflowing int on large planes.
    uint8_t* out = d.y + static_cast<ptrdiff_t>(y) * d.y_stride;
    for (int x = 0; x < s.width; ++x, in += 4) out[x] = Clamp(y0 + ys * (kr * in[2] + kg * in[1] + kb * in[0]));
  }
  for (int by = 0; by < (s.height + 1) / 2; ++by)
    for (int bx = 0; bx < (s.width + 1) / 2; ++bx) {
      double sum[3] = {};
      // Counts the pixels really present in the block: 4 inside, 2 at an odd edge and 1 in the
      // corner when both sides are odd. Dividing by it keeps edge colours from darkening.
      int n = 0;
      for (int y = 2 * by; y < std::min(2 * by + 2, s.height); ++y)
        for (int x = 2 * bx; x < std::min(2 * bx + 2, s.width); ++x, ++n)
          for (int k = 0; k < 3; ++k) sum[k] += s.Row(y)[x * 4 + k];
      const double b = sum[0] / n, g = sum[1] / n, r = sum[2] / n, luma = kr * r + kg * g + kb * b;
      // Blue minus luma spans 255 * (1 - kb) either way, so the divisor brings it to 127.5 either
      // way around 128. Pure blue in full range comes to about 255.5, which Clamp holds at 255.
      d.u[static_cast<ptrdiff_t>(by) * d.u_stride + bx] = Clamp(128 + cs * (b - luma) / (2 * (1 - kb)));
      d.v[static_cast<ptrdiff_t>(by) * d.v_stride + bx] = Clamp(128 + cs * (r - luma) / (2 * (1 - kr)));
    }
  return Status::Ok;
}

Status Premultiply(const View& p, KernelPath path) {
  if (!p.Valid() || p.channels != 4) return Status::BadArgument;
  if (ResolvePath(path) == KernelPath::Vector) {
    const int stride = static_cast<int>(p.stride);
    libyuv::ARGBAttenuate(p.data, stride, p.data, stride, p.width, p.height);
    return Status::Ok;
  }
  for (int y = 0; y < p.height; ++y) {
    // Adding 127 before dividing by 255 rounds to nearest: colour 200 at alpha 128 gives 25727 /
    // 255 = 100. Alpha itself is left as it is.
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += 4)
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((q[c] * q[3] + 127) / 255);
  }
  return Status::Ok;
}

Status Unpremultiply(const View& p, KernelPath path) {
  if (!p.Valid() || p.channels != 4) return Status::BadArgument;
  if (ResolvePath(path) == KernelPath::Vector) {
    for (int y = 0; y < p.height; ++y) vector::UnpremultiplyRow(p.Row(y), static_cast<size_t>(p.width));
    return Status::Ok;
  }
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += 4) {
      const int a = q[3];
      // Half the alpha is added for rounding, so 100 at alpha 128 gives 25564 / 128 = 199; a
      // colour that began as 200 need not return exactly. A colour above its alpha would pass 255,
      // as 200 at alpha 100 gives 510, hence the limit.
      for (int c = 0; c < 3; ++c) q[c] = a ? static_cast<uint8_t>(std::min(255, (q[c] * 255 + a / 2) / a)) : 0;
    }
  }
  return Status::Ok;
}

namespace {

Status CheckColourPair(const ConstView& s, const View& d) {
  if (!s.Valid() || !d.Valid() || s.channels < 3 || d.channels < 3) return Status::BadArgument;
  if (s.channels != d.channels || s.width != d.width || s.height != d.height) return Status::SizeMismatch;
  return Status::Ok;
}

// b, g, r in, h (0..179), l, s out; a pixel at a time so in-place is safe.
void ToHls(const uint8_t* in, uint8_t* out) {
  const int b = in[0], g = in[1], r = in[2];
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b}), sum = hi + lo, delta = hi - lo;
  int h = 0, s = 0;
  if (delta != 0) {
    // Saturation is measured against the largest spread possible at this lightness. As delta is
    // not zero, sum lies in 1..509 and the divisor is at least 1.
    const int denominator = sum <= 255 ? sum : 510 - sum;
    s = static_cast<int>(std::lround(255.0 * delta / denominator));
    double degrees = hi == r ? 60.0 * (g - b) / delta : hi == g ? 120.0 + 60.0 * (b - r) / delta : 240.0 + 60.0 * (r - g) / delta;
    if (degrees < 0) degrees += 360.0;
    // Rounding can reach 180, which is the same hue as 0. Red 255, green 0, blue 1 gives about
    // 359.76 degrees, half of which rounds to 180 and wraps to 0.
    h = static_cast<int>(std::lround(degrees / 2)) % 180;
  }
  out[0] = static_cast<uint8_t>(h);
  out[1] = static_cast<uint8_t>((sum + 1) / 2);
  out[2] = static_cast<uint8_t>(s);
}

void FromHls(const uint8_t* in, uint8_t* out) {
  // The remainder accepts hue bytes of 180 and above. All three inputs are read before any output
  // is written, as both pointers may name the same pixel.
  const double h = (in[0] % 180) * 2.0, l = in[1] / 255.0, s = in[2] / 255.0;
  if (in[2] == 0) {
    const uint8_t grey = in[1];
    out[0] = out[1] = out[2] = grey;
    return;
  }
  // These are the high and low ends of the channel values, with lightness midway between them.
  // Lightness 128 at full saturation gives q = 1 and p of about 0.004, one step in 8 bits.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  // The hue passed on runs from -120 to 478, so HlsChannel has to cope with angles outside one
  // turn.
  out[2] = Clamp(255 * detail::HlsChannel(p, q, h + 120));
  out[1] = Clamp(255 * detail::HlsChannel(p, q, h));
  out[0] = Clamp(255 * detail::HlsChannel(p, q, h - 120));
}

Status ConvertColours(const ConstView& s, const View& d, void (*convert)(const uint8_t*, uint8_t*)) {
  if (const Status status = CheckColourPair(s, d); status != Status::Ok) return status;
  const int c = s.channels;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* in = s.Row(y);
    uint8_t* out = d.Row(y);
    for (int x = 0; x < s.width; ++x, in += c, out += c) {
      convert(in, out);
      // The converters write three channels only, so the fourth is carried over here.
      if (c == 4) out[3] = in[3];
    }
  }
  return Status::Ok;
}

}  // namespace

Status RgbToHls(const ConstView& source, const View& target) { return ConvertColours(source, target, ToHls); }
Status HlsToRgb(const ConstView& source, const View& target) { return ConvertColours(source, target, FromHls); }

}  // namespace vidcraft::pixels

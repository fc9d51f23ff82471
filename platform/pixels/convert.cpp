#include "platform/pixels/convert.h"

#include <algorithm>
#include <cmath>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

namespace vidcraft::pixels {

namespace {

struct Coefficients {
  double cr_r, cb_g, cr_g, cb_b;
};

Coefficients For(YuvMatrix matrix) {
  // From Kr and Kb: R = Y + 2(1-Kr)Cr, B = Y + 2(1-Kb)Cb, G from the rest.
  const double kr = matrix == YuvMatrix::Bt601 ? 0.299 : 0.2126;
  const double kb = matrix == YuvMatrix::Bt601 ? 0.114 : 0.0722;
  const double kg = 1 - kr - kb;
  return {2 * (1 - kr), 2 * (1 - kb) * kb / kg, 2 * (1 - kr) * kr / kg, 2 * (1 - kb)};
}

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
  const double ys = limited ? 255.0 / 219 : 1, cs = limited ? 255.0 / 224 : 1, y0 = limited ? 16 : 0;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* py = s.y + y * s.y_stride;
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

Status Premultiply(const View& p, KernelPath path) {
  if (!p.Valid() || p.channels != 4) return Status::BadArgument;
  if (ResolvePath(path) == KernelPath::Vector) {
    const int stride = static_cast<int>(p.stride);
    libyuv::ARGBAttenuate(p.data, stride, p.data, stride, p.width, p.height);
    return Status::Ok;
  }
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += 4)
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((q[c] * q[3] + 127) / 255);
  }
  return Status::Ok;
}

Status Unpremultiply(const View& p) {
  if (!p.Valid() || p.channels != 4) return Status::BadArgument;
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += 4) {
      const int a = q[3];
      for (int c = 0; c < 3; ++c) q[c] = a ? static_cast<uint8_t>(std::min(255, (q[c] * 255 + a / 2) / a)) : 0;
    }
  }
  return Status::Ok;
}

}  // namespace vidcraft::pixels

/*
 * The map, affine and perspective warps walk the target, turn each target position into a source
 * position and sample the source there. A sample outside the source writes nothing and its false
 * result is ignored, which is how uncovered target pixels keep their contents. Coefficients are
 * given forwards and inverted here; Rotate builds affine ones and hands them to WarpAffine, while
 * the corner, quad and centre helpers compute inputs for these warps. Quarter turns instead walk
 * the source and copy whole pixels. Dilate and Erode work in place, reading neighbours from a
 * copy. Source and target must not share pixels, because the target is written while the source is
 * still being read.
 */
#include "platform/pixels/warp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/pixels/padded_rows.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {

namespace {

// Bilinear with the four neighbours taken from `out` where they fall outside
// the source; the same arithmetic as the plain linear sample inside.
bool SampleSmoothEdges(const ConstView& s, double sx, double sy, uint8_t* out) {
  // Written as a negated "inside" test so that a NaN position, which fails every comparison, is
  // refused as well.
  if (!(sx > -1 && sy > -1 && sx < s.width && sy < s.height)) return false;
  // Positions reach down to just above -1, where a plain cast would give 0 instead of -1. For sx =
  // -0.25, x0 is -1 and fx is 0.75, so the result takes a quarter of the held pixel and three
  // quarters of column 0.
  const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
  const double fx = sx - x0, fy = sy - y0;
  const int c = s.channels;
  const bool in_x0 = x0 >= 0, in_x1 = x0 + 1 < s.width, in_y0 = y0 >= 0, in_y1 = y0 + 1 < s.height;
  const uint8_t* r0 = in_y0 ? s.Row(y0) : nullptr;
  // A null row stands for "outside" and is never read. At sy = height - 1 exactly this row is
  // missing too, but fy is 0, so the held value has no weight.
  const uint8_t* r1 = in_y1 ? s.Row(y0 + 1) : nullptr;
  for (int k = 0; k < c; ++k) {
    // The target's old value must be read before out[k] is overwritten below.
    const double held = out[k];
    const double v00 = r0 && in_x0 ? r0[x0 * c + k] : held, v01 = r0 && in_x1 ? r0[(x0 + 1) * c + k] : held;
    const double v10 = r1 && in_x0 ? r1[x0 * c + k] : held, v11 = r1 && in_x1 ? r1[(x0 + 1) * c + k] : held;
    const double top = v00 + (v01 - v00) * fx, bottom = v10 + (v11 - v10) * fx;
    out[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
  }
  return true;
}

// Writes the source sample at (sx, sy) to `out`; false when it lies outside.
bool Sample(const ConstView& s, double sx, double sy, Sampling sampling, uint8_t* out) {
  if (sampling == Sampling::LinearSmoothEdges) return SampleSmoothEdges(s, sx, sy, out);
  const int c = s.channels;
  // Each pixel covers half a unit around its centre, so this is the full area of the source; NaN
  // fails here too. Only Nearest uses the outer half-pixel rim, as the linear branch narrows the
  // range again.
  if (!(sx >= -0.5 && sy >= -0.5 && sx <= s.width - 0.5 && sy <= s.height - 0.5)) return false;
  if (sampling == Sampling::Nearest) {
    // The clamp is needed at both limits: lround takes halves away from zero, so -0.5 becomes -1
    // and width - 0.5 becomes width.
    const int x = std::clamp(static_cast<int>(std::lround(sx)), 0, s.width - 1);
    const int y = std::clamp(static_cast<int>(std::lround(sy)), 0, s.height - 1);
    std::memcpy(out, s.Row(y) + x * c, static_cast<size_t>(c));
    return true;
  }
  // Linear needs a source pixel on both sides, so it stops at the outermost pixel centres. The
  // cast below then equals floor, since nothing negative gets past.
  if (sx < 0 || sy < 0 || sx > s.width - 1 || sy > s.height - 1) return false;
  const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
  // At the last column x0 + 1 would lie outside the row; there fx is 0, so repeating the column
  // changes nothing.
  const int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
  const double fx = sx - x0, fy = sy - y0;
  const uint8_t* r0 = s.Row(y0);
  const uint8_t* r1 = s.Row(y1);
  for (int k = 0; k < c; ++k) {
    const double top = r0[x0 * c + k] + (r0[x1 * c + k] - r0[x0 * c + k]) * fx;
    const double bottom = r1[x0 * c + k] + (r1[x1 * c + k] - r1[x0 * c + k]) * fx;
    out[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
  }
  return true;
}

// Each pass over a copy widened by one pixel each side: the nine neighbours
// of every output byte are shifted reads of three padded rows.
void MorphologyVector(const View& p, int iterations, bool dilate) {
  const int c = p.channels;
  detail::PaddedRows& padded = detail::ThreadPaddedRows();
  const uint8_t* taps[9];
  for (int it = 0; it < iterations; ++it) {
    // Repeated for each pass, since each one must read the finished result of the one before. It
    // also lets ExtremeRow write straight into p without disturbing its own input.
    detail::PadRows(AsConst(p), 1, 1, padded);
    for (int y = 0; y < p.height; ++y) {
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) taps[j * 3 + i] = padded.Row(y + j - 1, p.height) + static_cast<size_t>(i) * c;
      // The taps are whole pixels apart (c bytes), so treating the row as width × c independent
      // bytes never mixes channels. The tap with i = 1, j = 1 is the byte itself.
      vector::ExtremeRow(taps, 9, dilate, p.Row(y), static_cast<size_t>(p.width) * c);
    }
  }
}

// Zero iterations succeed and leave the pixels as they are. Both paths replace the view's own
// contents.
Status Morphology(const View& p, int iterations, bool dilate, KernelPath path) {
  if (!p.Valid() || iterations < 0) return Status::BadArgument;
  if (ResolvePath(path) == KernelPath::Vector) {
    MorphologyVector(p, iterations, dilate);
    return Status::Ok;
  }
  const int c = p.channels;
  const size_t row = static_cast<size_t>(p.width) * c;
  std::vector<uint8_t>& copy = detail::ThreadScratchBytes();
  // The copy is packed without row padding, so its row step is width × channels whatever the
  // view's own step is.
  copy.resize(row * static_cast<size_t>(p.height));
  for (int it = 0; it < iterations; ++it) {
    for (int y = 0; y < p.height; ++y) std::memcpy(copy.data() + row * y, p.Row(y), row);
    for (int y = 0; y < p.height; ++y) {
      uint8_t* out = p.Row(y);
      for (int x = 0; x < p.width; ++x)
        for (int k = 0; k < c; ++k) {
          uint8_t v = copy[row * y + static_cast<size_t>(x) * c + k];
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              // Clamping the position repeats the border pixels, as the padding does on the vector
              // path.
              const int yy = std::clamp(y + dy, 0, p.height - 1), xx = std::clamp(x + dx, 0, p.width - 1);
              const uint8_t n = copy[row * yy + static_cast<size_t>(xx) * c + k];
              v = dilate ? std::max(v, n) : std::min(v, n);
            }
          out[x * c + k] = v;
        }
    }
  }
  return Status::Ok;
}

}  // namespace

namespace {

// lround of a value that is not negative, without the library call: the
// fraction v - (int)v is exact, so halves round up exactly as there.
inline int RoundNonNegative(double v) {
  // Adding 0.5 before the cast would not do: 0.49999999999999994 + 0.5 rounds to 1.0 in a double,
  // giving 1 where lround gives 0.
  const int r = static_cast<int>(v);
  return r + (v - r >= 0.5 ? 1 : 0);
}

// Linear remap of one row with C channels: the arithmetic of Sample, inline.
// Positions outside the source (or not numbers) leave the target pixel.
template <int C>
void RemapLinearRow(const ConstView& s, const float* mx, const float* my, uint8_t* out, int width) {
  const double maxX = s.width - 1, maxY = s.height - 1;
  for (int x = 0; x < width; ++x, out += C) {
    const double sx = mx[x], sy = my[x];
    // Skipping is enough to keep the target pixel, because the loop header still moves `out` on by
    // one pixel. The test also guarantees the non-negative values that the casts and
    // RoundNonNegative rely on.
    if (!(sx >= 0 && sy >= 0 && sx <= maxX && sy <= maxY)) continue;
    const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
    const double fx = sx - x0, fy = sy - y0;
    const uint8_t* a = s.Row(y0) + x0 * C;
    const uint8_t* b = s.Row(y0) + x1 * C;
    const uint8_t* c = s.Row(y1) + x0 * C;
    const uint8_t* e = s.Row(y1) + x1 * C;
    for (int k = 0; k < C; ++k) {
      const double top = a[k] + (b[k] - a[k]) * fx;
      const double bottom = c[k] + (e[k] - c[k]) * fx;
      out[k] = static_cast<uint8_t>(RoundNonNegative(top + (bottom - top) * fy));
    }
  }
}

}  // namespace

// Each map needs a readable value for every target pixel; the maps' extent is not known here, only
// their stride.
Status Remap(const ConstView& s, const CoordinateMap& xmap, const CoordinateMap& ymap, const View& d,
             Sampling sampling) {
  if (!s.Valid() || !d.Valid() || !xmap.values || !ymap.values) return Status::BadArgument;
  if (s.channels != d.channels) return Status::SizeMismatch;
  // A shortcut for the common channel counts: the pixel size becomes a compile-time constant and
  // the sampling mode is not tested per pixel. Everything else goes through Sample.
  if (sampling == Sampling::Linear && (s.channels == 1 || s.channels == 3 || s.channels == 4)) {
    for (int y = 0; y < d.height; ++y) {
      const float* mx = xmap.values + y * xmap.stride;
      const float* my = ymap.values + y * ymap.stride;
      switch (s.channels) {
        case 1: RemapLinearRow<1>(s, mx, my, d.Row(y), d.width); break;
        case 3: RemapLinearRow<3>(s, mx, my, d.Row(y), d.width); break;
        default: RemapLinearRow<4>(s, mx, my, d.Row(y), d.width); break;
      }
    }
    return Status::Ok;
  }
  for (int y = 0; y < d.height; ++y) {
    const float* mx = xmap.values + y * xmap.stride;
    const float* my = ymap.values + y * ymap.stride;
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x) Sample(s, mx[x], my[x], sampling, out + x * d.channels);
  }
  return Status::Ok;
}

Status WarpAffine(const ConstView& s, const View& d, const double (&c)[2][3], Sampling sampling) {
  if (!s.Valid() || !d.Valid()) return Status::BadArgument;
  if (s.channels != d.channels) return Status::SizeMismatch;
  const double det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
  // A matrix that flattens the source onto a line or point has no inverse to sample with.
  if (std::fabs(det) < 1e-12) return Status::BadArgument;
  // The inverse of the 2 × 2 part.
  const double i00 = c[1][1] / det, i01 = -c[0][1] / det, i10 = -c[1][0] / det, i11 = c[0][0] / det;
  for (int y = 0; y < d.height; ++y) {
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x) {
      // The shift is applied last going forwards, so it comes off first here. With scale 2 and
      // shift (10, 4), target (14, 8) becomes (4, 4), and the inverse factor 0.5 gives source (2,
      // 2).
      const double tx = x - c[0][2], ty = y - c[1][2];
      Sample(s, i00 * tx + i01 * ty, i10 * tx + i11 * ty, sampling, out + x * d.channels);
    }
  }
  return Status::Ok;
}

namespace {

// Cosine and sine of an angle in degrees, exact at the quarter turns.
void CosSin(double degrees, double& cos_a, double& sin_a) {
  // fmod is exact and keeps the sign of the angle: 450 gives 90, while -90 stays -90 and becomes
  // 270 below. That makes the exact comparisons with the quarter turns valid.
  double turn = std::fmod(degrees, 360.0);
  if (turn < 0) turn += 360.0;
  if (turn == 0 || turn == 90 || turn == 180 || turn == 270) {
    // The library cosine of 90 degrees in radians is a tiny non-zero number. It could push border
    // positions just below 0, where Linear refuses them and an edge row or column would be lost.
    static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    const int q = static_cast<int>(turn) / 90;
    cos_a = kCos[q];
    sin_a = kSin[q];
    return;
  }
  const double radians = turn * (3.14159265358979323846 / 180.0);
  cos_a = std::cos(radians);
  sin_a = std::sin(radians);
}

}  // namespace

Status Rotate(const ConstView& source, const View& target, double degrees, double x_shift, double y_shift,
              Sampling sampling) {
  if (!std::isfinite(degrees) || !std::isfinite(x_shift) || !std::isfinite(y_shift)) return Status::BadArgument;
  double cos_a = 1, sin_a = 0;
  CosSin(degrees, cos_a, sin_a);
  // The determinant is cos² + sin², about 1, so WarpAffine does not reject a rotation as singular;
  // it does check the views.
  const double c[2][3] = {{cos_a, -sin_a, x_shift}, {sin_a, cos_a, y_shift}};
  return WarpAffine(source, target, c, sampling);
}

void RotationShift(double x_center, double y_center, double degrees, double& x_shift, double& y_shift) {
  double cos_a = 1, sin_a = 0;
  CosSin(degrees, cos_a, sin_a);
  // The shift is the centre minus where the unshifted rotation would put it. For centre (10, 20)
  // and 90 degrees, the rotated centre is (-20, 10), so the shifts are 30 and 10.
  x_shift = x_center - (x_center * cos_a - y_center * sin_a);
  y_shift = y_center - (x_center * sin_a + y_center * cos_a);
}

bool AffineFromCorners(int w, int h, const double (&tl)[2], const double (&tr)[2], const double (&bl)[2],
                       double (&c)[2][3]) {
  // A single row or column has no second corner, and w - 1 or h - 1 would be a zero divisor.
  if (w < 2 || h < 2) return false;
  for (int k = 0; k < 2; ++k) {
    // Target distance per source pixel: 101 columns spanning target x from 10 to 210 give 200 /
    // 100 = 2.
    c[k][0] = (tr[k] - tl[k]) / (w - 1);
    c[k][1] = (bl[k] - tl[k]) / (h - 1);
    c[k][2] = tl[k];
  }
  // The same limit as in WarpAffine, so corners accepted here are not refused there. On false, c
  // has already been filled.
  return std::fabs(c[0][0] * c[1][1] - c[0][1] * c[1][0]) >= 1e-12;
}

Status WarpPerspective(const ConstView& s, const View& d, const double (&c)[3][3], Sampling sampling) {
  if (!s.Valid() || !d.Valid()) return Status::BadArgument;
  if (s.channels != d.channels) return Status::SizeMismatch;
  // The adjugate serves as the inverse: the scale cancels in the division.
  double inv[3][3];
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      // The row and column indices are swapped for the transpose, and taking them cyclically
      // yields the cofactor signs by itself: inv[0][1] comes out as c21 × c02 - c22 × c01, already
      // negated.
      const int r1 = (k + 1) % 3, r2 = (k + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][k] = c[r1][c1] * c[r2][c2] - c[r1][c2] * c[r2][c1];
    }
  const double det = c[0][0] * inv[0][0] + c[0][1] * inv[1][0] + c[0][2] * inv[2][0];
  if (std::fabs(det) < 1e-12) return Status::BadArgument;
  for (int y = 0; y < d.height; ++y) {
    uint8_t* out = d.Row(y);
    for (int x = 0; x < d.width; ++x) {
      const double w = inv[2][0] * x + inv[2][1] * y + inv[2][2];
      // Such a target pixel lies on the horizon, where the source position runs off to infinity,
      // so it keeps its contents.
      if (std::fabs(w) < 1e-12) continue;
      Sample(s, (inv[0][0] * x + inv[0][1] * y + inv[0][2]) / w, (inv[1][0] * x + inv[1][1] * y + inv[1][2]) / w,
             sampling, out + x * d.channels);
    }
  }
  return Status::Ok;
}

bool PerspectiveFromQuad(int w, int h, const double (&q)[4][2], double (&c)[3][3]) {
  if (w < 2 || h < 2) return false;
  // The unit square to the quad (Heckbert), then the source region to the unit square.
  const double x0 = q[0][0], y0 = q[0][1], x1 = q[1][0], y1 = q[1][1];
  const double x2 = q[2][0], y2 = q[2][1], x3 = q[3][0], y3 = q[3][1];
  // Both are 0 when the quad is a parallelogram; then g and hh are 0 as well and the result is
  // purely affine.
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  const double den = dx1 * dy2 - dx2 * dy1;
  // den is the cross product of the two edges that meet at the third corner; it vanishes when they
  // are parallel or one has no length.
  if (std::fabs(den) < 1e-12) return false;
  const double g = (sx * dy2 - dx2 * sy) / den, hh = (dx1 * sy - sx * dy1) / den;
  // These follow from the corners: at the unit square's (1, 0), x is (a + x0) / (g + 1) = (x1 + g
  // × x1) / (g + 1) = x1.
  const double a = x1 - x0 + g * x1, b = x3 - x0 + hh * x3, d = y1 - y0 + g * y1, e = y3 - y0 + hh * y3;
  // Divides by the last pixel's position, not the size, so that pixel w - 1 lands exactly on the
  // corner.
  const double su = 1.0 / (w - 1), sv = 1.0 / (h - 1);
  const double m[3][3] = {{a * su, b * sv, x0}, {d * su, e * sv, y0}, {g * su, hh * sv, 1}};
  std::memcpy(c, m, sizeof m);
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // c is already written at this point, so callers must go by the result and not by its contents.
  return std::fabs(det) >= 1e-12;
}

bool QuadIsConvex(const double (&q)[4][2]) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const double* a = q[i];
    const double* b = q[(i + 1) % 4];
    const double* c = q[(i + 2) % 4];
    // Checking only `a` suffices: each corner takes that place once, and true is returned only
    // after all four rounds.
    if (!std::isfinite(a[0]) || !std::isfinite(a[1])) return false;
    // The turn at b, from edge a-b to edge b-c. For (0, 0), (1, 0), (1, 1) it is 1 × 1 - 0 × 0 =
    // 1; the reverse winding gives a negative value.
    const double cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    if (std::fabs(cross) < 1e-9) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;  // four corners turning one way cannot cross (a crossed quad alternates)
}

Status TurnQuarter(const ConstView& s, const View& d, int turns) {
  if (!s.Valid() || !d.Valid() || turns < 1 || turns > 3) return Status::BadArgument;
  if (s.channels != d.channels) return Status::SizeMismatch;
  const bool odd = turns != 2;
  const int tw = odd ? s.height : s.width, th = odd ? s.width : s.height;
  // A larger target is accepted, and its pixels beyond the turned size stay untouched.
  if (d.width < tw || d.height < th) return Status::BadArgument;
  const int c = s.channels;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* in = s.Row(y);
    for (int x = 0; x < s.width; ++x) {
      int tx = 0, ty = 0;
      // Matches Rotate by 90 degrees with shifts (h - 1, 0). In a 4 × 3 source, pixel (3, 0) goes
      // to (2, 3) for one turn, (0, 2) for two and (0, 0) for three.
      if (turns == 1) {
        tx = s.height - 1 - y;
        ty = x;
      } else if (turns == 2) {
        tx = s.width - 1 - x;
        ty = s.height - 1 - y;
      } else {
        tx = y;
        ty = s.width - 1 - x;
      }
      std::memcpy(d.Row(ty) + static_cast<ptrdiff_t>(tx) * c, in + static_cast<ptrdiff_t>(x) * c,
                  static_cast<size_t>(c));
    }
  }
  return Status::Ok;
}

// Because the edge is repeated, n iterations equal one pass over a window 2n + 1 pixels wide and
// high: 3 iterations take the maximum over 7 × 7.
Status Dilate(const View& pixels, int iterations, KernelPath path) { return Morphology(pixels, iterations, true, path); }
Status Erode(const View& pixels, int iterations, KernelPath path) { return Morphology(pixels, iterations, false, path); }

}  // namespace vidcraft::pixels

#pragma once
// Geometric warps (scalar code only) and morphology on 8-bit 1-, 3- and
// 4-channel regions.
//
// Coordinates are pixel positions of the source region (pixel (0, 0) at
// 0.0, 0.0). A target pixel whose source position falls outside the source
// region keeps what it held: callers clear the target first when they want
// black there.

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

// The imaging library's interpolation codes. LinearSmoothEdges is bilinear
// over the source surrounded by a one-pixel ring of the target's own
// pixels: inside it equals Linear, and a target pixel up to one source pixel
// beyond the edge mixes the edge with what it held, so a turned picture's
// border is anti-aliased instead of stepped.
enum class Sampling : uint8_t { Nearest = 0, Linear = 1, LinearSmoothEdges = 17 };

// One 32-bit float per target pixel, the same width and height as the target.
struct CoordinateMap {
  const float* values = nullptr;
  ptrdiff_t stride = 0;  // in floats
};

// target(x, y) = source(xmap(x, y), ymap(x, y)).
Status Remap(const ConstView& source, const CoordinateMap& xmap, const CoordinateMap& ymap, const View& target,
             Sampling sampling);

// Forward coefficients: a source position (x, y) lands at
// (c[0][0] x + c[0][1] y + c[0][2], c[1][0] x + c[1][1] y + c[1][2]) of the
// target. Each target pixel is sampled at the inverse position.
Status WarpAffine(const ConstView& source, const View& target, const double (&c)[2][3], Sampling sampling);

// The coefficients that take the source region's corners (0, 0), (w - 1, 0)
// and (0, h - 1) to the three given target points.
bool AffineFromCorners(int source_width, int source_height, const double (&top_left)[2],
                       const double (&top_right)[2], const double (&bottom_left)[2], double (&c)[2][3]);

// Rotation as the imaging library's rotate call does it: a source position
// (x, y) lands at (x cos a - y sin a + x_shift, x sin a + y cos a + y_shift),
// a in degrees, sampled like WarpAffine (uncovered target pixels keep what
// they held). With row 0 of the views the bottom row (a bottom-up DIB in
// memory order, y pointing up) a positive angle turns counterclockwise.
// Multiples of 90 degrees use exact sines, so 360 is a plain copy. A
// non-finite angle or shift: Status::BadArgument.
Status Rotate(const ConstView& source, const View& target, double degrees, double x_shift, double y_shift,
              Sampling sampling = Sampling::Linear);

// The shifts that make Rotate turn about (x_center, y_center) of the source,
// which then lands at the same position of the target.
void RotationShift(double x_center, double y_center, double degrees, double& x_shift, double& y_shift);

// Forward homogeneous coefficients: a source position lands at
// ((c00 x + c01 y + c02) / w, (c10 x + c11 y + c12) / w) with
// w = c20 x + c21 y + c22. Target pixels are sampled at the inverse position.
Status WarpPerspective(const ConstView& source, const View& target, const double (&c)[3][3], Sampling sampling);

// The coefficients that take the source region's corners (0, 0), (w - 1, 0),
// (w - 1, h - 1) and (0, h - 1) to the four quad points, in that order; false
// for a quad with three points on one line.
bool PerspectiveFromQuad(int source_width, int source_height, const double (&quad)[4][2], double (&c)[3][3]);

// True when the four points, in order, make a convex quad of non-zero area
// (either winding): no corner turns the other way and no three lie on one
// line. A concave, crossed or empty quad has no perspective warp.
bool QuadIsConvex(const double (&quad)[4][2]);

// The quarter-turn copy: the source turned by `turns` (1, 2 or 3) quarter
// turns the way Rotate turns by +90 degrees each (source (x, y) lands at
// (h - 1 - y, x) for one turn), written to the target's top-left corner; the
// target must hold the turned size (h × w for odd turns). BadArgument for
// other turns or a target too small; SizeMismatch for different channels.
Status TurnQuarter(const ConstView& source, const View& target, int turns);

// 3 × 3 maximum (dilate) or minimum (erode) per channel, `iterations` times;
// pixels beyond the region's edge repeat the edge. The vector path gives the
// same bytes.
Status Dilate(const View& pixels, int iterations, KernelPath path = KernelPath::Auto);
Status Erode(const View& pixels, int iterations, KernelPath path = KernelPath::Auto);

}  // namespace vidcraft::pixels

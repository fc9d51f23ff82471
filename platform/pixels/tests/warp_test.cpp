#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/pixels/vector_kernels.h"
#include "platform/pixels/warp.h"

namespace vidcraft::pixels {
namespace {

TEST(Remap, NearestAndLinearInsideAndOutside) {
  const std::vector<uint8_t> source = {0, 100, 200, 40};  // 2 × 2 grey
  const ConstView s{source.data(), 2, 2, 2, 1};
  // Four target pixels: a pixel, a midpoint, the centre, and a point outside.
  const std::vector<float> xs = {1, 0.5f, 0.5f, 2.5f}, ys = {0, 0, 0.5f, 0};
  for (Sampling sampling : {Sampling::Nearest, Sampling::Linear}) {
    std::vector<uint8_t> target(4, 9);
    ASSERT_EQ(Status::Ok, Remap(s, CoordinateMap{xs.data(), 4}, CoordinateMap{ys.data(), 4},
                                View{target.data(), 4, 1, 4, 1}, sampling));
    const std::vector<uint8_t> want = sampling == Sampling::Linear ? std::vector<uint8_t>{100, 50, 85, 9}
                                                                   : std::vector<uint8_t>{100, 100, 40, 9};
    EXPECT_EQ(want, target) << static_cast<int>(sampling);
  }
}

// Inside the source the smoothed-edge sampler does the plain linear
// arithmetic, so the two must agree byte for byte at every position there:
// halves (which round up), the last row and column, and random places, for
// each channel count. Positions outside, or not numbers, leave the target.
TEST(Remap, LinearGivesTheBytesOfTheGeneralSamplerEverywhereInside) {
  std::mt19937 rng(42);
  const int w = 7, h = 5;
  for (int channels : {1, 3, 4}) {
    std::vector<uint8_t> source(static_cast<size_t>(w * h * channels));
    for (auto& b : source) b = static_cast<uint8_t>(rng());
    source[0] = 0;
    source[static_cast<size_t>(channels)] = 1;  // 0 and 1 a half apart: 0.5 rounds to 1
    const ConstView s{source.data(), w, h, w * channels, channels};
    std::vector<float> xs, ys;
    for (float x : {0.0f, 0.5f, 1.0f, 5.5f, 6.0f})
      for (float y : {0.0f, 0.5f, 3.25f, 4.0f}) xs.push_back(x), ys.push_back(y);
    std::uniform_real_distribution<float> rx(0.0f, w - 1.0f), ry(0.0f, h - 1.0f);
    for (int i = 0; i < 300; ++i) xs.push_back(rx(rng)), ys.push_back(ry(rng));
    const int n = static_cast<int>(xs.size());
    std::vector<uint8_t> linear(static_cast<size_t>(n * channels), 9), smooth = linear;
    ASSERT_EQ(Status::Ok, Remap(s, {xs.data(), n}, {ys.data(), n}, View{linear.data(), n, 1, n * channels, channels},
                                Sampling::Linear));
    ASSERT_EQ(Status::Ok, Remap(s, {xs.data(), n}, {ys.data(), n}, View{smooth.data(), n, 1, n * channels, channels},
                                Sampling::LinearSmoothEdges));
    EXPECT_EQ(smooth, linear) << channels << " channels";
    EXPECT_EQ(linear[static_cast<size_t>(channels) * 4], 1) << "0.5 between 0 and 1";

    const float nan = std::nanf("");
    const std::vector<float> ox = {-0.01f, 6.01f, 3.0f, 3.0f, nan}, oy = {1.0f, 1.0f, -0.5f, 4.5f, 1.0f};
    std::vector<uint8_t> outside(static_cast<size_t>(5 * channels), 9);
    ASSERT_EQ(Status::Ok, Remap(s, {ox.data(), 5}, {oy.data(), 5}, View{outside.data(), 5, 1, 5 * channels, channels},
                                Sampling::Linear));
    EXPECT_EQ(outside, std::vector<uint8_t>(outside.size(), 9)) << channels << " channels";
  }
}

TEST(WarpAffine, FromCornersTurnsAndMirrors) {
  // 3 × 2 picture 0..5; target corners that turn it a quarter to the right.
  std::vector<uint8_t> source = {0, 1, 2, 3, 4, 5};
  const double tl[2] = {1, 0}, tr[2] = {1, 2}, bl[2] = {0, 0};
  double c[2][3];
  ASSERT_TRUE(AffineFromCorners(3, 2, tl, tr, bl, c));
  std::vector<uint8_t> target(6, 9);
  ASSERT_EQ(Status::Ok, WarpAffine(ConstView{source.data(), 3, 2, 3, 1}, View{target.data(), 2, 3, 2, 1}, c,
                                   Sampling::Linear));
  EXPECT_EQ((std::vector<uint8_t>{3, 0, 4, 1, 5, 2}), target);

  // A translation by half a pixel blends neighbours; the uncovered column keeps its value.
  const double shift[2][3] = {{1, 0, 0.5}, {0, 1, 0}};
  std::vector<uint8_t> row = {0, 100, 200}, out(3, 9);
  ASSERT_EQ(Status::Ok, WarpAffine(ConstView{row.data(), 3, 1, 3, 1}, View{out.data(), 3, 1, 3, 1}, shift,
                                   Sampling::Linear));
  EXPECT_EQ((std::vector<uint8_t>{9, 50, 150}), out);

  const double flat[2][3] = {{1, 2, 0}, {2, 4, 0}};
  EXPECT_EQ(Status::BadArgument, WarpAffine(ConstView{row.data(), 3, 1, 3, 1}, View{out.data(), 3, 1, 3, 1}, flat,
                                            Sampling::Linear));
}

TEST(WarpAffine, SmoothedEdgesMixTheBorderWithWhatTheTargetHeld) {
  // A 3-pixel row moved right by 2.5 into a row holding 50: the half pixels at
  // either end mix with 50, where plain linear leaves them untouched.
  const std::vector<uint8_t> row = {0, 100, 200};
  const double shift[2][3] = {{1, 0, 2.5}, {0, 1, 0}};
  for (Sampling sampling : {Sampling::Linear, Sampling::LinearSmoothEdges}) {
    std::vector<uint8_t> out(7, 50);
    ASSERT_EQ(Status::Ok, WarpAffine(ConstView{row.data(), 3, 1, 3, 1}, View{out.data(), 7, 1, 7, 1}, shift, sampling));
    const std::vector<uint8_t> want = sampling == Sampling::Linear ? std::vector<uint8_t>{50, 50, 50, 50, 150, 50, 50}
                                                                   : std::vector<uint8_t>{50, 50, 25, 50, 150, 125, 50};
    EXPECT_EQ(want, out) << static_cast<int>(sampling);
  }

  // Turned by 30 degrees: every pixel that plain linear writes comes out the
  // same, and only pixels it leaves alone along the border change.
  std::vector<uint8_t> source(12 * 10 * 3);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
  const ConstView s{source.data(), 12, 10, 36, 3};
  double xs = 0, ys = 0;
  RotationShift(5.5, 4.5, 30, xs, ys);
  std::vector<uint8_t> linear(16 * 16 * 3, 7), smooth(linear);
  const double dx = 2, dy = 3;  // the target is larger: move the picture into it
  ASSERT_EQ(Status::Ok, Rotate(s, View{linear.data(), 16, 16, 48, 3}, 30, xs + dx, ys + dy, Sampling::Linear));
  ASSERT_EQ(Status::Ok,
            Rotate(s, View{smooth.data(), 16, 16, 48, 3}, 30, xs + dx, ys + dy, Sampling::LinearSmoothEdges));
  int border = 0;
  for (size_t i = 0; i < linear.size(); i += 3) {
    if (linear[i] == smooth[i] && linear[i + 1] == smooth[i + 1] && linear[i + 2] == smooth[i + 2]) continue;
    ++border;
    EXPECT_TRUE(linear[i] == 7 && linear[i + 1] == 7 && linear[i + 2] == 7) << "pixel " << i / 3;
  }
  EXPECT_GT(border, 20);
}

TEST(Rotate, QuarterTurnsAboutTheCentreAreExactCopies) {
  // 5 × 5, three channels, every byte different; turning about (2, 2).
  std::vector<uint8_t> source(75);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 3 + 1);
  const ConstView s{source.data(), 5, 5, 15, 3};
  // Where source (x, y) lands for each angle (y pointing up: counterclockwise).
  struct Case {
    double degrees;
    int (*x)(int, int);
    int (*y)(int, int);
  };
  const Case cases[] = {
      {0, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {360, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {-720, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {90, [](int, int y) { return 4 - y; }, [](int x, int) { return x; }},
      {-270, [](int, int y) { return 4 - y; }, [](int x, int) { return x; }},
      {180, [](int x, int) { return 4 - x; }, [](int, int y) { return 4 - y; }},
      {270, [](int, int y) { return y; }, [](int x, int) { return 4 - x; }},
  };
  for (const Case& c : cases)
    for (Sampling sampling : {Sampling::Linear, Sampling::Nearest}) {
      double xs = 0, ys = 0;
      RotationShift(2, 2, c.degrees, xs, ys);
      std::vector<uint8_t> target(75, 0);
      ASSERT_EQ(Status::Ok, Rotate(s, View{target.data(), 5, 5, 15, 3}, c.degrees, xs, ys, sampling));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(source[y * 15 + x * 3 + k], target[c.y(x, y) * 15 + c.x(x, y) * 3 + k])
                << c.degrees << " at " << x << "," << y;
    }
}

TEST(Rotate, AnyAngleKeepsTheCentreAndLeavesUncoveredPixels) {
  // A flat 7 × 7 grey square turned by 45 degrees about its centre into a
  // larger target: the centre and the square's inside take its value, the
  // target's corners (no source position) keep theirs.
  std::vector<uint8_t> source(49, 200);
  source[3 * 7 + 3] = 77;
  std::vector<uint8_t> target(11 * 11, 5);
  double xs = 0, ys = 0;
  RotationShift(3, 3, 45, xs, ys);
  ASSERT_EQ(Status::Ok, Rotate(ConstView{source.data(), 7, 7, 7, 1}, View{target.data(), 11, 11, 11, 1}, 45, xs + 2,
                               ys + 2));
  EXPECT_EQ(77, target[5 * 11 + 5]);
  EXPECT_EQ(200, target[5 * 11 + 8]);  // three pixels right of the centre: inside the turned square
  EXPECT_EQ(5, target[0]);
  EXPECT_EQ(5, target[10 * 11 + 10]);
}

TEST(Rotate, RefusesNonFiniteAnglesAndBadViews) {
  std::vector<uint8_t> a(16, 1), b(16, 2);
  const ConstView s{a.data(), 4, 4, 4, 1};
  const View d{b.data(), 4, 4, 4, 1};
  EXPECT_EQ(Status::BadArgument, Rotate(s, d, std::nan(""), 0, 0));
  EXPECT_EQ(Status::BadArgument, Rotate(s, d, 10, INFINITY, 0));
  EXPECT_EQ(Status::BadArgument, Rotate(ConstView{}, d, 10, 0, 0));
  EXPECT_EQ(Status::SizeMismatch, Rotate(s, View{b.data(), 1, 4, 4, 4}, 10, 0, 0));
  EXPECT_EQ(std::vector<uint8_t>(16, 2), b);
}

TEST(WarpPerspective, QuadCornersLandExactlyAndARectangleIsAffine) {
  const double quad[4][2] = {{2, 1}, {9, 0}, {8, 7}, {1, 5}};
  double c[3][3];
  ASSERT_TRUE(PerspectiveFromQuad(5, 4, quad, c));
  const double corners[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i][0], y = corners[i][1];
    const double w = c[2][0] * x + c[2][1] * y + c[2][2];
    EXPECT_NEAR(quad[i][0], (c[0][0] * x + c[0][1] * y + c[0][2]) / w, 1e-9) << i;
    EXPECT_NEAR(quad[i][1], (c[1][0] * x + c[1][1] * y + c[1][2]) / w, 1e-9) << i;
  }
  // A quad that is a scaled rectangle warps like the same affine transform.
  std::vector<uint8_t> source(5 * 4);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 12);
  const double rect[4][2] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
  ASSERT_TRUE(PerspectiveFromQuad(5, 4, rect, c));
  const double a[2][3] = {{2, 0, 0}, {0, 2, 0}};
  std::vector<uint8_t> viaPerspective(9 * 7, 1), viaAffine(9 * 7, 1);
  const ConstView s{source.data(), 5, 4, 5, 1};
  ASSERT_EQ(Status::Ok, WarpPerspective(s, View{viaPerspective.data(), 9, 7, 9, 1}, c, Sampling::Linear));
  ASSERT_EQ(Status::Ok, WarpAffine(s, View{viaAffine.data(), 9, 7, 9, 1}, a, Sampling::Linear));
  EXPECT_EQ(viaAffine, viaPerspective);
  // Three corners on one line make no transform.
  const double line[4][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_FALSE(PerspectiveFromQuad(5, 4, line, c));
}

TEST(Morphology, DilateAndErodeIterateWithEdgesRepeated) {
  for (KernelPath path : {KernelPath::Scalar, KernelPath::Vector}) {
    // One bright pixel in a 5 × 1 row grows by one pixel per iteration.
    std::vector<uint8_t> row = {0, 0, 9, 0, 0};
    ASSERT_EQ(Status::Ok, Dilate(View{row.data(), 5, 1, 5, 1}, 1, path));
    EXPECT_EQ((std::vector<uint8_t>{0, 9, 9, 9, 0}), row);
    ASSERT_EQ(Status::Ok, Dilate(View{row.data(), 5, 1, 5, 1}, 1, path));
    EXPECT_EQ((std::vector<uint8_t>{9, 9, 9, 9, 9}), row);
    row = {5, 9, 9, 9, 7};
    ASSERT_EQ(Status::Ok, Erode(View{row.data(), 5, 1, 5, 1}, 2, path));
    EXPECT_EQ((std::vector<uint8_t>{5, 5, 5, 7, 7}), row);
    // Channels stay apart.
    std::vector<uint8_t> bgr = {10, 0, 0, 0, 20, 0};
    ASSERT_EQ(Status::Ok, Dilate(View{bgr.data(), 2, 1, 6, 3}, 1, path));
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 0, 10, 20, 0}), bgr);
    EXPECT_EQ(Status::BadArgument, Erode(View{bgr.data(), 2, 1, 6, 3}, -1, path));
  }
}

TEST(Morphology, VectorPathEqualsTheReferenceInARegion) {
  // A 41 × 13 region inside a wider picture, every channel count, several
  // iterations; bytes outside the region stay as they were.
  std::vector<uint8_t> picture(50 * 4 * 16);
  uint32_t seed = 7;
  for (uint8_t& b : picture) b = static_cast<uint8_t>((seed = seed * 22695477 + 1) >> 24);
  vector::ForEachInstructionSet([&](const char* name) {
    for (int channels : {1, 3, 4})
      for (bool dilate : {true, false}) {
        std::vector<uint8_t> scalar = picture, vec = picture;
        const View s = View{scalar.data(), 50, 16, 200, channels}.Roi(3, 2, 41, 13);
        const View v = View{vec.data(), 50, 16, 200, channels}.Roi(3, 2, 41, 13);
        ASSERT_EQ(Status::Ok, dilate ? Dilate(s, 3, KernelPath::Scalar) : Erode(s, 3, KernelPath::Scalar));
        ASSERT_EQ(Status::Ok, dilate ? Dilate(v, 3, KernelPath::Vector) : Erode(v, 3, KernelPath::Vector));
        EXPECT_TRUE(scalar == vec) << name << " channels " << channels << (dilate ? " dilate" : " erode");
        EXPECT_FALSE(scalar == picture);
      }
  });
}

// The quarter-turn copy is the exact rotation by 90, 180 and 270 degrees:
// Rotate, shifted so the turned picture starts at the target's corner,
// samples every target pixel on a source pixel and must give the same bytes.
TEST(TurnQuarter, EqualsTheRotationByWholeQuarterTurns) {
  std::mt19937 random(43);
  const int w = 5, h = 3;
  std::vector<uint8_t> source(w * h * 3);
  for (auto& b : source) b = static_cast<uint8_t>(random());
  const ConstView s{source.data(), w, h, w * 3, 3};
  struct Case { int turns; double xs, ys; int tw, th; };
  for (const Case& c : {Case{1, h - 1, 0, h, w}, Case{2, w - 1, h - 1, w, h}, Case{3, 0, w - 1, h, w}}) {
    std::vector<uint8_t> turned(c.tw * c.th * 3, 7), rotated(c.tw * c.th * 3, 9);
    ASSERT_EQ(Status::Ok, TurnQuarter(s, View{turned.data(), c.tw, c.th, c.tw * 3, 3}, c.turns));
    ASSERT_EQ(Status::Ok, Rotate(s, View{rotated.data(), c.tw, c.th, c.tw * 3, 3}, 90.0 * c.turns, c.xs, c.ys));
    EXPECT_EQ(rotated, turned) << c.turns;
  }
  // Source (x, y) = (0, 0) lands at (h - 1, 0) after one turn.
  std::vector<uint8_t> one(h * w * 3);
  ASSERT_EQ(Status::Ok, TurnQuarter(s, View{one.data(), h, w, h * 3, 3}, 1));
  EXPECT_EQ(source[0], one[(h - 1) * 3]);
  std::vector<uint8_t> small(2 * 2 * 3);
  EXPECT_EQ(Status::BadArgument, TurnQuarter(s, View{small.data(), 2, 2, 6, 3}, 1));
  EXPECT_EQ(Status::BadArgument, TurnQuarter(s, View{one.data(), h, w, h * 3, 3}, 4));
}

TEST(QuadIsConvex, AcceptsConvexQuadsEitherWayAndRefusesTheRest) {
  struct Case { const char* name; double q[4][2]; bool convex; };
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
      {"other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
      {"perspective", {{2, 1}, {9, 0}, {12, 11}, {0, 8}}, true},
      {"concave dart", {{0, 0}, {10, 0}, {3, 3}, {0, 10}}, false},
      {"crossed", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"three on a line", {{0, 0}, {5, 0}, {10, 0}, {0, 10}}, false},
      {"empty", {{4, 4}, {4, 4}, {4, 4}, {4, 4}}, false},
      {"not a number", {{0, 0}, {10, 0}, {NAN, 10}, {0, 10}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convex, QuadIsConvex(c.q)) << c.name;
}

}  // namespace
}  // namespace vidcraft::pixels

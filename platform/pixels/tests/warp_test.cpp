#include <gtest/gtest.h>

#include <vector>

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
  // One bright pixel in a 5 × 1 row grows by one pixel per iteration.
  std::vector<uint8_t> row = {0, 0, 9, 0, 0};
  ASSERT_EQ(Status::Ok, Dilate(View{row.data(), 5, 1, 5, 1}, 1));
  EXPECT_EQ((std::vector<uint8_t>{0, 9, 9, 9, 0}), row);
  ASSERT_EQ(Status::Ok, Dilate(View{row.data(), 5, 1, 5, 1}, 1));
  EXPECT_EQ((std::vector<uint8_t>{9, 9, 9, 9, 9}), row);
  row = {5, 9, 9, 9, 7};
  ASSERT_EQ(Status::Ok, Erode(View{row.data(), 5, 1, 5, 1}, 2));
  EXPECT_EQ((std::vector<uint8_t>{5, 5, 5, 7, 7}), row);
  // Channels stay apart.
  std::vector<uint8_t> bgr = {10, 0, 0, 0, 20, 0};
  ASSERT_EQ(Status::Ok, Dilate(View{bgr.data(), 2, 1, 6, 3}, 1));
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 0, 10, 20, 0}), bgr);
  EXPECT_EQ(Status::BadArgument, Erode(View{bgr.data(), 2, 1, 6, 3}, -1));
}

}  // namespace
}  // namespace vidcraft::pixels

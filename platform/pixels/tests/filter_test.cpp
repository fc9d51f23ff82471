#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/pixels/filter.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {
namespace {

TEST(Convolve, SharpenBlurShiftClampAndEdges) {
  // A sharpening kernel of weight 1: centre 32 + 8k, -k around, shifted by 5.
  const int k = 4;
  IntKernel sharpen{3, 3, 1, 1, 5, {-k, -k, -k, -k, 32 + 8 * k, -k, -k, -k, -k}};
  std::vector<uint8_t> flat(9, 77);
  ASSERT_EQ(Status::Ok, Convolve(ConstView{flat.data(), 3, 3, 3, 1}, View{flat.data(), 3, 3, 3, 1}, sharpen));
  EXPECT_EQ(std::vector<uint8_t>(9, 77), flat);  // flat stays flat, edges included

  std::vector<uint8_t> spot = {0, 0, 0, 0, 100, 0, 0, 0, 0}, out(9);
  ASSERT_EQ(Status::Ok, Convolve(ConstView{spot.data(), 3, 3, 3, 1}, View{out.data(), 3, 3, 3, 1}, sharpen));
  EXPECT_EQ(200, out[4]);  // (64 × 100) >> 5
  EXPECT_EQ(0, out[0]);    // -400 >> 5 clamped to 0

  // A 3 × 1 box blur anchored left, in place on a 3-channel row: channels stay apart.
  IntKernel box{3, 1, 0, 0, 0, {1, 1, 1}};
  std::vector<uint8_t> row = {10, 1, 0, 20, 2, 0, 30, 3, 0};
  ASSERT_EQ(Status::Ok, Convolve(ConstView{row.data(), 3, 1, 9, 3}, View{row.data(), 3, 1, 9, 3}, box));
  EXPECT_EQ((std::vector<uint8_t>{60, 6, 0, 80, 8, 0, 90, 9, 0}), row);

  IntKernel bad{3, 3, 3, 1, 0, std::vector<int>(9, 1)};
  EXPECT_EQ(Status::BadArgument, Convolve(ConstView{row.data(), 3, 1, 9, 3}, View{row.data(), 3, 1, 9, 3}, bad));
}

TEST(FixedFilter, EdgeAndSpotResponsesPerCode) {
  // A vertical step (0 | 100) in a 5 × 3 grey region.
  std::vector<uint8_t> step(15), out(15);
  for (int y = 0; y < 3; ++y)
    for (int x = 3; x < 5; ++x) step[static_cast<size_t>(y * 5 + x)] = 100;
  const ConstView step_view{step.data(), 5, 3, 5, 1};
  const View out_view{out.data(), 5, 3, 5, 1};
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(step_view, out_view, 2));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255, 0}), std::vector<uint8_t>(out.begin() + 5, out.begin() + 10));
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(step_view, out_view, 3));  // no horizontal edge
  EXPECT_EQ(std::vector<uint8_t>(15, 0), out);

  // A horizontal step, bright below: the horizontal Sobel's upper row is positive, so it clamps to 0,
  // while the flipped step answers 4 × 30.
  std::vector<uint8_t> rows = {0, 0, 0, 30, 30, 30, 30, 30, 30}, flipped = {30, 30, 30, 30, 30, 30, 0, 0, 0}, o(9);
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(ConstView{rows.data(), 3, 3, 3, 1}, View{o.data(), 3, 3, 3, 1}, 3));
  EXPECT_EQ(0, o[4]);
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(ConstView{flipped.data(), 3, 3, 3, 1}, View{o.data(), 3, 3, 3, 1}, 3));
  EXPECT_EQ(120, o[4]);

  // A spot of 10 in a 7 × 7 grey region under both Laplacians.
  std::vector<uint8_t> spot(49), lap(49);
  spot[24] = 10;
  const ConstView spot_view{spot.data(), 7, 7, 7, 1};
  const View lap_view{lap.data(), 7, 7, 7, 1};
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(spot_view, lap_view, 4));
  EXPECT_EQ(80, lap[24]);
  EXPECT_EQ(0, lap[25]);  // -10 clamped
  ASSERT_EQ(Status::Ok, ApplyFixedFilter(spot_view, lap_view, 5));
  EXPECT_EQ(200, lap[24]);
  EXPECT_EQ(60, lap[25]);   // one to the right
  EXPECT_EQ(0, lap[32]);    // diagonal weight 0
  EXPECT_EQ(0, lap[26]);    // -40 clamped

  // Flat colour answers 0 everywhere for every filter; other codes are refused.
  std::vector<uint8_t> flat(4 * 4 * 4, 90), flat_out(flat.size(), 1);
  for (int code : {2, 3, 4, 5}) {
    ASSERT_EQ(Status::Ok, ApplyFixedFilter(ConstView{flat.data(), 4, 4, 16, 4}, View{flat_out.data(), 4, 4, 16, 4}, code));
    EXPECT_EQ(std::vector<uint8_t>(flat.size(), 0), flat_out) << code;
  }
  for (int code : {0, 1, 6, -1})
    EXPECT_EQ(Status::BadArgument, ApplyFixedFilter(spot_view, lap_view, code)) << code;
}

TEST(Convolve, VectorPathEqualsTheReference) {
  std::vector<uint8_t> source(37 * 4 * 11 + 3);
  uint32_t seed = 12345;
  for (uint8_t& b : source) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 23);
  const IntKernel kernels[] = {
      {3, 5, 0, 4, 3, {5, -2, 7, 1, 0, -9, 3, 3, 3, -1, 12, 4, 2, -6, 1}},  // off-centre anchor, a shift, mixed signs
      {1, 1, 0, 0, 0, {1}},
  };
  vector::ForEachInstructionSet([&](const char* name) {
    for (int channels : {1, 3, 4}) {
      const int width = 37, height = 11;
      const ptrdiff_t stride = 37 * 4;
      const ConstView s{source.data() + 3, width, height, stride, channels};
      std::vector<uint8_t> scalar(source.size()), vec(source.size());
      const View ds{scalar.data() + 3, width, height, stride, channels}, dv{vec.data() + 3, width, height, stride, channels};
      for (const IntKernel& k : kernels) {
        ASSERT_EQ(Status::Ok, Convolve(s, ds, k, KernelPath::Scalar));
        ASSERT_EQ(Status::Ok, Convolve(s, dv, k, KernelPath::Vector));
        EXPECT_TRUE(scalar == vec) << name << " channels " << channels << " kernel " << k.width << "x" << k.height;
      }
      for (int code = 2; code <= 5; ++code) {
        ASSERT_EQ(Status::Ok, ApplyFixedFilter(s, ds, code, KernelPath::Scalar));
        ASSERT_EQ(Status::Ok, ApplyFixedFilter(s, dv, code, KernelPath::Vector));
        EXPECT_TRUE(scalar == vec) << name << " channels " << channels << " code " << code;
      }
      // In place on the vector path reads unfiltered pixels too.
      std::vector<uint8_t> in_place = source;
      const View di{in_place.data() + 3, width, height, stride, channels};
      ASSERT_EQ(Status::Ok, ApplyFixedFilter(AsConst(di), di, 5, KernelPath::Vector));
      EXPECT_TRUE(std::equal(in_place.begin() + 3, in_place.begin() + 3 + width * channels, scalar.begin() + 3)) << name;
    }
  });
}

}  // namespace
}  // namespace vidcraft::pixels

#include <gtest/gtest.h>

#include <vector>

#include "platform/pixels/filter.h"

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

}  // namespace
}  // namespace vidcraft::pixels

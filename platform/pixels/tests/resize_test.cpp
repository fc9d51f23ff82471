#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/pixels/resize.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {
namespace {

ConstView GreyRow(const std::vector<uint8_t>& v, int w, int h) {
  return {v.data(), w, h, w, 1};
}

TEST(Resize, EachInterpolationOnKnownPixels) {
  struct Case {
    const char* what;
    Interpolation mode;
    std::vector<uint8_t> source;
    int sw, sh, dw, dh;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {"nearest halves", Interpolation::Nearest, {10, 20, 30, 40}, 4, 1, 2, 1, {20, 40}},
      {"nearest doubles", Interpolation::Nearest, {10, 20}, 2, 1, 4, 1, {10, 10, 20, 20}},
      {"linear doubles, edges repeated", Interpolation::Linear, {0, 255}, 2, 1, 4, 1, {0, 64, 191, 255}},
      {"linear both ways", Interpolation::Linear, {0, 100, 200, 255}, 2, 2, 1, 1, {139}},
      {"cubic doubles, edges repeated", Interpolation::Cubic, {0, 255}, 2, 1, 4, 1, {0, 52, 203, 255}},
      {"cubic both ways", Interpolation::Cubic, {0, 100, 200, 255}, 2, 2, 1, 1, {139}},
      {"cubic rings past a step, clamped", Interpolation::Cubic, {0, 0, 250, 250}, 4, 1, 8, 1, {0, 0, 0, 51, 199, 255, 255, 250}},
      {"super halves", Interpolation::Super, {10, 20, 30, 40}, 4, 1, 2, 1, {15, 35}},
      {"super by 1.5: partial pixels weighted", Interpolation::Super, {0, 90, 180}, 3, 1, 2, 1, {30, 150}},
      {"super 2 x 2 to one", Interpolation::Super, {0, 1, 2, 5}, 2, 2, 1, 1, {2}},
      {"super enlarging is linear", Interpolation::Super, {0, 255}, 2, 1, 4, 1, {0, 64, 191, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(static_cast<size_t>(c.dw * c.dh), 7);
    ASSERT_EQ(Status::Ok, Resize(GreyRow(c.source, c.sw, c.sh), View{out.data(), c.dw, c.dh, c.dw, 1}, c.mode,
                                 KernelPath::Scalar));
    EXPECT_EQ(c.want, out) << c.what;
  }
}

TEST(Resize, CodesPickTheModeAndCubicIgnoresTheVectorSwitch) {
  EXPECT_EQ(Interpolation::Nearest, InterpolationFromCode(0));
  EXPECT_EQ(Interpolation::Cubic, InterpolationFromCode(2));
  EXPECT_EQ(Interpolation::Super, InterpolationFromCode(3));
  for (int other : {-1, 4, 17}) EXPECT_EQ(Interpolation::Linear, InterpolationFromCode(other)) << other;
  const std::vector<uint8_t> source = {0, 255};
  std::vector<uint8_t> out(4);
  ASSERT_EQ(Status::Ok, Resize(GreyRow(source, 2, 1), View{out.data(), 4, 1, 4, 1}, Interpolation::Cubic, KernelPath::Vector));
  EXPECT_EQ((std::vector<uint8_t>{0, 52, 203, 255}), out);
}

TEST(Resize, RegionOfInterestOnlyAndBottomUpRows) {
  // A 6 × 4 grey picture; its centre 4 × 2 region goes into the right half
  // of a 4 × 2 target, rows addressed bottom-up (negative stride).
  std::vector<uint8_t> source(24);
  for (int i = 0; i < 24; ++i) source[i] = static_cast<uint8_t>(i * 10);
  std::vector<uint8_t> target(8, 1);
  const View whole{target.data() + 4, 4, 2, -4, 1};  // top row is the last in memory
  const ConstView region = ConstView{source.data(), 6, 4, 6, 1}.Roi(1, 1, 4, 2);
  ASSERT_EQ(Status::Ok, Resize(region, whole.Roi(2, 0, 2, 2), Interpolation::Super, KernelPath::Scalar));
  // Top target row = source row 1 columns 1-4 halved: (70+80)/2, (90+100)/2.
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 135, 155, 1, 1, 75, 95}), target);
}

TEST(Resize, BadArguments) {
  std::vector<uint8_t> a(16);
  const ConstView four{a.data(), 2, 2, 8, 4};
  EXPECT_EQ(Status::BadArgument, Resize(four, View{}, Interpolation::Linear));
  EXPECT_EQ(Status::BadArgument, Resize(ConstView{a.data(), 2, 2, 4, 4}, View{a.data(), 1, 1, 4, 4}, Interpolation::Linear));
  EXPECT_EQ(Status::SizeMismatch, Resize(four, View{a.data(), 1, 1, 4, 1}, Interpolation::Linear));
  EXPECT_FALSE(four.Roi(1, 1, 2, 2).data);
}

// Smooth pictures, where the two paths' rounding is all that differs.
std::vector<uint8_t> Smooth(int w, int h, int c) {
  std::vector<uint8_t> p(static_cast<size_t>(w * h * c));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < c; ++k) p[(y * w + x) * c + k] = static_cast<uint8_t>(20 + x * 2 + y + k * 20);
  return p;
}

// A flat picture stays flat whatever the size and path: a filter whose
// weights do not add up to one darkens every picture it scales.
TEST(Resize, FlatPicturesKeepTheirLevelOnEveryPath) {
  for (Interpolation mode : {Interpolation::Nearest, Interpolation::Linear, Interpolation::Super})
    for (KernelPath path : {KernelPath::Scalar, KernelPath::Vector})
      for (int channels : {1, 3, 4})
        for (uint8_t level : {uint8_t{1}, uint8_t{8}, uint8_t{128}, uint8_t{255}})
          for (auto [dw, dh] : {std::pair{3, 4}, std::pair{40, 30}, std::pair{101, 77}}) {
            const std::vector<uint8_t> source(static_cast<size_t>(64 * 48 * channels), level);
            std::vector<uint8_t> out(static_cast<size_t>(dw * dh * channels), 0);
            ASSERT_EQ(Status::Ok, Resize(ConstView{source.data(), 64, 48, 64 * channels, channels},
                                         View{out.data(), dw, dh, dw * channels, channels}, mode, path));
            const auto wrong = std::find_if(out.begin(), out.end(), [&](uint8_t v) { return v != level; });
            EXPECT_TRUE(wrong == out.end()) << "mode " << static_cast<int>(mode) << " path " << static_cast<int>(path)
                                            << " channels " << channels << " level " << int{level} << " to " << dw
                                            << "x" << dh << ": " << int{*wrong};
          }
}

TEST(Resize, VectorPathMatchesTheScalarReference) {
  struct Case {
    Interpolation mode;
    int tolerance;
  };
  // Linear and Super give the reference's bytes. Nearest goes through libyuv,
  // which steps in 16.16 positions where the reference computes each centre
  // exactly: a sample may land one source pixel over at an exact boundary.
  // On this gradient one pixel over is a step of at most 3 (2 across, 1 down).
  for (Case c : {Case{Interpolation::Nearest, 3}, Case{Interpolation::Linear, 0}, Case{Interpolation::Super, 0}})
    for (int channels : {1, 3, 4})
      for (auto [dw, dh] : {std::pair{40, 30}, std::pair{32, 24}, std::pair{101, 77}}) {
        if (c.mode == Interpolation::Super && dw > 64) continue;
        const std::vector<uint8_t> source = Smooth(64, 48, channels);
        const ConstView s{source.data(), 64, 48, 64 * channels, channels};
        std::vector<uint8_t> scalar(static_cast<size_t>(dw * dh * channels)), vector(scalar.size());
        ASSERT_EQ(Status::Ok, Resize(s, View{scalar.data(), dw, dh, dw * channels, channels}, c.mode, KernelPath::Scalar));
        ASSERT_EQ(Status::Ok, Resize(s, View{vector.data(), dw, dh, dw * channels, channels}, c.mode, KernelPath::Vector));
        int worst = 0;
        for (size_t i = 0; i < scalar.size(); ++i) worst = std::max(worst, std::abs(scalar[i] - vector[i]));
        EXPECT_LE(worst, c.tolerance) << "mode " << static_cast<int>(c.mode) << " channels " << channels << " to " << dw;
      }
}

// Bilinear and area resizing of noise (every rounding case) in every channel count,
// shrinking by odd ratios and growing, with widths that leave tails, on every
// instruction set: the reference's bytes.
TEST(Resize, NoiseResizesToTheReferenceOnEveryInstructionSet) {
  std::mt19937 random(86);
  vector::ForEachInstructionSet([&](const char* name) {
    for (Interpolation mode : {Interpolation::Linear, Interpolation::Super})
      for (int channels : {1, 3, 4})
        for (auto [sw, sh, dw, dh] : {std::array{61, 13, 40, 9}, std::array{96, 10, 64, 7}, std::array{7, 5, 3, 2},
                                      std::array{19, 4, 33, 7}, std::array{2, 2, 1, 1}}) {
          std::vector<uint8_t> source(static_cast<size_t>(sw * sh * channels));
          for (uint8_t& b : source) b = static_cast<uint8_t>(random());
          const ConstView s{source.data(), sw, sh, sw * channels, channels};
          std::vector<uint8_t> scalar(static_cast<size_t>(dw * dh * channels)), vector(scalar.size(), 7);
          ASSERT_EQ(Status::Ok, Resize(s, View{scalar.data(), dw, dh, dw * channels, channels}, mode, KernelPath::Scalar));
          ASSERT_EQ(Status::Ok, Resize(s, View{vector.data(), dw, dh, dw * channels, channels}, mode, KernelPath::Vector));
          EXPECT_EQ(scalar, vector) << name << " mode " << static_cast<int>(mode) << " channels " << channels << " "
                                    << sw << "x" << sh << " to " << dw << "x" << dh;
        }
  });
}

// A BGR picture halved both ways (area average or bilinear) takes the vector
// rows' own kernel: on noise (every rounding case), with widths that leave a
// tail after the last whole vector, bottom-up rows and bands, it gives the
// reference's bytes on every instruction set.
TEST(Resize, HalvedPicturesMatchTheReferenceOnEveryInstructionSet) {
  std::mt19937 random(85);
  vector::ForEachInstructionSet([&](const char* name) {
    for (Interpolation mode : {Interpolation::Linear, Interpolation::Super})
    for (auto [dw, dh] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{64, 4}, std::pair{97, 9}}) {
      std::vector<uint8_t> source(static_cast<size_t>(2 * dw * 2 * dh * 3));
      for (uint8_t& b : source) b = static_cast<uint8_t>(random());
      const ptrdiff_t row = 2 * dw * 3;
      // Bottom-up: the first row of the view is the buffer's last.
      const ConstView s{source.data() + row * (2 * dh - 1), 2 * dw, 2 * dh, -row, 3};
      std::vector<uint8_t> scalar(static_cast<size_t>(dw * dh * 3)), banded(scalar.size(), 7);
      const View sv{scalar.data(), dw, dh, dw * 3, 3}, bv{banded.data(), dw, dh, dw * 3, 3};
      ASSERT_EQ(Status::Ok, Resize(s, sv, mode, KernelPath::Scalar));
      ASSERT_EQ(Status::Ok, ResizeRows(s, bv, mode, dh / 2, dh, KernelPath::Vector));
      ASSERT_EQ(Status::Ok, ResizeRows(s, bv, mode, 0, dh / 2, KernelPath::Vector));
      EXPECT_EQ(scalar, banded) << name << " mode " << static_cast<int>(mode) << " " << dw << "x" << dh;
    }
  });
}

// Bands of target rows, resized one by one in any order, give the whole
// resize's bytes on both paths (Super reducing, and enlarging as Linear); a
// band outside the target and the modes without bands are refused.
TEST(Resize, RowBandsMatchTheWholeResize) {
  for (Interpolation mode : {Interpolation::Linear, Interpolation::Super})
    for (KernelPath path : {KernelPath::Scalar, KernelPath::Vector})
      for (int channels : {1, 3})
        for (auto [dw, dh] : {std::pair{32, 24}, std::pair{101, 77}, std::pair{17, 5}, std::pair{41, 30}}) {
          const std::vector<uint8_t> source = Smooth(64, 48, channels);
          const ConstView s{source.data(), 64, 48, 64 * channels, channels};
          std::vector<uint8_t> whole(static_cast<size_t>(dw * dh * channels)), banded(whole.size(), 7);
          const View w{whole.data(), dw, dh, dw * channels, channels}, b{banded.data(), dw, dh, dw * channels, channels};
          ASSERT_EQ(Status::Ok, Resize(s, w, mode, path));
          const int cuts[] = {0, dh / 3, dh / 3 + 1, dh};
          for (int k = 2; k >= 0; --k) ASSERT_EQ(Status::Ok, ResizeRows(s, b, mode, cuts[k], cuts[k + 1], path));
          EXPECT_EQ(whole, banded) << "mode " << static_cast<int>(mode) << " path " << static_cast<int>(path)
                                   << " channels " << channels << " to " << dw << "x" << dh;
          EXPECT_EQ(Status::BadArgument, ResizeRows(s, b, mode, 0, dh + 1, path));
          EXPECT_EQ(Status::BadArgument, ResizeRows(s, b, mode, 2, 1, path));
        }
  const std::vector<uint8_t> source = Smooth(8, 8, 1);
  std::vector<uint8_t> out(16);
  for (Interpolation mode : {Interpolation::Nearest, Interpolation::Cubic})
    EXPECT_EQ(Status::BadArgument,
              ResizeRows(ConstView{source.data(), 8, 8, 8, 1}, View{out.data(), 4, 4, 4, 1}, mode, 0, 4));
}

}  // namespace
}  // namespace vidcraft::pixels

namespace vidcraft::pixels {
namespace {

TEST(ProcessorSwitch, AutoFollowsThePreferredPath) {
  const std::vector<uint8_t> source = Smooth(64, 48, 4);
  const ConstView s{source.data(), 64, 48, 256, 4};
  auto run = [&](KernelPath path) {
    std::vector<uint8_t> out(40 * 30 * 4);
    Resize(s, View{out.data(), 40, 30, 160, 4}, Interpolation::Nearest, path);
    return out;
  };
  const std::vector<uint8_t> scalar = run(KernelPath::Scalar), vector = run(KernelPath::Vector);
  ASSERT_NE(scalar, vector);  // otherwise this test shows nothing
  SetPreferredPath(KernelPath::Scalar);
  EXPECT_EQ(scalar, run(KernelPath::Auto));
  SetPreferredPath(KernelPath::Vector);
  EXPECT_EQ(vector, run(KernelPath::Auto));
}

}  // namespace
}  // namespace vidcraft::pixels

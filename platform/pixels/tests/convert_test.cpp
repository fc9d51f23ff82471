/*
 * Checks YUV 4:2:0, premultiplied alpha, BGRA splitting and HLS conversions on known colours and
 * on generated pixels. Known colours pin absolute values; the sweeps compare the vector path with
 * the scalar one, within a few levels for YUV and premultiplying, byte for byte for
 * unpremultiplying. The plane structs own their buffers and hand out descriptions that point into
 * them, so they must outlive the call. Round trips feed one conversion's output to its inverse,
 * and ASSERT ends them at a failed status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/pixels/convert.h"
#include "platform/pixels/vector_kernels.h"

namespace vidcraft::pixels {
namespace {

struct Planes {
  std::vector<uint8_t> y, u, v;
  Yuv420 Describe(int w, int h) const {
    // The three strides come before the size: for a width of 3 they are 3, 2 and 2.
    return {y.data(), u.data(), v.data(), w, (w + 1) / 2, (w + 1) / 2, w, h};
  }
};

Planes Flat(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
  // Both directions round up, so an odd last column or row still has a chroma sample: 3 × 1 needs
  // 2 × 1 = 2 bytes, where w * h / 4 would give 0.
  const size_t chroma = static_cast<size_t>((w + 1) / 2 * ((h + 1) / 2));
  return {std::vector<uint8_t>(static_cast<size_t>(w * h), y), std::vector<uint8_t>(chroma, u),
          std::vector<uint8_t>(chroma, v)};
}

TEST(YuvToBgra, KnownColoursPerMatrixAndRange) {
  struct Case {
    const char* what;
    YuvMatrix matrix;
    YuvRange range;
    uint8_t y, u, v;
    int b, g, r;
  };
  const Case cases[] = {
      {"601 limited black", YuvMatrix::Bt601, YuvRange::Limited, 16, 128, 128, 0, 0, 0},
      {"601 limited white", YuvMatrix::Bt601, YuvRange::Limited, 235, 128, 128, 255, 255, 255},
      {"601 limited red", YuvMatrix::Bt601, YuvRange::Limited, 81, 90, 240, 0, 0, 255},
      {"709 limited red", YuvMatrix::Bt709, YuvRange::Limited, 63, 102, 240, 0, 0, 255},
      {"709 limited blue", YuvMatrix::Bt709, YuvRange::Limited, 32, 240, 118, 255, 0, 0},
      {"601 full white", YuvMatrix::Bt601, YuvRange::Full, 255, 128, 128, 255, 255, 255},
      {"601 full red", YuvMatrix::Bt601, YuvRange::Full, 76, 85, 255, 0, 0, 255},
      {"709 full green", YuvMatrix::Bt709, YuvRange::Full, 182, 30, 12, 0, 255, 0},
  };
  for (const Case& c : cases)
    for (KernelPath path : {KernelPath::Scalar, KernelPath::Vector}) {
      // Flat planes give every pixel the same colour, so checking the first pixel is enough,
      // however chroma is upsampled.
      const Planes p = Flat(4, 2, c.y, c.u, c.v);
      std::vector<uint8_t> out(32);
      ASSERT_EQ(Status::Ok, Yuv420ToBgra(p.Describe(4, 2), View{out.data(), 4, 2, 16, 4}, c.matrix, c.range, path));
      // The table's Y, U and V are whole numbers, so even exact arithmetic can miss the colour:
      // 601 limited red gives 1.164 * (81 - 16) + 1.596 * (240 - 128) = 254.4 for 255. The vector
      // path gets the wider slack the sweep below also allows.
      const int slack = path == KernelPath::Scalar ? 1 : 3;
      EXPECT_NEAR(c.b, out[0], slack) << c.what;
      EXPECT_NEAR(c.g, out[1], slack) << c.what;
      EXPECT_NEAR(c.r, out[2], slack) << c.what;
      EXPECT_EQ(255, out[3]);
    }
}

TEST(YuvToBgra, VectorPathMatchesTheScalarReference) {
  // 34 is two more than a multiple of 16 or 32, so steps of that many pixels leave a remainder;
  // chroma rows are 17 wide.
  const int w = 34, h = 6;
  Planes p = Flat(w, h, 0, 0, 0);
  // The remainder is taken before the addition, so luma runs from 16 to 235, the limited range.
  for (size_t i = 0; i < p.y.size(); ++i) p.y[i] = static_cast<uint8_t>(16 + i * 7 % 220);
  for (size_t i = 0; i < p.u.size(); ++i) {
    p.u[i] = static_cast<uint8_t>(40 + i * 11 % 180);
    // At most 155 is subtracted, so the unsigned result stays between 45 and 200 and does not
    // wrap.
    p.v[i] = static_cast<uint8_t>(200 - i * 5 % 160);
  }
  for (YuvMatrix m : {YuvMatrix::Bt601, YuvMatrix::Bt709})
    for (YuvRange r : {YuvRange::Limited, YuvRange::Full}) {
      std::vector<uint8_t> scalar(static_cast<size_t>(w * h * 4)), vector(scalar.size());
      Yuv420ToBgra(p.Describe(w, h), View{scalar.data(), w, h, w * 4, 4}, m, r, KernelPath::Scalar);
      Yuv420ToBgra(p.Describe(w, h), View{vector.data(), w, h, w * 4, 4}, m, r, KernelPath::Vector);
      int worst = 0;
      for (size_t i = 0; i < scalar.size(); ++i) worst = std::max(worst, std::abs(scalar[i] - vector[i]));
      // libyuv works with 6-bit coefficient fractions (BT.709 limited runs
      // the reference on both paths, see Yuv420ToBgra).
      EXPECT_LE(worst, 3) << static_cast<int>(m) << static_cast<int>(r);
    }
  // The 2 × 2 view fits its 16 bytes, so only the difference from the 34 × 6 source can be
  // refused: the conversion does not scale.
  std::vector<uint8_t> small(16);
  EXPECT_EQ(Status::SizeMismatch, Yuv420ToBgra(p.Describe(w, h), View{small.data(), 2, 2, 8, 4}, YuvMatrix::Bt601,
                                               YuvRange::Limited));
}

// Planes for a w × h picture, filled with 1 so that unwritten bytes show.
struct PlanesOut {
  int w, h;
  // Keep this order: members are initialised as declared, y and u are sized from w and h, and v
  // from u.size().
  std::vector<uint8_t> y, u, v;
  PlanesOut(int width, int height)
      : w(width), h(height), y(static_cast<size_t>(w * h), 1), u(static_cast<size_t>((w + 1) / 2 * ((h + 1) / 2)), 1),
        v(u.size(), 1) {}
  // A target carries strides but no width or height; the picture's size comes from the source
  // view.
  Yuv420Target Target() { return {y.data(), u.data(), v.data(), w, (w + 1) / 2, (w + 1) / 2}; }
  Yuv420 Source() const { return {y.data(), u.data(), v.data(), w, (w + 1) / 2, (w + 1) / 2, w, h}; }
};

TEST(BgraToYuv, KnownColoursRoundTripAndTheVectorPath) {
  struct Case {
    const char* what;
    YuvMatrix matrix;
    YuvRange range;
    uint8_t b, g, r;
    int y, u, v;
  };
  const Case cases[] = {
      {"601 limited red", YuvMatrix::Bt601, YuvRange::Limited, 0, 0, 255, 81, 90, 240},
      {"709 limited red", YuvMatrix::Bt709, YuvRange::Limited, 0, 0, 255, 63, 102, 240},
      {"601 limited black", YuvMatrix::Bt601, YuvRange::Limited, 0, 0, 0, 16, 128, 128},
      {"601 full white", YuvMatrix::Bt601, YuvRange::Full, 255, 255, 255, 255, 128, 128},
      {"709 full green", YuvMatrix::Bt709, YuvRange::Full, 0, 255, 0, 182, 30, 12},
  };
  for (const Case& c : cases) {
    // The second chroma sample covers only the third column, and no second row exists. Counting
    // the absent pixels as zeros would pull it away from the flat colour's value, which the
    // comparisons below require exactly.
    std::vector<uint8_t> px = {c.b, c.g, c.r, 0, c.b, c.g, c.r, 0, c.b, c.g, c.r, 0};  // 3 × 1: an odd edge
    PlanesOut out(3, 1);
    ASSERT_EQ(Status::Ok, BgraToYuv420(ConstView{px.data(), 3, 1, 12, 4}, out.Target(), c.matrix, c.range,
                                       KernelPath::Scalar));
    EXPECT_EQ(std::vector<uint8_t>(3, static_cast<uint8_t>(c.y)), out.y) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(2, static_cast<uint8_t>(c.u)), out.u) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(2, static_cast<uint8_t>(c.v)), out.v) << c.what;
  }

  // A 7 × 5 picture of 2 × 2 blocks of one colour each (so subsampling loses
  // nothing) there and back through every matrix and range.
  const int w = 7, h = 5;
  // The colour depends on x / 2 and y / 2 only: pixels 2 and 3 of the first two rows are all 71,
  // 128, 185. The odd size cuts the last blocks to one column or one row.
  std::vector<uint8_t> picture(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k)
        picture[static_cast<size_t>((y * w + x) * 4 + k)] = static_cast<uint8_t>((x / 2 * 71 + y / 2 * 113 + k * 57) % 256);
  const ConstView view{picture.data(), w, h, w * 4, 4};
  for (YuvMatrix matrix : {YuvMatrix::Bt601, YuvMatrix::Bt709})
    for (YuvRange range : {YuvRange::Limited, YuvRange::Full}) {
      PlanesOut planes(w, h);
      ASSERT_EQ(Status::Ok, BgraToYuv420(view, planes.Target(), matrix, range, KernelPath::Scalar));
      std::vector<uint8_t> back(picture.size());
      ASSERT_EQ(Status::Ok, Yuv420ToBgra(planes.Source(), View{back.data(), w, h, w * 4, 4}, matrix, range,
                                         KernelPath::Scalar));
      int worst = 0;
      // Alpha is left out because the planes do not hold it: the picture's fourth bytes vary,
      // while the way back writes 255.
      for (size_t i = 0; i < back.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(back[i] - picture[i]));
      // Saturated colours may leave the YUV cube's RGB corner a little.
      EXPECT_LE(worst, 4) << static_cast<int>(matrix) << static_cast<int>(range);

      PlanesOut vec(w, h);
      ASSERT_EQ(Status::Ok, BgraToYuv420(view, vec.Target(), matrix, range, KernelPath::Vector));
      // The planes are compared directly, so a vector error shows before a conversion back could
      // hide it. Pairs of pointers avoid copying the vectors.
      for (auto [a, b] : {std::pair{&planes.y, &vec.y}, std::pair{&planes.u, &vec.u}, std::pair{&planes.v, &vec.v}})
        for (size_t i = 0; i < a->size(); ++i)
          EXPECT_NEAR((*a)[i], (*b)[i], 2) << static_cast<int>(matrix) << static_cast<int>(range) << " at " << i;
    }
  // Its strides of 2, 1 and 1 are too short for rows of 7 luma and 4 chroma bytes.
  PlanesOut small(2, 2);
  EXPECT_EQ(Status::BadArgument, BgraToYuv420(ConstView{picture.data(), w, h, w * 4, 4}, small.Target(),
                                              YuvMatrix::Bt601, YuvRange::Full));
  // Here the size fits the target, which leaves the three-byte pixels as the reason for refusal.
  EXPECT_EQ(Status::BadArgument, BgraToYuv420(ConstView{picture.data(), 2, 2, 6, 3}, small.Target(), YuvMatrix::Bt601,
                                              YuvRange::Full));
}

TEST(Premultiplied, BothPathsAndBack) {
  std::vector<uint8_t> pixels;
  // 18 alphas times 6 blues give 108 pixels. Green at 255 must become alpha itself, and red at 0
  // must stay 0.
  for (int a = 0; a < 256; a += 15)
    for (int c = 0; c < 256; c += 51) pixels.insert(pixels.end(), {static_cast<uint8_t>(c), 255, 0, static_cast<uint8_t>(a)});
  const int n = static_cast<int>(pixels.size() / 4);
  std::vector<uint8_t> scalar = pixels, vector = pixels;
  ASSERT_EQ(Status::Ok, Premultiply(View{scalar.data(), n, 1, n * 4, 4}, KernelPath::Scalar));
  ASSERT_EQ(Status::Ok, Premultiply(View{vector.data(), n, 1, n * 4, 4}, KernelPath::Vector));
  for (int i = 0; i < n; ++i) {
    const int a = pixels[4 * i + 3];
    // Adding 127 before the division rounds to nearest; blue 51 at alpha 30 gives (1530 + 127) /
    // 255 = 6. Alpha itself is not scaled.
    EXPECT_EQ((pixels[4 * i] * a + 127) / 255, scalar[4 * i]);
    EXPECT_EQ(a, scalar[4 * i + 3]);
    EXPECT_NEAR(scalar[4 * i], vector[4 * i], 1) << "alpha " << a;
    EXPECT_NEAR(scalar[4 * i + 1], vector[4 * i + 1], 1) << "alpha " << a;
  }
  // Opaque pixels come back unchanged; transparent ones black.
  ASSERT_EQ(Status::Ok, Unpremultiply(View{scalar.data(), n, 1, n * 4, 4}, KernelPath::Scalar));
  for (int i = 0; i < n; ++i) {
    const int a = pixels[4 * i + 3];
    if (a == 255) {
      EXPECT_EQ(pixels[4 * i], scalar[4 * i]);
    }
    if (a == 0) {
      EXPECT_EQ(0, scalar[4 * i]);
    }
    // Premultiplying rounds by up to half a level, and the way back magnifies that by 255 / alpha.
    // From 128 on the factor is below 2, so the error stays within one level; at alpha 15 it is
    // 17, which could mean 8 levels.
    if (a >= 128) {
      EXPECT_NEAR(pixels[4 * i], scalar[4 * i], 1);
    }
  }
  EXPECT_EQ(Status::BadArgument, Premultiply(View{scalar.data(), n, 1, n * 3, 3}));
}

TEST(Premultiplied, VectorUnpremultiplyEqualsTheReferenceOnEveryPair) {
  // Every (colour, alpha) pair, one byte past an aligned start, as a
  // 256-pixel-wide region and as a 7-pixel-wide one (partial vectors).
  std::vector<uint8_t> pixels(1 + 65536 * 4);
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      // The channels hold different values, so a swap shows. Many colours exceed their alpha,
      // which real premultiplied pixels never do; the paths must agree there too.
      uint8_t* p = pixels.data() + 1 + (a * 256 + c) * 4;
      p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(255 - c), p[2] = static_cast<uint8_t>(c / 2), p[3] = static_cast<uint8_t>(a);
    }
  std::vector<uint8_t> scalar = pixels;
  ASSERT_EQ(Status::Ok, Unpremultiply(View{scalar.data() + 1, 256, 256, 1024, 4}, KernelPath::Scalar));
  vector::ForEachInstructionSet([&](const char* name) {
    std::vector<uint8_t> wide = pixels, narrow = pixels;
    ASSERT_EQ(Status::Ok, Unpremultiply(View{wide.data() + 1, 256, 256, 1024, 4}, KernelPath::Vector));
    EXPECT_TRUE(wide == scalar) << name;
    // The narrow view keeps the 1024-byte stride, so its rows start where the wide picture's do
    // and the same reference serves. Only 7 * 4 = 28 bytes of each row may change.
    ASSERT_EQ(Status::Ok, Unpremultiply(View{narrow.data() + 1, 7, 9, 1024, 4}, KernelPath::Vector));
    for (int y = 0; y < 9; ++y)
      EXPECT_TRUE(std::equal(narrow.begin() + 1 + y * 1024, narrow.begin() + 1 + y * 1024 + 28,
                             scalar.begin() + 1 + y * 1024))
          << name << " row " << y;
    EXPECT_TRUE(std::equal(narrow.begin() + 29, narrow.begin() + 1025, pixels.begin() + 29)) << name;  // past the region
  });
}

TEST(Premultiplied, VectorUnpremultiplyMatchesTheReferenceAtEveryWidthAndStart) {
  // Widths around one and two vectors of every instruction set (the kernel
  // takes two vectors a step, then one, then the rest), starts 0 to 3 bytes
  // past alignment; the bytes behind the row stay.
  for (int width : {1, 3, 4, 5, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100}) {
    for (int start = 0; start < 4; ++start) {
      // The 8 spare bytes and the bytes before the start are part of the final comparison, so a
      // write outside the row shows as a difference.
      std::vector<uint8_t> pixels(static_cast<size_t>(start + width * 4 + 8));
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37 + width) * 11);
      std::vector<uint8_t> scalar = pixels;
      ASSERT_EQ(Status::Ok, Unpremultiply(View{scalar.data() + start, width, 1, static_cast<ptrdiff_t>(width) * 4, 4},
                                          KernelPath::Scalar));
      vector::ForEachInstructionSet([&](const char* name) {
        std::vector<uint8_t> vec = pixels;
        ASSERT_EQ(Status::Ok, Unpremultiply(View{vec.data() + start, width, 1, static_cast<ptrdiff_t>(width) * 4, 4},
                                            KernelPath::Vector));
        EXPECT_TRUE(vec == scalar) << name << " width " << width << " start " << start;
      });
    }
  }
}

TEST(SplitBgra, EveryInstructionSetSplitsColourAndAlpha) {
  // Widths below, at and past a vector, from a start one byte past alignment.
  for (size_t count : {1u, 7u, 16u, 67u, 200u}) {
    std::vector<uint8_t> bgra(1 + count * 4);
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 7 + 3);
    // ASSERT returns from the lambda only, so a failure in one instruction set does not keep the
    // others from running.
    vector::ForEachInstructionSet([&](const char* name) {
      // One extra byte at the end of each output acts as a guard; its 0xEE must survive the call.
      std::vector<uint8_t> bgr(count * 3 + 1, 0xEE), alpha(count + 1, 0xEE);
      vector::SplitBgraRow(bgra.data() + 1, bgr.data(), alpha.data(), count);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bgra.data() + 1 + i * 4;
        ASSERT_TRUE(std::equal(p, p + 3, bgr.begin() + static_cast<long>(i * 3))) << name << " pixel " << i;
        ASSERT_EQ(alpha[i], p[3]) << name << " pixel " << i;
      }
      EXPECT_EQ(bgr[count * 3], 0xEE) << name;  // nothing past the row
      EXPECT_EQ(alpha[count], 0xEE) << name;
    });
  }
}

TEST(Hls, KnownColoursAndRoundTrip) {
  struct Case {
    const char* what;
    uint8_t b, g, r, h, l, s;
  };
  // Hue is in 2-degree units, lightness is (max + min) / 2. Orange-brown: (200 + 50) / 2 = 125,
  // saturation 150 / 250 * 255 = 153, hue 60 * (100 - 50) / 150 = 20 degrees, stored as 10. Pink
  // has -20 degrees, which wraps to 340 and is stored as 170. Above half lightness the divisor is
  // 510 - max - min: light has 40 / 70 * 255 = 146.
  const Case cases[] = {
      {"black", 0, 0, 0, 0, 0, 0},          {"white", 255, 255, 255, 0, 255, 0},
      {"grey", 128, 128, 128, 0, 128, 0},   {"red", 0, 0, 255, 0, 128, 255},
      {"yellow", 0, 255, 255, 30, 128, 255}, {"green", 0, 255, 0, 60, 128, 255},
      {"cyan", 255, 255, 0, 90, 128, 255},   {"blue", 255, 0, 0, 120, 128, 255},
      {"magenta", 255, 0, 255, 150, 128, 255}, {"orange-brown", 50, 100, 200, 10, 125, 153},
      {"pink (hue below red wraps)", 100, 50, 200, 170, 125, 153}, {"light", 240, 200, 220, 135, 220, 146},
  };
  for (const Case& c : cases) {
    // Source and target are the same pixel, so both directions must work in place. The 7 is alpha,
    // which has to pass through.
    std::vector<uint8_t> px = {c.b, c.g, c.r, 7};
    ASSERT_EQ(Status::Ok, RgbToHls(ConstView{px.data(), 1, 1, 4, 4}, View{px.data(), 1, 1, 4, 4})) << c.what;
    EXPECT_EQ((std::vector<uint8_t>{c.h, c.l, c.s, 7}), px) << c.what;
    ASSERT_EQ(Status::Ok, HlsToRgb(ConstView{px.data(), 1, 1, 4, 4}, View{px.data(), 1, 1, 4, 4})) << c.what;
    // Rounding costs a little: red's lightness of 127.5 is stored as 128, so blue and green come
    // back as about 1 instead of 0.
    EXPECT_NEAR(c.b, px[0], 2) << c.what;
    EXPECT_NEAR(c.g, px[1], 2) << c.what;
    EXPECT_NEAR(c.r, px[2], 2) << c.what;
  }

  // Every 15th level of each channel, through HLS and back: hue is held in
  // 2-degree steps, so a fully saturated colour may move by 255 / 60 levels
  // plus the rounding of lightness and saturation.
  std::vector<uint8_t> rgb, hls, back;
  for (int b = 0; b < 256; b += 15)
    for (int g = 0; g < 256; g += 15)
      for (int r = 0; r < 256; r += 15) rgb.insert(rgb.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
  const int n = static_cast<int>(rgb.size() / 3);
  hls.resize(rgb.size());
  back.resize(rgb.size());
  ASSERT_EQ(Status::Ok, RgbToHls(ConstView{rgb.data(), n, 1, n * 3, 3}, View{hls.data(), n, 1, n * 3, 3}));
  ASSERT_EQ(Status::Ok, HlsToRgb(ConstView{hls.data(), n, 1, n * 3, 3}, View{back.data(), n, 1, n * 3, 3}));
  int worst = 0;
  for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(rgb[i] - back[i]));
  EXPECT_LE(worst, 5);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    // Equal channels have saturation 0 and a lightness equal to their level, so nothing is rounded
    // and hue plays no part.
    if (rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2]) {
      EXPECT_EQ(rgb[i], back[i]);  // greys exact
    }
  }

  std::vector<uint8_t> grey(4);
  EXPECT_EQ(Status::BadArgument, RgbToHls(ConstView{grey.data(), 4, 1, 4, 1}, View{grey.data(), 4, 1, 4, 1}));
  // Both views are one pixel, so a differing channel count alone counts as a size mismatch.
  EXPECT_EQ(Status::SizeMismatch, HlsToRgb(ConstView{rgb.data(), 1, 1, 3, 3}, View{grey.data(), 1, 1, 4, 4}));
}

}  // namespace
}  // namespace vidcraft::pixels

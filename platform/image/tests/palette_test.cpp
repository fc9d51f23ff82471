/*
 * Checks palette building and pixel mapping on synthetic pictures whose right answer is known or
 * can be computed by brute force. Pixels are packed integers, with -1 for a transparent one. A
 * typical test builds a picture, gets a palette from MedianCutPalette or writes one by hand,
 * passes both to MapToPalette, and judges the returned indices by the colour error they cause. The
 * width given to MapToPalette must match how the pixels were laid out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/image/palette.h"

namespace vidcraft::image {
namespace {

// Components must lie in 0 to 255. The result then fits in 24 bits and is never negative, so it
// cannot collide with the -1 of a transparent pixel.
int32_t Rgb(int r, int g, int b) { return r << 16 | g << 8 | b; }
// k selects red, green or blue as 0, 1 or 2, by shifts of 16, 8 and 0.
int Part(int32_t c, int k) { return c >> (16 - 8 * k) & 0xFF; }

// A 256 × 64 gradient: red along x, green along y, blue across both (16384 colours).
PackedColours Gradient() {
  PackedColours p;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) p.push_back(Rgb(x, y * 4, (x + y * 4) / 2));
  return p;
}

struct Errors {
  int worst = 0;
  double mean = 0;
};

// Errors are taken per channel, not as a colour distance. All pixels must be opaque, since -1
// would be read as white, and the list must not be empty because the mean divides by its size.
Errors Measure(const PackedColours& p, const std::vector<uint8_t>& indices, const std::vector<int32_t>& palette) {
  Errors e;
  long total = 0;
  for (size_t i = 0; i < p.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const int d = std::abs(Part(p[i], k) - Part(palette[indices[i]], k));
      e.worst = std::max(e.worst, d);
      total += d;
    }
  e.mean = static_cast<double>(total) / (p.size() * 3);
  return e;
}

TEST(MedianCut, FewColoursStayExactAndClustersGetOneEntryEach) {
  // Three distinct opaque colours for three entries: the repeated colour and the transparent pixel
  // must not use up an entry.
  const PackedColours few = {Rgb(1, 2, 3), -1, Rgb(200, 0, 0), Rgb(1, 2, 3), Rgb(0, 0, 255)};
  std::vector<int32_t> palette = MedianCutPalette(few, 3);
  // Sorted because the test does not depend on the order of the entries.
  std::sort(palette.begin(), palette.end());
  EXPECT_EQ((std::vector<int32_t>{Rgb(0, 0, 255), Rgb(1, 2, 3), Rgb(200, 0, 0)}), palette);
  // Index 9 lies outside the palette, so it can only come from the transparent pixel. Dithering is
  // on, yet exact matches leave no error to spread.
  const std::vector<uint8_t> indices = MapToPalette(few, 5, palette, true, 9);
  EXPECT_EQ(9, indices[1]);
  for (size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(few[i], palette[indices[i]]) << i;

  // Four clusters of ±3 around far-apart centres, 4 entries: every pixel within 3 of its entry.
  const int32_t centres[4] = {Rgb(20, 20, 20), Rgb(230, 40, 40), Rgb(40, 230, 40), Rgb(128, 128, 240)};
  PackedColours clusters;
  for (int i = 0; i < 4000; ++i) {
    const int32_t c = centres[i % 4];
    // The three offsets run through -3 to 3 at different speeds, like base-7 digits of i. For i =
    // 60 they are 1, -2 and -2. Centres lie between 20 and 240, so no channel leaves its range.
    clusters.push_back(Rgb(Part(c, 0) + i % 7 - 3, Part(c, 1) + i / 7 % 7 - 3, Part(c, 2) + i / 49 % 7 - 3));
  }
  const std::vector<int32_t> four = MedianCutPalette(clusters, 4);
  ASSERT_EQ(4u, four.size());
  EXPECT_LE(Measure(clusters, MapToPalette(clusters, 100, four, false, 0), four).worst, 3);
}

TEST(MedianCut, GradientErrorBoundsBeatTheFixedCube) {
  const PackedColours p = Gradient();
  const std::vector<int32_t> palette = MedianCutPalette(p, 256);
  ASSERT_EQ(256u, palette.size());
  const Errors fitted = Measure(p, MapToPalette(p, 256, palette, false, 0), palette);
  std::vector<int32_t> cube;
  // Six levels per channel, 51 apart, give 216 fixed colours as the yardstick.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) cube.push_back(Rgb(r * 51, g * 51, b * 51));
  const Errors fixed = Measure(p, MapToPalette(p, 256, cube, false, 0), cube);
  EXPECT_LE(fitted.worst, 20);
  EXPECT_LT(fitted.mean, 4.0);
  EXPECT_LT(fitted.mean * 2, fixed.mean);

}

TEST(MedianCut, DitheringKeepsLocalAveragesOfARamp) {
  // A grey ramp on four greys: plain mapping is off by up to 42 over whole
  // stretches, while dithering keeps every 8 × 8 block's mean within a few levels.
  PackedColours ramp;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) ramp.push_back(Rgb(x, x, x));
  const std::vector<int32_t> greys = {Rgb(0, 0, 0), Rgb(85, 85, 85), Rgb(170, 170, 170), Rgb(255, 255, 255)};
  // Returns the largest difference between the mean of an 8 x 8 block before and after mapping.
  // Red alone is enough because all colours are grey.
  auto block_error = [&](const std::vector<uint8_t>& indices) {
    double worst = 0;
    for (int by = 0; by < 64; by += 8)
      for (int bx = 0; bx < 256; bx += 8) {
        long want = 0, got = 0;
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            want += Part(ramp[y * 256 + x], 0);
            got += Part(greys[indices[y * 256 + x]], 0);
          }
        worst = std::max(worst, std::abs(want - got) / 64.0);
      }
    return worst;
  };
  const std::vector<uint8_t> dithered = MapToPalette(ramp, 256, greys, true, 0);
  const std::vector<uint8_t> plain = MapToPalette(ramp, 256, greys, false, 0);
  EXPECT_LT(block_error(dithered), 4.0);
  // The block at x = 32 to 39 shows why: its mean is 35.5, but every pixel is nearest to 0.
  EXPECT_GT(block_error(plain), 30.0);
  EXPECT_LE(Measure(ramp, dithered, greys).worst, 85);  // never beyond the neighbouring grey
}

TEST(MedianCut, NearestEntryMatchesAFullSearchTiesToTheLowerIndex) {
  uint32_t seed = 99;
  // Unsigned arithmetic wraps by definition, so the sequence is repeatable. The shift drops the
  // low bits and the mask keeps 24, so no pixel is ever -1.
  auto next = [&] { return static_cast<int>((seed = seed * 1664525 + 1013904223) >> 8 & 0xFFFFFF); };
  std::vector<int32_t> palette;
  for (int i = 0; i < 200; ++i) palette.push_back(next());
  // Brings the palette to 256 entries, the most a byte index can address.
  for (int i = 0; i < 56; ++i) palette.push_back(palette[static_cast<size_t>(i * 3)]);  // duplicates: ties
  PackedColours pixels;
  for (int i = 0; i < 5000; ++i) pixels.push_back(next());
  const std::vector<uint8_t> got = MapToPalette(pixels, 100, palette, false, 0);
  for (size_t p = 0; p < pixels.size(); ++p) {
    // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075. The strict
    // comparison below keeps the first of equal entries.
    int best = 0, best_distance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += (Part(pixels[p], k) - Part(palette[i], k)) * (Part(pixels[p], k) - Part(palette[i], k));
      if (d < best_distance) best_distance = d, best = static_cast<int>(i);
    }
    ASSERT_EQ(best, got[p]) << p;
  }
}

TEST(MedianCut, TransparentPixelsNeitherTakeNorPassError) {
  // Mid grey between a black and a white entry: dithering alternates, and a
  // transparent pixel in the row keeps its index and holds no error.
  PackedColours row(9, Rgb(128, 128, 128));
  row[4] = -1;
  const std::vector<int32_t> palette = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
  const std::vector<uint8_t> indices = MapToPalette(row, 9, palette, true, 7);
  EXPECT_EQ(7, indices[4]);
  // 128 is nearer to 255 (127 away) than to 0, so the row starts with 1, and the error then pushes
  // the next pixel to 0. The same pattern restarts after the gap, which shows that no error
  // crossed it.
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0, 7, 1, 0, 1, 0}), indices);
  EXPECT_TRUE(MedianCutPalette(PackedColours(4, -1), 16).empty());
}

}  // namespace
}  // namespace vidcraft::image

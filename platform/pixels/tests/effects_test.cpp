/*
 * Checks the in-place colour effects against results worked out by hand. Single pixels run through
 * a shared helper that takes the effect as a function pointer; emboss and mosaic need neighbours
 * and get small pictures of their own. Parameters just outside the accepted range, and a
 * one-channel view, must be refused with BadArgument.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/pixels/effects.h"

namespace vidcraft::pixels {
namespace {

using Bytes = std::vector<uint8_t>;

// One BGRA pixel through an effect; alpha 77 must come back unchanged.
Bytes Pixel(uint8_t b, uint8_t g, uint8_t r, Status (*effect)(const View&, int), int parameter) {
  Bytes px = {b, g, r, 77};
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(Status::Ok, effect(View{px.data(), 1, 1, 4, 4}, parameter));
  return px;
}

TEST(ColourEffects, SaturationHueSolarizePosterizeKnownPixels) {
  struct Case {
    const char* what;
    Status (*effect)(const View&, int);
    int parameter;
    Bytes in, want;
  };
  // Saturation moves each channel away from the lightness (50 + 200) / 2 = 125: at +500, 50
  // becomes 125 - 75 * 1.5 = 12.5, rounded to 13. Posterising to 3 levels allows 0, 128 and 255:
  // 63 * 2 / 255 is just under a half and goes to 0, 64 just over and goes to 128.
  const Case cases[] = {
      {"saturation -1000 gives the lightness", ChangeSaturation, -1000, {50, 100, 200}, {125, 125, 125, 77}},
      {"saturation 0 keeps", ChangeSaturation, 0, {50, 100, 200}, {50, 100, 200, 77}},
      {"saturation +500 spreads by 1.5", ChangeSaturation, 500, {50, 100, 200}, {13, 88, 238, 77}},
      {"saturation +1000 clamps", ChangeSaturation, 1000, {50, 100, 200}, {0, 75, 255, 77}},
      {"red turned 120 is green", RotateHue, 120, {0, 0, 255}, {0, 255, 0, 77}},
      {"red turned -120 is blue", RotateHue, -120, {0, 0, 255}, {255, 0, 0, 77}},
      {"a full turn keeps", RotateHue, 720, {50, 100, 200}, {50, 100, 200, 77}},
      {"half a turn", RotateHue, 180, {50, 100, 200}, {200, 150, 50, 77}},
      {"grey has no hue", RotateHue, 90, {90, 90, 90}, {90, 90, 90, 77}},
      {"solarise above 128", Solarize, 128, {200, 128, 0}, {55, 128, 0, 77}},
      {"solarise threshold 255 keeps", Solarize, 255, {255, 254, 0}, {255, 254, 0, 77}},
      {"posterise to 2 levels", Posterize, 2, {127, 128, 255}, {0, 255, 255, 77}},
      {"posterise to 3 levels", Posterize, 3, {63, 64, 200}, {0, 128, 255, 77}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, Pixel(c.in[0], c.in[1], c.in[2], c.effect, c.parameter)) << c.what;

  Bytes grey(4);
  const View one_channel{grey.data(), 4, 1, 4, 1};
  // Parameter 0 is valid, so the channel count is what fails here; the calls on bgr have a fitting
  // view and a wrong parameter.
  EXPECT_EQ(Status::BadArgument, ChangeSaturation(one_channel, 0));
  Bytes px(3);
  const View bgr{px.data(), 1, 1, 3, 3};
  EXPECT_EQ(Status::BadArgument, ChangeSaturation(bgr, 1001));
  EXPECT_EQ(Status::BadArgument, Solarize(bgr, 256));
  EXPECT_EQ(Status::BadArgument, Posterize(bgr, 1));
  EXPECT_EQ(Status::BadArgument, Emboss(bgr, 8, 500));
  EXPECT_EQ(Status::BadArgument, Emboss(bgr, 0, 1001));
  EXPECT_EQ(Status::BadArgument, Mosaic(bgr, -1));
}

TEST(ColourEffects, EmbossFollowsItsDirection) {
  // 4 × 2 BGR: black columns 0-1, grey 200 columns 2-3.
  Bytes step(24);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x)
      for (int k = 0; k < 3; ++k) step[y * 12 + x * 3 + k] = 200;
  struct Case {
    int direction, depth;
    Bytes row;  // the first channel of each pixel of a row
  };
  // The expected values are 128 plus the right neighbour minus the left, times depth / 1000: 128 +
  // 200 * 0.5 = 228 on both sides of the step, 28 when reversed. The outer columns see no
  // difference with the edge repeated, and depth 1000 gives 328, clamped to 255.
  const Case cases[] = {
      {2, 500, {128, 228, 228, 128}},  // to the right: the rise shows bright on both sides of it
      {6, 500, {128, 28, 28, 128}},    // to the left: dark
      {0, 500, {128, 128, 128, 128}},  // up the rows: no change along them
      {2, 0, {128, 128, 128, 128}},
      {2, 1000, {128, 255, 255, 128}},
  };
  for (const Case& c : cases) {
    Bytes p = step;
    ASSERT_EQ(Status::Ok, Emboss(View{p.data(), 4, 2, 12, 3}, c.direction, c.depth));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(c.row[x], p[y * 12 + x * 3]) << c.direction << " " << c.depth << " at " << x;
        EXPECT_EQ(p[y * 12 + x * 3], p[y * 12 + x * 3 + 2]);  // grey
      }
  }
}

TEST(ColourEffects, MosaicAveragesTilesCutByTheEdge) {
  // 3 × 3 grey-valued BGRA pixels 0..8 × 10, alpha 5.
  Bytes p;
  for (int i = 0; i < 9; ++i) p.insert(p.end(), {uint8_t(i * 10), uint8_t(i * 10), uint8_t(i * 10), 5});
  ASSERT_EQ(Status::Ok, Mosaic(View{p.data(), 3, 3, 12, 4}, 2));
  // Each tile is divided by the pixels it really has: (0 + 10 + 30 + 40) / 4 = 20, but (20 + 50) /
  // 2 = 35 at the edge.
  const Bytes want = {20, 20, 35, 20, 20, 35, 65, 65, 80};  // tiles {0,1,3,4}, {2,5}, {6,7}, {8}
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(want[i], p[i * 4]) << i;
    EXPECT_EQ(5, p[i * 4 + 3]);
  }
  // Tiles of one pixel are their own mean, so size 1 must change nothing.
  Bytes same = p;
  ASSERT_EQ(Status::Ok, Mosaic(View{p.data(), 3, 3, 12, 4}, 1));
  EXPECT_EQ(same, p);
}

}  // namespace
}  // namespace vidcraft::pixels

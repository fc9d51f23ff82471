/*
 * Tests how an image lays out its rows, which typed view it offers, how it refuses a format and
 * how formats compare. The tests build their formats through one helper, then vary single fields.
 */
#include "platform/pixels/image.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace image_test {

using namespace vidcraft::pixels;

ImageFormat Format(int w, int h, int channels, SampleDepth depth, int alignment = 4) {
  ImageFormat f;
  f.width = w, f.height = h, f.channels = channels, f.depth = depth, f.alignment = alignment;
  return f;
}

TEST(Image, RowsAreAlignedAndViewsMatchTheDepth) {
  // Strides are in bytes, rounded up to the alignment: 5 pixels of 3 bytes take 15, so 16; 7
  // floats take 28, or 32 when aligned to 8.
  const struct {
    ImageFormat format;
    ptrdiff_t stride;
  } cases[] = {
      {Format(5, 3, 3, SampleDepth::U8), 16},  {Format(5, 3, 3, SampleDepth::U8, 8), 16},
      {Format(3, 2, 1, SampleDepth::U8, 8), 8}, {Format(7, 2, 1, SampleDepth::F32), 28},
      {Format(7, 2, 1, SampleDepth::F32, 8), 32},
  };
  for (const auto& c : cases) {
    Image image;
    ASSERT_TRUE(image.Create(c.format));
    EXPECT_EQ(image.Stride(), c.stride);
    if (c.format.depth == SampleDepth::U8) {
      EXPECT_TRUE(image.Pixels().Valid());
      EXPECT_EQ(image.AsMap().values, nullptr);
    } else {
      EXPECT_FALSE(image.Pixels().Valid());
      image.Fill(-1.0f);
      EXPECT_EQ(image.FloatRow(1)[6], -1.0f);
      // The map's stride counts floats, hence the factor of 4.
      EXPECT_EQ(image.AsMap().stride * 4, c.stride);
      // Row 2 is one past the end of a two-row image.
      EXPECT_EQ(image.FloatRow(2), nullptr);
    }
  }
}

TEST(Image, ImpossibleFormatsLeaveTheImageEmpty) {
  const ImageFormat bad[] = {Format(0, 4, 1, SampleDepth::U8), Format(4, -1, 1, SampleDepth::U8),
                             Format(4, 4, 5, SampleDepth::U8), Format(4, 4, 1, SampleDepth::U8, 3),
                             Format(70000, 70000, 1, SampleDepth::F32)};
  for (const ImageFormat& f : bad) {
    Image image;
    // A valid image comes first, so the refused format must also discard what was already there.
    ASSERT_TRUE(image.Create(Format(2, 2, 1, SampleDepth::U8)));
    EXPECT_FALSE(image.Create(f)) << f.width << "x" << f.height;
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Format().width, 0);
  }
}

TEST(Image, FormatsCompareNamesWithoutCaseAndEveryOtherFieldExactly) {
  ImageFormat a = Format(8, 8, 3, SampleDepth::U8), b = a;
  // The count of 4 includes the terminating zero.
  std::copy_n("RGB", 4, a.colourModel);
  std::copy_n("rgb", 4, b.colourModel);
  EXPECT_TRUE(SameImageFormat(a, b));
  b.alignment = 8;
  EXPECT_FALSE(SameImageFormat(a, b));
  // Starting again from a copy leaves one field to explain each inequality.
  b = a;
  std::copy_n("RGBA", 5, b.colourModel);
  EXPECT_FALSE(SameImageFormat(a, b));
  b = a;
  b.alphaChannel = 4;
  EXPECT_FALSE(SameImageFormat(a, b));
}

}  // namespace image_test

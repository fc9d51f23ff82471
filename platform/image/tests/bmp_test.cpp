/*
 * Checks the BMP reader and writer on files built in memory from a BmpSpec, whose pixel colours
 * the fixtures can predict. Cases that need an unusual or damaged file build a plain one, then
 * patch its little-endian header fields by offset or cut its end. Refusals are told apart by
 * status code, and a round trip through the writer closes the set.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_order.h"
#include "platform/image/bmp.h"
#include "platform/image/tests/image_fixtures.h"

namespace vidcraft::image {
namespace {

using fixtures::BmpSpec;

// Compares colour only, three bytes a pixel, so it serves 24-bit and 32-bit pictures alike. The
// ASSERT macros return from this helper alone: the calling test runs on after a mismatch.
void ExpectSpecPixels(const BmpSpec& spec, const Picture& p) {
  ASSERT_EQ(p.width, spec.width);
  ASSERT_EQ(p.height, spec.height);
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x) {
      const uint8_t* want = fixtures::SpecColour(fixtures::SpecIndex(spec, x, y));
      const uint8_t* got = p.Row(y) + x * p.BytesPerPixel();
      ASSERT_EQ(0, std::memcmp(want, got, 3)) << "bits " << spec.bits << " at " << x << "," << y;
    }
}

// Six depths, two row orders and two layouts make 24 decodes. Row() counts from the top whatever
// the memory order, so one expectation fits them all.
TEST(BmpRead, EveryDepthBothRowOrdersIntoBgrAndBgra) {
  const int depths[] = {1, 4, 8, 16, 24, 32};
  for (int bits : depths)
    for (bool top_down : {false, true})
      for (Layout layout : {Layout::Bgr24, Layout::Bgra32}) {
        BmpSpec spec;
        spec.bits = bits;
        spec.top_down = top_down;
        Picture p;
        BmpOptions options;
        options.load.layout = layout;
        ASSERT_EQ(Status::Ok, DecodeBmp(fixtures::BuildBmp(spec), options, p)) << bits;
        ExpectSpecPixels(spec, p);
        // 24-bit rows are padded to 4 bytes: 5 pixels take 16 bytes.
        if (layout == Layout::Bgr24) {
          EXPECT_EQ(16u, p.stride);
        }
      }
}

TEST(BmpRead, BitFieldsAndCoreHeader) {
  BmpSpec fields;
  fields.bits = 16;
  fields.compression = 3;
  // These masks split the 16 bits into 5 for red, 6 for green and 5 for blue.
  fields.masks[0] = 0xF800;
  fields.masks[1] = 0x07E0;
  fields.masks[2] = 0x001F;
  Picture p;
  ASSERT_EQ(Status::Ok, DecodeBmp(fixtures::BuildBmp(fields), BmpOptions{}, p));
  ExpectSpecPixels(fields, p);

  // A 12-byte core header with an 8-bit palette of 3-byte entries.
  BmpSpec core;
  core.bits = 8;
  core.header_size = 12;
  ASSERT_EQ(Status::Ok, DecodeBmp(fixtures::BuildBmp(core), BmpOptions{}, p));
  ExpectSpecPixels(core, p);
}

TEST(BmpRead, StoredImageSizeLargerThanRowsIsIgnored) {
  BmpSpec spec;
  std::vector<uint8_t> f = fixtures::BuildBmp(spec);
  // The field at offset 34 is the image size. It claims 1 GiB for a tiny file, so the reader has
  // to work from width, height and depth instead.
  plat::StoreLe32(f.data() + 34, 1u << 30);
  Picture p;
  ASSERT_EQ(Status::Ok, DecodeBmp(f, BmpOptions{}, p));
  ExpectSpecPixels(spec, p);
}

// A BMP header with RLE data appended in place of rows.
std::vector<uint8_t> RleFile(int bits, int width, int height, std::vector<uint8_t> runs) {
  BmpSpec spec;
  spec.bits = bits;
  spec.width = width;
  spec.height = height;
  spec.compression = bits == 8 ? 1 : 2;
  std::vector<uint8_t> f = fixtures::BuildBmp(spec);
  // Offset 10 holds the position of the pixel data. Cutting there keeps the headers and the
  // palette, and the runs take the place of the plain rows.
  const uint32_t offset = plat::LoadLe32(f.data() + 10);
  f.resize(offset);
  f.insert(f.end(), runs.begin(), runs.end());
  plat::StoreLe32(f.data() + 34, static_cast<uint32_t>(runs.size()));
  return f;
}

TEST(BmpRead, RunLengthEncodedRowsDeltasAndLiterals) {
  struct Case {
    int bits, width, height;
    std::vector<uint8_t> runs;
    std::vector<int> top_to_bottom;  // expected palette indices
  };
  const Case cases[] = {
      // Bottom row: run of two 1s, literal 1 2 3 (and a fill byte); top row: move right 2, run of two 4s.
      {8, 5, 2, {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 2, 4, 0, 0, 0, 1}, {0, 0, 4, 4, 0, 1, 1, 1, 2, 3}},
      // Five alternating nibbles, then a literal of three nibbles (two bytes, already even).
      {4, 8, 1, {5, 0x12, 0, 3, 0x34, 0x50, 0, 1}, {1, 2, 1, 2, 1, 3, 4, 5}},
      // Runs past the right edge and rows past the top are dropped; data ends without an end mark.
      {8, 3, 1, {9, 6, 0, 0, 4, 7}, {6, 6, 6}},
  };
  // In the third case the run of nine 6s fills the row of three, the end of line moves above the
  // only row, and the four 7s have nowhere to go.
  for (const Case& c : cases) {
    Picture p;
    ASSERT_EQ(Status::Ok, DecodeBmp(RleFile(c.bits, c.width, c.height, c.runs), BmpOptions{}, p));
    std::vector<int> got;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* px = p.Row(y) + 3 * x;
        // Looks the colour up backwards; -1 stays when it is none of the first eight, and the
        // comparison below then fails.
        int index = -1;
        for (int k = 0; k < 8 && index < 0; ++k)
          if (std::memcmp(px, fixtures::SpecColour(k), 3) == 0) index = k;
        got.push_back(index);
      }
    EXPECT_EQ(c.top_to_bottom, got) << "bits " << c.bits;
  }
}

TEST(BmpRead, HeaderErrorsAnswerTheGraphicErrorCodes) {
  std::vector<uint8_t> good = fixtures::BuildBmp(BmpSpec{});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool later_headers;
    Status want;
  };
  std::vector<uint8_t> not_bm = good;
  not_bm[0] = 'X';
  std::vector<uint8_t> odd_header = good;
  // Offset 14 is the info header's own size; 20 is neither the 12 of a core header nor 40.
  plat::StoreLe32(odd_header.data() + 14, 20);
  std::vector<uint8_t> v4 = good;
  plat::StoreLe32(v4.data() + 14, 108);
  const Case cases[] = {
      {"short file header", {good.begin(), good.begin() + 10}, true, Status::ShortFileHeader},
      {"not BM", not_bm, true, Status::NotBitmap},
      {"short info header", {good.begin(), good.begin() + 30}, true, Status::ShortInfoHeader},
      {"header of 20 bytes", odd_header, true, Status::BadHeaderSize},
      {"108-byte header for the picture file reader", v4, false, Status::BadHeaderSize},
      {"pixels cut short", {good.begin(), good.end() - 1}, true, Status::Truncated},
  };
  for (const Case& c : cases) {
    Picture p;
    BmpOptions options;
    options.later_headers = c.later_headers;
    EXPECT_EQ(c.want, DecodeBmp(c.bytes, options, p)) << c.what;
    EXPECT_TRUE(p.pixels.empty()) << c.what;
  }
}

TEST(BmpRead, PalettesLargerThanTheDepthAllowsAreRefused) {
  // Four bits can index 16 colours, so 17 is the first count too many. 0xFFFFFFFF entries of four
  // bytes would wrap in 32-bit arithmetic.
  for (uint32_t used : {17u, 0xFFFFFFFFu}) {
    BmpSpec spec;
    spec.bits = 4;
    std::vector<uint8_t> f = fixtures::BuildBmp(spec);
    plat::StoreLe32(f.data() + 46, used);
    Picture p;
    EXPECT_EQ(Status::Corrupt, DecodeBmp(f, BmpOptions{}, p)) << used;
  }
  // A palette declared but missing from the file.
  BmpSpec spec;
  spec.bits = 8;
  std::vector<uint8_t> f = fixtures::BuildBmp(spec);
  // The cut falls 100 bytes into the palette, after 25 entries of four bytes.
  f.resize(14 + 40 + 100);
  Picture p;
  EXPECT_EQ(Status::Truncated, DecodeBmp(f, BmpOptions{}, p));
}

TEST(BmpRead, AbsurdDimensionsAreRefusedBeforeAnyAllocation) {
  // Both widths exceed the limit of 2^27 pixels: 100000 × 100000 is already 10^10.
  for (int32_t w : {100000, INT32_MAX}) {
    BmpSpec spec;
    std::vector<uint8_t> f = fixtures::BuildBmp(spec);
    plat::StoreLe32(f.data() + 18, static_cast<uint32_t>(w));
    plat::StoreLe32(f.data() + 22, 100000);
    Picture p;
    EXPECT_EQ(Status::TooLarge, DecodeBmp(f, BmpOptions{}, p)) << w;
  }
  BmpSpec spec;
  std::vector<uint8_t> f = fixtures::BuildBmp(spec);
  // A negative height marks a top-down file, but this one has no positive counterpart in 32 bits.
  // Any refusal will do.
  plat::StoreLe32(f.data() + 22, 0x80000000u);  // the most negative height
  Picture p;
  EXPECT_NE(Status::Ok, DecodeBmp(f, BmpOptions{}, p));
}

TEST(BmpWrite, RoundTripsEveryLayoutExactly) {
  for (Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Grey8}) {
    // Seven pixels take 21 bytes in 24-bit rows, padded to 24, and 7 bytes in grey rows, padded to
    // 8, so both paddings are exercised.
    Picture original = fixtures::Pattern(7, 5, layout);
    // A 40-byte header has no alpha mask: 32-bit pixels read back opaque.
    if (layout == Layout::Bgra32)
      for (int y = 0; y < original.height; ++y)
        for (int x = 0; x < original.width; ++x) original.Row(y)[4 * x + 3] = 255;
    Picture back;
    BmpOptions options;
    options.load.layout = layout;
    ASSERT_EQ(Status::Ok, DecodeBmp(EncodeBmp(original), options, back));
    EXPECT_EQ(0, fixtures::MaxDifference(original, back)) << static_cast<int>(layout);
  }
}

}  // namespace
}  // namespace vidcraft::image

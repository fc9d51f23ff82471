/*
 * Exercises the JPEG, PNG, TIFF and GIF codecs, the detection of formats, the Exif turns and the
 * file functions on small pictures made by the fixtures. Most tests encode a known picture, decode
 * the bytes and compare: lossless formats must come back with no difference at all, while JPEG and
 * reduced GIF palettes get a numeric tolerance. The others feed cut streams, impossible fields or
 * callbacks that refuse, and expect one particular status. Names of fixtures such as Pattern and
 * Gradient matter here only for the pixels they give.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/image/gif.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"
#include "platform/image/png.h"
#include "platform/image/tests/image_fixtures.h"
#include "platform/image/tiff.h"

namespace vidcraft::image {
namespace {

// Beside one file of each kind, three inputs must be taken for no picture: a foreign signature,
// two bytes that start like a JPEG but stop there, and no bytes at all. The last two check that
// detection looks at the length before it reads.
TEST(PictureFormat, IdentifiedByContentNotName) {
  struct Case {
    std::vector<uint8_t> bytes;
    Format want;
  };
  const Case cases[] = {
      {fixtures::BuildBmp(fixtures::BmpSpec{}), Format::Bmp},
      {fixtures::JpegBytes(8, 8), Format::Jpeg},
      {fixtures::PngBytes(3, 3, Layout::Bgr24), Format::Png},
      {fixtures::TiffBytes(3, 3, false), Format::Tiff},
      {fixtures::GifBytes(), Format::Gif},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, Format::None},
      {{0xFF, 0xD8}, Format::None},
      {{}, Format::None},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DetectFormat(c.bytes)) << FormatName(c.want);
}

TEST(PngCodec, RoundTripsEveryLayoutExactly) {
  for (Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Bgra32Premul, Layout::Grey8}) {
    // For Bgra32Premul the encoder divides the colour by alpha and the decoder multiplies it back.
    // A difference of 0 therefore also requires the two conversions to undo each other on the
    // pattern's values.
    const Picture original = fixtures::Pattern(9, 4, layout);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodePng(original, bytes));
    Picture back;
    LoadOptions options;
    options.layout = layout;
    ASSERT_EQ(Status::Ok, DecodePicture(bytes, options, back));
    EXPECT_EQ(0, fixtures::MaxDifference(original, back)) << static_cast<int>(layout);
  }
}

TEST(PngCodec, BgrKeepsTheStoredColourBgraKeepsTheAlpha) {
  Picture half;
  AllocatePicture(half, 2, 1, Layout::Bgra32, kDefaultMaxPixels);
  // One half-transparent pixel and one with alpha 0 that still has a colour. Composing or
  // premultiplying on the way would show: the first blue would become about 200 × 128 / 255 = 100,
  // and the second pixel would turn black.
  const uint8_t px[8] = {200, 100, 50, 128, 10, 20, 30, 0};
  std::memcpy(half.Row(0), px, 8);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Status::Ok, EncodePng(half, bytes));
  Picture bgr, bgra;
  ASSERT_EQ(Status::Ok, DecodePng(bytes, LoadOptions{}, bgr));
  EXPECT_EQ(0, std::memcmp(px, bgr.Row(0), 3));
  // The second pixel starts at byte 4 in the four-byte source and at byte 3 in the 24-bit row.
  EXPECT_EQ(0, std::memcmp(px + 4, bgr.Row(0) + 3, 3));
  // has_alpha describes the delivered picture here: the file has an alpha channel, but a 24-bit
  // result reports none.
  EXPECT_FALSE(bgr.has_alpha);
  LoadOptions options;
  options.layout = Layout::Bgra32;
  ASSERT_EQ(Status::Ok, DecodePng(bytes, options, bgra));
  EXPECT_TRUE(bgra.has_alpha);
  EXPECT_EQ(0, std::memcmp(px, bgra.Row(0), 8));
}

TEST(PngCodec, AlphaPlaneOnlyWhereTheAlphaSaysSomething) {
  Picture p = fixtures::Pattern(3, 2, Layout::Bgra32);
  struct Case {
    const char* what;
    int alpha;  // -1: keep the pattern's alpha
    bool plane;
  };
  // Both cases work on the same picture, and the second overwrites its alpha for good. The case
  // that keeps the pattern's alpha therefore has to come first.
  for (Case c : {Case{"real transparency", -1, true}, Case{"alpha zero everywhere", 0, false}}) {
    if (c.alpha >= 0)
      for (size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = static_cast<uint8_t>(c.alpha);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodePng(p, bytes));
    LoadOptions options;
    options.layout = Layout::Bgra32;
    Picture decoded, colour, alpha;
    ASSERT_EQ(Status::Ok, DecodePng(bytes, options, decoded));
    // Colour has to be delivered in both cases; only the alpha plane depends on the result.
    EXPECT_EQ(c.plane, SplitAlphaPlane(decoded, colour, alpha)) << c.what;
    EXPECT_EQ(Layout::Bgr24, colour.layout);
    EXPECT_EQ(0, std::memcmp(colour.Row(1), p.Row(1), 3)) << c.what;
    EXPECT_EQ(c.plane, !alpha.pixels.empty()) << c.what;
    if (c.plane) {
      EXPECT_EQ(4u, alpha.stride);  // one byte a pixel, rows padded to 4
      // Compares the last pixel of the second row, x = 2 and y = 1. Its alpha is byte 11 of the
      // BGRA row but byte 2 of the plane's row.
      EXPECT_EQ(p.Row(1)[4 * 2 + 3], alpha.Row(1)[2]);
    }
  }
  // A picture without alpha at all gives colour only.
  Picture colour, alpha;
  EXPECT_FALSE(SplitAlphaPlane(fixtures::Pattern(2, 2, Layout::Bgr24), colour, alpha));
  EXPECT_EQ(2, colour.width);
}

TEST(JpegCodec, DecodesIntoEveryLayoutWithinTolerance) {
  const Picture original = fixtures::Gradient(33, 17);  // odd sizes: padding and partial blocks
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Status::Ok, EncodeJpeg(original, JpegSaveOptions{95, ChromaSampling::S444, true}, bytes));
  Picture bgr;
  ASSERT_EQ(Status::Ok, DecodeJpeg(bytes, LoadOptions{}, bgr));
  EXPECT_EQ(100u, bgr.stride);  // 33 × 3 = 99 bytes padded to 4
  // Quality 95 with full chroma resolution keeps a smooth gradient within 6 steps a channel; JPEG
  // never promises the exact value.
  EXPECT_LE(fixtures::MaxDifference(original, bgr), 6);
  // The same pixels, whatever layout was asked for.
  LoadOptions options;
  options.layout = Layout::Bgra32;
  Picture bgra;
  ASSERT_EQ(Status::Ok, DecodeJpeg(bytes, options, bgra));
  // Zero tolerance: asking for BGRA must change the arrangement of the bytes and not the decoded
  // colours. Grey below gets 3 steps, which leaves room for a decoder that reaches grey by another
  // way than converting finished BGR pixels.
  EXPECT_EQ(0, fixtures::MaxDifference(ConvertLayout(bgr, Layout::Bgra32), bgra));
  options.layout = Layout::Grey8;
  Picture grey;
  ASSERT_EQ(Status::Ok, DecodeJpeg(bytes, options, grey));
  EXPECT_LE(fixtures::MaxDifference(ConvertLayout(bgr, Layout::Grey8), grey), 3);
}

TEST(JpegCodec, QuickDecodeAndFillingACutStreamWhenAsked) {
  // The picture is tall so that a cut near the end of the stream loses rows at the bottom and
  // leaves the top ones whole.
  const Picture original = fixtures::Gradient(64, 256);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Status::Ok, EncodeJpeg(original, JpegSaveOptions{90, ChromaSampling::S420, true}, bytes));
  LoadOptions options;
  options.quick = true;
  Picture quick;
  ASSERT_EQ(Status::Ok, DecodeJpeg(bytes, options, quick));
  // Twice the tolerance of the full decode test, since both the halved chroma and the quicker
  // arithmetic add error.
  EXPECT_LE(fixtures::MaxDifference(original, quick), 12);

  // Cut in the scan: refused by default, the top kept and the rest filled when asked.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 4 / 5));
  Picture out;
  EXPECT_EQ(Status::Truncated, DecodeJpeg(cut, LoadOptions{}, out));
  EXPECT_TRUE(out.pixels.empty());
  // Resets quick as well, so that the filled picture comes from the ordinary decode.
  options = LoadOptions{};
  options.fill_truncated = true;
  ASSERT_EQ(Status::Ok, DecodeJpeg(cut, options, out));
  ASSERT_EQ(64, out.width);
  ASSERT_EQ(256, out.height);
  // Row 0 was stored long before the cut and must hold the real picture. Only its blue channel is
  // compared, and nothing is asked of the filled rows.
  for (int x = 0; x < 64; ++x) EXPECT_NEAR(original.Row(0)[3 * x], out.Row(0)[3 * x], 8) << x;
  // Cut in the header it stays refused.
  const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 40);
  // The options still have fill_truncated set. Forty bytes do not reach the picture data, so there
  // is nothing to fill and the cut is refused all the same.
  EXPECT_EQ(Status::Truncated, DecodeJpeg(header, options, out));
}

TEST(JpegCodec, DecodesIntoTheCallersBottomUpRows) {
  const std::vector<uint8_t> bytes = fixtures::JpegBytes(13, 7);
  Picture expected;
  ASSERT_EQ(Status::Ok, DecodeJpeg(bytes, LoadOptions{}, expected));
  // A wider stride than the picture's, guard bytes around the rows.
  const size_t stride = 13 * 3 + 5;
  // Eight guard bytes lie before the rows and eight behind: 44 × 7 + 16 = 324 bytes.
  std::vector<uint8_t> buffer(stride * 7 + 16, 0xEE);
  int asked = 0;
  // The decoder reports the dimensions, and the callback answers with the start of the rows and,
  // through s, their stride. It counts its calls because the rows must be asked for just once.
  const BgrRowsTarget target = [&](int w, int h, size_t& s) -> uint8_t* {
    ++asked;
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    s = stride;
    return buffer.data() + 8;
  };
  ASSERT_EQ(Status::Ok, DecodeJpegIntoRows(bytes, LoadOptions{}, target));
  EXPECT_EQ(asked, 1);
  for (int y = 0; y < 7; ++y)  // memory row 0 is the bottom row
    EXPECT_EQ(0, std::memcmp(buffer.data() + 8 + (6 - y) * stride, expected.Row(y), 13 * 3)) << y;
  // Byte 47 is the first padding byte of the lowest row in memory. Bytes 7 and 316 below are the
  // guards directly before and after the rows.
  EXPECT_EQ(buffer[8 + 13 * 3], 0xEE);  // padding left alone
  EXPECT_EQ(buffer[7], 0xEE);
  EXPECT_EQ(buffer[8 + 7 * stride], 0xEE);

  // Refusals: no rows, a stride too short, another layout, a corrupt stream.
  const BgrRowsTarget none = [](int, int, size_t&) -> uint8_t* { return nullptr; };
  // Twelve bytes cannot hold a row of 39. It must be refused with the same status as a missing
  // buffer, before any row is written.
  const BgrRowsTarget narrow = [&](int, int, size_t& s) -> uint8_t* { s = 12; return buffer.data(); };
  EXPECT_EQ(Status::NoMemory, DecodeJpegIntoRows(bytes, LoadOptions{}, none));
  EXPECT_EQ(Status::NoMemory, DecodeJpegIntoRows(bytes, LoadOptions{}, narrow));
  LoadOptions bgra;
  bgra.layout = Layout::Bgra32;
  EXPECT_EQ(Status::Unsupported, DecodeJpegIntoRows(bytes, bgra, target));
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 30);
  EXPECT_EQ(Status::Truncated, DecodeJpegIntoRows(cut, LoadOptions{}, target));
}

// CMYK and YCCK pictures (as print programs write them) are shown as
// libjpeg-turbo's tools show them, in every layout and into the caller's
// rows; a cut one is refused unless filling was asked for.
TEST(JpegCodec, CmykAndYcckAsLibjpegTurboShowsThem) {
  constexpr int kW = 64, kH = 40;
  std::vector<uint8_t> ink;
  // The four inks run in different directions, so swapped channels or rows cannot go unnoticed.
  // The ranges are 66 to 255, 21 to 255, 141 to 243 and 153 to 255, so no value wraps in the cast
  // to a byte.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (const int v : {255 - x * 3, 255 - y * 6, 180 + x - y, 255 - (x + y)}) ink.push_back(uint8_t(v));
  for (const bool ycck : {false, true}) {
    SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
    const std::vector<uint8_t> jpeg = fixtures::CmykJpegBytes(kW, kH, ink, ycck);
    // The reference is top row first without padding, 64 × 3 = 192 bytes a row, which is how both
    // comparisons below step through it.
    const std::vector<uint8_t> want = fixtures::LibjpegCmykAsBgr(jpeg);
    JpegInfo info;
    ASSERT_EQ(Status::Ok, ReadJpegInfo(jpeg, info));
    EXPECT_EQ(info.components, 4);
    for (const Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Grey8}) {
      LoadOptions options;
      options.layout = layout;
      Picture got;
      ASSERT_EQ(Status::Ok, DecodeJpeg(jpeg, options, got));
      // For grey only the successful decode is checked.
      if (layout == Layout::Grey8) continue;  // grey of the same colours, by the layout's weights
      Picture bgr = ConvertLayout(got, Layout::Bgr24);
      for (int y = 0; y < kH; ++y)
        EXPECT_EQ(0, std::memcmp(bgr.Row(y), want.data() + size_t(y) * kW * 3, kW * 3)) << int(layout) << " row " << y;
    }
    constexpr size_t kStride = kW * 3 + 8;  // bottom-up rows with room behind
    std::vector<uint8_t> rows(size_t(kH) * kStride, 0xEE);
    const BgrRowsTarget target = [&](int w, int h, size_t& stride) -> uint8_t* {
      stride = kStride;
      // Wrong dimensions give a null pointer, which fails the decode instead of letting it write
      // past the buffer.
      return w == kW && h == kH ? rows.data() : nullptr;
    };
    ASSERT_EQ(Status::Ok, DecodeJpegIntoRows(jpeg, LoadOptions{}, target));
    // The caller's rows run bottom-up and the reference top-down, so row y is matched with memory
    // row 39 - y.
    for (int y = 0; y < kH; ++y)
      EXPECT_EQ(0, std::memcmp(rows.data() + size_t(kH - 1 - y) * kStride, want.data() + size_t(y) * kW * 3, kW * 3));
    // Cut inside the scan.
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - static_cast<ptrdiff_t>(jpeg.size() / 8));
    Picture none;
    EXPECT_EQ(Status::Truncated, DecodeJpeg(cut, LoadOptions{}, none));
    LoadOptions filling;
    filling.fill_truncated = true;
    EXPECT_EQ(Status::Ok, DecodeJpeg(cut, filling, none));
  }
}

TEST(JpegCodec, SamplingAndQualityAsPassed) {
  const Picture original = fixtures::Gradient(64, 48);
  struct Case {
    ChromaSampling sampling;
    int h, v;
  };
  // The pair is the luma sampling factor across and down relative to chroma: 2 × 2 means one
  // chroma sample for four pixels, 1 × 1 means one for each.
  for (Case c : {Case{ChromaSampling::S420, 2, 2}, Case{ChromaSampling::S422, 2, 1}, Case{ChromaSampling::S444, 1, 1}}) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodeJpeg(original, JpegSaveOptions{80, c.sampling, true}, bytes));
    JpegInfo info;
    ASSERT_EQ(Status::Ok, ReadJpegInfo(bytes, info));
    EXPECT_EQ(64, info.width);
    EXPECT_EQ(48, info.height);
    EXPECT_TRUE(info.ycbcr);
    EXPECT_EQ(c.h, info.luma_h);
    EXPECT_EQ(c.v, info.luma_v);
  }
  std::vector<uint8_t> low, high, fallback, q75;
  EncodeJpeg(original, JpegSaveOptions{10}, low);
  EncodeJpeg(original, JpegSaveOptions{95}, high);
  EncodeJpeg(original, JpegSaveOptions{0}, fallback);
  EncodeJpeg(original, JpegSaveOptions{75}, q75);
  // Size stands in for quality here: the same picture at 10 must take fewer bytes than at 95.
  EXPECT_LT(low.size(), high.size());
  // The files must agree byte for byte, which shows that quality 0 selects 75 and that encoding
  // the same input twice gives the same output.
  EXPECT_EQ(q75, fallback);  // no quality given: 75
}

TEST(JpegCodec, PlanarYuv420InAndOutWithoutColourConversion) {
  JpegYuv420 planes;
  // Chroma dimensions round up: (33 + 1) / 2 = 17 and (17 + 1) / 2 = 9, so each chroma plane holds
  // 153 samples.
  planes.width = 33;  // odd: chroma planes of 17 × 9, partial blocks both ways
  planes.height = 17;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) planes.y.push_back(static_cast<uint8_t>(40 + x * 3 + y * 2));
  for (int i = 0; i < 17 * 9; ++i) {
    planes.cb.push_back(static_cast<uint8_t>(100 + i % 17));
    planes.cr.push_back(static_cast<uint8_t>(150 - i % 9));
  }
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Status::Ok, EncodeJpegYuv420(planes, 95, bytes));
  JpegYuv420 back;
  ASSERT_EQ(Status::Ok, DecodeJpegYuv420(bytes, LoadOptions{}, back));
  ASSERT_EQ(33, back.width);
  // The sizes are asserted before the loops because those index both sets of planes with one
  // counter.
  ASSERT_EQ(planes.y.size(), back.y.size());
  ASSERT_EQ(planes.cb.size(), back.cb.size());
  int worst = 0;
  for (size_t i = 0; i < planes.y.size(); ++i) worst = std::max(worst, std::abs(planes.y[i] - back.y[i]));
  for (size_t i = 0; i < planes.cb.size(); ++i) {
    worst = std::max(worst, std::abs(planes.cb[i] - back.cb[i]));
    worst = std::max(worst, std::abs(planes.cr[i] - back.cr[i]));
  }
  // No colour conversion takes place, so only the loss of the JPEG transform at quality 95 has to
  // fit in the 4 steps.
  EXPECT_LE(worst, 4);

  // Only 4:2:0 pictures come out as planes.
  std::vector<uint8_t> s422;
  EncodeJpeg(fixtures::Gradient(16, 16), JpegSaveOptions{80, ChromaSampling::S422, true}, s422);
  EXPECT_EQ(Status::Unsupported, DecodeJpegYuv420(s422, LoadOptions{}, back));
  LoadOptions tiny;
  // 33 × 17 = 561 pixels, more than the 100 allowed, in a stream that decodes under the default
  // limit.
  tiny.max_pixels = 100;
  EXPECT_EQ(Status::TooLarge, DecodeJpegYuv420(bytes, tiny, back));
  // Cuts at every seventh length, starting with an empty input, reach headers, tables and picture
  // data in turn. The status may vary with the place, but none may pass as a whole picture.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(Status::Ok, DecodeJpegYuv420(cut, LoadOptions{}, back)) << n;
  }
}

TEST(TiffCodec, ReadsRgbAndRgbaExactly) {
  for (bool alpha : {false, true})
    for (uint16_t compression : {uint16_t{COMPRESSION_NONE}, uint16_t{COMPRESSION_LZW}}) {
      LoadOptions options;
      options.layout = Layout::Bgra32;
      Picture p;
      ASSERT_EQ(Status::Ok, DecodeTiff(fixtures::TiffBytes(6, 5, alpha, compression), options, p));
      Picture want = fixtures::Pattern(6, 5, Layout::Bgra32);
      // A file without alpha has to come back opaque, so the expected picture gets 255 in each
      // alpha byte.
      if (!alpha)
        for (size_t i = 3; i < want.pixels.size(); i += 4) want.pixels[i] = 255;
      EXPECT_EQ(0, fixtures::MaxDifference(want, p)) << alpha << compression;
      // An alpha of 255 can come from the file or from the conversion; has_alpha tells the two
      // apart.
      EXPECT_EQ(alpha, p.has_alpha);
    }
}

TEST(TiffCodec, RoundTripsEveryLayoutExactly) {
  // 300 × 40 spans several strips; 9 × 4 has padded bottom-up rows.
  for (auto [w, h] : {std::pair{9, 4}, std::pair{300, 40}})
    for (Layout layout : {Layout::Bgr24, Layout::Bgra32, Layout::Bgra32Premul, Layout::Grey8}) {
      const Picture original = fixtures::Pattern(w, h, layout);
      std::vector<uint8_t> bytes;
      ASSERT_EQ(Status::Ok, EncodeTiff(original, bytes));
      EXPECT_EQ(Format::Tiff, DetectFormat(bytes));
      Picture back;
      LoadOptions options;
      options.layout = layout;
      ASSERT_EQ(Status::Ok, DecodePicture(bytes, options, back));
      // The layout asked for is the one that was written, so even premultiplied pixels have to
      // return unchanged.
      EXPECT_EQ(0, fixtures::MaxDifference(original, back)) << w << " " << static_cast<int>(layout);
      EXPECT_EQ(layout == Layout::Bgra32 || layout == Layout::Bgra32Premul, back.has_alpha);
    }
}

TEST(TiffCodec, RefusesPicturesWithoutPixels) {
  // Starts with bytes in it to show that a refusal empties the output and does not leave old
  // content that could be taken for a file.
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(Status::Corrupt, EncodeTiff(Picture{}, bytes));
  EXPECT_TRUE(bytes.empty());
  Picture short_rows = fixtures::Pattern(5, 5, Layout::Bgr24);
  // One byte less than stride × height: the last row would be read past the end of the vector.
  short_rows.pixels.resize(short_rows.pixels.size() - 1);
  EXPECT_EQ(Status::Corrupt, EncodeTiff(short_rows, bytes));
  Picture narrow = fixtures::Pattern(5, 5, Layout::Bgra32);
  // Five BGRA pixels need 20 bytes, so rows 4 bytes apart would overlap.
  narrow.stride = 4;
  EXPECT_EQ(Status::Corrupt, EncodeTiff(narrow, bytes));
}

TEST(TiffCodec, OrientationTagTurnsThePictureOnlyWhenAsked) {
  const Picture stored = fixtures::Pattern(6, 5, Layout::Bgra32);
  // Orientations 5 to 8 swap width and height, turning 6 × 5 into 5 × 6. A square picture would
  // hide a missing swap.
  for (uint16_t orientation = 1; orientation <= 8; ++orientation)
    for (bool apply : {false, true}) {
      LoadOptions options;
      options.layout = Layout::Bgra32;
      options.apply_orientation = apply;
      Picture p;
      ASSERT_EQ(Status::Ok, DecodeTiff(fixtures::TiffBytes(6, 5, true, COMPRESSION_NONE, orientation), options, p));
      // Orient supplies the expected picture, so this checks that the tag is read and obeyed; the
      // turns themselves are checked against written-out values in the orientation test.
      const Picture want = apply ? Orient(stored, orientation) : stored;
      ASSERT_EQ(want.width, p.width) << orientation << apply;
      ASSERT_EQ(want.height, p.height) << orientation << apply;
      EXPECT_EQ(0, fixtures::MaxDifference(want, p)) << orientation << apply;
    }
}

TEST(GifCodec, WrittenAnimationsReadBackAsGiven) {
  GifAnimation original;
  // Decoding a fixture gives an animation with consistent fields to start from. Its source is
  // interlaced, so the indices must already be in display order for the rewritten file to match.
  ASSERT_EQ(Status::Ok, DecodeGif(fixtures::GifBytes(3, true), LoadOptions{}, original));
  // The loop count is stored in 16 bits, so 65535 is the largest that fits. The value -1 has to
  // survive too and stay distinct from 0.
  for (int loops : {-1, 0, 3, 65535}) {
    original.loop_count = loops;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodeGif(original, bytes));
    EXPECT_EQ(Format::Gif, DetectFormat(bytes));
    GifAnimation back;
    ASSERT_EQ(Status::Ok, DecodeGif(bytes, LoadOptions{}, back));
    EXPECT_EQ(loops, back.loop_count);
    EXPECT_EQ(original.screen_width, back.screen_width);
    EXPECT_EQ(original.screen_height, back.screen_height);
    // An assertion and not an expectation, because the loop below indexes both frame lists with
    // one counter.
    ASSERT_EQ(original.frames.size(), back.frames.size());
    for (size_t i = 0; i < back.frames.size(); ++i) {
      const GifFrame &a = original.frames[i], &b = back.frames[i];
      EXPECT_EQ(std::tie(a.left, a.top, a.width, a.height, a.delay_ms, a.disposal, a.transparent, a.transparent_index,
                         a.background_index, a.palette_size),
                std::tie(b.left, b.top, b.width, b.height, b.delay_ms, b.disposal, b.transparent, b.transparent_index,
                         b.background_index, b.palette_size)) << i;
      EXPECT_EQ(a.indices, b.indices) << i;
      EXPECT_EQ(a.palette, b.palette) << i;
    }
  }
}

TEST(GifCodec, RefusesWhatGifCannotHold) {
  GifAnimation good;
  ASSERT_EQ(Status::Ok, DecodeGif(fixtures::GifBytes(3, false), LoadOptions{}, good));
  // Each entry breaks one field of a valid animation. The lambdas capture nothing, which lets them
  // convert to the plain function pointers of the list.
  const std::vector<std::pair<const char*, void (*)(GifAnimation&)>> cases = {
      {"no frames", [](GifAnimation& a) { a.frames.clear(); }},
      {"screen too wide", [](GifAnimation& a) { a.screen_width = 70000; }},
      {"loop count", [](GifAnimation& a) { a.loop_count = 65536; }},
      {"frame outside", [](GifAnimation& a) { a.frames[0].left = a.screen_width; }},
      {"index beyond palette", [](GifAnimation& a) { a.frames[0].indices[0] = 200; }},
      {"indices short", [](GifAnimation& a) { a.frames[0].indices.pop_back(); }},
      {"delay", [](GifAnimation& a) { a.frames[1].delay_ms = 700000; }},
      {"disposal", [](GifAnimation& a) { a.frames[0].disposal = 4; }},
      {"transparent index", [](GifAnimation& a) {
         a.frames[0].transparent = true;
         // Valid indices end at palette_size - 1, so this is the first one outside the table.
         a.frames[0].transparent_index = a.frames[0].palette_size;
       }},
  };
  for (const auto& [name, spoil] : cases) {
    // A fresh copy for each case keeps one damage from hiding the next.
    GifAnimation bad = good;
    spoil(bad);
    std::vector<uint8_t> bytes = {1};
    EXPECT_EQ(Status::Corrupt, EncodeGif(bad, bytes)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
  }
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Status::Corrupt, EncodeGifPicture(Picture{}, bytes));
  Picture short_rows = fixtures::Pattern(5, 5, Layout::Bgr24);
  short_rows.pixels.resize(short_rows.pixels.size() - 1);
  EXPECT_EQ(Status::Corrupt, EncodeGifPicture(short_rows, bytes));
}

TEST(GifCodec, PictureOfFewColoursKeepsThemExactly) {
  for (Layout layout : {Layout::Bgr24, Layout::Grey8, Layout::Bgra32}) {
    // 36 pixels cannot have more than 36 colours, so they fit a GIF table of 256 and nothing needs
    // to be approximated.
    Picture original = fixtures::Pattern(9, 4, layout);
    if (layout == Layout::Bgra32)  // alpha either way: under 128 is transparent
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
          uint8_t* p = original.Row(y) + 4 * x;
          p[3] = (x + y) % 3 ? 255 : 100;
          // A transparent GIF pixel comes back as four zero bytes. The expected picture is cleared
          // the same way, because the comparison covers the colour under the alpha as well.
          if (p[3] != 255) p[0] = p[1] = p[2] = p[3] = 0;
        }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodeGifPicture(original, bytes));
    LoadOptions options;
    options.layout = layout;
    Picture back;
    ASSERT_EQ(Status::Ok, DecodePicture(bytes, options, back));
    EXPECT_EQ(0, fixtures::MaxDifference(original, back)) << static_cast<int>(layout);
    // Only the picture that went in with transparent pixels and was asked for as BGRA may report
    // alpha.
    EXPECT_EQ(layout == Layout::Bgra32, back.has_alpha);
  }
}

TEST(GifCodec, ManyColoursFallToTheNearestCubeColourWhenAsked) {
  const Picture original = fixtures::Pattern(300, 40, Layout::Bgr24);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Status::Ok, EncodeGifPicture(original, GifPaletteOptions{false, false}, bytes));
  Picture back;
  ASSERT_EQ(Status::Ok, DecodePicture(bytes, LoadOptions{}, back));
  // Six levels a channel are 255 / 5 = 51 apart, so the nearest is at most 25 away. The check for
  // more than 0 below proves that colours were really reduced.
  EXPECT_LE(fixtures::MaxDifference(original, back), 25);
  EXPECT_GT(fixtures::MaxDifference(original, back), 0);
  GifAnimation a;
  ASSERT_EQ(Status::Ok, DecodeGif(bytes, LoadOptions{}, a));
  // GIF tables hold a power of two entries, so the 6 × 6 × 6 = 216 cube colours need a table of
  // 256. The indices must keep to the first 216.
  EXPECT_EQ(256, a.frames[0].palette_size);
  for (uint8_t i : a.frames[0].indices) EXPECT_LT(i, 216);
}

TEST(GifCodec, ManyColoursGetAFittedPaletteDitheredOrNot) {
  // The pattern's colours scatter over the whole cube (about 12000 of them).
  Picture original = fixtures::Pattern(300, 40, Layout::Bgra32);
  for (int y = 0; y < 40; ++y)  // with a transparent stripe
    for (int x = 0; x < 300; ++x) original.Row(y)[4 * x + 3] = x % 50 < 5 ? 0 : 255;
  // The mean difference per channel over the opaque pixels, and the worst.
  auto errors = [&](const GifPaletteOptions& options, double& mean, int& worst) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Status::Ok, EncodeGifPicture(original, options, bytes));
    GifAnimation a;
    ASSERT_EQ(Status::Ok, DecodeGif(bytes, LoadOptions{}, a));
    const GifFrame& f = a.frames[0];
    ASSERT_TRUE(f.transparent);
    long total = 0, count = 0;
    worst = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) {
        // The frame covers the whole screen, so its rows are 300 indices long and line up with the
        // picture.
        const uint8_t index = f.indices[static_cast<size_t>(y) * 300 + x];
        const uint8_t* px = original.Row(y) + 4 * x;
        if (px[3] == 0) {
          // Transparent pixels are checked and left out of the mean: the palette colour behind
          // their index is not shown. The opposite check below keeps opaque pixels off that index.
          ASSERT_EQ(f.transparent_index, index);
          continue;
        }
        ASSERT_NE(f.transparent_index, index);
        for (int k = 0; k < 3; ++k) {
          // Palette entries take four bytes with blue first, the same channel order as the source
          // pixel.
          const int d = std::abs(px[k] - f.palette[4 * index + k]);
          worst = std::max(worst, d);
          total += d, ++count;
        }
      }
    mean = static_cast<double>(total) / count;
  };
  double cube_mean = 0, fitted_mean = 0, dithered_mean = 0;
  int cube_worst = 0, fitted_worst = 0, dithered_worst = 0;
  // The first option chooses a palette fitted to the picture instead of the fixed cube, the second
  // adds dithering. The cube result is the yardstick for both others.
  errors(GifPaletteOptions{false, false}, cube_mean, cube_worst);
  errors(GifPaletteOptions{true, false}, fitted_mean, fitted_worst);
  errors(GifPaletteOptions{true, true}, dithered_mean, dithered_worst);
  EXPECT_LT(fitted_mean, cube_mean);
  // With a fitted palette a rare colour may lie far from its nearest entry, so the worst case gets
  // its own, wider bound beside the mean.
  EXPECT_LE(fitted_worst, 48);
  // Dithering spends per-pixel error on local averages; still below the cube's mean here.
  EXPECT_LT(dithered_mean, cube_mean);
  EXPECT_LE(dithered_worst, 80);
}

TEST(GifCodec, FramesTimingTransparencyAndLoopCount) {
  // Interlaced files store their rows in another order. Both runs expect the same indices, so the
  // decoder has to put the rows back in display order.
  for (bool interlace : {false, true}) {
    GifAnimation a;
    ASSERT_EQ(Status::Ok, DecodeGif(fixtures::GifBytes(3, interlace), LoadOptions{}, a));
    EXPECT_EQ(6, a.screen_width);
    EXPECT_EQ(4, a.screen_height);
    EXPECT_EQ(3, a.loop_count);
    ASSERT_EQ(2u, a.frames.size());
    const GifFrame& f0 = a.frames[0];
    EXPECT_EQ(120, f0.delay_ms);
    EXPECT_FALSE(f0.transparent);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ((x + y) % 4, f0.indices[y * 6 + x]) << interlace;
    // Byte 4 × 1 + 2 = 6 is the third byte of entry 1, which is red because blue comes first.
    EXPECT_EQ(255, f0.palette[4 * 1 + 2]);  // entry 1 is red
    const GifFrame& f1 = a.frames[1];
    EXPECT_EQ(3, f1.left);
    EXPECT_EQ(1, f1.top);
    EXPECT_EQ(2, f1.width);
    EXPECT_EQ(50, f1.delay_ms);
    EXPECT_EQ(2, f1.disposal);
    EXPECT_TRUE(f1.transparent);
    EXPECT_EQ(3, f1.transparent_index);
    // The second frame is two pixels wide, so the four indices form two rows: 1 3, then 2 1. The 3
    // is the transparent index and must stay in the data as it is.
    EXPECT_EQ((std::vector<uint8_t>{1, 3, 2, 1}), f1.indices);
  }
  GifAnimation forever;
  ASSERT_EQ(Status::Ok, DecodeGif(fixtures::GifBytes(0), LoadOptions{}, forever));
  EXPECT_EQ(0, forever.loop_count);
}

TEST(PictureOrientation, EveryExifOrientation) {
  // 3 × 2 picture, grey values 0..5 in reading order.
  Picture p;
  AllocatePicture(p, 3, 2, Layout::Grey8, kDefaultMaxPixels);
  // Row() hides both the bottom-up order and the fourth, padding byte of each grey row, so i / 3
  // and i % 3 are plain picture coordinates.
  for (int i = 0; i < 6; ++i) p.Row(i / 3)[i % 3] = static_cast<uint8_t>(i);
  struct Case {
    int orientation, w, h;
    std::vector<int> values;
  };
  // Orientation 6 shows how to read the table: rows 0 1 2 and 3 4 5 turned a quarter clockwise
  // give 3 0, then 4 1, then 5 2. The 9 is outside the Exif range and must change nothing.
  const Case cases[] = {
      {1, 3, 2, {0, 1, 2, 3, 4, 5}}, {2, 3, 2, {2, 1, 0, 5, 4, 3}}, {3, 3, 2, {5, 4, 3, 2, 1, 0}},
      {4, 3, 2, {3, 4, 5, 0, 1, 2}}, {5, 2, 3, {0, 3, 1, 4, 2, 5}}, {6, 2, 3, {3, 0, 4, 1, 5, 2}},
      {7, 2, 3, {5, 2, 4, 1, 3, 0}}, {8, 2, 3, {2, 5, 1, 4, 0, 3}}, {9, 3, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    const Picture o = Orient(p, c.orientation);
    ASSERT_EQ(c.w, o.width) << c.orientation;
    ASSERT_EQ(c.h, o.height) << c.orientation;
    std::vector<int> got;
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x) got.push_back(o.Row(y)[x]);
    EXPECT_EQ(c.values, got) << c.orientation;
  }
}

TEST(PictureFiles, SaveAndLoadThroughTheFileSystem) {
  // The process number keeps test runs that share a temporary directory out of each other's files.
  const std::string dir = ::testing::TempDir() + "pictures_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  const Picture original = fixtures::Pattern(5, 3, Layout::Bgr24);
  ASSERT_EQ(Status::Ok, SaveBmpFile(dir + "saved.bmp", original));
  ASSERT_EQ(Status::Ok, SavePngFile(dir + "saved.png", original));
  ASSERT_EQ(Status::Ok, SaveJpegFile(dir + "saved.jpg", original, JpegSaveOptions{}));
  for (const char* name : {"saved.bmp", "saved.png"}) {
    Picture back;
    ASSERT_EQ(Status::Ok, LoadPictureFile(dir + name, LoadOptions{}, back)) << name;
    EXPECT_EQ(0, fixtures::MaxDifference(original, back)) << name;
  }
  Picture jpeg;
  // JPEG is lossy, so only the successful load is checked and not the pixels.
  EXPECT_EQ(Status::Ok, LoadPictureFile(dir + "saved.jpg", LoadOptions{}, jpeg));
  EXPECT_EQ(Status::CannotOpen, LoadPictureFile(dir + "missing.png", LoadOptions{}, jpeg));
  // Opening a file for writing does not create the folders above it, so this path fails at fopen,
  // after the picture was encoded.
  EXPECT_EQ(Status::WriteFailed, SaveBmpFile(dir + "no/such/folder.bmp", original));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vidcraft::image

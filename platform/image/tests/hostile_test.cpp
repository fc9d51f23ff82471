#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/base/tests/largest_allocation.h"
#include "platform/image/gif.h"
#include "platform/image/picture_file.h"
#include "platform/image/tests/canvas_gif.h"
#include "platform/image/tests/image_fixtures.h"
#include "platform/image/tiff.h"

namespace vidcraft::image {
namespace {

struct Sample {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> WrittenSample(Status (*encode)(const Picture&, std::vector<uint8_t>&), Layout layout) {
  std::vector<uint8_t> bytes;
  encode(fixtures::Pattern(5, 4, layout), bytes);
  return bytes;
}

std::vector<Sample> Samples() {
  fixtures::BmpSpec rle;
  rle.bits = 8;
  return {
      {"tiff-turned", fixtures::TiffBytes(4, 3, false, COMPRESSION_NONE, 6)},
      {"tiff-grey-written", WrittenSample(EncodeTiff, Layout::Grey8)},
      {"gif-written", WrittenSample(EncodeGifPicture, Layout::Bgra32)},
      {"bmp24", fixtures::BuildBmp(fixtures::BmpSpec{})},
      {"bmp4", fixtures::BuildBmp(fixtures::BmpSpec{5, 3, 4})},
      {"jpeg", fixtures::JpegBytes(16, 16)},
      {"png", fixtures::PngBytes(5, 4, Layout::Bgra32)},
      {"tiff", fixtures::TiffBytes(4, 3, true, COMPRESSION_LZW)},
      {"gif", fixtures::GifBytes()},
  };
}

TEST(HostilePictures, TruncatedAtEveryByteFailsCleanly) {
  for (const Sample& s : Samples()) {
    for (size_t n = 0; n < s.bytes.size(); ++n) {
      // A copy of exactly n bytes, so that the sanitizer sees any read past it.
      const std::vector<uint8_t> cut(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      Picture p;
      const Status status = DecodePicture(cut, LoadOptions{}, p);
      // libtiff may not need the last bytes of a file it wrote, and a PNG
      // cut inside its closing 12-byte IEND chunk holds the whole picture;
      // everything else must notice the missing data.
      const std::string name = s.name;
      if (status == Status::Ok && (name.starts_with("tiff") || (name == "png" && n + 12 >= s.bytes.size()))) continue;
      EXPECT_NE(Status::Ok, status) << s.name << " cut at " << n;
      EXPECT_TRUE(p.pixels.empty()) << s.name << " cut at " << n;
    }
  }
}

TEST(HostilePictures, MutatedFilesNeverCrash) {
  std::mt19937 random(20261217);
  for (const Sample& s : Samples()) {
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bytes = s.bytes;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < changes; ++k) {
        const size_t at = random() % bytes.size();
        switch (random() % 3) {
          case 0: bytes[at] = static_cast<uint8_t>(random()); break;
          case 1: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
          case 2: bytes[at] = random() % 2 ? 0xFF : 0x00; break;
        }
      }
      for (Layout layout : {Layout::Bgr24, Layout::Bgra32}) {
        LoadOptions options;
        options.layout = layout;
        options.max_pixels = 1 << 20;
        options.apply_orientation = layout == Layout::Bgra32;
        Picture p;
        if (DecodePicture(bytes, options, p) == Status::Ok) {
          ++decoded;
          ASSERT_GE(p.pixels.size(), p.stride * static_cast<size_t>(p.height - 1)) << s.name;
        }
      }
      GifAnimation a;
      DecodeGif(bytes, LoadOptions{}, a);
    }
    RecordProperty(s.name, decoded);
  }
}

TEST(HostilePictures, PixelLimitRefusesEveryFormat) {
  LoadOptions tiny;
  tiny.max_pixels = 10;
  for (const Sample& s : Samples()) {
    Picture p;
    EXPECT_EQ(Status::TooLarge, DecodePicture(s.bytes, tiny, p)) << s.name;
    EXPECT_TRUE(p.pixels.empty());
  }
}

TEST(HostilePictures, AbsurdDeclaredDimensions) {
  // JPEG: the frame header claims 65500 × 65500.
  std::vector<uint8_t> jpeg = fixtures::JpegBytes(16, 16);
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = jpeg[i + 7] = 0xFF;
      jpeg[i + 6] = jpeg[i + 8] = 0xDC;
      break;
    }
  // GIF: a 65535 × 65535 frame.
  std::vector<uint8_t> gif = fixtures::GifBytes();
  for (size_t i = 13; i + 9 < gif.size(); ++i)
    if (gif[i] == 0x2C) {
      gif[i + 5] = gif[i + 6] = gif[i + 7] = gif[i + 8] = 0xFF;
      break;
    }
  for (const auto& [name, bytes] : {std::pair{"jpeg", jpeg}, std::pair{"gif", gif}}) {
    Picture p;
    EXPECT_EQ(Status::TooLarge, DecodePicture(bytes, LoadOptions{}, p)) << name;
  }
}

TEST(HostilePictures, GifIndicesBeyondThePaletteReadAsBlack) {
  // A frame always comes with 256 entries, whatever the file declared, so a
  // caller may look up any index a damaged file holds.
  GifAnimation a;
  ASSERT_EQ(Status::Ok, DecodeGif(fixtures::GifBytes(), LoadOptions{}, a));
  EXPECT_EQ(4, a.frames[0].palette_size);
  EXPECT_EQ(256u * 4, a.frames[0].palette.size());
  EXPECT_EQ(0, a.frames[0].palette[4 * 200 + 2]);
}

// A GIF of a few bytes with a canvas of 12 megapixels (one white pixel on a
// black background) composed in every layout and split into colour and alpha: each step
// makes its own picture once, in one pass, and never a whole copy of the
// canvas on the way (the largest allocation is the step's own result).
TEST(HostilePictures, LargeGifCanvasIsComposedAndSplitInOnePass) {
  constexpr int kW = 4000, kH = 3000;
  const std::vector<uint8_t> gif = testing_gif::CanvasGif(kW, kH);
  const bool watched = testing_alloc::LargestAllocation::Available();
  for (Layout layout : {Layout::Bgr24, Layout::Grey8, Layout::Bgra32, Layout::Bgra32Premul}) {
    SCOPED_TRACE(static_cast<int>(layout));
    LoadOptions options;
    options.layout = layout;
    Picture p;
    {
      testing_alloc::LargestAllocation watch;
      ASSERT_EQ(Status::Ok, DecodePicture(gif, options, p));
      if (watched) {
        EXPECT_LE(watch.Bytes(), p.pixels.size());
      }
    }
    ASSERT_EQ(kW, p.width);
    ASSERT_EQ(kH, p.height);
    const int bpp = p.BytesPerPixel();
    // Beyond the frame the canvas shows the background colour, or nothing in the Bgra layouts.
    std::vector<uint8_t> white(4), black(4);
    const bool alphaLayout = layout == Layout::Bgra32 || layout == Layout::Bgra32Premul;
    const uint8_t w[4] = {255, 255, 255, 255}, k[4] = {0, 0, 0, uint8_t(alphaLayout ? 0 : 255)};
    StoreBgra(layout, w, white.data());
    StoreBgra(layout, k, black.data());
    EXPECT_EQ(0, std::memcmp(p.Row(0), white.data(), bpp));
    for (auto [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{kW - 1, kH - 1}, std::pair{kW / 2, kH / 3}})
      EXPECT_EQ(0, std::memcmp(p.Row(y) + static_cast<size_t>(x) * bpp, black.data(), bpp)) << x << "," << y;
    if (bpp != 4) continue;
    Picture colour, alpha;
    {
      testing_alloc::LargestAllocation watch;
      EXPECT_FALSE(SplitAlphaPlane(p, colour, alpha));  // opaque: no plane
      if (watched) {
        EXPECT_LE(watch.Bytes(), colour.pixels.size());
      }
    }
    EXPECT_TRUE(alpha.pixels.empty());
    const uint8_t expected[6] = {255, 255, 255, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(colour.Row(0), expected, 6));
    EXPECT_EQ(0, std::memcmp(colour.Row(kH - 1) + 3 * (kW - 1), expected + 3, 3));
  }
}

// Splitting keeps straight colour (also from premultiplied pixels) and the
// alpha where it says something.
TEST(HostilePictures, SplitTakesStraightColourAndTheAlphaPlane) {
  Picture p;
  ASSERT_EQ(Status::Ok, AllocatePicture(p, 3, 2, Layout::Bgra32Premul, kDefaultMaxPixels));
  p.has_alpha = true;
  const uint8_t straight[4] = {200, 100, 50, 128};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) StoreBgra(Layout::Bgra32Premul, straight, p.Row(y) + 4 * x);
  Picture colour, alpha;
  ASSERT_TRUE(SplitAlphaPlane(p, colour, alpha));
  ASSERT_EQ(Layout::Grey8, alpha.layout);
  EXPECT_EQ(128, alpha.Row(1)[2]);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(straight[c], colour.Row(1)[3 * 2 + c], 1) << c;
  p.has_alpha = false;  // the source says it has none: colour only
  EXPECT_FALSE(SplitAlphaPlane(p, colour, alpha));
  EXPECT_TRUE(alpha.pixels.empty());
}

}  // namespace
}  // namespace vidcraft::image

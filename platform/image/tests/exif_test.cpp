#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "platform/base/byte_order.h"
#include "platform/image/exif.h"
#include "platform/image/jpeg.h"
#include "platform/image/tests/image_fixtures.h"

namespace vidcraft::image {
namespace {

// A camera-style file: SOI, APP0 (JFIF), APP1 Exif with the orientation in the
// first directory and the thumbnail in the second, then the main picture.
std::vector<uint8_t> CameraJpeg(bool big_endian, int orientation, const std::vector<uint8_t>& thumbnail,
                                const std::vector<uint8_t>& main) {
  std::vector<uint8_t> tiff;
  auto u16 = [&](uint16_t v) {
    if (big_endian) { tiff.push_back(v >> 8); tiff.push_back(v & 0xFF); }
    else { tiff.push_back(v & 0xFF); tiff.push_back(v >> 8); }
  };
  auto u32 = [&](uint32_t v) {
    if (big_endian) { u16(static_cast<uint16_t>(v >> 16)); u16(static_cast<uint16_t>(v)); }
    else { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); }
  };
  tiff.push_back(big_endian ? 'M' : 'I');
  tiff.push_back(big_endian ? 'M' : 'I');
  u16(42);
  u32(8);
  // First directory at 8: one entry (orientation, 16-bit), link to the second at 26.
  u16(1);
  u16(274); u16(3); u32(1); u16(static_cast<uint16_t>(orientation)); u16(0);
  u32(26);
  // Second directory at 26: thumbnail offset and length, no link.
  u16(2);
  const uint32_t thumb_at = 26 + 2 + 24 + 4;
  u16(513); u16(4); u32(1); u32(thumb_at);
  u16(514); u16(4); u32(1); u32(static_cast<uint32_t>(thumbnail.size()));
  u32(0);
  tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());

  std::vector<uint8_t> f = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  const size_t length = 2 + 6 + tiff.size();
  f.insert(f.end(), {0xFF, 0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF),
                     'E', 'x', 'i', 'f', 0, 0});
  f.insert(f.end(), tiff.begin(), tiff.end());
  f.insert(f.end(), main.begin() + 2, main.end());
  return f;
}

TEST(ExifWalker, FindsOrientationAndThumbnailInBothByteOrders) {
  const std::vector<uint8_t> thumb = fixtures::JpegBytes(8, 6);
  const std::vector<uint8_t> main = fixtures::JpegBytes(40, 30);
  for (bool be : {false, true}) {
    const std::vector<uint8_t> file = CameraJpeg(be, 6, thumb, main);
    const ExifInfo info = ReadExif(file);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(6, info.orientation);
    ASSERT_EQ(thumb.size(), info.thumbnail_length);
    EXPECT_EQ(0, std::memcmp(file.data() + info.thumbnail_offset, thumb.data(), thumb.size()));

    Picture small, turned;
    ASSERT_EQ(Status::Ok, DecodeJpegThumbnail(file, LoadOptions{}, small));
    EXPECT_EQ(8, small.width);
    LoadOptions options;
    options.apply_orientation = true;
    ASSERT_EQ(Status::Ok, DecodeJpeg(file, options, turned));
    EXPECT_EQ(30, turned.width);  // shown turned right: width and height swap
    EXPECT_EQ(40, turned.height);
  }
}

TEST(ExifWalker, NoThumbnailWhenAbsentOrOutsideTheBlock) {
  const std::vector<uint8_t> main = fixtures::JpegBytes(16, 16);
  Picture p;
  EXPECT_FALSE(ReadExif(main).found);
  EXPECT_EQ(Status::Unsupported, DecodeJpegThumbnail(main, LoadOptions{}, p));

  // A thumbnail length running past the APP1 block is not believed.
  std::vector<uint8_t> file = CameraJpeg(false, 1, fixtures::JpegBytes(8, 8), main);
  // SOI and APP0 take 20 bytes, the APP1 marker (with one fill byte), length
  // and "Exif" 11 more; tag 514 is the second entry of the directory at 26.
  const size_t tiff_at = 31;
  ASSERT_EQ(514, plat::LoadLe16(file.data() + tiff_at + 40));
  plat::StoreLe32(file.data() + tiff_at + 48, 0x7FFFFFFF);
  const ExifInfo info = ReadExif(file);
  EXPECT_TRUE(info.found);
  EXPECT_EQ(0u, info.thumbnail_length);
}

TEST(ExifWalker, DirectoryLoopsAndDeepNestingEnd) {
  // A directory whose next link points at itself, and an Exif pointer to itself.
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
  const uint8_t entry[12] = {0x69, 0x87, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0};  // tag 34665 → 8
  tiff.insert(tiff.end(), entry, entry + 12);
  tiff.insert(tiff.end(), {8, 0, 0, 0});
  std::vector<uint8_t> f = {0xFF, 0xD8, 0xFF, 0xE1, 0, static_cast<uint8_t>(8 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
  f.insert(f.end(), tiff.begin(), tiff.end());
  f.insert(f.end(), {0xFF, 0xD9});
  EXPECT_TRUE(ReadExif(f).found);
}

// Floats where whole numbers belong: out of range, negative or not a number,
// each reads as none.
TEST(ExifWalker, NumbersNoFieldCanHoldReadAsNone) {
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 4, 0};
  auto entry = [&](uint16_t tag, float value) {
    uint8_t e[12] = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), 11, 0, 1, 0, 0, 0};
    plat::StoreLe32(e + 8, std::bit_cast<uint32_t>(value));
    tiff.insert(tiff.end(), e, e + 12);
  };
  entry(274, 1.6e32f);
  entry(513, -5.0f);
  entry(514, std::numeric_limits<float>::quiet_NaN());
  entry(34665, 1e20f);
  tiff.insert(tiff.end(), {0, 0, 0, 0});
  std::vector<uint8_t> f = {0xFF, 0xD8, 0xFF, 0xE1, 0, static_cast<uint8_t>(8 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
  f.insert(f.end(), tiff.begin(), tiff.end());
  f.insert(f.end(), {0xFF, 0xD9});
  const ExifInfo info = ReadExif(f);
  EXPECT_TRUE(info.found);
  EXPECT_EQ(0, info.orientation);
  EXPECT_EQ(0u, info.thumbnail_length);
}

TEST(ExifNumbers, EveryFormatAndItsSize) {
  const uint8_t le[8] = {0x10, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(16, ExifNumber(le, 1, false));
  EXPECT_EQ(16, ExifNumber(le, 3, false));
  EXPECT_EQ(16, ExifNumber(le, 4, false));
  EXPECT_EQ(4, ExifNumber(le, 5, false));
  const uint8_t zero_denominator[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, ExifNumber(zero_denominator, 5, false));
  EXPECT_EQ(0, ExifNumber(zero_denominator, 10, false));
  const uint8_t minus[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-1, ExifNumber(minus, 6, false));
  EXPECT_EQ(-1, ExifNumber(minus, 8, true));
  EXPECT_EQ(-1, ExifNumber(minus, 9, false));
  EXPECT_EQ(0, ExifNumber(le, 13, false));
  const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 0};
  for (int format = 0; format <= 13; ++format) EXPECT_EQ(sizes[format], ExifFormatSize(format));
}

}  // namespace
}  // namespace vidcraft::image

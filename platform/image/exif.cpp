/*
 * Finds the Exif block of a JPEG file and takes the orientation and the place of the thumbnail
 * from it. ReadExif steps from marker to marker until it meets the block, checks its TIFF header
 * and hands the rest to a Walk, which goes through the directories recursively. Walk needs its
 * byte order set before its first read. Offsets inside the block count from the byte-order mark
 * and are turned into file offsets only at the end.
 */
#include "platform/image/exif.h"

#include <bit>
#include <cstring>

#include "platform/base/byte_order.h"

namespace vidcraft::image {

int ExifFormatSize(int format) {
  static constexpr int kSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return format >= 1 && format <= 12 ? kSizes[format] : 0;
}

// Reads the first component only; v must have ExifFormatSize(format) readable bytes. Text (2) and
// undefined bytes (7) have a size but no number, and give 0.
double ExifNumber(const uint8_t* v, int format, bool be) {
  auto u16 = [&](const uint8_t* p) { return be ? plat::LoadBe16(p) : plat::LoadLe16(p); };
  auto u32 = [&](const uint8_t* p) { return be ? plat::LoadBe32(p) : plat::LoadLe32(p); };
  switch (format) {
    case 1: return v[0];
    case 3: return u16(v);
    case 4: return u32(v);
    case 5: { uint32_t d = u32(v + 4); return d ? static_cast<double>(u32(v)) / d : 0; }
    case 6: return static_cast<int8_t>(v[0]);
    case 8: return static_cast<int16_t>(u16(v));
    case 9: return static_cast<int32_t>(u32(v));
    case 10: {
      int32_t d = static_cast<int32_t>(u32(v + 4));
      // Dividing as double also avoids the integer overflow of the lowest value divided by -1.
      return d ? static_cast<double>(static_cast<int32_t>(u32(v))) / d : 0;
    }
    case 11: return std::bit_cast<float>(u32(v));
    case 12: {
      uint64_t hi = u32(v), lo = u32(v + 4);
      // The word that comes first holds the high half in big-endian data and the low half in
      // little-endian data.
      return std::bit_cast<double>(be ? hi << 32 | lo : lo << 32 | hi);
    }
    default: return 0;
  }
}

namespace {

// A stored number as an orientation, an offset or a length: 0 (none) where
// it is no whole number the field can hold (a float, a rational or a
// negative number can be anything).
int AsOrientation(double v) { return v >= 0 && v <= 65535 ? static_cast<int>(v) : 0; }
uint64_t AsOffset(double v) { return v >= 0 && v <= 4294967295.0 ? static_cast<uint64_t>(v) : 0; }

struct Walk {
  std::span<const uint8_t> tiff;  // the block from its byte-order mark
  bool be = false;
  ExifInfo* info = nullptr;
  uint64_t thumb_offset = 0, thumb_length = 0;

  // U16 and U32 check no bounds; callers test the range with FitsIn first.
  uint16_t U16(uint64_t at) const { return be ? plat::LoadBe16(tiff.data() + at) : plat::LoadLe16(tiff.data() + at); }
  uint32_t U32(uint64_t at) const { return be ? plat::LoadBe32(tiff.data() + at) : plat::LoadLe32(tiff.data() + at); }

  void Directory(uint64_t at, int depth) {
    // The depth limit is also what ends a chain of directories that link back to one another.
    if (depth > 5 || !plat::FitsIn(tiff.size(), at, 2)) return;
    const uint16_t count = U16(at);
    const uint64_t entries = at + 2;
    if (!plat::FitsIn(tiff.size(), entries, uint64_t{count} * 12)) return;
    for (uint16_t i = 0; i < count; ++i) {
      const uint64_t e = entries + uint64_t{i} * 12;
      const uint16_t tag = U16(e), format = U16(e + 2);
      const uint32_t components = U32(e + 4);
      const int size = ExifFormatSize(format);
      if (!size) continue;
      const uint64_t bytes = uint64_t{components} * size;
      // Values of up to 4 bytes sit in the entry itself, longer ones at an offset. One 16-bit
      // orientation takes 2 bytes and is read at e + 8; a rational takes 8 and is looked up.
      const uint64_t value_at = bytes <= 4 ? e + 8 : U32(e + 8);
      // With no components the range would be empty and pass the check, yet ExifNumber would still
      // read a whole one.
      if (!plat::FitsIn(tiff.size(), value_at, bytes) || components == 0) continue;
      const double value = ExifNumber(tiff.data() + value_at, format, be);
      switch (tag) {
        case 274:
          // The first non-zero value wins. Links are followed after the entries, so a thumbnail's
          // directory cannot replace the orientation of the main picture.
          if (!info->orientation) info->orientation = AsOrientation(value);
          break;
        case 513: thumb_offset = AsOffset(value); break;
        case 514: thumb_length = AsOffset(value); break;
        case 34665:
        case 40965:
          if (const uint64_t to = AsOffset(value)) Directory(to, depth + 1);
          break;
      }
    }
    // A next-directory link missing at the very end of the block is allowed.
    const uint64_t link = entries + uint64_t{count} * 12;
    if (plat::FitsIn(tiff.size(), link, 4)) {
      const uint32_t next = U32(link);
      if (next && next != at) Directory(next, depth + 1);
    }
  }
};

}  // namespace

ExifInfo ReadExif(std::span<const uint8_t> f) {
  ExifInfo info;
  // A JPEG file starts with the bytes FF D8; other input returns with found false.
  if (f.size() < 2 || f[0] != 0xFF || f[1] != 0xD8) return info;
  uint64_t at = 2;
  for (int segment = 0; segment < 20; ++segment) {
    int padding = 0;
    while (plat::FitsIn(f.size(), at, 1) && f[at] == 0xFF) {
      ++at;
      if (++padding > 7) return info;  // the marker's own 0xFF and six more
    }
    // Needs the marker byte and the two length bytes after it.
    if (padding == 0 || !plat::FitsIn(f.size(), at, 3)) return info;
    const uint8_t marker = f[at];
    const uint64_t length_at = at + 1;
    const uint16_t length = plat::LoadBe16(f.data() + length_at);
    if (marker == 0xDA || marker == 0xD9 || length < 2) return info;  // pixel data: no more headers
    // The length counts its own 2 bytes, and the Exif identifier takes 6 more, hence at least 8.
    // Other APP1 segments fall through and are stepped over.
    if (marker == 0xE1 && plat::FitsIn(f.size(), length_at, length) && length >= 8 &&
        std::memcmp(f.data() + length_at + 2, "Exif\0\0", 6) == 0) {
      Walk w;
      // A length of 100 leaves a block of 92 bytes, starting at the byte-order mark.
      w.tiff = f.subspan(static_cast<size_t>(length_at + 8), length - 8u);
      w.info = &info;
      if (w.tiff.size() < 8 || w.tiff[0] != w.tiff[1] || (w.tiff[0] != 'I' && w.tiff[0] != 'M')) return info;
      w.be = w.tiff[0] == 'M';
      if (w.U16(2) != 42) return info;
      info.found = true;
      w.Directory(w.U32(4), 0);
      // Both tags must have been seen, and the whole thumbnail must lie inside the block;
      // otherwise both fields stay 0.
      if (w.thumb_offset && w.thumb_length && plat::FitsIn(w.tiff.size(), w.thumb_offset, w.thumb_length)) {
        info.thumbnail_offset = length_at + 8 + w.thumb_offset;
        info.thumbnail_length = w.thumb_length;
      }
      return info;
    }
    at = length_at + length;
  }
  return info;
}

}  // namespace vidcraft::image

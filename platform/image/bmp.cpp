/*
 * Turns BMP files held in memory into pictures and writes pictures out as BMP files. On the way
 * in, the headers are read first and give the place of the palette and the pixels; sizes are then
 * checked against the file, run-length data is expanded to one index a byte, and one loop converts
 * row after row into the wanted layout. Offsets and sizes from the file are compared with its
 * length before the bytes they point at are read, so the order of the steps matters. The writer
 * fills a zeroed buffer in one pass and shares no state with the reader.
 */
#include "platform/image/bmp.h"

#include <bit>
#include <cstring>

#include "platform/base/byte_order.h"

namespace vidcraft::image {

namespace {

struct BmpHeader {
  // Both sizes are 64 bits wide so that negating the lowest 32-bit height cannot overflow.
  int64_t width = 0;
  int64_t height = 0;  // negative: top row first
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t image_size = 0;
  uint32_t colours_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool has_masks = false;
};

constexpr uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3;  // 0 is plain RGB

// Where a bit-field mask sits, and how to widen its value to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  // Cuts the field out of v and scales it to 0..255. A 5-bit 16 (10000) is repeated to 1000010000,
  // which is 528, and shifted down by 2 to give 132; 31 becomes 1023 and then 255. Fields of 8
  // bits or more keep just their top 8.
  uint8_t Get(uint32_t v) const {
    if (!mask) return 0;
    uint32_t c = (v & mask) >> shift;
    if (width >= 8) return static_cast<uint8_t>(c >> (width - 8));
    // Repeat the bits so that all-ones stays 255.
    uint32_t r = 0;
    for (int have = 0; have < 8; have += width) r = r << width | c;
    // The loop has gathered width times the rounded-up 8 / width bits; this drops those beyond 8.
    // For width 6 that is 12 bits and a shift of 4.
    return static_cast<uint8_t>(r >> (((8 + width - 1) / width) * width - 8));
  }
};

// A zero mask leaves shift and width at 0, and Get tests the mask before it uses either.
Channel MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask) {
    c.shift = std::countr_zero(mask);
    c.width = std::popcount(mask);
  }
  return c;
}

// Fills h and the place and entry size of the palette. It checks neither the bit depth nor the
// picture size; DecodeBmpInto does that before it uses them.
Status ReadHeader(std::span<const uint8_t> f, const BmpOptions& options, BmpHeader& h,
                  uint64_t& palette_at, uint32_t& palette_entry, uint32_t& pixel_offset) {
  if (f.size() < 14) return Status::ShortFileHeader;
  if (plat::LoadLe16(f.data()) != 0x4D42) return Status::NotBitmap;
  pixel_offset = plat::LoadLe32(f.data() + 10);
  if (!plat::FitsIn(f.size(), 14, 4)) return Status::ShortInfoHeader;
  const uint32_t size = plat::LoadLe32(f.data() + 14);
  const uint8_t* p = f.data() + 14;
  // The 12-byte header has 16-bit sizes and 3-byte palette entries, and no compression field, so
  // h.compression keeps its 0. Its palette starts at 14 + 12 = 26.
  if (size == 12) {
    if (!plat::FitsIn(f.size(), 14, 12)) return Status::ShortInfoHeader;
    h.width = plat::LoadLe16(p + 4);
    h.height = static_cast<int16_t>(plat::LoadLe16(p + 6));
    h.bits = plat::LoadLe16(p + 10);
    palette_at = 26;
    palette_entry = 3;
    return Status::Ok;
  }
  const bool known = size == 40 || (options.later_headers &&
                                    (size == 52 || size == 56 || size == 64 || size == 108 || size == 124));
  // At least 40 bytes must be there, because the reads below reach up to p + 35. A size that is
  // not accepted gives BadHeaderSize whether or not the file is long enough.
  if (!plat::FitsIn(f.size(), 14, size < 40 ? 40 : size)) return known ? Status::ShortInfoHeader : Status::BadHeaderSize;
  if (!known) return Status::BadHeaderSize;
  h.width = static_cast<int32_t>(plat::LoadLe32(p + 4));
  h.height = static_cast<int32_t>(plat::LoadLe32(p + 8));
  h.bits = plat::LoadLe16(p + 14);
  h.compression = plat::LoadLe32(p + 16);
  h.image_size = plat::LoadLe32(p + 20);
  h.colours_used = plat::LoadLe32(p + 32);
  palette_at = 14 + static_cast<uint64_t>(size);
  palette_entry = 4;
  if (h.compression == kBitFields) {
    if (size >= 52) {
      // From 52 bytes on the masks lie inside the header. The alpha mask needs 56 bytes; with 52
      // it stays 0, which means opaque.
      for (int i = 0; i < (size >= 56 ? 4 : 3); ++i) h.masks[i] = plat::LoadLe32(p + 40 + 4 * i);
    } else {
      // Three masks follow the 40-byte header, before any palette.
      if (!plat::FitsIn(f.size(), palette_at, 12)) return Status::Truncated;
      for (int i = 0; i < 3; ++i) h.masks[i] = plat::LoadLe32(f.data() + palette_at + 4 * i);
      // The palette moves behind the masks, from 54 to 66. The pixel start worked out for a zero
      // pixel_offset depends on this too.
      palette_at += 12;
    }
    h.has_masks = true;
  }
  return Status::Ok;
}

}  // namespace

// The caller's buffer must hold stride bytes for each row but the last, which needs width bytes.
// The state is a position x, y that moves forward only, apart from x going back to 0 at an end of
// line.
Status ExpandRle(std::span<const uint8_t> runs, int bits, int width, int height, uint8_t* indices,
                 size_t stride) {
  if ((bits != 4 && bits != 8) || width <= 0 || height <= 0) return Status::Corrupt;
  int64_t x = 0, y = 0;
  size_t i = 0;
  auto put = [&](uint8_t v) {
    if (x < width && y < height) indices[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = v;
    // x advances for dropped pixels as well, so a run that is too long does not wrap into the next
    // row.
    ++x;
  };
  while (i + 1 < runs.size() && y < height) {
    const uint8_t count = runs[i], value = runs[i + 1];
    i += 2;
    if (count > 0) {
      // In RLE4 the two nibbles of value take turns, high one first: count 3 with 0x12 gives 1, 2,
      // 1.
      for (int k = 0; k < count; ++k)
        put(bits == 8 ? value : static_cast<uint8_t>(k & 1 ? value & 0x0F : value >> 4));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up
      if (i + 1 >= runs.size()) break;
      // The skipped pixels are not written. A y beyond the last row ends the loop at its next
      // test.
      x += runs[i];
      y += runs[i + 1];
      i += 2;
    } else {  // literal pixels, padded to a 16-bit boundary
      const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      // i is at most runs.size() here, so the subtraction cannot wrap. Literal pixels cut off by
      // the end of the data are left out.
      const size_t n = std::min(bytes, runs.size() - i);
      for (int k = 0; k < value; ++k) {
        const size_t at = bits == 8 ? static_cast<size_t>(k) : static_cast<size_t>(k / 2);
        if (at >= n) break;
        const uint8_t b = runs[i + at];
        put(bits == 8 ? b : static_cast<uint8_t>(k & 1 ? b & 0x0F : b >> 4));
      }
      // Skips the full declared length with its padding: 5 RLE4 pixels take 3 bytes and 1 of
      // padding. i may pass the end, which the loop condition catches.
      i += bytes + (bytes & 1);
    }
  }
  return Status::Ok;
}

static Status DecodeBmpInto(std::span<const uint8_t> f, const BmpOptions& options, Picture& out) {
  BmpHeader h;
  uint64_t palette_at = 0;
  uint32_t entry = 4, pixel_offset = 0;
  if (Status s = ReadHeader(f, options, h, palette_at, entry, pixel_offset); s != Status::Ok) return s;

  const bool top_down = h.height < 0;
  const int64_t width = h.width, height = top_down ? -h.height : h.height;
  switch (h.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Status::Corrupt;
  }
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  if (h.compression > kBitFields) return Status::Unsupported;
  // Run lengths must match their bit depth, and masks make sense for 16 and 32 bits alone.
  // Run-length data has no top-down form.
  if ((h.compression == kRle8 && h.bits != 8) || (h.compression == kRle4 && h.bits != 4) ||
      (h.compression == kBitFields && h.bits != 16 && h.bits != 32) || (rle && top_down))
    return Status::Corrupt;
  if (width <= 0 || height <= 0) return Status::Corrupt;

  // Palette: the declared count, else the count the bit depth implies. A
  // count beyond what the indices can reach is a damaged header.
  uint64_t entries = h.colours_used;
  if (h.bits <= 8) {
    if (entries == 0) entries = uint64_t{1} << h.bits;
    // This limit also keeps the copy below within the 256 rows of palette. For 4 bits a count of 0
    // becomes 16, and 17 is refused.
    if (entries > (uint64_t{1} << h.bits)) return Status::Corrupt;
  } else if (entries > 256) {
    return Status::Corrupt;
  }
  if (!plat::FitsIn(f.size(), palette_at, entries * entry)) return Status::Truncated;
  uint8_t palette[256][4] = {};
  if (h.bits <= 8)
    for (uint64_t k = 0; k < entries; ++k) {
      // Three bytes are taken from 3- and 4-byte entries alike; the fourth byte of a file entry is
      // not alpha here.
      std::memcpy(palette[k], f.data() + palette_at + k * entry, 3);
      palette[k][3] = 255;
    }

  Status s = AllocatePicture(out, width, height, options.load.layout, options.load.max_pixels);
  if (s != Status::Ok) return s;

  auto row = DibRowBytes(static_cast<uint64_t>(width), h.bits);
  if (!row) return Status::TooLarge;
  const uint64_t expected = uint64_t{*row} * static_cast<uint64_t>(height);
  // A zero pixel offset means the pixels follow the palette directly. Deeper pictures may declare
  // a palette too; it is skipped by the same sum.
  const uint64_t start = pixel_offset ? pixel_offset : palette_at + entries * entry;
  if (start > f.size()) return Status::Truncated;
  const std::span<const uint8_t> data = f.subspan(static_cast<size_t>(start));

  std::vector<uint8_t> expanded;
  const uint8_t* rows = data.data();
  uint64_t row_bytes = *row;
  if (rle) {
    // Declared sizes of 0 or beyond the data take what the file holds.
    uint64_t size = h.image_size && h.image_size < data.size() ? h.image_size : data.size();
    // Pixels the runs never reach show palette entry 0.
    expanded.assign(static_cast<size_t>(width * height), 0);
    // The status can be ignored: the checks above leave only 4 or 8 bits and positive sizes.
    ExpandRle(data.first(static_cast<size_t>(size)), h.bits, static_cast<int>(width),
              static_cast<int>(height), expanded.data(), static_cast<size_t>(width));
    rows = expanded.data();
    // Expanded rows have one byte a pixel and no padding, so the loop below reads RLE4 through the
    // 8-bit branch.
    row_bytes = static_cast<uint64_t>(width);
  } else if (data.size() < expected) {
    return Status::Truncated;
  }

  Channel channels[4];
  if (h.bits == 16 || h.bits == 32) {
    uint32_t m[4];
    // Without masks in the file, 16 bits are read as 5-5-5 and 32 bits as 8-8-8, with the top bits
    // unused.
    if (h.has_masks) std::memcpy(m, h.masks, sizeof m);
    else if (h.bits == 16) { m[0] = 0x7C00; m[1] = 0x03E0; m[2] = 0x001F; m[3] = 0; }
    else { m[0] = 0xFF0000; m[1] = 0xFF00; m[2] = 0xFF; m[3] = 0; }
    for (int c = 0; c < 4; ++c) channels[c] = MakeChannel(m[c]);
    out.has_alpha = m[3] != 0;
  }

  const int obpp = out.BytesPerPixel();
  for (int64_t r = 0; r < height; ++r) {
    // Memory row r of the file is picture row r from the top when top-down.
    const int64_t y = top_down ? r : height - 1 - r;
    const uint8_t* s = rows + static_cast<size_t>(r) * row_bytes;
    uint8_t* d = out.Row(static_cast<int>(y));
    // The file already stores blue, green, red, so the row is copied whole, without its padding.
    if (h.bits == 24 && out.layout == Layout::Bgr24) {
      std::memcpy(d, s, static_cast<size_t>(width) * 3);
      continue;
    }
    for (int64_t x = 0; x < width; ++x, d += obpp) {
      uint8_t bgra[4] = {0, 0, 0, 255};
      if (rle || h.bits == 8) {
        std::memcpy(bgra, palette[s[x]], 4);
        // Entries past the declared count are all zero in the table; this makes them opaque black.
        if (s[x] >= entries) bgra[3] = 255;
      } else if (h.bits < 8) {
        const int per = 8 / h.bits;
        const uint8_t b = s[x / per];
        // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0;
        // at 1 bit x = 0 shifts by 7.
        const int shift = 8 - h.bits * (static_cast<int>(x % per) + 1);
        const uint8_t index = static_cast<uint8_t>((b >> shift) & ((1 << h.bits) - 1));
        std::memcpy(bgra, palette[index], 4);
        bgra[3] = 255;
      } else if (h.bits == 24) {
        std::memcpy(bgra, s + x * 3, 3);
      } else {
        const uint32_t v = h.bits == 16 ? plat::LoadLe16(s + x * 2) : plat::LoadLe32(s + x * 4);
        bgra[2] = channels[0].Get(v);
        bgra[1] = channels[1].Get(v);
        bgra[0] = channels[2].Get(v);
        bgra[3] = channels[3].mask ? channels[3].Get(v) : 255;
      }
      StoreBgra(out.layout, bgra, d);
    }
  }
  return Status::Ok;
}

// Decoding goes into a local picture, so a failure halfway does not leave partial rows in out
// through DecodeBmpInto.
Status DecodeBmp(std::span<const uint8_t> file, const BmpOptions& options, Picture& out) {
  Picture decoded;
  return Deliver(DecodeBmpInto(file, options, decoded), decoded, out);
}

// Returns an empty vector when the picture has no size or the file would not fit the 32-bit size
// field.
std::vector<uint8_t> EncodeBmp(const Picture& picture) {
  Picture source = picture.layout == Layout::Bgra32Premul ? ConvertLayout(picture, Layout::Bgra32) : picture;
  const uint32_t bits = source.layout == Layout::Grey8 ? 8 : source.layout == Layout::Bgr24 ? 24 : 32;
  const uint32_t palette = bits == 8 ? 256 * 4 : 0;
  auto row = DibRowBytes(static_cast<uint64_t>(source.width), bits);
  if (!row || source.width <= 0 || source.height <= 0) return {};
  const uint64_t image = uint64_t{*row} * static_cast<uint64_t>(source.height);
  const uint64_t offset = 54 + palette;
  if (offset + image > UINT32_MAX) return {};
  // The zero fill supplies the fields not stored below, among them compression 0, and the row
  // padding and fourth palette bytes.
  std::vector<uint8_t> f(static_cast<size_t>(offset + image), 0);
  uint8_t* p = f.data();
  plat::StoreLe16(p, 0x4D42);
  plat::StoreLe32(p + 2, static_cast<uint32_t>(f.size()));
  plat::StoreLe32(p + 10, static_cast<uint32_t>(offset));
  plat::StoreLe32(p + 14, 40);
  plat::StoreLe32(p + 18, static_cast<uint32_t>(source.width));
  plat::StoreLe32(p + 22, static_cast<uint32_t>(source.height));
  plat::StoreLe16(p + 26, 1);
  plat::StoreLe16(p + 28, static_cast<uint16_t>(bits));
  plat::StoreLe32(p + 34, static_cast<uint32_t>(image));
  plat::StoreLe32(p + 38, 2835);  // 72 dpi
  plat::StoreLe32(p + 42, 2835);
  if (bits == 8) {
    plat::StoreLe32(p + 46, 256);
    // Blue, green and red of entry k all get k, so a grey value serves as its own index.
    for (uint32_t k = 0; k < 256; ++k) p[54 + 4 * k] = p[55 + 4 * k] = p[56 + 4 * k] = static_cast<uint8_t>(k);
  }
  const size_t bytes = static_cast<size_t>(source.width) * source.BytesPerPixel();
  // A positive height in the header means bottom row first, so picture row 0 goes to the end of
  // the file.
  for (int y = 0; y < source.height; ++y)
    std::memcpy(p + offset + static_cast<size_t>(source.height - 1 - y) * *row, source.Row(y), bytes);
  return f;
}

}  // namespace vidcraft::image

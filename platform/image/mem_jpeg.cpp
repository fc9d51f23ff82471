/*
 * Converts between JPEG data in memory and bitmaps made of a header with the pixels directly
 * behind it, in 24-bit BGR, planar 4:2:0 or packed 4:2:2. CopyJpegBuffToDib reads the JPEG header
 * and passes on to DecodeRgb or DecodeYuv; CopyDibToJpegBuff sets up the compressor and passes on
 * to one of three encoders. Results point into the MemJpegContext and last until its next
 * conversion in the same direction, its reset or its destruction. Both directions share the
 * context's row tables and samples, so a context can serve one conversion at a time.
 */
#include "platform/image/mem_jpeg.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/base/trace.h"
#include "platform/image/jpeg_error_exit.h"

namespace vidcraft::image {

namespace {

constexpr uint32_t kYV12 = MemJpegFourCC('Y', 'V', '1', '2');
constexpr uint32_t kYUY2 = MemJpegFourCC('Y', 'U', 'Y', '2');

// These codes are handled as one luma plane followed by two quarter-size chroma planes;
// PlanarPlanes deals with the differing chroma order.
bool IsPlanar(uint32_t c) {
  return c == MemJpegFourCC('I', '4', '2', '0') || c == MemJpegFourCC('I', 'Y', 'U', 'V') ||
         c == MemJpegFourCC('Y', '4', '1', '1') || c == kYV12;
}
// These codes are handled alike, as four bytes for two pixels in the order Y, U, Y, V.
bool IsPacked(uint32_t c) {
  return c == kYUY2 || c == MemJpegFourCC('Y', 'U', 'Y', 'V') || c == MemJpegFourCC('Y', 'U', 'N', 'V') ||
         c == MemJpegFourCC('V', '4', '2', '2');
}

// Fatal library errors jump back to the conversion, which traces and answers 0.
using Errors = JpegErrorExit;
void Install(Errors& err, j_common_ptr cinfo) { InstallJpegErrorExit(err, cinfo); }

void TraceLibraryExit() { plat::PlatformTrace("IJG Library Exited\n"); }

// Rounds up to a multiple of 16, the luma width of a unit with 2:1 chroma: 17 becomes 32, and 16
// stays 16.
uint64_t Round16(uint64_t v) { return (v + 15) / 16 * 16; }

// The layout a picture is stored in: its chroma is sampled 1 × 1 against a
// 2 × 2 (4:2:0) or 2 × 1 (4:2:2) luma.
int32_t NativeFourCC(const jpeg_decompress_struct& cinfo) {
  if (cinfo.jpeg_color_space != JCS_YCbCr || cinfo.num_components != 3) return 0;
  for (int c = 1; c < 3; ++c)
    if (cinfo.comp_info[c].h_samp_factor != 1 || cinfo.comp_info[c].v_samp_factor != 1) return 0;
  // Luma must be doubled across; its vertical factor then picks the layout. A 4:4:4 picture has 1
  // × 1 luma and yields 0, so DecodeYuv refuses it while DecodeRgb can still take it.
  if (cinfo.comp_info[0].h_samp_factor != 2) return 0;
  if (cinfo.comp_info[0].v_samp_factor == 2) return static_cast<int32_t>(kYV12);
  if (cinfo.comp_info[0].v_samp_factor == 1) return static_cast<int32_t>(kYUY2);
  return 0;
}

// Sizes the context's bitmap for `pixelBytes` behind the header; the same
// memory is kept whenever it is large enough.
MemJpegDibHeader* PrepareDib(MemJpegContext& ctx, uint64_t pixelBytes) {
  const uint64_t need = sizeof(MemJpegDibHeader) + pixelBytes;
  // This can be true where size_t has 32 bits, and the cast below would then shorten the size.
  if (need > SIZE_MAX) return nullptr;
  try {
    // Growing may move the memory, after which a bitmap pointer from an earlier decode is no
    // longer valid.
    if (ctx.decodeDib.size() < need) ctx.decodeDib.resize(static_cast<size_t>(need));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Resets the header alone. The pixels behind it still hold the previous frame, so the decoders
  // have to clear whatever the new picture does not cover.
  return new (ctx.decodeDib.data()) MemJpegDibHeader{};
}

void FillHeader(MemJpegDibHeader& h, uint64_t w, uint64_t hgt, uint16_t bits, uint32_t compression, uint64_t image) {
  h.size = sizeof(MemJpegDibHeader);
  h.width = static_cast<int32_t>(w);
  h.height = static_cast<int32_t>(hgt);
  h.planes = 1;
  h.bit_count = bits;
  h.compression = compression;
  h.size_image = static_cast<uint32_t>(image);
}

uint8_t* PixelsOf(MemJpegDibHeader* h) { return reinterpret_cast<uint8_t*>(h) + sizeof(MemJpegDibHeader); }

// A row table of `count` rows, each `width` bytes of the slot's samples.
uint8_t** Band(MemJpegContext& ctx, int slot, size_t width, size_t count) {
  std::vector<uint8_t>& samples = ctx.samples[slot];
  std::vector<uint8_t*>& rows = ctx.rowTable[slot];
  // The samples only grow and keep old contents. The pointers are rebuilt on each call because
  // growing may move the block, so a table is good until the next call for the same slot. A width
  // of 0 asks for a bare pointer table that the caller fills in.
  if (samples.size() < width * count) samples.resize(width * count);
  rows.resize(count);
  for (size_t r = 0; r < count; ++r) rows[r] = samples.data() + r * width;
  return rows.data();
}

struct Plane {
  uint8_t* data;
  size_t width, height;  // bytes of a row, rows
};

// The YUV planes of a planar bitmap in Y, U, V order.
void PlanarPlanes(uint8_t* pixels, size_t w, size_t h, uint32_t compression, Plane (&planes)[3]) {
  // Chroma sizes round down here, whereas a JPEG rounds them up: 5 × 5 pixels have 2 × 2 chroma
  // samples per plane, 33 bytes in total.
  const size_t cw = w / 2, ch = h / 2;
  planes[0] = {pixels, w, h};
  Plane first = {pixels + w * h, cw, ch}, second = {pixels + w * h + cw * ch, cw, ch};
  // YV12 stores V ahead of U. Swapping here lets the rest of the code take planes[1] as U and
  // planes[2] as V.
  planes[1] = compression == kYV12 ? second : first;
  planes[2] = compression == kYV12 ? first : second;
}

// ---- decoding ----

struct Decoder {
  // The codec and its error manager live in one object because cinfo.err points at `err` until the
  // codec is destroyed.
  jpeg_decompress_struct cinfo;
  Errors err;
};

int DecodeRgb(MemJpegContext& ctx, Decoder& d, uint64_t w, uint64_t h, MemJpegDibHeader** dib) {
  // Bitmap rows are padded to 4 bytes: a width of 5 gives (120 + 31) / 32 * 4 = 16 bytes for 15
  // bytes of colour.
  const uint64_t row = (w * 24 + 31) / 32 * 4;
  MemJpegDibHeader* header = PrepareDib(ctx, row * h);
  if (header == nullptr) {
    plat::PlatformTrace("%s(%ld) CopyJpegBuffToDib:  ERROR unable to allocate dest dib\n", __FILE__,
                        static_cast<long>(__LINE__));
    return 0;
  }
  FillHeader(*header, w, h, 24, 0, row * h);
  uint8_t* pixels = PixelsOf(header);
  const size_t pw = d.cinfo.image_width, ph = d.cinfo.image_height;
  // What the picture does not cover is black, not an earlier frame.
  for (size_t y = 0; y < ph; ++y) std::memset(pixels + y * row + pw * 3, 0, static_cast<size_t>(row - pw * 3));
  // The bitmap is stored bottom-up, so rows added by a minimum height come after the picture in
  // memory and show above it. With 80 picture rows in a bitmap of 100, rows 80 to 99 are cleared.
  if (h > ph) std::memset(pixels + ph * row, 0, static_cast<size_t>((h - ph) * row));
  // The library has no conversion from CMYK to this format, so such a picture ends in a fatal
  // error and a result of 0.
  d.cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d.cinfo);
  // The picture's top row goes to the last row in memory.
  std::vector<uint8_t*>& table = ctx.rowTable[0];
  // The table gets one pointer per picture row, not per bitmap row, because the extra rows receive
  // no scanlines.
  table.resize(ph);
  for (size_t y = 0; y < ph; ++y) table[y] = pixels + (ph - 1 - y) * row;
  // A call may deliver fewer rows than requested, so the loop resumes at the table entry for
  // output_scanline.
  while (d.cinfo.output_scanline < d.cinfo.output_height)
    jpeg_read_scanlines(&d.cinfo, table.data() + d.cinfo.output_scanline,
                        d.cinfo.output_height - d.cinfo.output_scanline);
  jpeg_finish_decompress(&d.cinfo);
  *dib = header;
  return 1;
}

int DecodeYuv(MemJpegContext& ctx, Decoder& d, uint64_t w, uint64_t h, uint32_t compression, MemJpegDibHeader** dib) {
  const bool planar = IsPlanar(compression);
  // YUV output is a copy of the stored samples without resampling, so the requested family has to
  // match the picture's own. The caller can look at nativeFourCC after a refusal.
  if (ctx.nativeFourCC != static_cast<int32_t>(planar ? kYV12 : kYUY2)) return 0;
  // size_image counts the exact samples: 5 × 5 is 25 + 2 × 2 × 2 = 33 bytes planar and 50 packed.
  // The allocation below is rounded up to whole 16 × 16 units and is larger.
  const uint64_t image = planar ? w * h + 2 * (w / 2) * (h / 2) : 2 * w * h;
  MemJpegDibHeader* header = PrepareDib(ctx, Round16(w) * Round16(h) * (planar ? 12 : 16) / 8);
  if (header == nullptr) return 0;
  FillHeader(*header, w, h, planar ? 12 : 16, compression, image);
  uint8_t* pixels = PixelsOf(header);
  const size_t pw = d.cinfo.image_width, ph = d.cinfo.image_height;
  const size_t lw = Round16(pw), cw = lw / 2;  // block-padded component rows
  // A larger bitmap or an odd width leaves samples that the copy loops do not reach, so everything
  // is first set to black, which in YUV is luma 0 with chroma 128.
  if (w != pw || h != ph || w % 2 != 0) {
    if (planar) {
      std::memset(pixels, 0, w * h);
      std::memset(pixels + w * h, 128, image - w * h);
    } else {
      // Luma sits at even offsets and chroma at odd ones. A row has w * 2 bytes, an even number,
      // so the pattern holds from row to row.
      for (size_t i = 0; i < image; ++i) pixels[i] = (i & 1) ? 128 : 0;
    }
  }
  d.cinfo.raw_data_out = TRUE;
  jpeg_start_decompress(&d.cinfo);
  // A raw read covers 8 lines times the luma's vertical factor: 16 for 4:2:0 and 8 for 4:2:2.
  // Chroma is 8 lines in both cases.
  const int lumaRows = planar ? 16 : 8;
  uint8_t** bands[3] = {Band(ctx, 0, lw, static_cast<size_t>(lumaRows)), Band(ctx, 1, cw, 8), Band(ctx, 2, cw, 8)};
  const size_t chromaHeight = planar ? (ph + 1) / 2 : ph;
  Plane planes[3];
  if (planar) PlanarPlanes(pixels, w, h, compression, planes);
  // Rows straight into the planes when they are exactly the padded width.
  const bool straight = planar && w == pw && h == ph && pw % 16 == 0;
  uint8_t** rows[3] = {bands[0], bands[1], bands[2]};
  for (size_t top = 0; top < ph; top += static_cast<size_t>(lumaRows)) {
    const size_t ctop = planar ? top / 2 : top;
    if (straight) {
      for (int c = 0; c < 3; ++c) {
        const size_t count = c == 0 ? static_cast<size_t>(lumaRows) : 8, first = c == 0 ? top : ctop;
        // Rebuilding the table points it back at scratch rows, since the previous pass left it
        // aimed at the planes.
        uint8_t** table = Band(ctx, c, c == 0 ? lw : cw, count);
        // Rows inside the plane are aimed at the bitmap and the surplus stays on scratch. At
        // height 20 the pass with top 16 writes luma rows 0 to 3 directly, and the other 12 land
        // in the samples buffer.
        for (size_t r = 0; r < count; ++r)
          if (first + r < planes[c].height) table[r] = planes[c].data + (first + r) * planes[c].width;
        rows[c] = table;
      }
    }
    if (jpeg_read_raw_data(&d.cinfo, rows, static_cast<JDIMENSION>(lumaRows)) == 0) break;
    if (straight) continue;
    if (planar) {
      for (int c = 0; c < 3; ++c) {
        const size_t first = c == 0 ? top : ctop, count = c == 0 ? 16 : 8;
        const size_t height = std::min(planes[c].height, c == 0 ? ph : chromaHeight);
        // The smaller of the two widths counts: a picture 5 pixels wide has 3 chroma columns, but
        // a plane for width 5 holds 2, so the third is dropped.
        const size_t width = std::min(planes[c].width, c == 0 ? pw : (pw + 1) / 2);
        for (size_t r = 0; r < count && first + r < height; ++r)
          std::memcpy(planes[c].data + (first + r) * planes[c].width, rows[c][r], width);
      }
    } else {
      // Pixels are stored in pairs, so an odd last column is not copied and keeps the black set
      // above.
      const size_t pairs = std::min<size_t>(w, pw) / 2;
      for (size_t r = 0; r < 8 && top + r < std::min<size_t>(h, ph); ++r) {
        // YUV rows are stored from the top down, unlike the bottom-up RGB bitmap, and have no
        // padding.
        uint8_t* out = pixels + (top + r) * w * 2;
        const uint8_t *y = rows[0][r], *u = rows[1][r], *v = rows[2][r];
        for (size_t x = 0; x < pairs; ++x) {
          out[4 * x] = y[2 * x];
          out[4 * x + 1] = u[x];
          out[4 * x + 2] = y[2 * x + 1];
          out[4 * x + 3] = v[x];
        }
      }
    }
  }
  jpeg_finish_decompress(&d.cinfo);
  *dib = header;
  return 1;
}

// ---- encoding ----

// Writes behind the caller's prefix in the context's buffer, which only grows.
struct Destination {
  // `pub` must stay the first member: the library holds a pointer to it, and the callbacks cast
  // that pointer back to Destination.
  jpeg_destination_mgr pub;
  MemJpegContext* ctx;
  size_t prefix;
  size_t initial;
};

// Runs inside library callbacks, where an exception would have to pass through C frames. Returning
// false lets the caller report the failure through ERREXIT and its jump instead.
bool Grow(std::vector<uint8_t>& buffer, size_t size) {
  try {
    if (buffer.size() < size) buffer.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void StartDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  std::vector<uint8_t>& buffer = dest->ctx->encodeBuffer;
  if (!Grow(buffer, dest->initial + dest->prefix)) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  // Output starts behind the prefix, whose bytes stay untouched. A buffer left larger by an
  // earlier call is offered in full, not just the initial estimate.
  dest->pub.next_output_byte = buffer.data() + dest->prefix;
  dest->pub.free_in_buffer = buffer.size() - dest->prefix;
}

boolean GrowDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  std::vector<uint8_t>& buffer = dest->ctx->encodeBuffer;
  // The library calls this when the free space has been used up, so the whole buffer counts as
  // written. A full 3000-byte buffer grows to 6000 and writing resumes at offset 3000.
  const size_t used = buffer.size();
  if (!Grow(buffer, used * 2)) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  // The resize may have moved the buffer, so the write position is computed anew from data().
  dest->pub.next_output_byte = buffer.data() + used;
  dest->pub.free_in_buffer = buffer.size() - used;
  return TRUE;
}

// The data is already in its final place, and CopyDibToJpegBuff works out the length from
// next_output_byte.
void EndDestination(j_compress_ptr) {}

// Copies `count` source rows (the last one repeated below the picture) into
// the slot's padded rows, the last column repeated to the padded width.
uint8_t** PaddedBand(MemJpegContext& ctx, int slot, size_t padded, size_t count,
                     const std::function<const uint8_t*(size_t r)>& row, size_t width) {
  // The library reads whole blocks, so a row narrower than `padded` can't be passed in place.
  // `width` must be at least 1, because the padding repeats src[width - 1]; choosing a row within
  // the picture is left to the `row` callback.
  uint8_t** rows = Band(ctx, slot, padded, count);
  for (size_t r = 0; r < count; ++r) {
    const uint8_t* src = row(r);
    std::memcpy(rows[r], src, width);
    std::memset(rows[r] + width, src[width - 1], padded - width);
  }
  return rows;
}

// Kept in one object because the codec points at both the error manager and the destination, so
// all three need the same lifetime.
struct Encoder {
  jpeg_compress_struct cinfo;
  Errors err;
  Destination dest;
};

void SetMemSampling(jpeg_compress_struct& cinfo, int h, int v) {
  cinfo.comp_info[0].h_samp_factor = h;
  cinfo.comp_info[0].v_samp_factor = v;
  for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
}

// Encodes a 24-bit bitmap by giving the library pointers into the caller's pixels, without copying
// rows.
void EncodeRgb(MemJpegContext& ctx, jpeg_compress_struct& cinfo, const MemJpegDibHeader& header,
               const uint8_t* pixels) {
  const size_t w = cinfo.image_width, h = cinfo.image_height;
  // Source rows are expected with 4-byte padding, matching what DecodeRgb produces.
  const size_t row = (w * 24 + 31) / 32 * 4;
  // The picture's top row first: the last in memory of a bottom-up bitmap.
  std::vector<uint8_t*>& table = ctx.rowTable[0];
  table.resize(h);
  // The sign of the height gives the direction: with 4 rows, a positive height starts at memory
  // row 3 and a negative one at row 0.
  for (size_t y = 0; y < h; ++y)
    table[y] = const_cast<uint8_t*>(pixels) + (header.height > 0 ? h - 1 - y : y) * row;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height)
    jpeg_write_scanlines(&cinfo, table.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
}

void EncodePlanar(MemJpegContext& ctx, jpeg_compress_struct& cinfo, uint32_t compression, const uint8_t* pixels) {
  const size_t w = cinfo.image_width, h = cinfo.image_height;
  const size_t lw = Round16(w), cw = lw / 2;
  Plane planes[3];
  // The cast serves the Plane type shared with decoding; the encoder only reads through these
  // pointers.
  PlanarPlanes(const_cast<uint8_t*>(pixels), w, h, compression, planes);
  jpeg_start_compress(&cinfo, TRUE);
  for (size_t top = 0; top < h; top += 16) {
    uint8_t** rows[3];
    for (int c = 0; c < 3; ++c) {
      const Plane& p = planes[c];
      const size_t count = c == 0 ? 16 : 8, first = c == 0 ? top : top / 2, padded = c == 0 ? lw : cw;
      // Whole blocks inside the plane are read where they are.
      if (p.width == padded && first + count <= p.height) {
        // Width 0 requests pointers without sample storage. This path needs a plane whose width is
        // already padded: a width of 32 qualifies, while 40 would need 48 and is copied.
        rows[c] = Band(ctx, c, 0, count);
        for (size_t r = 0; r < count; ++r) rows[c][r] = p.data + (first + r) * p.width;
      } else if (p.width == 0 || p.height == 0) {
        // Chroma sizes round down to 0 when the width or height is 1, so there is no last row or
        // column to repeat.
        rows[c] = Band(ctx, c, padded, count);  // a 1-pixel picture has no chroma plane: grey
        for (size_t r = 0; r < count; ++r) std::memset(rows[c][r], 128, padded);
      } else {
        // Rows past the end of the plane repeat its last one. At height 17 the second pass asks
        // for chroma from row 8, but the plane has rows 0 to 7, so row 7 fills the band.
        rows[c] = PaddedBand(
            ctx, c, padded, count,
            [&](size_t r) { return p.data + std::min(first + r, p.height - 1) * p.width; }, p.width);
      }
    }
    // 2 × 2 sampling requires 16 luma lines per call, so the last band is full even when the
    // picture ends inside it.
    jpeg_write_raw_data(&cinfo, rows, 16);
  }
}

void EncodePacked(MemJpegContext& ctx, jpeg_compress_struct& cinfo, const uint8_t* pixels) {
  const size_t w = cinfo.image_width, h = cinfo.image_height;
  const size_t lw = Round16(w), cw = lw / 2, pairs = w / 2;
  jpeg_start_compress(&cinfo, TRUE);
  for (size_t top = 0; top < h; top += 8) {
    uint8_t** rows[3] = {Band(ctx, 0, lw, 8), Band(ctx, 1, cw, 8), Band(ctx, 2, cw, 8)};
    for (size_t r = 0; r < 8; ++r) {
      // Rows are w * 2 bytes apart with no padding, and lines below the picture read its last row
      // again.
      const uint8_t* in = pixels + std::min(top + r, h - 1) * w * 2;
      uint8_t *y = rows[0][r], *u = rows[1][r], *v = rows[2][r];
      for (size_t x = 0; x < pairs; ++x) {
        y[2 * x] = in[4 * x];
        u[x] = in[4 * x + 1];
        y[2 * x + 1] = in[4 * x + 2];
        v[x] = in[4 * x + 3];
      }
      // An odd last pixel keeps the last pair's chroma.
      const size_t luma = pairs * 2, chroma = pairs;
      // At width 5 there are two full pairs in bytes 0 to 7, and the fifth luma sample is byte 8.
      if (w % 2 != 0) y[luma] = in[4 * pairs];
      const size_t lumaEnd = luma + (w % 2);
      // The rest of the padded row repeats the last sample: at width 5, bytes 5 to 15 copy y[4].
      std::memset(y + lumaEnd, lumaEnd ? y[lumaEnd - 1] : 0, lw - lumaEnd);
      // A picture one pixel wide has no complete pair to take chroma from, so neutral 128 is used.
      std::memset(u + chroma, chroma ? u[chroma - 1] : 128, cw - chroma);
      std::memset(v + chroma, chroma ? v[chroma - 1] : 128, cw - chroma);
    }
    // With 2 × 1 sampling a unit is 8 lines high for luma and chroma alike.
    jpeg_write_raw_data(&cinfo, rows, 8);
  }
}

}  // namespace

bool CreateMemJpegContext(MemJpegContext** context) {
  if (context == nullptr) return false;
  // An existing context is reused, so the pointer must be null or come from an earlier call; an
  // uninitialised one would be written through.
  if (*context == nullptr) {
    *context = new (std::nothrow) MemJpegContext;
    if (*context == nullptr) return false;
  }
  **context = MemJpegContext{};
  // The reset also empties the buffers, so results obtained from a reused context are no longer
  // valid.
  return true;
}

// Accepts a null context and clears the caller's pointer after deleting, which makes a second call
// do nothing.
void DestroyMemJpegContext(MemJpegContext** context) {
  if (context == nullptr || *context == nullptr) return;
  delete *context;
  *context = nullptr;
}

int CopyJpegBuffToDib(MemJpegContext* context, const uint8_t* data, size_t size, MemJpegDibHeader** dib,
                      uint32_t compression, int minWidth, int minHeight) {
  // Cleared first so that the early returns below also leave the caller with null.
  if (dib != nullptr) *dib = nullptr;
  if (context == nullptr || data == nullptr || dib == nullptr || size == 0 || size > ULONG_MAX) return 0;
  if (compression != 0 && !IsPlanar(compression) && !IsPacked(compression)) return 0;
  MemJpegContext& ctx = *context;
  // Nothing with a destructor lives across the jump: the decoder and the
  // context's vectors are all the library touches.
  Decoder d;
  Install(d.err, reinterpret_cast<j_common_ptr>(&d.cinfo));
  jpeg_create_decompress(&d.cinfo);
  if (setjmp(d.err.jump)) {
    jpeg_destroy_decompress(&d.cinfo);
    TraceLibraryExit();
    *dib = nullptr;
    return 0;
  }
  // Data that ends early is closed by an end-of-image marker the source adds.
  jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
  int result = 0;
  if (jpeg_read_header(&d.cinfo, TRUE) == JPEG_HEADER_OK) {
    // Stored before the size and layout checks, so it describes the picture even when the decode
    // is then refused. If the header can't be read, the value from the previous picture remains.
    ctx.nativeFourCC = NativeFourCC(d.cinfo);
    // The minimums enlarge the bitmap but do not scale the picture: 640 × 480 with a minimum width
    // of 800 gives 800 × 480. Negative minimums count as 0.
    const uint64_t w = std::max<uint64_t>(d.cinfo.image_width, static_cast<uint64_t>(std::max(minWidth, 0)));
    const uint64_t h = std::max<uint64_t>(d.cinfo.image_height, static_cast<uint64_t>(std::max(minHeight, 0)));
    // The limit applies to the enlarged size and is checked before memory is taken. The header's
    // width and height are 32-bit signed fields, hence the other two bounds.
    if (w * h <= ctx.maxPixels && w <= INT32_MAX && h <= INT32_MAX) {
      try {
        result = compression == 0 ? DecodeRgb(ctx, d, w, h, dib) : DecodeYuv(ctx, d, w, h, compression, dib);
      } catch (const std::bad_alloc&) {
        result = 0;  // a work buffer could not grow
        *dib = nullptr;
      }
    }
  }
  // Reached after success, a refusal or a caught allocation failure; the jump path has its own
  // cleanup.
  jpeg_destroy_decompress(&d.cinfo);
  return result;
}

}  // namespace vidcraft::image

namespace vidcraft::image {

int CopyDibToJpegBuff(MemJpegContext* context, uint8_t** out, size_t* length, const MemJpegDibHeader* header,
                      const uint8_t* pixels, int quality) {
  if (header == nullptr || context == nullptr || out == nullptr || length == nullptr || pixels == nullptr) return 0;
  const uint32_t compression = header->compression;
  const bool rgb = compression == 0 && header->bit_count == 24;
  if (!rgb && !IsPlanar(compression) && !IsPacked(compression)) return 0;
  const uint64_t w = static_cast<uint64_t>(std::max(header->width, 0));
  // The value is widened before it is negated, since the lowest 32-bit height has no positive
  // counterpart in 32 bits. Only EncodeRgb looks at the sign again; the YUV encoders read from the
  // top down either way.
  const uint64_t h = header->height < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(header->height))
                                        : static_cast<uint64_t>(header->height);
  if (w == 0 || h == 0 || w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION || w * h > context->maxPixels) return 0;
  // On entry `length` is the number of bytes to leave free ahead of the JPEG; on success it
  // becomes the JPEG's own size. `out` points at the start of the buffer, so the JPEG begins at
  // that pointer plus the entry value.
  const size_t prefix = *length;
  Encoder e;
  e.dest = Destination{{}, context, prefix, static_cast<size_t>(w * h * 3)};
  e.dest.pub.init_destination = StartDestination;
  e.dest.pub.empty_output_buffer = GrowDestination;
  e.dest.pub.term_destination = EndDestination;
  Install(e.err, reinterpret_cast<j_common_ptr>(&e.cinfo));
  jpeg_create_compress(&e.cinfo);
  // Only what lives in memory is read after a jump back.
  e.cinfo.dest = &e.dest.pub;
  e.cinfo.image_width = static_cast<JDIMENSION>(w);
  e.cinfo.image_height = static_cast<JDIMENSION>(h);
  e.cinfo.input_components = 3;
  // Set ahead of jpeg_set_defaults, which reads it to choose the JPEG's colour space.
  e.cinfo.in_color_space = rgb ? JCS_EXT_BGR : JCS_YCbCr;
  if (setjmp(e.err.jump)) {
    jpeg_destroy_compress(&e.cinfo);
    TraceLibraryExit();
    return 0;
  }
  jpeg_set_defaults(&e.cinfo);
  // A quality of 0 stays 0 and the library treats it as 1, its coarsest setting; there is no
  // default of 75 as in EncodeJpeg.
  jpeg_set_quality(&e.cinfo, std::clamp(quality, 0, 100), TRUE);
  const bool packed = IsPacked(compression);
  // RGB and planar input are stored as 4:2:0, packed input as 4:2:2, so YUV samples go in without
  // being resampled.
  SetMemSampling(e.cinfo, 2, packed ? 1 : 2);
  if (!rgb) e.cinfo.raw_data_in = TRUE;
  bool grown = true;
  try {
    if (rgb)
      EncodeRgb(*context, e.cinfo, *header, pixels);
    else if (packed)
      EncodePacked(*context, e.cinfo, pixels);
    else
      EncodePlanar(*context, e.cinfo, compression, pixels);
  } catch (const std::bad_alloc&) {
    grown = false;  // a work buffer could not grow
  }
  // Finishing with rows missing would raise a fatal error, so the compressor is destroyed
  // directly.
  if (!grown) {
    jpeg_destroy_compress(&e.cinfo);
    return 0;
  }
  jpeg_finish_compress(&e.cinfo);
  // Measured from the current data() because the buffer may have moved while growing, and after
  // finishing, which writes the last bytes. With a prefix of 100 and the write position at offset
  // 5100, the JPEG has 5000 bytes.
  const size_t written =
      static_cast<size_t>(e.dest.pub.next_output_byte - context->encodeBuffer.data()) - prefix;
  jpeg_destroy_compress(&e.cinfo);
  if (written == 0) return 0;
  *out = context->encodeBuffer.data();
  *length = written;
  return 1;
}

// Expects the pixels directly behind the header in one block. The context is local, so its buffers
// are released on return.
int SaveDibAsJpegFile(const MemJpegDibHeader* dib, const std::string& path, int quality) {
  if (dib == nullptr) return 0;
  MemJpegContext context;
  uint8_t* jpeg = nullptr;
  // Zero means no prefix, so `jpeg` points straight at the first byte of the file.
  size_t length = 0;
  if (!CopyDibToJpegBuff(&context, &jpeg, &length, dib, reinterpret_cast<const uint8_t*>(dib) + sizeof *dib,
                         quality))
    return 0;
  // Opened after encoding has succeeded, so a bitmap that can't be encoded leaves an existing file
  // as it was.
  std::FILE* file = std::fopen(path.c_str(), "wb+");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(jpeg, 1, length, file) == length;
  // fclose comes first so that the file is closed even after a short write, and its result counts
  // because buffered data may fail to reach the disk only then.
  return std::fclose(file) == 0 && written ? 1 : 0;
}

}  // namespace vidcraft::image

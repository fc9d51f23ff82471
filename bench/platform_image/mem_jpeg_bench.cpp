// JPEG in memory through a reused context (decode to BGR and YV12, encode
// from BGR and YV12) at 720 × 576 and 1920 × 1080, each beside the plain
// libjpeg-turbo calls on the same picture with buffers allocated once.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/image/mem_jpeg.h"

namespace {

using namespace vidcraft::image;

// Times JPEG coding through a MemJpegContext against direct libjpeg-turbo calls on identical
// input. FrameOf() builds the BGR picture, its JPEG and its YV12 form once per size, and the four
// benchmark bodies read them from there. Context and plain versions take the same picture and
// quality 85, and Pixels() reports pixel throughput for them. The macro at the end registers them
// in neighbouring pairs, so a change to one side's settings needs the same change on the other.
constexpr uint32_t kYV12 = MemJpegFourCC('Y', 'V', '1', '2');

// One test picture in three forms. yv12 holds the Y plane, then V, then U; a non-empty jpeg also
// marks the frame as built.
struct Frame {
  int w, h;
  std::vector<uint8_t> bgr;  // bottom-up rows (widths here are multiples of 4 bytes)
  std::vector<uint8_t> yv12;
  std::vector<uint8_t> jpeg;
};

const Frame& FrameOf(int w, int h) {
  static Frame frames[2];
  // Width 720 takes slot 0 and any other width slot 1, so a third size would need a slot of its
  // own.
  Frame& f = frames[w == 720 ? 0 : 1];
  if (!f.jpeg.empty()) return f;
  f.w = w;
  f.h = h;
  f.bgr.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x)
      f.bgr[static_cast<size_t>(y) * w * 3 + x] = static_cast<uint8_t>((x * 7 + y * 3) / 5 + ((x ^ y) & 15));
  MemJpegContext ctx;
  MemJpegDibHeader header{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
  uint8_t* out = nullptr;
  size_t length = 0;
  CopyDibToJpegBuff(&ctx, &out, &length, &header, f.bgr.data(), 85);
  // Copied out, because the frame outlives ctx.
  f.jpeg.assign(out, out + length);
  MemJpegDibHeader* dib = nullptr;
  // The YV12 planes come from decoding the JPEG just made, so they show the picture after one
  // lossy round trip.
  CopyJpegBuffToDib(&ctx, f.jpeg.data(), f.jpeg.size(), &dib, kYV12, 0, 0);
  // The pixels follow the 40-byte header, and size_image gives their length.
  f.yv12.assign(reinterpret_cast<uint8_t*>(dib) + 40, reinterpret_cast<uint8_t*>(dib) + 40 + dib->size_image);
  return f;
}

void Pixels(benchmark::State& state, const Frame& f) {
  state.SetItemsProcessed(state.iterations() * f.w * f.h);
}

void ContextDecode(benchmark::State& state, int w, int h, uint32_t layout) {
  const Frame& f = FrameOf(w, h);
  // Kept outside the loop so that passes share one context; its construction is not timed.
  MemJpegContext ctx;
  for (auto _ : state) {
    MemJpegDibHeader* dib = nullptr;
    benchmark::DoNotOptimize(CopyJpegBuffToDib(&ctx, f.jpeg.data(), f.jpeg.size(), &dib, layout, 0, 0));
  }
  Pixels(state, f);
}

void ContextEncode(benchmark::State& state, int w, int h, uint32_t layout) {
  const Frame& f = FrameOf(w, h);
  MemJpegContext ctx;
  // The layout code doubles as a switch: 0 means 24-bit BGR, while kYV12 goes with 12 bits a pixel
  // and the planar buffer.
  MemJpegDibHeader header{40, w, h, 1, static_cast<uint16_t>(layout ? 12 : 24), layout, 0, 0, 0, 0, 0};
  for (auto _ : state) {
    uint8_t* out = nullptr;
    size_t length = 0;
    benchmark::DoNotOptimize(
        CopyDibToJpegBuff(&ctx, &out, &length, &header, layout ? f.yv12.data() : f.bgr.data(), 85));
  }
  Pixels(state, f);
}

// Plain libjpeg-turbo: decode to BGR rows (bottom-up) or raw 4:2:0 planes.
void PlainDecode(benchmark::State& state, int w, int h, bool raw) {
  const Frame& f = FrameOf(w, h);
  // Raw output arrives in whole 16 * 16 blocks, so both sides are rounded up: 1080 becomes 1088,
  // while 720, 576 and 1920 already fit. Without the extra rows the last raw read would run past
  // the picture.
  const size_t lw = (static_cast<size_t>(w) + 15) / 16 * 16, ph = (static_cast<size_t>(h) + 15) / 16 * 16;
  std::vector<uint8_t> out(lw * ph * 3);
  std::vector<JSAMPROW> rows(static_cast<size_t>(h));
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard error handler ends the process on a fatal error, so the calls below are not
    // checked.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, f.jpeg.data(), f.jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    if (raw) {
      // Has to be set after the header is read and before decompression starts.
      cinfo.raw_data_out = TRUE;
      jpeg_start_decompress(&cinfo);
      std::vector<JSAMPROW> y(16), u(8), v(8);
      JSAMPARRAY planes[3] = {y.data(), u.data(), v.data()};
      // Each call delivers 16 luma rows and 8 rows of each chroma plane; a height of 1080 takes
      // 1088 / 16 = 68 calls.
      for (size_t top = 0; top < ph; top += 16) {
        for (size_t r = 0; r < 16; ++r) y[r] = out.data() + (top + r) * lw;
        for (size_t r = 0; r < 8; ++r) {
          // U starts right after the lw * ph luma bytes and V a quarter of that size later, the
          // reverse of the plane order in yv12. Chroma rows are lw / 2 bytes apart.
          u[r] = out.data() + lw * ph + (top / 2 + r) * lw / 2;
          v[r] = out.data() + lw * ph * 5 / 4 + (top / 2 + r) * lw / 2;
        }
        jpeg_read_raw_data(&cinfo, planes, 16);
      }
    } else {
      cinfo.out_color_space = JCS_EXT_BGR;
      jpeg_start_decompress(&cinfo);
      // Scanline 0 goes to the last row of the buffer, which yields bottom-up rows without a
      // separate flip.
      for (int r = 0; r < h; ++r) rows[static_cast<size_t>(r)] = out.data() + static_cast<size_t>(h - 1 - r) * w * 3;
      // The library may return fewer lines than asked for, so the loop continues from
      // output_scanline.
      while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.data());
  }
  Pixels(state, f);
}

// Plain libjpeg-turbo: encode BGR rows or 4:2:0 planes into a buffer kept
// across frames.
void PlainEncode(benchmark::State& state, int w, int h, bool raw) {
  const Frame& f = FrameOf(w, h);
  unsigned long capacity = static_cast<unsigned long>(w) * h * 3;
  // Comes from malloc to match the std::free at the end.
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
  std::vector<JSAMPROW> rows(static_cast<size_t>(h));
  for (int r = 0; r < h; ++r)
    rows[static_cast<size_t>(r)] = const_cast<uint8_t*>(f.bgr.data()) + static_cast<size_t>(h - 1 - r) * w * 3;
  std::vector<uint8_t> lastY(static_cast<size_t>(w)), lastC(static_cast<size_t>(w) / 2);
  for (auto _ : state) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // Reset on each pass: it tells the library the room available and holds the compressed length
    // afterwards.
    unsigned long size = capacity;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    // Must precede jpeg_set_defaults, which derives the file's colour space from it.
    cinfo.in_color_space = raw ? JCS_YCbCr : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    // Luma at 2 * 2 against chroma at 1 * 1 is 4:2:0. This follows jpeg_set_defaults, which would
    // overwrite it.
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (raw) cinfo.raw_data_in = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    if (raw) {
      const uint8_t* Y = f.yv12.data();
      // V lies before U. At 720 * 576, V starts at byte 414720 and U at 518400.
      const uint8_t* V = Y + static_cast<size_t>(w) * h;
      const uint8_t* U = V + static_cast<size_t>(w / 2) * (h / 2);
      std::vector<JSAMPROW> y(16), u(8), v(8);
      JSAMPARRAY planes[3] = {y.data(), u.data(), v.data()};
      for (int top = 0; top < h; top += 16) {
        // Rows beyond the picture repeat the last one. At height 1080 the final block starts at
        // 1072, so r = 8 to 15 point to row 1079, and chroma repeats row 539. Columns are not
        // padded, which requires a width that is a multiple of 16, as 720 and 1920 are.
        for (int r = 0; r < 16; ++r)
          y[static_cast<size_t>(r)] = const_cast<uint8_t*>(Y) + static_cast<size_t>(std::min(top + r, h - 1)) * w;
        for (int r = 0; r < 8; ++r) {
          const size_t cr = static_cast<size_t>(std::min(top / 2 + r, h / 2 - 1)) * (w / 2);
          u[static_cast<size_t>(r)] = const_cast<uint8_t*>(U) + cr;
          v[static_cast<size_t>(r)] = const_cast<uint8_t*>(V) + cr;
        }
        jpeg_write_raw_data(&cinfo, planes, 16);
      }
    } else {
      // Fewer lines than offered may be accepted, so the loop resumes at next_scanline.
      while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (buffer != nullptr && size > capacity) capacity = size;
    benchmark::DoNotOptimize(buffer);
  }
  std::free(buffer);
  Pixels(state, f);
}

// The layout code and the raw flag must agree within a pair: 0u goes with false, kYV12 with true.
#define MEM_JPEG_PAIR(W, H)                                                                              \
  BENCHMARK_CAPTURE(ContextDecode, Bgr_##W##x##H, W, H, 0u)->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(PlainDecode, Bgr_##W##x##H, W, H, false)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(ContextDecode, Yv12_##W##x##H, W, H, kYV12)->Unit(benchmark::kMillisecond);          \
  BENCHMARK_CAPTURE(PlainDecode, Yv12_##W##x##H, W, H, true)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(ContextEncode, Bgr_##W##x##H, W, H, 0u)->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(PlainEncode, Bgr_##W##x##H, W, H, false)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(ContextEncode, Yv12_##W##x##H, W, H, kYV12)->Unit(benchmark::kMillisecond);          \
  BENCHMARK_CAPTURE(PlainEncode, Yv12_##W##x##H, W, H, true)->Unit(benchmark::kMillisecond);

MEM_JPEG_PAIR(720, 576)
MEM_JPEG_PAIR(1920, 1080)

}  // namespace

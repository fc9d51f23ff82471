// Decoding a 12-megapixel JPEG photo (4000 × 3000, 4:2:0, quality 90) into
// the bottom-up BGR rows the picture code uses, and into BGRA.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/image/jpeg.h"

namespace {

using namespace vidcraft::image;

// Times DecodeJpeg on one in-memory photo for two output layouts. Photo() paints and encodes the
// picture on its first call and returns the same bytes afterwards; Decode() takes the layout from
// the two registered wrappers and starts each pass with a fresh Picture.
const std::vector<uint8_t>& Photo() {
  static const std::vector<uint8_t> photo = [] {
    Picture p;
    AllocatePicture(p, 4000, 3000, Layout::Bgr24, kDefaultMaxPixels);
    for (int y = 0; y < p.height; ++y) {
      uint8_t* row = p.Row(y);
      // A slope with a fine XOR texture, wrapped to a byte: x = 10, y = 5 gives 85 / 5 + 15 = 32.
      for (int x = 0; x < p.width * 3; ++x) row[x] = static_cast<uint8_t>((x * 7 + y * 3) / 5 + ((x ^ y) & 15));
    }
    std::vector<uint8_t> bytes;
    EncodeJpeg(p, JpegSaveOptions{90, ChromaSampling::S420, true}, bytes);
    return bytes;
  }();
  return photo;
}

void Decode(benchmark::State& state, Layout layout) {
  LoadOptions options;
  options.layout = layout;
  for (auto _ : state) {
    Picture p;
    benchmark::DoNotOptimize(DecodeJpeg(Photo(), options, p));
  }
  // Pixels per photo, 4000 * 3000; this must follow the size set in Photo().
  state.SetItemsProcessed(state.iterations() * 12000000);
}

void BM_JpegDecode12MP_Bgr24(benchmark::State& s) { Decode(s, Layout::Bgr24); }
void BM_JpegDecode12MP_Bgra32(benchmark::State& s) { Decode(s, Layout::Bgra32); }
BENCHMARK(BM_JpegDecode12MP_Bgr24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode12MP_Bgra32)->Unit(benchmark::kMillisecond);

}  // namespace

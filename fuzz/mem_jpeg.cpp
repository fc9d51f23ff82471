// JPEG in memory: one context decoding the input into a BGR bitmap (also one
// larger than the picture), the planar and packed YUV layouts, and encoding
// each result again, under a small pixel limit.

#include "fuzz/fuzz_target.h"
#include "platform/image/jpeg.h"
#include "platform/image/mem_jpeg.h"

namespace fuzz_mem_jpeg {

using namespace vidcraft::image;

static int FuzzOne(const uint8_t* data, size_t size) {
    MemJpegContext* ctx = nullptr;
    if (!CreateMemJpegContext(&ctx)) return 0;
    ctx->maxPixels = uint64_t{1} << 20;
    const uint32_t layouts[] = {0, MemJpegFourCC('Y', 'V', '1', '2'), MemJpegFourCC('I', '4', '2', '0'),
                                MemJpegFourCC('Y', 'U', 'Y', '2')};
    for (uint32_t layout : layouts) {
        for (int larger = 0; larger < 2; ++larger) {
            MemJpegDibHeader* dib = nullptr;
            if (!CopyJpegBuffToDib(ctx, data, size, &dib, layout, larger * 100, larger * 50)) continue;
            uint8_t* out = nullptr;
            size_t length = 8;
            (void)CopyDibToJpegBuff(ctx, &out, &length, dib, reinterpret_cast<const uint8_t*>(dib) + sizeof *dib, 50);
        }
    }
    DestroyMemJpegContext(&ctx);
    return 0;
}

// Pictures of the three samplings the layouts take, made by the encoder.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (ChromaSampling sampling : {ChromaSampling::S420, ChromaSampling::S422, ChromaSampling::S444}) {
        Picture p;
        AllocatePicture(p, 37, 21, Layout::Bgr24, kDefaultMaxPixels);
        for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(i * 7);
        std::vector<uint8_t> bytes;
        if (EncodeJpeg(p, JpegSaveOptions{60, sampling, true}, bytes) == Status::Ok)
            seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

}  // namespace fuzz_mem_jpeg

VIDCRAFT_FUZZ_TARGET(mem_jpeg)

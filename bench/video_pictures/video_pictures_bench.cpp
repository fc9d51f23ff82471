// Scaled bitmap copies against swscale on the same BGR24 pictures, each
// 24-bit pixel kernel, plain and vector, against a memcpy of the same bytes
// at 1920 × 1080, and loading a 12-megapixel JPEG as a packed bitmap against
// a direct libjpeg-turbo decode of the same file to BGR.

#include <benchmark/benchmark.h>

#include <cstdio>

extern "C" {
#include <jpeglib.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <random>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/picture_files.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {

using namespace vidcraft::video::kernels;

struct Block {
    int64_t size = 0;
    void* block;
    Block(int w, int h) : block(CreateFilledPackedDIB(w, h, 24, kThumbnailMemType, 0, &size)) {
        std::mt19937 rng(7);
        uint8_t* p = DibPixels(block);
        for (int64_t i = 0; i < Header()->biSizeImage; ++i) p[i] = static_cast<uint8_t>(rng());
    }
    ~Block() { FreePackedDIB(block, size); }
    BitmapInfoHeader* Header() const { return static_cast<BitmapInfoHeader*>(block); }
    int Stride() const { return static_cast<int>(DibRowBytes(Header()->biWidth, 24)); }
};

void StretchCopy(benchmark::State& state, int sw, int sh, int dw, int dh) {
    InstallVideoKernels();
    ProgramSettingsAccess()->VEFlags = 4;
    Block source(sw, sh), target(dw, dh);
    for (auto _ : state)
        benchmark::DoNotOptimize(StretchCopyDIBRect(source.block, source.size, {0, 0, sw, sh}, target.block,
                                                    target.size, {0, 0, dw, dh}));
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}

void Swscale(benchmark::State& state, int sw, int sh, int dw, int dh, int flags) {
    Block source(sw, sh), target(dw, dh);
    SwsContext* context =
        sws_getContext(sw, sh, AV_PIX_FMT_BGR24, dw, dh, AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
    const uint8_t* in[] = {DibPixels(source.block)};
    const int inStride[] = {source.Stride()};
    uint8_t* out[] = {DibPixels(target.block)};
    const int outStride[] = {target.Stride()};
    for (auto _ : state) benchmark::DoNotOptimize(sws_scale(context, in, inStride, 0, sh, out, outStride));
    sws_freeContext(context);
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}

void BM_StretchCopy1080To720(benchmark::State& s) { StretchCopy(s, 1920, 1080, 1280, 720); }
void BM_SwscaleBilinear1080To720(benchmark::State& s) { Swscale(s, 1920, 1080, 1280, 720, SWS_BILINEAR); }
void BM_StretchCopyBoxPal(benchmark::State& s) { StretchCopy(s, 720, 576, 360, 288); }
void BM_SwscaleAreaPal(benchmark::State& s) { Swscale(s, 720, 576, 360, 288, SWS_AREA); }

constexpr int kW = 1920, kH = 1080;
constexpr size_t kRow = (kW * 3 + 3) & ~3;
constexpr size_t kBytes = kRow * kH;

template <class Kernel>
void RunKernel(benchmark::State& state, Kernel kernel) {
    std::vector<uint8_t> picture(kBytes, 0x5A), other(kBytes, 0xA5);
    const KernelVariant variant = state.range(0) == 0 ? KernelVariant::Plain : KernelVariant::Vector;
    for (auto _ : state) {
        kernel(picture.data(), other.data(), variant);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : "vector");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}

void BM_Memcpy1080(benchmark::State& state) {
    std::vector<uint8_t> a(kBytes, 1), b(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
void BM_BlendRGB24Weighted(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t* s, KernelVariant v) {
        (v == KernelVariant::Plain ? BlendRGB24WeightedPlain : BlendRGB24WeightedVector)(d, s, 9000, kW, kH);
    });
}
void BM_MaskAndAddBytes(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t*, KernelVariant v) { MaskAndAddBytes(d, kBytes, 0xF0, 3, v); });
}
void BM_ThresholdBytes(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t*, KernelVariant v) { ThresholdBytes(d, kBytes, v); });
}
void BM_RotateChannelsLeft(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t*, KernelVariant v) { RotateChannelsLeft(d, kRow, kW, kH, v); });
}
void BM_RotateChannelsRight(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t*, KernelVariant v) { RotateChannelsRight(d, kRow, kW, kH, v); });
}
void BM_ReduceColors(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t*, KernelVariant v) { ReduceColors(d, kRow, kW, kH, v); });
}

// A 4000 × 3000 JPEG of a smooth gradient, written once.
const std::string& TwelveMegapixelJpeg() {
    static const std::string path = [] {
        std::string p = "/tmp/vidcraft-bench-12mp.jpg";
        Block picture(4000, 3000);
        uint8_t* px = DibPixels(picture.block);
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000 * 3; ++x) px[y * picture.Stride() + x] = static_cast<uint8_t>((x / 3 + y) >> 5);
        vidcraft::video::SaveDIBAsJPEGFile(p, picture.Header(), px, 90);
        return p;
    }();
    return path;
}

void BM_LoadPictureAsDIB12MP(benchmark::State& state) {
    const std::string& path = TwelveMegapixelJpeg();
    for (auto _ : state) {
        int64_t size = 0;
        void* dib = nullptr;
        uint32_t flags = 0;
        LoadPictureAsDIB(&dib, &size, nullptr, nullptr, path.c_str(), &flags);
        benchmark::DoNotOptimize(dib);
        FreePackedDIB(dib, size);
    }
}

void BM_LibjpegDecode12MP(benchmark::State& state) {
    const std::string& path = TwelveMegapixelJpeg();
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        const size_t row = (info.output_width * 3 + 3) & ~3u;
        std::vector<uint8_t> pixels(row * info.output_height);
        while (info.output_scanline < info.output_height) {
            uint8_t* line = pixels.data() + (info.output_height - 1 - info.output_scanline) * row;
            jpeg_read_scanlines(&info, &line, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_LoadPictureAsDIB12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecode12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchCopy1080To720);
BENCHMARK(BM_SwscaleBilinear1080To720);
BENCHMARK(BM_StretchCopyBoxPal);
BENCHMARK(BM_SwscaleAreaPal);
BENCHMARK(BM_Memcpy1080);
BENCHMARK(BM_BlendRGB24Weighted)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskAndAddBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_ThresholdBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_RotateChannelsLeft)->Arg(0)->Arg(1);
BENCHMARK(BM_RotateChannelsRight)->Arg(0)->Arg(1);
BENCHMARK(BM_ReduceColors)->Arg(0)->Arg(1);

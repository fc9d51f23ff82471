// Scaled bitmap copies against swscale on the same BGR24 pictures (the
// general copy, the fixed-point nearest and bilinear stretches, the bitmap
// object's resize), each 24-bit
// pixel kernel, plain and vector, against a memcpy of the same bytes at
// 1920 × 1080, and loading a 12-megapixel JPEG as a packed bitmap against a
// direct libjpeg-turbo decode of the same file to BGR, whole and as its Exif
// thumbnail.

#include <benchmark/benchmark.h>

#include <cstdio>

extern "C" {
#include <jpeglib.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/bitmaps/picture_files.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_stretch.h"

namespace {

using namespace vidcraft::video::kernels;

// Measures the scaling, pixel kernel and JPEG loading routines beside library calls or a memcpy
// that do comparable work. Scaling runs take a source and a target bitmap filled with the same
// repeatable noise, and count source bytes, so their throughputs compare directly. Kernel runs go
// through one helper that owns two flat buffers and turns the benchmark argument into the plain or
// vector variant. Loading runs share one JPEG, assembled on first use with an embedded thumbnail
// and deleted at exit.
struct Block {
    // Must be declared before block: members are initialised in declaration order, and the
    // initialiser of block writes the size through this member's address. The other way round, the
    // = 0 would wipe that size, which FreePackedDIB needs.
    int64_t size = 0;
    void* block;
    Block(int w, int h) : block(CreateFilledPackedDIB(w, h, 24, kThumbnailMemType, 0, &size)) {
        // The fixed seed gives the same noise in every run, so timings are taken on equal data.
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
    // Changes the program-wide settings and does not put them back, so the value stays for
    // benchmarks that run later.
    ProgramSettingsAccess()->VEFlags = 4;
    Block source(sw, sh), target(dw, dh);
    for (auto _ : state)
        benchmark::DoNotOptimize(StretchCopyDIBRect(source.block, source.size, {0, 0, sw, sh}, target.block,
                                                    target.size, {0, 0, dw, dh}));
    // Counts source bytes, not target bytes: 1920 x 1080 x 3 = 6,220,800 a pass for a 1080p
    // source. Swscale counts the same way.
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}

void Swscale(benchmark::State& state, int sw, int sh, int dw, int dh, int flags) {
    Block source(sw, sh), target(dw, dh);
    // Made once ahead of the loop, so only the scaling itself is timed.
    SwsContext* context =
        sws_getContext(sw, sh, AV_PIX_FMT_BGR24, dw, dh, AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
    const uint8_t* in[] = {DibPixels(source.block)};
    // Both strides are positive, so rows are taken in memory order on both sides. Source and
    // target are stored the same way up, and no flip is needed.
    const int inStride[] = {source.Stride()};
    uint8_t* out[] = {DibPixels(target.block)};
    const int outStride[] = {target.Stride()};
    for (auto _ : state) benchmark::DoNotOptimize(sws_scale(context, in, inStride, 0, sh, out, outStride));
    sws_freeContext(context);
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}

void BM_StretchCopy1080To720(benchmark::State& s) { StretchCopy(s, 1920, 1080, 1280, 720); }
void BM_SwscaleBilinear1080To720(benchmark::State& s) { Swscale(s, 1920, 1080, 1280, 720, SWS_BILINEAR); }
// Exactly half the size in both directions, so each target pixel covers a 2 x 2 block of the
// source. BM_SwscaleAreaPal is its counterpart on the same sizes.
void BM_StretchCopyBoxPal(benchmark::State& s) { StretchCopy(s, 720, 576, 360, 288); }

// Takes any stretch that expects the target's header, pixels and rectangle first and the source's
// after them; ResizeRGB24Bilinear below has the source first.
template <class Stretch>
void FixedPointStretch(benchmark::State& state, Stretch stretch) {
    Block source(1920, 1080), target(1280, 720);
    for (auto _ : state)
        benchmark::DoNotOptimize(stretch(target.Header(), DibPixels(target.block), DibRect{0, 0, 1280, 720},
                                         source.Header(), DibPixels(source.block), DibRect{0, 0, 1920, 1080}));
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}
void BM_StretchNearest1080To720(benchmark::State& s) { FixedPointStretch(s, StretchNearestToRGB24); }
void BM_StretchBilinear1080To720(benchmark::State& s) { FixedPointStretch(s, StretchBilinearRGB24); }
void BM_SwscaleNearest1080To720(benchmark::State& s) { Swscale(s, 1920, 1080, 1280, 720, SWS_POINT); }
// The bitmap object's resize (rows repeated and smoothed) on the same sizes.
void BM_ResizeBilinear1080To720(benchmark::State& state) {
    Block source(1920, 1080), target(1280, 720);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResizeRGB24Bilinear(source.Header(), DibPixels(source.block), target.Header(),
                                                     DibPixels(target.block), 0, 0, 1280, 720));
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}

// The box reduction's variants on their own, 1080p to 960 × 540.
void BM_BoxResizeRGB24(benchmark::State& state) {
    InstallVideoKernels();
    Block source(1920, 1080), target(960, 540);
    // The views only refer to the pixels of the two blocks, which therefore have to outlive them;
    // the source is passed as read-only.
    const auto from = vidcraft::pixels::AsConst(DibView(source.Header(), DibPixels(source.block)));
    const auto to = DibView(target.Header(), DibPixels(target.block));
    const KernelVariant variant = state.range(0) == 0 ? KernelVariant::Plain : KernelVariant::Vector;
    for (auto _ : state) benchmark::DoNotOptimize(BoxResizeRGB24(from, to, variant));
    state.SetLabel(state.range(0) == 0 ? "plain" : "vector");
    state.SetBytesProcessed(state.iterations() * source.Header()->biSizeImage);
}
void BM_SwscaleAreaPal(benchmark::State& s) { Swscale(s, 720, 576, 360, 288, SWS_AREA); }

constexpr int kW = 1920, kH = 1080;
// Rounds a row up to a multiple of four bytes, as bitmaps store it. 1920 pixels give 5760, already
// a multiple; 1921 would give 5763, rounded up to 5764.
constexpr size_t kRow = (kW * 3 + 3) & ~3;
constexpr size_t kBytes = kRow * kH;

// Calls the kernel with a writable picture, a second read-only picture and the variant: argument 0
// is plain, any other is vector. The writable buffer is not refilled between passes, so a kernel
// working in place gets its own previous output from the second pass on.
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

// Copies exactly the kBytes that RunKernel counts for a pass, so the bytes per second can be set
// directly against those of the kernels.
void BM_Memcpy1080(benchmark::State& state) {
    std::vector<uint8_t> a(kBytes, 1), b(kBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBytes));
}
// The two variants are separate functions here, not one function with a variant parameter, so the
// lambda chooses between them and hands both the same arguments.
void BM_BlendRGB24Weighted(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t* s, KernelVariant v) {
        (v == KernelVariant::Plain ? BlendRGB24WeightedPlain : BlendRGB24WeightedVector)(d, s, 9000, kW, kH);
    });
}
// Works on the buffer as one flat run of kBytes, while the channel and colour kernels below take
// row length, width and height. The second picture is not used.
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
// The source comes first in this call and the destination second. It reads the untouched second
// buffer, so the input is the same in every pass.
void BM_SelectiveBlur(benchmark::State& state) {
    RunKernel(state, [](uint8_t* d, const uint8_t* s, KernelVariant v) { SelectiveBlur(s, d, kW, kH, 40, 1, v); });
}

// A picture of a smooth gradient as JPEG bytes.
std::vector<uint8_t> GradientJpeg(int w, int h, const std::string& path) {
    Block picture(w, h);
    uint8_t* px = DibPixels(picture.block);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) px[y * picture.Stride() + x] = static_cast<uint8_t>((x / 3 + y) >> 5);
    vidcraft::video::SaveDIBAsJPEGFile(path, picture.Header(), px, 90);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A camera-style 4000 × 3000 JPEG: an Exif block whose first directory
// points at a 160 × 120 thumbnail, then the picture. Written once per
// process and removed at exit.
struct CameraFile {
    std::string path = "/tmp/vidcraft-bench-12mp-" + std::to_string(getpid()) + ".jpg";
    CameraFile() {
        // Both calls and the final write use the same path. The bytes of each picture are held in
        // memory before the next write replaces the file.
        const std::vector<uint8_t> main = GradientJpeg(4000, 3000, path);
        const std::vector<uint8_t> thumbnail = GradientJpeg(160, 120, path);
        // Start of the TIFF block: little-endian byte order, the number 42 and the offset 8, where
        // the directory follows directly.
        std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
        // Low byte first, to match the byte order announced in the header; u32 writes 38 as 38, 0,
        // 0, 0.
        auto u16 = [&](uint32_t v) { tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8)}); };
        auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        u16(2);
        // Offset of the thumbnail from the start of the TIFF block: 8 bytes of header, 2 for the
        // entry count, 24 for two entries of 12 and 4 for the next-directory offset, 38 in all.
        // Another entry would move it by 12.
        u16(513), u16(4), u32(1), u32(8 + 2 + 24 + 4);
        u16(514), u16(4), u32(1), u32(static_cast<uint32_t>(thumbnail.size()));
        // Zero ends the chain of directories. The thumbnail has to be appended right after it, at
        // offset 38.
        u32(0);
        tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
        // The segment length includes its own two bytes and the six of the Exif signature, and is
        // stored high byte first: 3000 bytes of TIFF data give 3008, written 0x0B 0xC0. It has
        // only 16 bits, so the thumbnail must stay small enough for a total of at most 65535.
        const size_t length = 2 + 6 + tiff.size();
        std::vector<uint8_t> file = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
        file.insert(file.end(), tiff.begin(), tiff.end());
        // Skips the two-byte start marker of the main picture, because the new file already begins
        // with one.
        file.insert(file.end(), main.begin() + 2, main.end());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a benchmark opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
    }
    ~CameraFile() { std::filesystem::remove(path); }
};

const std::string& TwelveMegapixelJpeg() {
    static const CameraFile file;
    return file.path;
}

void LoadTwelveMegapixels(benchmark::State& state, uint32_t wanted) {
    const std::string& path = TwelveMegapixelJpeg();
    for (auto _ : state) {
        int64_t size = 0;
        void* dib = nullptr;
        // Passed by address and compared after the call, so it has to be set again in each pass. A
        // cleared thumbnail flag means the whole picture was decoded, which would make the timing
        // meaningless.
        uint32_t flags = wanted;
        LoadPictureAsDIB(&dib, &size, nullptr, nullptr, path.c_str(), &flags);
        if (flags != wanted) state.SkipWithError("the thumbnail was not used");
        benchmark::DoNotOptimize(dib);
        // Freeing is timed too, as is the release of the pixel vector in BM_LibjpegDecode12MP.
        FreePackedDIB(dib, size);
    }
}
void BM_LoadPictureAsDIB12MP(benchmark::State& state) { LoadTwelveMegapixels(state, 0); }
void BM_LoadPictureAsDIB12MPThumbnail(benchmark::State& state) { LoadTwelveMegapixels(state, LOADPIC_THUMBNAIL); }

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
            // Fills the buffer from its last row upwards, the order of a bottom-up bitmap: of 3000
            // scanlines, number 0 goes to row 2999 and number 2999 to row 0.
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
BENCHMARK(BM_LoadPictureAsDIB12MPThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchCopy1080To720);
BENCHMARK(BM_SwscaleBilinear1080To720);
BENCHMARK(BM_StretchCopyBoxPal);
BENCHMARK(BM_SwscaleAreaPal);
BENCHMARK(BM_StretchNearest1080To720);
BENCHMARK(BM_SwscaleNearest1080To720);
BENCHMARK(BM_StretchBilinear1080To720);
BENCHMARK(BM_ResizeBilinear1080To720);
// Arguments 0 and 1 run the plain and the vector variant as separate results, here and for the
// kernels below.
BENCHMARK(BM_BoxResizeRGB24)->Arg(0)->Arg(1);
BENCHMARK(BM_Memcpy1080);
BENCHMARK(BM_BlendRGB24Weighted)->Arg(0)->Arg(1);
BENCHMARK(BM_MaskAndAddBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_ThresholdBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_RotateChannelsLeft)->Arg(0)->Arg(1);
BENCHMARK(BM_RotateChannelsRight)->Arg(0)->Arg(1);
BENCHMARK(BM_ReduceColors)->Arg(0)->Arg(1);
BENCHMARK(BM_SelectiveBlur)->Arg(0)->Arg(1);

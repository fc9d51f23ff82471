// CImageImport of a 4000 x 3000 JPEG against a direct libjpeg-turbo decode
// into the same bottom-up BGR rows, and BitmapToJPEG of that file into a
// 720 x 576 frame against decode, swscale bilinear and encode by the
// libraries themselves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/video/import/image_import.h"
#include "engine/video/phototools/picture_to_jpeg.h"
#include "platform/image/jpeg.h"

namespace {

// Times two jobs on one generated 4000 x 3000 JPEG, each beside the same work done with bare
// library calls. Photo() writes the file on first use and hands its path to the four benchmarks
// before their loops start, so making the picture is not timed. The import pair goes from the path
// to BGR pixels in memory; the frame pair goes on to a 720 x 576 JPEG on disk. DirectDecode serves
// both library-side benchmarks, and FileBytes runs inside their loops because the engine calls
// start from a path too.
constexpr int kW = 4000, kH = 3000;

// A photo-like 12-megapixel JPEG written once per run.
const std::string& Photo() {
    // The lambda is the initialiser of a function-local static, so it runs at the first call and
    // later calls return the same path.
    static const std::string path = [] {
        vidcraft::image::Picture p;
        vidcraft::image::AllocatePicture(p, kW, kH, vidcraft::image::Layout::Bgr24, uint64_t(1) << 26);
        uint32_t noise = 1;
        for (int y = 0; y < kH; ++y) {
            uint8_t* row = p.Row(y);
            for (int x = 0; x < kW; ++x) {
                // The fixed start value makes each run encode the same picture. The high bits are
                // used below because the low bits of such a generator repeat after short periods.
                noise = noise * 1664525u + 1013904223u;
                row[x * 3 + 0] = uint8_t(x * 255 / kW + (noise >> 29));
                row[x * 3 + 1] = uint8_t(y * 255 / kH + (noise >> 28 & 3));
                // This channel carries no noise and runs from 64 to 190: the last pixel gives 6998
                // * 127 / 7000 + 64 = 126 + 64.
                row[x * 3 + 2] = uint8_t((x + y) * 127 / (kW + kH) + 64);
            }
        }
        std::vector<uint8_t> bytes;
        vidcraft::image::EncodeJpeg(p, {90, vidcraft::image::ChromaSampling::S420, true}, bytes);
        // The process id keeps two runs at the same time from writing to one file.
        const std::string file = "/tmp/video_import_bench_" + std::to_string(getpid()) + ".jpg";
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return file;
    }();
    return path;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    bool ok = false;
    return vidcraft::image::ReadWholeFile(path, &ok);
}

// Bottom-up BGR rows padded to 4 bytes, straight from libjpeg-turbo.
void DirectDecode(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& out, int* width, int* height) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    // Must stand between the two calls around it: jpeg_read_header fills in a default colour
    // space, and jpeg_start_decompress sets up the conversion from the value it finds.
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    // Rounds a row up to a multiple of 4: a width of 5 has 15 bytes and gets a stride of 16, while
    // 4000 has 12000 and needs no padding.
    const size_t stride = (size_t(d.output_width) * 3 + 3) & ~size_t(3);
    out.resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        // Scanline 0 lands in the last row of the buffer. jpeg_read_scanlines advances
        // output_scanline, so the target is worked out anew for each row.
        JSAMPROW row = out.data() + (d.output_height - 1 - d.output_scanline) * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    *width = int(d.output_width);
    *height = int(d.output_height);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

void BM_ImageImportJpeg12MP(benchmark::State& state) {
    const std::string& path = Photo();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        CImageImport import(path);
        ImageImportInfo info{};
        import.GetInfo(&info, 1);
        // The vector outlives the loop, so with the same file each round it allocates in the first
        // round and is reused after that.
        pixels.resize(size_t(info.byteSize));
        BitmapInfoHeader header{};
        benchmark::DoNotOptimize(import.ReadImage(&header, pixels.data(), int64_t(pixels.size()), nullptr));
    }
}
BENCHMARK(BM_ImageImportJpeg12MP)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode12MP(benchmark::State& state) {
    const std::string& path = Photo();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        const std::vector<uint8_t> jpeg = FileBytes(path);
        int w = 0, h = 0;
        DirectDecode(jpeg, pixels, &w, &h);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibjpegDecode12MP)->Unit(benchmark::kMillisecond);

void BM_BitmapToJpeg12MPTo576p(benchmark::State& state) {
    const std::string& path = Photo();
    const std::string out = "/tmp/video_import_bench_out_" + std::to_string(getpid()) + ".jpg";
    for (auto _ : state) benchmark::DoNotOptimize(BitmapToJPEG(path, out, 1, 720, 576, nullptr, -1));
    std::remove(out.c_str());
}
BENCHMARK(BM_BitmapToJpeg12MPTo576p)->Unit(benchmark::kMillisecond);

void BM_LibrariesDecodeScaleEncode12MPTo576p(benchmark::State& state) {
    const std::string& path = Photo();
    const std::string out = "/tmp/video_import_bench_lib_" + std::to_string(getpid()) + ".jpg";
    std::vector<uint8_t> pixels, frame(720 * 576 * 3);
    for (auto _ : state) {
        const std::vector<uint8_t> jpeg = FileBytes(path);
        int w = 0, h = 0;
        DirectDecode(jpeg, pixels, &w, &h);
        // 4:3 into 720 x 576 keeps the aspect: 720 x 540.
        SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGR24, 720, 540, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
        const int srcStride[1] = {int((size_t(w) * 3 + 3) & ~size_t(3))};
        const uint8_t* src[1] = {pixels.data()};
        // The 540 picture rows start at row (576 - 540) / 2 = 18. Rows 0 to 17 and 558 to 575 are
        // not written and keep the zeros the vector was created with.
        uint8_t* dst[1] = {frame.data() + 18 * 720 * 3};
        const int dstStride[1] = {720 * 3};
        sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
        sws_freeContext(sws);
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        FILE* f = std::fopen(out.c_str(), "wb");
        jpeg_stdio_dest(&c, f);
        c.image_width = 720;
        c.image_height = 576;
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
        // The defaults depend on in_color_space, so the input is described first; the quality
        // comes after, as this call sets quantisation tables of its own.
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 75, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = frame.data() + size_t(c.next_scanline) * 720 * 3;
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        // The file may be closed only after jpeg_finish_compress, which writes the last buffered
        // bytes to it.
        std::fclose(f);
    }
    std::remove(out.c_str());
}
BENCHMARK(BM_LibrariesDecodeScaleEncode12MPTo576p)->Unit(benchmark::kMillisecond);

}  // namespace

// Skin bitmaps against the plain work doing the same job, in one run:
// - DrawPlaced of a 30 × 30 skin with borders of 8 into 1,280 × 720, centre
//   stretched and centre tiled, against one StretchBlt of the whole bitmap to
//   that size; the layers made per call are counted (one per piece and one
//   for the image);
// - AlphaBlend of a premultiplied 1,920 × 1,080 bitmap object against the bare
//   AlphaBlend of the same pixels already in a memory context;
// - LoadFile of a 1,024 × 768 JPEG against libjpeg-turbo decoding the same
//   file straight into a buffer;
// - the BMP load of a 1,024 × 768 picture against a plain read of the file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"

namespace {

// Pictures are synthesised in memory by Picture, so the benchmarks need no asset files. The
// drawing pairs render into a Surface, a memory device context with its own bitmap, and prepare
// their sources before the timed loop. The file pairs work on a JPEG and a BMP that are each
// written once, on first use, into one temporary folder shared through Files and removed when the
// program exits normally. ReadFile supplies the raw bytes both to the direct JPEG decode and to
// the plain read that the BMP load is measured against.
struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-drawing-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after success.
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        // With the error_code overload a failed removal is reported in ec instead of being thrown
        // out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
};

const Folder& Files() {
    static Folder folder;
    return folder;
}

// A 32-bit memory context of the size.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    CDC cdc;
    Surface(int w, int h) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen context on purpose: a new memory context holds a monochrome bitmap,
        // and one compatible with it would be monochrome too.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        cdc.AttachTemporary(dc);
    }
    ~Surface() {
        cdc.AttachTemporary(nullptr);
        // Puts the original bitmap back, because DeleteObject fails on a bitmap that is still
        // selected into a context.
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

CQZ_DIB Picture(int w, int h, int bits) {
    CQZ_DIB image;
    image.CreateFromParams(w, h, bits, 0);
    const int64_t size = image.GetStride() * h;
    // i * 7 alone repeats every 256 bytes in its low byte; the i >> 9 term changes the pattern
    // every 512 bytes. Byte 0 is 0, while byte 512 is 0 ^ 1 = 1.
    for (int64_t i = 0; i < size; ++i) image.GetBits()[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    return image;
}

void Placed(benchmark::State& state, uint16_t centreMode) {
    const CQZ_DIB skin = Picture(30, 30, 24);
    Surface target(1280, 720);
    QZBitmapPlacement p;
    p.borders = {8, 8, 8, 8};
    p.centerMode = centreMode;
    // The layer count outlives a run, so it is cleared right before the loop; divided by the
    // iterations afterwards, it gives the average per call.
    ResetPlacementLayersMade();
    for (auto _ : state) benchmark::DoNotOptimize(DrawPlaced(skin, &target.cdc, RECT{0, 0, 1280, 720}, p));
    state.counters["layers_per_call"] = static_cast<double>(PlacementLayersMade()) / static_cast<double>(state.iterations());
}

void BM_DrawPlaced_Stretched(benchmark::State& state) { Placed(state, QZDIB_IMG_STRETCH); }
void BM_DrawPlaced_Tiled(benchmark::State& state) { Placed(state, QZDIB_IMG_TILEX | QZDIB_IMG_TILEY); }

void BM_StretchBlt_WholeSkin(benchmark::State& state) {
    const CQZ_DIB skin = Picture(30, 30, 24);
    Surface source(30, 30), target(1280, 720);
    skin.Draw(&source.cdc, 0, 0);
    // The mode is a property of the target context, so setting it once holds for each StretchBlt
    // in the loop.
    SetStretchBltMode(target.dc, HALFTONE);
    for (auto _ : state) benchmark::DoNotOptimize(StretchBlt(target.dc, 0, 0, 1280, 720, source.dc, 0, 0, 30, 30, SRCCOPY));
}

CQZ_DIB Premultiplied() {
    CQZ_DIB image = Picture(1920, 1080, 32);
    // AC_SRC_ALPHA blending expects colour channels already multiplied by their alpha; the raw
    // pattern has colours larger than their alpha.
    image.PremultiplyAlpha();
    return image;
}

void BM_AlphaBlend_BitmapObject(benchmark::State& state) {
    const CQZ_DIB image = Premultiplied();
    Surface target(1920, 1080);
    for (auto _ : state)
        benchmark::DoNotOptimize(image.DrawAlphaBlended(&target.cdc, 0, 0, 1920, 1080, 0, 0, 1920, 1080, 255));
}

void BM_AlphaBlend_Bare(benchmark::State& state) {
    const CQZ_DIB image = Premultiplied();
    Surface source(1920, 1080), target(1920, 1080);
    SetDIBits(source.dc, source.bitmap, 0, 1080, image.GetBits(), image.GetHeader(), DIB_RGB_COLORS);
    // A constant alpha of 255 scales by 255 / 255 = 1, so only the per-pixel alpha counts, as with
    // the 255 passed to DrawAlphaBlended.
    const BLENDFUNCTION f{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) benchmark::DoNotOptimize(AlphaBlend(target.dc, 0, 0, 1920, 1080, source.dc, 0, 0, 1920, 1080, f));
}

const std::string& JpegFile() {
    // The lambda runs on the first call only. Callers fetch the path before their loop, which
    // keeps encoding and writing out of the timing.
    static const std::string path = [] {
        const std::string file = Files().path + "/background.jpg";
        Picture(1024, 768, 24).WriteJPG(file, 0.85f);
        return file;
    }();
    return path;
}

const std::string& BmpFile() {
    static const std::string path = [] {
        const std::string file = Files().path + "/background.bmp";
        Picture(1024, 768, 24).WriteBMP(file);
        return file;
    }();
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    // The end offset gives the file size; the next lseek must go back to the start or the read
    // would return nothing.
    bytes.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    lseek(fd, 0, SEEK_SET);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    // A short read yields an empty vector, the same result as a file that can't be opened.
    if (got != static_cast<ssize_t>(bytes.size())) bytes.clear();
    return bytes;
}

void BM_LoadFile_Jpeg(benchmark::State& state) {
    const std::string& path = JpegFile();
    for (auto _ : state) {
        CQZ_DIB image;
        benchmark::DoNotOptimize(image.LoadFile(path));
    }
}

void BM_Libjpeg_DecodeDirect(benchmark::State& state) {
    const std::string& path = JpegFile();
    for (auto _ : state) {
        // Read again on each iteration, because LoadFile on the other side also starts from a
        // path.
        const std::vector<uint8_t> bytes = ReadFile(path);
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // Must be set before jpeg_create_decompress, which already reports its errors through
        // info.err.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        // The decoder reads straight from bytes without copying them, so the vector has to live
        // until decoding ends.
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // jpeg_read_header sets the default output colour space and jpeg_start_decompress fixes
        // it, so the override belongs between the two.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        // Rounds each row up to a multiple of 4 bytes: 1,024 pixels take 3,072 bytes and need no
        // padding, while 30 pixels would take 90 and become 92.
        const size_t stride = (3 * info.output_width + 3) & ~size_t{3};
        std::vector<uint8_t> rows(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            // Stores the picture bottom-up: of 768 rows, scanline 0 goes to row 767 and the last
            // one to row 0. jpeg_read_scanlines advances output_scanline, which ends the loop.
            JSAMPROW row = rows.data() + (info.output_height - 1 - info.output_scanline) * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_LoadBmp(benchmark::State& state) {
    const std::string& path = BmpFile();
    for (auto _ : state) {
        CQZ_DIB image;
        benchmark::DoNotOptimize(image.LoadFile(path));
    }
}

void BM_ReadBmpFile(benchmark::State& state) {
    const std::string& path = BmpFile();
    // The time includes allocating and zeroing the vector, since ReadFile builds a new one on each
    // call.
    for (auto _ : state) benchmark::DoNotOptimize(ReadFile(path));
}

}  // namespace

BENCHMARK(BM_DrawPlaced_Stretched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlaced_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBlt_WholeSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlend_BitmapObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlend_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libjpeg_DecodeDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBmpFile)->Unit(benchmark::kMicrosecond);

// Compressing and decompressing a 1920 × 1080 RGB frame through the memory
// JPEG buffers (blocks kept between frames), each beside libjpeg-turbo's own
// jpeg_mem_dest / jpeg_mem_src on the same frame with buffers kept as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/video/bitmaps/mem_jpeg_buffers.h"

namespace {

using vidcraft::video::MemJpegDestination;
using vidcraft::video::MemJpegPicture;

// Times JPEG compression and decompression in memory, with the engine's buffer classes and
// libjpeg-turbo's own memory managers doing the same work. The four benchmarks share one static
// Frame, which holds the RGB pixels, the row pointers into them and a compressed copy. Setup and
// Write are common to both compressors, so the two differ in where the output bytes go.
// BM_CompressBuffers leaves its result in the shared frame, and Jpeg() makes one with
// libjpeg-turbo if none is there yet, so the decompressors also work when run alone. Codec structs
// are created anew for each picture, while the pixel and output buffers live across rounds.
constexpr int kWidth = 1920, kHeight = 1080, kQuality = 85;

// The entries of rows point into rgb, so rgb must not be resized, and a copied Frame would still
// point at the pixels of the first one.
struct Frame {
    std::vector<uint8_t> rgb;
    std::vector<JSAMPROW> rows;
    std::vector<uint8_t> jpeg;
    Frame() : rgb(size_t{kWidth} * kHeight * 3), rows(kHeight) {
        // A slanted ramp with a fine pattern of 0 to 15 on top, cut to a byte: x = 10, y = 5 gives
        // 85 / 5 + 15 = 32. Here x counts bytes, not pixels.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth * 3; ++x)
                rgb[size_t(y) * kWidth * 3 + x] = uint8_t((x * 7 + y * 3) / 5 + ((x ^ y) & 15));
        for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = rgb.data() + size_t(y) * kWidth * 3;
    }
};

Frame& TheFrame() {
    static Frame frame;
    return frame;
}

// Expects a created struct. The size and colour space go in before jpeg_set_defaults, which reads
// the colour space, and the quality after it, or the defaults would replace it.
void Setup(jpeg_compress_struct& cinfo) {
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
}

void Write(jpeg_compress_struct& cinfo, Frame& f) {
    jpeg_start_compress(&cinfo, TRUE);
    // Offers the rows still left and goes on from next_scanline, so the loop also holds if a call
    // takes fewer than it was offered.
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, f.rows.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
}

void BM_CompressBuffers(benchmark::State& state) {
    Frame& f = TheFrame();
    // Declared outside the loop so that its memory can serve the next picture.
    MemJpegDestination dest;
    dest.reserve = 8;
    jpeg_destination_mgr manager;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        // jpeg_destination_mgr has no field for user data, so the object travels in client_data.
        // The dest pointer must be set after jpeg_create_compress, which clears it.
        cinfo.client_data = &dest;
        dest.FillDestinationManager(&manager);
        cinfo.dest = &manager;
        Setup(cinfo);
        Write(cinfo, f);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(dest.buffer);
    }
    // The first reserve bytes lie before the JPEG and length counts them too, so the copy starts 8
    // bytes in and ends at length.
    f.jpeg.assign(dest.buffer + dest.reserve, dest.buffer + dest.length);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_CompressLibjpegMem(benchmark::State& state) {
    Frame& f = TheFrame();
    unsigned long capacity = static_cast<unsigned long>(kWidth) * kHeight * 3;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        // Goes in as the room in the buffer and comes back as the compressed length, so it is
        // reset each round; otherwise the next round would see a buffer no larger than the last
        // JPEG.
        unsigned long size = capacity;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        Setup(cinfo);
        Write(cinfo, f);
        jpeg_destroy_compress(&cinfo);
        if (size > capacity) capacity = size;
        benchmark::DoNotOptimize(buffer);
    }
    std::free(buffer);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

const std::vector<uint8_t>& Jpeg() {
    Frame& f = TheFrame();
    if (f.jpeg.empty()) {
        // A null buffer and a zero size make jpeg_mem_dest allocate with malloc, which is why the
        // block is released with free once it has been copied.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        Setup(cinfo);
        Write(cinfo, f);
        jpeg_destroy_compress(&cinfo);
        f.jpeg.assign(buffer, buffer + size);
        std::free(buffer);
    }
    return f.jpeg;
}

void BM_DecompressBuffers(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = Jpeg();
    MemJpegPicture pic;
    jpeg_source_mgr manager;
    std::vector<JSAMPROW> rows(kHeight);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        cinfo.client_data = &pic;
        // Set again each round, as decoding uses up the source.
        pic.SetSource(jpeg.data(), int32_t(jpeg.size()), 0);
        pic.FillSourceManager(&manager);
        cinfo.src = &manager;
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        // Needs the size from the header, so it cannot come before jpeg_read_header.
        pic.AllocatePicture(int32_t(cinfo.image_width), int32_t(cinfo.image_height), 0, 24, 0);
        // Fetched again after each AllocatePicture, so that no pointer from an earlier round is
        // used.
        for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = pic.GetRowPointer(y);
        jpeg_start_decompress(&cinfo);
        // jpeg_read_scanlines may return fewer rows than asked for; output_scanline tells where to
        // go on.
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pic.picture);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DecompressLibjpegMem(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = Jpeg();
    std::vector<uint8_t> out(size_t{kWidth} * kHeight * 3);
    std::vector<JSAMPROW> rows(kHeight);
    // The output vector is never resized, so these pointers are set once, before the timing.
    for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = out.data() + size_t(y) * kWidth * 3;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Benchmarks run in this order by default, so in a full run both decompressors read the JPEG that
// BM_CompressBuffers left behind.
BENCHMARK(BM_CompressBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLibjpegMem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressLibjpegMem)->Unit(benchmark::kMillisecond);

}  // namespace

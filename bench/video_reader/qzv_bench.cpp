// QZV files against the JPEG module alone on the same 1080p frames: writing
// (JPEG plus chunks and table) against encoding, random-access reading
// (file read plus decode) against decoding the same JPEGs; rebuilding the
// table of a file by scanning against reading its chunk headers with pread.
// QZV_SCAN_MB sets the scanned file's size (256 MB by default).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/qzv/qzv_frame_table.h"
#include "engine/video/qzv/qzv_stream.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/base/media_subtypes.h"

namespace {

namespace img = vidcraft::image;
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 16;

// Sixteen pictures in memory that share one header. They are held uncompressed, about 6.2 MB each,
// so the whole set takes close to 100 MB.
struct Frames {
    img::MemJpegDibHeader header{};
    std::vector<std::vector<uint8_t>> pixels;
    Frames() {
        // 1920 pixels give 5760 bytes, already a multiple of four, and an image size of 6220800
        // bytes in the header.
        const int row = (kWidth * 3 + 3) & ~3;
        header = {40, kWidth, kHeight, 1, 24, 0, static_cast<uint32_t>(row * kHeight), 0, 0, 0, 0};
        for (int n = 0; n < kFrames; ++n) {
            std::vector<uint8_t> p(static_cast<size_t>(row) * kHeight);
            // A slanted gradient that moves with n and differs between the colour channels, so it
            // compresses like smooth picture content and not like noise. Column 8 of row 0 in
            // frame 1 has (8 + 0 + 9 + 80) / 4 = 24 in its third channel. Larger sums wrap: the
            // highest, 1073, is stored as 49.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth * 3; ++x)
                    p[static_cast<size_t>(y * row + x)] = static_cast<uint8_t>((x / 3 + 2 * y + 9 * n + (x % 3) * 40) / 4);
            pixels.push_back(std::move(p));
        }
    }
};
// Built at the first call, which the benchmarks make before their timed loops, and shared from
// then on.
const Frames& TestFrames() {
    static const Frames frames;
    return frames;
}
std::string BenchPath() { return "/tmp/qzv_bench_" + std::to_string(getpid()) + ".qzv"; }

qzv::QzvExportSettings Settings() {
    qzv::QzvExportSettings s = qzv::DefaultExportSettings();
    s.width = kWidth;
    s.height = 1080;
    // Must stay equal to the 75 given to CopyDibToJpegBuff in this code, or the writer and the
    // bare encoder would be compared at different qualities.
    s.quality = 75;
    s.audioMode = 1;
    return s;
}

void BM_JpegEncodeAlone(benchmark::State& state) {
    const Frames& f = TestFrames();
    img::MemJpegContext* ctx = nullptr;
    // One context serves the whole run, so setting it up and tearing it down is not timed.
    img::CreateMemJpegContext(&ctx);
    int n = 0;
    for (auto _ : state) {
        uint8_t* out = nullptr;
        size_t length = 16;
        // The frames are taken in turn, so iteration 16 starts again at frame 0.
        benchmark::DoNotOptimize(img::CopyDibToJpegBuff(ctx, &out, &length, &f.header, f.pixels[n++ % kFrames].data(), 75));
    }
    img::DestroyMemJpegContext(&ctx);
}
BENCHMARK(BM_JpegEncodeAlone)->Unit(benchmark::kMillisecond);

void BM_QzvWriteFrame(benchmark::State& state) {
    const Frames& f = TestFrames();
    qzv::CJpegVideoExport writer;
    writer.InitWriter(BenchPath(), Settings());
    int n = 0;
    // The file grows with each iteration for as long as the benchmark runs.
    for (auto _ : state) benchmark::DoNotOptimize(writer.WriteVideoFrame(&f.header, f.pixels[n++ % kFrames].data()));
    // Closing comes after the loop, so work the writer leaves until the end is not part of the
    // time per frame.
    writer.CloseWriter();
    unlink(BenchPath().c_str());
}
BENCHMARK(BM_QzvWriteFrame)->Unit(benchmark::kMillisecond);

// The file of all test frames, and their JPEGs alone.
struct Written {
    // The suffix keeps this file apart from the one BM_QzvWriteFrame writes and deletes under the
    // plain path.
    std::string path = BenchPath() + ".read";
    std::vector<std::vector<uint8_t>> jpegs;
    Written() {
        const Frames& f = TestFrames();
        qzv::CJpegVideoExport writer;
        writer.InitWriter(path, Settings());
        img::MemJpegContext* ctx = nullptr;
        img::CreateMemJpegContext(&ctx);
        for (int n = 0; n < kFrames; ++n) {
            writer.WriteVideoFrame(&f.header, f.pixels[static_cast<size_t>(n)].data());
            uint8_t* out = nullptr;
            size_t length = 0;
            // The same picture and quality as the frame just written, so the decoder alone gets
            // JPEGs that match the contents of the file.
            img::CopyDibToJpegBuff(ctx, &out, &length, &f.header, f.pixels[static_cast<size_t>(n)].data(), 75);
            // The bytes are copied into their own vector, so they stay valid when the context
            // encodes the next picture or is destroyed.
            jpegs.emplace_back(out, out + length);
        }
        img::DestroyMemJpegContext(&ctx);
        // The file has to be complete before a reader opens it, so it is closed before the
        // constructor returns.
        writer.CloseWriter();
    }
    // The object is a static, so the file is removed when the program exits and not after the
    // first benchmark that uses it.
    ~Written() { unlink(path.c_str()); }
};
const Written& WrittenFile() {
    static const Written written;
    return written;
}

// A fixed pseudo-random order, the same for both.
int Shuffled(int i) { return (i * 7 + 3) % kFrames; }

void BM_JpegDecodeAlone(benchmark::State& state) {
    const Written& w = WrittenFile();
    img::MemJpegContext* ctx = nullptr;
    img::CreateMemJpegContext(&ctx);
    int i = 0;
    for (auto _ : state) {
        // The order runs 3, 10, 1, 8, 15 and so on. As 7 and 16 have no common factor, each of the
        // 16 frames comes up once before the order repeats.
        const std::vector<uint8_t>& jpeg = w.jpegs[static_cast<size_t>(Shuffled(i++))];
        img::MemJpegDibHeader* dib = nullptr;
        benchmark::DoNotOptimize(img::CopyJpegBuffToDib(ctx, jpeg.data(), jpeg.size(), &dib, 0, kWidth, kHeight));
    }
    img::DestroyMemJpegContext(&ctx);
}
BENCHMARK(BM_JpegDecodeAlone)->Unit(benchmark::kMillisecond);

void BM_QzvReadFrame(benchmark::State& state) {
    const Written& w = WrittenFile();
    IUnknown* object = CreateQzvStreamReader();
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    stream->OpenStream(w.path.c_str(), MEDIASUBTYPE_RGB24, 0);
    int i = 0;
    for (auto _ : state) {
        // Turns the frame number into milliseconds at 40 a frame: the first read is frame 3 at
        // 120, and the last frame, 15, is at 600.
        int64_t ms = Shuffled(i++) * 40;
        BitmapInfoHeader* bitmap = nullptr;
        benchmark::DoNotOptimize(stream->ReadFrame(2, &ms, nullptr, &bitmap, 0, 0));
    }
    // The stream is closed first, then its interface is given back, and the object last.
    stream->CloseStream();
    stream->Release();
    object->Release();
}
BENCHMARK(BM_QzvReadFrame)->Unit(benchmark::kMillisecond);

// A capture file cut off before its table: small header chunks from the
// writer, then frame chunks of 60 KB (25 frames a second at 12 Mbit/s) each
// followed by 1764 frames of stereo audio, up to the size asked for.
struct ScanFile {
    std::string path = "/tmp/qzv_scan_bench_" + std::to_string(getpid()) + ".qzv";
    uint64_t framesData = 0;
    ScanFile() {
        qzv::QzvExportSettings s = qzv::DefaultExportSettings();
        s.width = 16;
        s.height = 16;
        {
            // The inner block ends the writer's life before the file is opened again for cutting.
            qzv::CJpegVideoExport writer;
            writer.InitWriter(path, s);
            // 16 rows of 16 pixels at 3 bytes; a row is 48 bytes and needs no padding.
            std::vector<uint8_t> pixels(16 * 48);
            const img::MemJpegDibHeader header{40, 16, 16, 1, 24, 0, static_cast<uint32_t>(pixels.size()), 0, 0, 0, 0};
            writer.WriteVideoFrame(&header, pixels.data());
            writer.CloseWriter();
        }
        plat::File file = plat::File::Open(path, plat::kReadWrite);
        qzv::QzvHeaderChunks chunks;
        qzv::ReadHeaderChunks(&file, &chunks);
        framesData = chunks.framesData;
        // Cuts the file where its frame data begins, which drops the one small frame and what the
        // writer put after it. The header chunks stay.
        file.Truncate(static_cast<int64_t>(framesData));
        const char* mb = std::getenv("QZV_SCAN_MB");
        // The shift turns megabytes into bytes, 256 into 268435456. Text that is not a number
        // reads as 0, and then no chunks are appended.
        const uint64_t size = (mb != nullptr ? std::strtoull(mb, nullptr, 10) : 256) << 20;
        // A video chunk is a 16-byte header and 60000 bytes. An audio chunk has the same header,
        // then 16 bytes for the audio frame header and 1764 x 4 = 7056 bytes of samples.
        std::vector<uint8_t> video(16 + 60000, 0x5A), audio(32 + 1764 * 4, 0x11);
        // The stored sizes leave out the 16-byte chunk header: 60000 for video and 7072 for audio.
        // A scan therefore steps by 16 plus the size.
        const uint64_t videoSize = video.size() - 16, audioSize = audio.size() - 16;
        std::memcpy(video.data(), "QZJVVF64", 8);
        std::memcpy(video.data() + 8, &videoSize, 8);
        std::memcpy(audio.data(), "QZJVAF64", 8);
        std::memcpy(audio.data() + 8, &audioSize, 8);
        const qzv::AudioFrameHeader head{16, 0, 1764};
        // Append mode puts the chunks directly behind the cut, so the first one lies at
        // framesData.
        std::FILE* out = std::fopen(path.c_str(), "ab");
        // A pair takes 67104 bytes, so 256 MB hold about 4000 of them. The test looks at where a
        // pair begins, so the last one may run past the size asked for, but no chunk is left half
        // written by the loop.
        for (uint64_t at = framesData, sample = 0; at < size; at += video.size() + audio.size(), sample += 1764) {
            qzv::AudioFrameHeader h = head;
            // Each audio chunk starts 1764 samples after the one before. The header is patched
            // into the buffer in place, and the rest of the chunk stays the same.
            h.startSample = sample;
            std::memcpy(audio.data() + 16, &h, sizeof h);
            std::fwrite(video.data(), 1, video.size(), out);
            std::fwrite(audio.data(), 1, audio.size(), out);
        }
        // Closing flushes the buffered tail, so the benchmarks see the file at its full length.
        std::fclose(out);
    }
    ~ScanFile() { ::unlink(path.c_str()); }
};
const ScanFile& TheScanFile() {
    static const ScanFile file;
    return file;
}

// The least a scan has to do: read 16 bytes per chunk and hop over the contents. It starts at
// framesData like BuildTable below, so both walk the same chunks.
void BM_ChunkHeadersByPread(benchmark::State& state) {
    const ScanFile& f = TheScanFile();
    plat::File file = plat::File::Open(f.path, plat::kRead);
    const uint64_t end = static_cast<uint64_t>(file.Size());
    for (auto _ : state) {
        uint64_t chunks = 0;
        uint8_t head[16];
        // Ends when fewer than 16 bytes are left, so a partial header at the end of the file is
        // not read. A short pread ends the walk as well.
        for (uint64_t pos = f.framesData; pos + 16 <= end; ++chunks) {
            if (::pread(file.Fd(), head, 16, static_cast<off_t>(pos)) != 16) break;
            uint64_t size = 0;
            std::memcpy(&size, head + 8, 8);
            // After a first video chunk at position p, the next header is read at p + 60016.
            pos += 16 + size;
        }
        benchmark::DoNotOptimize(chunks);
    }
}
BENCHMARK(BM_ChunkHeadersByPread)->Unit(benchmark::kMillisecond);

void BM_QzvRebuildTable(benchmark::State& state) {
    const ScanFile& f = TheScanFile();
    plat::File file = plat::File::Open(f.path, plat::kRead);
    for (auto _ : state) {
        // A new table for each iteration, so each scan starts from an empty one; the open file is
        // shared by all iterations.
        qzv::CQZVFrameTable table;
        benchmark::DoNotOptimize(qzv::BuildTable(&file, f.framesData, &table));
    }
}
BENCHMARK(BM_QzvRebuildTable)->Unit(benchmark::kMillisecond);

}  // namespace

// QZV files against the JPEG module alone on the same 1080p frames: writing
// (JPEG plus chunks and table) against encoding, random-access reading
// (file read plus decode) against decoding the same JPEGs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/video/qzv/qzv_stream.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/base/media_subtypes.h"

namespace {

namespace img = vidcraft::image;
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 16;

struct Frames {
    img::MemJpegDibHeader header{};
    std::vector<std::vector<uint8_t>> pixels;
    Frames() {
        const int row = (kWidth * 3 + 3) & ~3;
        header = {40, kWidth, kHeight, 1, 24, 0, static_cast<uint32_t>(row * kHeight), 0, 0, 0, 0};
        for (int n = 0; n < kFrames; ++n) {
            std::vector<uint8_t> p(static_cast<size_t>(row) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth * 3; ++x)
                    p[static_cast<size_t>(y * row + x)] = static_cast<uint8_t>((x / 3 + 2 * y + 9 * n + (x % 3) * 40) / 4);
            pixels.push_back(std::move(p));
        }
    }
};
const Frames& TestFrames() {
    static const Frames frames;
    return frames;
}
std::string BenchPath() { return "/tmp/qzv_bench_" + std::to_string(getpid()) + ".qzv"; }

qzv::QzvExportSettings Settings() {
    qzv::QzvExportSettings s = qzv::DefaultExportSettings();
    s.width = kWidth;
    s.height = 1080;
    s.quality = 75;
    s.audioMode = 1;
    return s;
}

void BM_JpegEncodeAlone(benchmark::State& state) {
    const Frames& f = TestFrames();
    img::MemJpegContext* ctx = nullptr;
    img::CreateMemJpegContext(&ctx);
    int n = 0;
    for (auto _ : state) {
        uint8_t* out = nullptr;
        size_t length = 16;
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
    for (auto _ : state) benchmark::DoNotOptimize(writer.WriteVideoFrame(&f.header, f.pixels[n++ % kFrames].data()));
    writer.CloseWriter();
    unlink(BenchPath().c_str());
}
BENCHMARK(BM_QzvWriteFrame)->Unit(benchmark::kMillisecond);

// The file of all test frames, and their JPEGs alone.
struct Written {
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
            img::CopyDibToJpegBuff(ctx, &out, &length, &f.header, f.pixels[static_cast<size_t>(n)].data(), 75);
            jpegs.emplace_back(out, out + length);
        }
        img::DestroyMemJpegContext(&ctx);
        writer.CloseWriter();
    }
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
        int64_t ms = Shuffled(i++) * 40;
        BitmapInfoHeader* bitmap = nullptr;
        benchmark::DoNotOptimize(stream->ReadFrame(2, &ms, nullptr, &bitmap, 0, 0));
    }
    stream->CloseStream();
    stream->Release();
    object->Release();
}
BENCHMARK(BM_QzvReadFrame)->Unit(benchmark::kMillisecond);

}  // namespace

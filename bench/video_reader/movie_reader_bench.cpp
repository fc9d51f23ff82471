// The program's movie reader against the plain FFmpeg decoder it is built on:
// reading a 1280x720 MPEG-4 file frame after frame (the reader adds the
// BGRA to bottom-up 24-bit copy), and reading it backwards (a seek for every
// picture).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video/avi_stream.h"
#include "engine/video/readers/video/dshow_stream.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

namespace media = plat::media;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 50;

const std::string& Clip() {
    static const std::string path = [] {
        const std::string file = "/tmp/vidcraft-movie-bench-" + std::to_string(getpid()) + ".mp4";
        media::VideoWriteOptions o;
        o.codec = "mpeg4";
        o.width = kWidth;
        o.height = kHeight;
        o.keyFrameInterval = 12;
        media::VideoWriter writer;
        std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
        if (writer.Open(file, o)) return std::string();
        for (int n = 0; n < kFrames; ++n) {
            for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>((i >> 4) + n * 3);
            if (writer.WriteFrame(bgra.data(), kWidth * 4)) return std::string();
        }
        return writer.Finish() ? std::string() : file;
    }();
    return path;
}

void BM_PlainDecoderForward(benchmark::State& state) {
    media::VideoDecoder decoder;
    media::VideoOptions options;
    options.threads = 1;
    if (Clip().empty() || decoder.Open(Clip(), options)) return state.SkipWithError("no clip");
    for (auto _ : state) {
        media::VideoFrame frame;
        if (decoder.NextFrame(frame)) {
            decoder.SeekToFrame(0);
            decoder.NextFrame(frame);
        }
        benchmark::DoNotOptimize(frame.Plane(0));
    }
}
BENCHMARK(BM_PlainDecoderForward)->Unit(benchmark::kMillisecond);

struct Reader {
    IUnknown* object = CreateAviDsStreamReader();
    IQZVideoStream* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    ~Reader() {
        stream->CloseStream();
        stream->Release();
        object->Release();
    }
};

void ReadAt(benchmark::State& state, bool backwards) {
    Reader reader;
    if (Clip().empty() || FAILED(reader.stream->OpenStream(Clip().c_str(), MEDIASUBTYPE_RGB24, 0)))
        return state.SkipWithError("no clip");
    int n = 0;
    for (auto _ : state) {
        const int frame = backwards ? kFrames - 1 - n : n;
        int64_t at = frame * 40;
        BitmapInfoHeader* picture = nullptr;
        if (FAILED(reader.stream->ReadFrame(2, &at, nullptr, &picture, 0, 0)))
            return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(picture);
        n = (n + 1) % kFrames;
    }
}

void BM_MovieReaderForward(benchmark::State& state) { ReadAt(state, false); }
BENCHMARK(BM_MovieReaderForward)->Unit(benchmark::kMillisecond);

void BM_MovieReaderBackward(benchmark::State& state) { ReadAt(state, true); }
BENCHMARK(BM_MovieReaderBackward)->Unit(benchmark::kMillisecond);

}  // namespace

// The program's movie reader against the plain FFmpeg decoder it is built on:
// reading a 1280x720 MPEG-4 file frame after frame (the reader adds the
// BGRA to bottom-up 24-bit copy), and reading it backwards (a seek for every
// picture); then Full HD H.264 and MJPEG AVI files read in order and in a
// scattered order against FFmpeg reading the same frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/avi/avi_stream.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

namespace media = plat::media;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 50;

// Writes the clip at the first call and keeps the path for later ones. Any failure yields an empty
// string, which callers test before opening it.
const std::string& Clip() {
    static const std::string path = [] {
        const std::string file = "/tmp/vidcraft-movie-bench-" + std::to_string(getpid()) + ".mp4";
        media::VideoWriteOptions o;
        o.codec = "mpeg4";
        o.width = kWidth;
        o.height = kHeight;
        // With 50 frames, key frames fall on 0, 12, 24, 36 and 48, so a read going backwards may
        // have to decode up to 11 frames before the one it wants.
        o.keyFrameInterval = 12;
        media::VideoWriter writer;
        std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
        // The media calls return something that tests true on failure, so a true result here means
        // the clip could not be made.
        if (writer.Open(file, o)) return std::string();
        for (int n = 0; n < kFrames; ++n) {
            // The value changes every 16 bytes, that is every four BGRA pixels, and shifts by 3
            // from frame to frame, so the encoder gets moving content.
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
    // One thread keeps the plain decoder's CPU time comparable from run to run.
    options.threads = 1;
    if (Clip().empty() || decoder.Open(Clip(), options)) return state.SkipWithError("no clip");
    for (auto _ : state) {
        media::VideoFrame frame;
        // A true result covers the end of the clip: the decoder goes back to frame 0 and reads
        // again, so about one iteration in 50 also pays for a seek.
        if (decoder.NextFrame(frame)) {
            decoder.SeekToFrame(0);
            decoder.NextFrame(frame);
        }
        benchmark::DoNotOptimize(frame.Plane(0));
    }
}
BENCHMARK(BM_PlainDecoderForward)->Unit(benchmark::kMillisecond);

// Owns the reader for one benchmark. The members are set up in declaration order, so object exists
// before its stream interface is asked for.
struct Reader {
    IUnknown* object = CreateAviDsStreamReader();
    IQZVideoStream* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    ~Reader() {
        // The stream is closed while its interface is still held, then the interface is released,
        // then the object.
        stream->CloseStream();
        stream->Release();
        object->Release();
    }
};

void ReadAt(benchmark::State& state, bool backwards) {
    Reader reader;
    // The test for an empty path comes first, so OpenStream is not called when the clip could not
    // be written.
    if (Clip().empty() || FAILED(reader.stream->OpenStream(Clip().c_str(), MEDIASUBTYPE_RGB24, 0)))
        return state.SkipWithError("no clip");
    reader.stream->PrepareReading(2, 0, 0);
    int n = 0;
    for (auto _ : state) {
        // Backwards, n = 0 reads frame 49 and n = 49 reads frame 0, after which the count starts
        // over. Forwards, the wrap jumps from frame 49 back to 0.
        const int frame = backwards ? kFrames - 1 - n : n;
        // Times are in milliseconds at 40 a frame, so frame 49 is read at 1960.
        int64_t at = frame * 40;
        // The reader sets this pointer. It is neither freed here nor kept beyond the iteration.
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

// ---------------------------------------------------------------------------
// Full HD clips made by the ffmpeg program (kept beside the benchmark): an
// H.264 file with B-frames and an MJPEG AVI, 250 frames each. Sequential
// reads go against the ffmpeg program decoding the same frames to 24-bit;
// random reads against FFmpeg's decoder seeking to the same frames.
namespace {

constexpr int kHdFrames = 250;

// Makes a clip in the current directory, or takes the one already there. An existing file is used
// whatever options it was made with, so it has to be deleted by hand after a change to the codec
// arguments.
std::string HdClip(const char* name, const char* codec) {
    const std::string path = std::string("movie-bench-") + name;
    if (access(path.c_str(), R_OK) == 0) return path;
    // The command goes through the shell. The path is put in quotes, while the codec text stays
    // bare because it has to split into several arguments.
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v " +
                             std::to_string(kHdFrames) + " " + codec + " '" + path + "'";
    return std::system(make.c_str()) == 0 ? path : std::string();
}
const std::string& H264Clip() {
    // Key frames are at most 50 apart with up to three B-frames between references, so reading one
    // frame usually means decoding earlier ones first.
    static const std::string path = HdClip("h264.mp4", "-c:v libx264 -preset fast -bf 3 -g 50 -pix_fmt yuv420p");
    return path;
}
const std::string& MjpegClip() {
    // Each MJPEG picture stands alone, so a jump needs no earlier frames. That makes this clip the
    // counterpart to the H.264 one.
    static const std::string path = HdClip("mjpeg.avi", "-c:v mjpeg -q:v 4 -pix_fmt yuvj420p");
    return path;
}
// The 0 and 1 here are the values the benchmarks below register with Arg.
const std::string& ClipOf(int64_t kind) { return kind == 0 ? H264Clip() : MjpegClip(); }

void BM_ReaderSequential(benchmark::State& state) {
    const std::string& clip = ClipOf(state.range(0));
    Reader reader;
    if (clip.empty() || FAILED(reader.stream->OpenStream(clip.c_str(), MEDIASUBTYPE_RGB24, 0)))
        return state.SkipWithError("no clip");
    reader.stream->PrepareReading(2, 0, 0);
    // One iteration reads the whole clip, so the time shown is for 250 frames, and the next
    // iteration begins with a jump back to the start.
    for (auto _ : state) {
        for (int n = 0; n < kHdFrames; ++n) {
            // Aims at the middle of the frame's 40 ms, so that rounding of time stamps cannot pick
            // a neighbour: frame 0 is read at 20 and frame 249 at 9980.
            int64_t at = n * 40 + 20;
            BitmapInfoHeader* picture = nullptr;
            if (FAILED(reader.stream->ReadFrame(2, &at, nullptr, &picture, 0, 0)))
                return state.SkipWithError("read failed");
            benchmark::DoNotOptimize(picture);
        }
    }
    state.SetItemsProcessed(state.iterations() * kHdFrames);
}
// Wall time is used because work done on other threads is not charged to the benchmark thread's
// CPU time.
BENCHMARK(BM_ReaderSequential)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegProgramSequential(benchmark::State& state) {
    const std::string& clip = ClipOf(state.range(0));
    if (clip.empty()) return state.SkipWithError("no clip");
    // Asking for bgr24 forces the colour conversion the reader also has to do, and the null output
    // throws the pictures away. Starting the program and opening the file are part of each
    // iteration.
    const std::string run = "ffmpeg -v error -nostdin -i '" + clip + "' -sws_flags bicubic -pix_fmt bgr24 -f null -";
    for (auto _ : state) {
        if (std::system(run.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * kHdFrames);
}
// The decoding runs in a child process, whose CPU time is not the benchmark's own, so only wall
// time says something here.
BENCHMARK(BM_FfmpegProgramSequential)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 20 frames in a scattered order for both.
const int kScattered[] = {201, 17, 133, 88, 240, 5, 162, 49, 110, 226, 71, 190, 33, 149, 97, 12, 178, 60, 215, 124};

void BM_ReaderRandom(benchmark::State& state) {
    const std::string& clip = ClipOf(state.range(0));
    Reader reader;
    if (clip.empty() || FAILED(reader.stream->OpenStream(clip.c_str(), MEDIASUBTYPE_RGB24, 0)))
        return state.SkipWithError("no clip");
    reader.stream->PrepareReading(2, 0, 0);
    for (auto _ : state) {
        for (int n : kScattered) {
            // The same mid-frame time as in the sequential read, so both benchmarks ask for frames
            // in the same way.
            int64_t at = n * 40 + 20;
            BitmapInfoHeader* picture = nullptr;
            if (FAILED(reader.stream->ReadFrame(2, &at, nullptr, &picture, 0, 0)))
                return state.SkipWithError("read failed");
            benchmark::DoNotOptimize(picture);
        }
    }
    // Counts 20 frames for each iteration, which gives a frame rate that can be set beside the
    // sequential one.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kScattered)));
}
BENCHMARK(BM_ReaderRandom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegDecoderRandom(benchmark::State& state) {
    const std::string& clip = ClipOf(state.range(0));
    media::VideoDecoder decoder;
    // Opened with default options, unlike the forward benchmark above, which fixes the decoder to
    // one thread.
    if (clip.empty() || decoder.Open(clip)) return state.SkipWithError("no clip");
    for (auto _ : state) {
        for (int n : kScattered) {
            media::VideoFrame frame;
            // The seek has to succeed before the frame is read; a true result from either call is
            // an error and ends the run.
            if (decoder.SeekToFrame(n) || decoder.NextFrame(frame)) return state.SkipWithError("read failed");
            benchmark::DoNotOptimize(frame.Plane(0));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kScattered)));
}
BENCHMARK(BM_FfmpegDecoderRandom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

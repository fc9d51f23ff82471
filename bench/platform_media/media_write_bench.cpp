// Encoding 1080p BGRA pictures through the media layer's video writer next to
// the ffmpeg program encoding the very same pictures (read raw from a file in
// the page cache) with the same encoder, settings and thread count; sound
// encoded from float samples next to ffmpeg doing the same. The input layouts
// (24-bit BGR bottom-up, packed YUY2, BGRA) converted by libswscale inside the
// writer, next to the same pictures given as 4:2:0 planes that need no
// conversion: the difference is the conversion's cost.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/audio_writer.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

// Builds synthetic pictures and sound once, then times encoding them through VideoWriter and
// AudioWriter and through ffmpeg run as a child process. The inputs sit in function-local statics
// filled on first call, and the benchmarks touch them before their timing loops, so making the
// data stays out of the figures. The ffmpeg side needs the same data as raw files, which
// RawPictures and RawSound write into the folder that Folder() creates. The first benchmark
// argument picks a row of a case table or an input layout; both sides of a comparison read the
// same row.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 24;
constexpr int kRate = 48000;
constexpr int kSeconds = 60;

const std::string& Folder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-media-write-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters inside pattern itself, so the name may be copied
        // only after this call.
        if (!::mkdtemp(pattern.data())) std::abort();
        // Allocated and not deleted, because the exit handler calls Folder() again and must still
        // find a live string, whatever the order in which statics are destroyed.
        auto* path = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return path;
    }();
    return *folder;
}

// Pictures with something to code: a gradient, a moving grid and fine texture.
const std::vector<uint8_t>& Pictures() {
    static const std::vector<uint8_t> px = [] {
        std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4 * kFrames);
        for (int n = 0; n < kFrames; ++n)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* q = &p[((size_t(n) * kHeight + y) * kWidth + x) * 4];
                    // The unsigned constants make the products wrap modulo 2^32 instead of
                    // overflowing a signed int. The texture depends only on x, y and n, so runs
                    // get identical pictures.
                    const uint32_t h = uint32_t(x * 73856093u ^ y * 19349663u ^ n * 83492791u);
                    // Squares of 64 pixels that move left by 8 pixels per picture: in the top row
                    // the edge at x = 64 in picture 0 is at x = 56 in picture 1, since (56 + 8) /
                    // 64 = 1.
                    const bool grid = ((x + 8 * n) / 64 + y / 64) & 1;
                    // The cast keeps the low byte, so sums above 255 wrap: at x = 1919 the
                    // gradient is 254, and noise of 7 gives 261, stored as 5.
                    q[0] = uint8_t(x * 255 / kWidth + (h & 7));
                    q[1] = uint8_t(y * 255 / kHeight + (grid ? 40 : 0));
                    q[2] = uint8_t((x + y + 4 * n) & 255);
                    q[3] = 255;
                }
        return p;
    }();
    return px;
}

const std::string& RawPictures() {
    static const std::string path = [] {
        const std::string p = Folder() + "/pictures.bgra";
        // The stream is a temporary destroyed at the end of this statement, which flushes and
        // closes the file before a command line can name it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Pictures().data()),
                                                 std::streamsize(Pictures().size()));
        return p;
    }();
    return path;
}

const std::vector<float>& Sound() {
    static const std::vector<float> s = [] {
        std::vector<float> v(size_t(kRate) * kSeconds * 2);
        uint32_t h = 1;
        for (size_t i = 0; i < v.size() / 2; ++i) {
            h = h * 1664525u + 1013904223u;
            // A 440 Hz sawtooth from -0.2 to just under 0.2. At i = 60 the remainder is 26400,
            // which is 0.55 of kRate, so tone is 0.4 * 0.55 - 0.2 = 0.02.
            const float tone = 0.4f * float((i * 440 % kRate)) / kRate - 0.2f;
            // h >> 8 leaves 24 bits, which a float holds exactly, so the added noise lies between
            // 0 and 0.05 and the sample stays well inside -1 to 1.
            v[2 * i] = tone + float(h >> 8) / float(1 << 24) * 0.05f;
            v[2 * i + 1] = -tone;
        }
        return v;
    }();
    return s;
}

const std::string& RawSound() {
    static const std::string path = [] {
        const std::string p = Folder() + "/sound.f32";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Sound().data()),
                                                 std::streamsize(Sound().size() * sizeof(float)));
        return p;
    }();
    return path;
}

// One encoder setup told twice: as fields for VideoWriteOptions and as ffmpeg options. A change to
// one must be made in the other, as with 8000000 and -b:v 8M.
struct VideoCase {
    const char* codec;
    const char* container;
    int64_t bitRate;         // 0: the encoder's own rate control
    const char* cliOptions;  // the same settings on ffmpeg's command line
};
const VideoCase kVideo[] = {
    {"libx264", "mp4", 0, "-c:v libx264 -pix_fmt yuv420p"},
    {"mpeg4", "avi", 8000000, "-c:v mpeg4 -b:v 8M -pix_fmt yuv420p"},
};

void BM_WriteVideo(benchmark::State& state) {
    const VideoCase& c = kVideo[state.range(0)];
    const std::vector<uint8_t>& px = Pictures();
    const std::string path = Folder() + "/ours." + c.container;
    for (auto _ : state) {
        VideoWriter w;
        VideoWriteOptions o;
        o.codec = c.codec;
        o.container = c.container;
        o.width = kWidth;
        o.height = kHeight;
        o.threads = int(state.range(1));
        o.bitRate = c.bitRate;
        if (w.Open(path, o)) state.SkipWithError("open failed");
        for (int n = 0; n < kFrames; ++n)
            if (w.WriteFrame(&px[size_t(n) * kWidth * kHeight * 4], kWidth * 4)) state.SkipWithError("write failed");
        // Finish belongs in the timed loop: encoders such as x264 hold pictures back for
        // look-ahead and reordering, and those are still to be coded after the last WriteFrame.
        if (w.Finish()) state.SkipWithError("finish failed");
    }
    state.SetLabel(c.codec);
    // This kind of counter is multiplied by the iterations and divided by the time: 3 iterations
    // of 24 pictures in 2 seconds show as 36 fps.
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FfmpegProgramVideo(benchmark::State& state) {
    const VideoCase& c = kVideo[state.range(0)];
    // A raw file has no header, so pixel format, size and rate must stand before -i, where they
    // describe the input. The later options apply to the output, and -y lets each iteration
    // overwrite the last one's file.
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s " +
                            std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r 25 -i '" + RawPictures() +
                            "' -threads " + std::to_string(state.range(1)) + " " + c.cliOptions + " '" + Folder() +
                            "/theirs." + c.container + "' 2>/dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetLabel(c.codec);
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

// {codec, threads}; each run encodes the same 24 pictures.
#define VIDEO_ARGS ->Args({0, 1})->Args({0, 4})->Args({1, 1})->Args({1, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
// Real time is needed for a fair pair: work done in encoder threads or in a child process does not
// show in the CPU time of the benchmark's own thread.
BENCHMARK(BM_WriteVideo) VIDEO_ARGS;
BENCHMARK(BM_FfmpegProgramVideo) VIDEO_ARGS;

// The same pictures in each input layout, made once (BT.601 by hand; the
// figures measure the writer's conversion, not these).
struct LayoutPictures {
    std::vector<uint8_t> bgr, yuy2, y, u, v;
};
const LayoutPictures& PicturesInLayouts() {
    static const LayoutPictures all = [] {
        LayoutPictures l;
        const std::vector<uint8_t>& px = Pictures();
        const size_t area = size_t(kWidth) * kHeight;
        l.bgr.resize(area * 3 * kFrames);
        l.yuy2.resize(area * 2 * kFrames);
        l.y.resize(area * kFrames);
        l.u.resize(area / 4 * kFrames);
        l.v.resize(area / 4 * kFrames);
        // Limited-range luma from bytes in B, G, R order. White gives (220 * 255 + 128) / 256 =
        // 219, so 235; black gives 16.
        auto luma = [](const uint8_t* p) { return uint8_t(16 + (66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256); };
        // The three weights add up to 0, here and in cr, so any grey gives exactly 128.
        auto cb = [](const uint8_t* p) { return uint8_t(128 + (-38 * p[2] - 74 * p[1] + 112 * p[0] + 128) / 256); };
        auto cr = [](const uint8_t* p) { return uint8_t(128 + (112 * p[2] - 94 * p[1] - 18 * p[0] + 128) / 256); };
        for (int n = 0; n < kFrames; ++n)
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x) {
                    const uint8_t* p = &px[((size_t(n) * kHeight + row) * kWidth + x) * 4];
                    // Bottom-up, as a bitmap keeps it.
                    uint8_t* b = &l.bgr[((size_t(n) * kHeight + (kHeight - 1 - row)) * kWidth + x) * 3];
                    b[0] = p[0], b[1] = p[1], b[2] = p[2];
                    uint8_t* q = &l.yuy2[((size_t(n) * kHeight + row) * kWidth + x) * 2];
                    q[0] = luma(p);
                    // Two pixels share one chroma pair, giving the byte order Y, Cb, Y, Cr. Cb is
                    // taken from the even pixel and Cr from the odd one, without averaging.
                    q[1] = x & 1 ? cr(p) : cb(p);
                    l.y[size_t(n) * area + size_t(row) * kWidth + x] = luma(p);
                    if (!(row & 1) && !(x & 1)) {
                        // One chroma sample per 2 x 2 block, taken from its top-left pixel. In
                        // picture 0, row 2 and x = 4 give 1 * 960 + 2 = 962.
                        const size_t c = size_t(n) * area / 4 + size_t(row / 2) * (kWidth / 2) + x / 2;
                        l.u[c] = cb(p);
                        l.v[c] = cr(p);
                    }
                }
        return l;
    }();
    return all;
}

// Input layouts: 0 planar 4:2:0 (no conversion), 1 BGR bottom-up, 2 YUY2, 3 BGRA.
void BM_WriteInputLayout(benchmark::State& state) {
    const LayoutPictures& l = PicturesInLayouts();
    // The order here, in labels and in the branches on which must agree, and DenseRange below must
    // cover exactly these indices.
    const PixelLayout layouts[] = {PixelLayout::Yuv420, PixelLayout::Bgr24, PixelLayout::Yuy2, PixelLayout::Bgra};
    const char* labels[] = {"yuv420p", "bgr24 bottom-up", "yuy2", "bgra"};
    const int which = int(state.range(0));
    const std::string path = Folder() + "/layout.mp4";
    const size_t area = size_t(kWidth) * kHeight;
    for (auto _ : state) {
        VideoWriter w;
        VideoWriteOptions o;
        o.codec = "libx264";
        o.container = "mp4";
        // The fastest x264 preset keeps the encoder's share of the time small, so the conversion's
        // share stands out more.
        o.preset = "ultrafast";
        o.width = kWidth;
        o.height = kHeight;
        o.threads = 1;  // the whole cost on the measured thread
        o.input = layouts[which];
        o.rowsBottomUp = which == 1;
        o.colour = ColourStandard::Bt601;
        if (w.Open(path, o)) state.SkipWithError("open failed");
        for (int n = 0; n < kFrames; ++n) {
            MediaError e;
            if (which == 0) {
                VideoWriter::Picture p;
                p.planes[0] = &l.y[n * area];
                p.planes[1] = &l.u[n * area / 4];
                p.planes[2] = &l.v[n * area / 4];
                p.strides[0] = kWidth;
                p.strides[1] = p.strides[2] = kWidth / 2;
                e = w.WritePicture(p);
            } else if (which == 1) {
                e = w.WriteFrame(&l.bgr[n * area * 3], kWidth * 3);
            } else if (which == 2) {
                e = w.WriteFrame(&l.yuy2[n * area * 2], kWidth * 2);
            } else {
                e = w.WriteFrame(&Pictures()[n * area * 4], kWidth * 4);
            }
            if (e) state.SkipWithError("write failed");
        }
        if (w.Finish()) state.SkipWithError("finish failed");
    }
    state.SetLabel(labels[which]);
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}
// Without UseRealTime the rate comes from this thread's CPU time. Three repetitions of five
// iterations are reduced to their aggregates, such as mean and median.
BENCHMARK(BM_WriteInputLayout)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

struct AudioCase {
    const char* codec;
    const char* container;
};
const AudioCase kAudio[] = {{"aac", "m4a"}, {"flac", "flac"}, {"libmp3lame", "mp3"}};

void BM_WriteAudio(benchmark::State& state) {
    const AudioCase& c = kAudio[state.range(0)];
    const std::vector<float>& s = Sound();
    const std::string path = Folder() + "/ours." + c.container;
    for (auto _ : state) {
        AudioWriter w;
        AudioWriteOptions o;
        o.codec = c.codec;
        o.sampleRate = kRate;
        o.channels = 2;
        if (w.Open(path, o)) state.SkipWithError("open failed");
        // Counted per channel, so a step is 9600 floats. The 5,760,000 floats make exactly 600
        // chunks; a chunk size that does not divide the sound would make the last Write read past
        // its end.
        constexpr int kChunk = 4800;
        for (size_t at = 0; at < s.size(); at += 2 * kChunk)
            if (w.Write(&s[at], kChunk)) state.SkipWithError("write failed");
        if (w.Finish()) state.SkipWithError("finish failed");
    }
    state.SetLabel(c.codec);
    state.counters["samples_per_s"] =
        benchmark::Counter(double(kRate) * kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FfmpegProgramAudio(benchmark::State& state) {
    const AudioCase& c = kAudio[state.range(0)];
    // f32le is raw little-endian float, which matches RawSound's plain memory dump on a
    // little-endian machine.
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y -f f32le -ar " + std::to_string(kRate) +
                            " -ac 2 -i '" + RawSound() + "' -c:a " + c.codec + " '" + Folder() + "/theirs." +
                            c.container + "' 2>/dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetLabel(c.codec);
    state.counters["samples_per_s"] =
        benchmark::Counter(double(kRate) * kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

#define AUDIO_ARGS ->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
BENCHMARK(BM_WriteAudio) AUDIO_ARGS;
BENCHMARK(BM_FfmpegProgramAudio) AUDIO_ARGS;

}  // namespace

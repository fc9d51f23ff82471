// The whole-movie MPEG copy against the ffmpeg program on the same MPEG-2
// program stream (720 x 576 at 25, groups of 12, MPEG audio layer 2; 10 s,
// MPEG_BENCH_SECONDS overrides), in the same run: every group of pictures
// and every sound packet copied into a new program stream as the MPEG
// module does it (ours_s), against `ffmpeg -i clip -c copy -f vob`
// (ffmpeg_s) and a plain copy of the file's bytes (file_copy_s).
// allocs_per_frame counts the program's operator new calls of our copy per
// picture.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/copy_versus_ffmpeg.h"
#include "platform/media/picture_span_copy.h"
#include "platform/media/video_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace plat::media;

int Seconds() {
    const char* v = std::getenv("MPEG_BENCH_SECONDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 10;
}

VideoWriteOptions Options(const CopySourceFacts* facts) {
    VideoWriteOptions o;
    o.container = "vob";
    o.codec = "mpeg2video";
    o.width = 720;
    o.height = 576;
    o.frameRate = {25, 1};
    o.bitRate = 6000000;
    o.keyFrameInterval = 12;
    o.copiesPictures = true;
    o.input = PixelLayout::Yuv420;
    o.withAudio = true;
    o.audio.codec = "mp2";
    o.audio.sampleRate = 48000;
    o.audio.channels = 2;
    o.audio.bitRate = facts != nullptr ? facts->audioBitRate : 224000;
    o.audio.input = SampleLayout::Int16;
    o.audio.inputRate = 48000;
    o.audio.inputChannels = 2;
    return o;
}

// A moving, textured picture per frame, so that the groups hold real data.
bool MakeClip(const std::string& path, int frames) {
    VideoWriter w;
    if (w.Open(path, Options(nullptr))) return false;
    std::vector<uint8_t> y(720 * 576), u(360 * 288), v(360 * 288);
    std::vector<int16_t> sound(1920 * 2);
    for (int n = 0; n < frames; ++n) {
        for (int row = 0; row < 576; ++row)
            for (int x = 0; x < 720; ++x) y[size_t(row) * 720 + x] = uint8_t((x + n * 3) ^ (row + ((x * row) >> 7)));
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t(i + n);
            v[i] = uint8_t(i * 3 - n);
        }
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t((i * 37 + size_t(n) * 11) % 20000 - 10000);
        VideoWriter::Picture p;
        p.planes[0] = y.data();
        p.planes[1] = u.data();
        p.planes[2] = v.data();
        p.strides[0] = 720;
        p.strides[1] = p.strides[2] = 360;
        if (w.WritePicture(p) || w.WriteAudio(sound.data(), 1920)) return false;
    }
    return !w.Finish();
}

// Ours: the whole clip as one span, into a writer of its shape.
bool CopyOurs(const std::string& clip, const std::string& out, int frames, size_t* allocs) {
    CopySourceFacts facts;
    if (ReadCopySourceFacts(clip, &facts)) return false;
    VideoWriter w;
    if (w.Open(out, Options(&facts))) return false;
    SpanCopyCounts counts;
    const size_t before = bench_alloc::Count();
    const bool ok = !CopyPictureSpan(w, clip, 0, frames - 1, true, &counts);
    *allocs = bench_alloc::Count() - before;
    return !w.Finish() && ok && counts.encodedPictures == 0;
}

void MpegSmartCopyVersusFfmpeg(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("mpeg-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const int frames = Seconds() * 25;
    const std::string clip = (root / "clip.mpg").string();
    if (!MakeClip(clip, frames) || std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
        state.SkipWithError("the clip cannot be made, or ffmpeg is not installed");
        return;
    }
    bench_copy::CopyTimes times;
    size_t allocs = 0;
    for (auto _ : state) {
        if (!bench_copy::TimeCopyAgainstFfmpeg(
                root, clip, "-f vob", ".mpg",
                [&](const std::string& file) { return CopyOurs(clip, file, frames, &allocs); }, &times)) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(times.ours);
    }
    const double ours = times.ours, theirs = times.ffmpeg, fileCopy = times.fileCopy;
    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["file_copy_s"] = fileCopy;
    state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0;
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(MpegSmartCopyVersusFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

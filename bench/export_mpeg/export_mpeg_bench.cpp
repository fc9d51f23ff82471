// The whole-movie MPEG copy against the ffmpeg program on the same MPEG-2
// program stream (720 x 576 at 25, groups of 12, MPEG audio layer 2; 10 s,
// MPEG_BENCH_SECONDS overrides), in the same run: every group of pictures
// and every sound packet copied into a new program stream as the MPEG
// module does it (ours_s), against `ffmpeg -i clip -c copy -f vob`
// (ffmpeg_s) and a plain copy of the file's bytes (file_copy_s).
// allocs_per_frame counts the program's operator new calls of our copy per
// picture.
//
// The smart render of a half-changed movie (60 s, MPEG_HALF_BENCH_SECONDS
// overrides): ours encodes the pictures of the changed first half as the
// frame loop hands them over (made in memory, as rendered frames come),
// copies the unchanged second half's groups from the clip, and encodes the
// sound of the whole movie, into one program stream (ours_s). The peer is
// the ffmpeg program doing the same by hand: encoding the first half from
// its own test pattern and tone, stream-copying the second half from the
// clip, and joining both with its concat demuxer (ffmpeg_s).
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

// The moving, textured picture of frame n.
void FillPicture(int n, std::vector<uint8_t>& y, std::vector<uint8_t>& u, std::vector<uint8_t>& v) {
    for (int row = 0; row < 576; ++row)
        for (int x = 0; x < 720; ++x) y[size_t(row) * 720 + x] = uint8_t((x + n * 3) ^ (row + ((x * row) >> 7)));
    for (size_t i = 0; i < u.size(); ++i) {
        u[i] = uint8_t(i + n);
        v[i] = uint8_t(i * 3 - n);
    }
}

// A clip of such pictures, so that the groups hold real data.
bool MakeClip(const std::string& path, int frames) {
    VideoWriter w;
    if (w.Open(path, Options(nullptr))) return false;
    std::vector<uint8_t> y(720 * 576), u(360 * 288), v(360 * 288);
    std::vector<int16_t> sound(1920 * 2);
    for (int n = 0; n < frames; ++n) {
        FillPicture(n, y, u, v);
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

// A folder of the run's own.
fs::path BenchFolder(const char* tag) {
    const fs::path root = fs::temp_directory_path() / (tag + std::to_string(::getpid()));
    fs::create_directories(root);
    return root;
}

// The clip made, and the ffmpeg program there; else the benchmark is skipped.
bool ReadyClip(benchmark::State& state, const std::string& clip, int frames) {
    if (MakeClip(clip, frames) && std::system("ffmpeg -version >/dev/null 2>&1") == 0) return true;
    state.SkipWithError("the clip cannot be made, or ffmpeg is not installed");
    return false;
}

void MpegSmartCopyVersusFfmpeg(benchmark::State& state) {
    const fs::path root = BenchFolder("mpeg-bench-");
    const int frames = Seconds() * 25;
    const std::string clip = (root / "clip.mpg").string();
    if (!ReadyClip(state, clip, frames)) return;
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

// Ours: the changed first half encoded picture by picture, the second half
// copied, the sound of every frame encoded.
bool HalfChangedOurs(const std::string& clip, const std::string& out, int frames, size_t* allocs) {
    VideoWriter w;
    if (w.Open(out, Options(nullptr))) return false;
    std::vector<uint8_t> y(720 * 576), u(360 * 288), v(360 * 288);
    std::vector<int16_t> sound(1920 * 2);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t((i * 37) % 20000 - 10000);
    VideoWriter::Picture p;
    p.planes[0] = y.data();
    p.planes[1] = u.data();
    p.planes[2] = v.data();
    p.strides[0] = 720;
    p.strides[1] = p.strides[2] = 360;
    const int half = frames / 2;
    const size_t before = bench_alloc::Count();
    for (int n = 0; n < half; ++n) {
        FillPicture(n + 7, y, u, v);
        if (w.WritePicture(p) || w.WriteAudio(sound.data(), 1920)) return false;
    }
    // The copied half's sound is mixed and encoded like the rest.
    for (int n = half; n < frames; ++n)
        if (w.WriteAudio(sound.data(), 1920)) return false;
    SpanCopyCounts counts;
    const bool ok = !CopyPictureSpan(w, clip, half, frames - 1, false, &counts);
    *allocs = bench_alloc::Count() - before;
    return !w.Finish() && ok && counts.copiedPictures > 0;
}

// The peer: ffmpeg encodes the first half, copies the second and joins them.
bool HalfChangedFfmpeg(const fs::path& root, const std::string& clip, const std::string& out, int frames) {
    const int half = frames / 2;
    const std::string first = (root / "first.mpg").string(), second = (root / "second.mpg").string();
    const std::string list = (root / "list.txt").string();
    const std::string seconds = std::to_string(half / 25.0);
    const std::string encode = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=720x576:rate=25:duration=" +
                               seconds + " -f lavfi -i sine=sample_rate=48000:duration=" + seconds +
                               " -ac 2 -c:v mpeg2video -b:v 6M -g 12 -bf 0 -c:a mp2 -b:a 224k -f vob '" + first + "'";
    const std::string copy = "ffmpeg -v error -nostdin -y -ss " + seconds + " -i '" + clip + "' -c copy -f vob '" +
                             second + "'";
    const std::string join = "printf \"file '%s'\\nfile '%s'\\n\" '" + first + "' '" + second + "' > '" + list +
                             "' && ffmpeg -v error -nostdin -y -f concat -safe 0 -i '" + list + "' -c copy -f vob '" +
                             out + "'";
    return std::system(encode.c_str()) == 0 && std::system(copy.c_str()) == 0 && std::system(join.c_str()) == 0;
}

int HalfSeconds() {
    const char* v = std::getenv("MPEG_HALF_BENCH_SECONDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 60;
}

void MpegHalfChangedVersusFfmpeg(benchmark::State& state) {
    const fs::path root = BenchFolder("mpeg-half-bench-");
    const int frames = HalfSeconds() * 25;
    const std::string clip = (root / "clip.mpg").string();
    if (!ReadyClip(state, clip, frames)) return;
    const std::string mine = (root / "ours.mpg").string(), theirs = (root / "ffmpeg.mpg").string();
    double ours = 0, peer = 0;
    size_t allocs = 0;
    for (auto _ : state) {
        bool ok = true;
        ours = bench_copy::Timed([&] { return HalfChangedOurs(clip, mine, frames, &allocs); }, &ok);
        peer = bench_copy::Timed([&] { return HalfChangedFfmpeg(root, clip, theirs, frames); }, &ok);
        if (!ok) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(ours);
    }
    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0;
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(MpegHalfChangedVersusFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// Decoding a generated 1080p H.264 clip to BGRA through the media layer, next
// to libavformat + libavcodec + libswscale in this process doing the same:
// each pass opens the file, decodes every frame with the same thread count
// and thread kinds (frame and slice threads) and converts each picture to
// BGRA with the same swscale filter, neither side paying a process start-up
// (the ffmpeg program, start-up included, stays beside them for reference); random
// frame-exact seeks next to decoding one GOP; sound decoded and resampled to
// 48 kHz stereo float next to libavcodec + libswresample in this process
// doing the same on one thread (and the ffmpeg program for reference); a GIF under a movie's name that claims
// a huge canvas opened as a picture source (and refused, or left without a
// picture) next to the same few bytes claiming a small canvas.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/image/tests/canvas_gif.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/sample_source.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"

namespace {

using namespace plat::media;

constexpr int kFrames = 240;
constexpr int kGop = 24;

const std::string& Folder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-media-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* path = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return path;
    }();
    return *folder;
}

const std::string& VideoClip() {
    static const std::string path = [] {
        mediatest::ClipSpec s;
        s.container = "mp4";
        s.videoCodec = "libx264";
        s.width = 1920;
        s.height = 1080;
        s.frames = kFrames;
        s.gop = kGop;
        s.bFrames = 2;
        const std::string p = Folder() + "/clip1080.mp4";
        if (!mediatest::WriteClip(p, s)) std::abort();
        return p;
    }();
    return path;
}

const std::string& AudioClip() {
    static const std::string path = [] {
        mediatest::ClipSpec s;
        s.container = "mp4";
        s.audioCodec = "aac";
        s.sampleRate = 44100;
        s.channels = 2;
        s.samples = 44100 * 120;  // two minutes
        const std::string p = Folder() + "/sound.m4a";
        if (!mediatest::WriteClip(p, s)) std::abort();
        return p;
    }();
    return path;
}

void BM_DecodeBgra(benchmark::State& state) {
    const std::string& clip = VideoClip();
    int64_t frames = 0;
    for (auto _ : state) {
        VideoDecoder d;
        VideoOptions o;
        o.threads = static_cast<int>(state.range(0));
        if (d.Open(clip, o)) state.SkipWithError("open failed");
        VideoFrame f;
        while (!d.NextFrame(f)) {
            benchmark::DoNotOptimize(f.Plane(0)[0]);
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeBgra)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The peers in this process: one stream of a file decoded to its end, each
// decoder set up as the media layer sets up its own (the same thread count,
// frame and slice threads), every frame handed to `use`. False when the file
// or its decoder does not open.
template <class Use>
bool DecodeWithLibav(const std::string& path, AVMediaType type, int threads, Use use) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) < 0
                          ? -1
                          : av_find_best_stream(format, type, -1, -1, &codec, 0);
    AVCodecContext* c = index < 0 ? nullptr : avcodec_alloc_context3(codec);
    bool ok = c != nullptr && avcodec_parameters_to_context(c, format->streams[index]->codecpar) >= 0;
    if (ok) {
        c->pkt_timebase = format->streams[index]->time_base;
        c->thread_count = threads;
        c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        ok = avcodec_open2(c, codec, nullptr) >= 0;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(c, frame) >= 0) {
            use(frame);
            av_frame_unref(frame);
        }
    };
    while (ok && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(c, packet) >= 0) drain();
        av_packet_unref(packet);
    }
    if (ok) {
        avcodec_send_packet(c, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    avformat_close_input(&format);
    return ok;
}

// Every picture converted into one BGRA buffer with the media layer's filter.
void BM_LibavDecodeBgra(benchmark::State& state) {
    const std::string& clip = VideoClip();
    int64_t frames = 0;
    uint8_t* planes[4] = {};
    int strides[4] = {};
    av_image_alloc(planes, strides, 1920, 1080, AV_PIX_FMT_BGRA, 64);
    for (auto _ : state) {
        SwsContext* sws = nullptr;
        const bool ok = DecodeWithLibav(clip, AVMEDIA_TYPE_VIDEO, static_cast<int>(state.range(0)), [&](AVFrame* f) {
            sws = sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                       f->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
            sws_scale(sws, f->data, f->linesize, 0, f->height, planes, strides);
            benchmark::DoNotOptimize(planes[0][0]);
            ++frames;
        });
        sws_freeContext(sws);
        if (!ok) {
            state.SkipWithError("open failed");
            break;
        }
    }
    av_freep(&planes[0]);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibavDecodeBgra)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// For reference: the ffmpeg program, its start-up and probing included.
void BM_FfmpegProgramBgra(benchmark::State& state) {
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -threads " +
                            std::to_string(state.range(0)) + " -i '" + VideoClip() +
                            "' -pix_fmt bgra -f null - 2>/dev/null";
    int64_t frames = 0;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        frames += kFrames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegProgramBgra)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_RandomSeeks(benchmark::State& state) {
    VideoDecoder d;
    VideoOptions o;
    o.threads = 4;
    if (d.Open(VideoClip(), o)) state.SkipWithError("open failed");
    std::mt19937 rng(100);
    int64_t seeks = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            VideoFrame f;
            if (d.SeekToFrame(rng() % kFrames) || d.NextFrame(f)) state.SkipWithError("seek failed");
            ++seeks;
        }
    }
    state.counters["per_seek_ms"] =
        benchmark::Counter(double(seeks) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomSeeks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What a seek is measured against: one GOP decoded from its key frame.
void BM_DecodeOneGop(benchmark::State& state) {
    VideoDecoder d;
    VideoOptions o;
    o.threads = 4;
    if (d.Open(VideoClip(), o)) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (d.SeekToFrame(kGop * 3)) state.SkipWithError("seek failed");
        VideoFrame f;
        for (int i = 0; i < kGop; ++i) {
            if (d.NextFrame(f)) state.SkipWithError("decode failed");
        }
    }
}
BENCHMARK(BM_DecodeOneGop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_AudioTo48kFloat(benchmark::State& state) {
    const std::string& clip = AudioClip();  // written before the clock runs
    std::vector<float> buf(2 * 8192);
    int64_t samples = 0;
    for (auto _ : state) {
        AudioDecoder d;
        AudioOptions o;
        o.sampleRate = 48000;
        o.channels = 2;
        if (d.Open(clip, o)) state.SkipWithError("open failed");
        int got = 0;
        while (!d.Read(buf.data(), 8192, got)) samples += got;
    }
    state.counters["samples_per_s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioTo48kFloat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Decoded on one thread and resampled to 48 kHz stereo float, 8192 frames
// at most a call, as the media layer does.
void BM_LibavAudioTo48kFloat(benchmark::State& state) {
    const std::string& clip = AudioClip();
    std::vector<float> buf(2 * 8192);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(buf.data())};
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int64_t samples = 0;
    for (auto _ : state) {
        SwrContext* swr = nullptr;
        const bool ok = DecodeWithLibav(clip, AVMEDIA_TYPE_AUDIO, 1, [&](AVFrame* f) {
            if (swr == nullptr) {
                swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, 48000, &f->ch_layout,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
                swr_init(swr);
            }
            const uint8_t** in = const_cast<const uint8_t**>(f->extended_data);
            for (int n = f->nb_samples, got = 0; (got = swr_convert(swr, out, 8192, in, n)) > 0; n = 0, in = nullptr)
                samples += got;
        });
        for (int got = 0; swr != nullptr && (got = swr_convert(swr, out, 8192, nullptr, 0)) > 0;) samples += got;
        swr_free(&swr);
        if (!ok) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.counters["samples_per_s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibavAudioTo48kFloat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// For reference: the ffmpeg program, its start-up and probing included.
void BM_FfmpegProgramAudio(benchmark::State& state) {
    const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -i '" + AudioClip() +
                            "' -ar 48000 -ac 2 -c:a pcm_f32le -f null - 2>/dev/null";
    int64_t samples = 0;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        samples += 48000 * 120;
    }
    state.counters["samples_per_s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegProgramAudio)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What a content check or a drop asks of a file named ".avi": the probe and
// a picture source over it. Argument: the canvas side the GIF claims (64 is
// the peer; 8000 lies within the picture bound, 16000 beyond it).
void BM_OpenClaimedCanvas(benchmark::State& state) {
    const uint16_t side = static_cast<uint16_t>(state.range(0));
    const std::string path = Folder() + "/canvas" + std::to_string(side) + ".avi";
    const std::vector<uint8_t> gif = testing_gif::CanvasGif(side, side, 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
    for (auto _ : state) {
        MediaInfo info;
        benchmark::DoNotOptimize(Probe(path, info));
        SampleSource source;
        benchmark::DoNotOptimize(source.Open(path, StreamKind::Video, SampleSubtype::Rgb24));
    }
}
BENCHMARK(BM_OpenClaimedCanvas)->Arg(64)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A ten-minute arrangement played through the program's play path, against
// FFmpeg decoding the same media in the same run.
//
// The media: a 20-second PAL clip (720 × 576, 25 frames per second, H.264
// with AAC stereo sound) that ffmpeg makes once. The arrangement: that clip
// thirty times end to end on the first track, its sound on the second (the
// program's own loader makes the objects): ten minutes.
//
// Our side (BM_LongArrangementThroughThePlayPath): the arrangement plays on
// the null sound device under the virtual clock from 4:30 on, for the
// seconds given (60, crossing an object's end; 600 plays the rest and comes
// round, as the looping play mode does), and every 20 ms heartbeat of the main frame
// runs as the program runs it (the refills mix the sound, PrepCacheFrame
// hands the heard position to the display worker, which shows the frame
// from the frame cache, and asks the render-ahead worker for the frames
// ahead, which renders them as runs on the engine's render workers). The
// clock stands still until both workers are done, so the time measured is
// what the whole path costs per frame: decode, convert, mix, cache, show
// and the sound. After each heartbeat 3 real milliseconds (not counted) let
// the sound device's writer, which sleeps in real time, keep the null device
// fed ("lag_frames": the frames the picture fell behind the clock). The
// frames are shown into no window (painting is measured by
// bench/preview_av_sync and bench/platform_x11).
//
// The floor, in the same run before it: FFmpeg (libavformat, libavcodec with
// its own threads) decoding the same number of frames of the same clip,
// looping at its end as the arrangement does ("ffmpeg_ms"), and the same
// with each frame converted to RGB24 by swscale ("ffmpeg_rgb_ms"), the
// format the engine renders, each the best of three rounds. Counters: ms and
// CPU ms per frame for each side, "ratio" and "cpu_ratio" (ours over the
// decode floor), "ratio_rgb" and "cpu_ratio_rgb" (ours over decode and
// conversion), frames shown, frames skipped, heartbeats that found the cache
// overloaded.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "app/startup.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/cache/frame_cache.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/records/program_settings.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720, kHeight = 576, kFps = 25;
constexpr int kClipSeconds = 20, kClips = 30;
constexpr int kStartSecond = 270;  // 4:30
constexpr int kPaceMs = 3;

double CpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The program started once on a private settings tree, with the clip and
// the ten-minute arrangement; null (and a line on standard error) when
// something is missing.
struct LongArrangement {
    fs::path root;
    std::string clip;
    ProjektInfo* movie = nullptr;
    bool started = false;

    LongArrangement() {
        root = fs::temp_directory_path() / ("vidcraft-long-play-" + std::to_string(getpid()));
        for (const char* name : {"config", "data", "cache", "state", "work"}) fs::create_directories(root / name);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        clip = (root / "work" / "clip.mp4").string();
        const std::string make =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=720x576:rate=25:duration=" + std::to_string(kClipSeconds) +
            " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + std::to_string(kClipSeconds) +
            " -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 '" + clip + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return;
        }
        std::ostringstream err;
        if (!vidcraft::StartProgram(err)) {
            std::fprintf(stderr, "start-up failed: %s\n", err.str().c_str());
            return;
        }
        started = true;
        ProjektParams p;
        p.Init();
        p.pp_FileName = "LongPlay.ZUZ";
        const std::string dir = (root / "work").string();
        p.pp_DirName = dir.c_str();
        p.pp_TrackCount = 2;
        ProjektInfo* made = CreateProjekt(&p, 0);
        if (made == nullptr) {
            std::fprintf(stderr, "no arrangement\n");
            return;
        }
        made->pi_FrameRate = kFps;
        made->pi_Res[0] = kWidth;
        made->pi_Res[1] = kHeight;
        made->pi_AspectRatio = 4.0 / 3.0;
        const double rate = made->pi_Periods > 0 ? made->pi_Periods : 44100;
        for (int i = 0; i < kClips; ++i) {
            const auto at = static_cast<int32_t>(i * kClipSeconds * rate);
            if (LoadFileAsObject(clip.c_str(), clip.c_str(), 0, at, made, 2, 1, 0, 0, -1) == nullptr) {
                std::fprintf(stderr, "clip %d did not load\n", i);
                return;
            }
        }
        movie = made;
    }
    ~LongArrangement() {
        if (started) vidcraft::ShutDownProgram();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

LongArrangement& Arrangement() {
    static LongArrangement a;
    return a;
}

// FFmpeg's decoder over the clip, coming round at its end.
class ClipDecoder {
public:
    explicit ClipDecoder(const std::string& path) {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return;
        if (avformat_find_stream_info(format_, nullptr) < 0) return;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0) return;
        const AVCodecParameters* par = format_->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        context_ = avcodec_alloc_context3(codec);
        if (context_ == nullptr || avcodec_parameters_to_context(context_, par) < 0) return;
        context_->thread_count = 0;  // FFmpeg's own choice of threads
        if (avcodec_open2(context_, codec, nullptr) < 0) return;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        ok_ = packet_ != nullptr && frame_ != nullptr;
    }
    ~ClipDecoder() {
        sws_freeContext(scale_);
        av_freep(&rgb_[0]);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
        avformat_close_input(&format_);
    }
    bool Ok() const { return ok_; }

    // The next frame, converted to RGB24 when asked; false on an error.
    bool Next(bool toRgb) {
        for (;;) {
            const int got = avcodec_receive_frame(context_, frame_);
            if (got == 0) return !toRgb || Convert();
            if (got == AVERROR_EOF) {
                // The clip's end: from its start again, as the next object plays it.
                if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
                avcodec_flush_buffers(context_);
                continue;
            }
            if (got != AVERROR(EAGAIN)) return false;
            const int read = av_read_frame(format_, packet_);
            if (read < 0) {
                if (avcodec_send_packet(context_, nullptr) < 0) return false;  // drain
                continue;
            }
            if (packet_->stream_index == stream_ && avcodec_send_packet(context_, packet_) < 0) {
                av_packet_unref(packet_);
                return false;
            }
            av_packet_unref(packet_);
        }
    }

private:
    bool Convert() {
        if (scale_ == nullptr) {
            scale_ = sws_getContext(frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), kWidth,
                                    kHeight, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (scale_ == nullptr || av_image_alloc(rgb_, rgbStride_, kWidth, kHeight, AV_PIX_FMT_BGR24, 16) < 0)
                return false;
        }
        sws_scale(scale_, frame_->data, frame_->linesize, 0, frame_->height, rgb_, rgbStride_);
        benchmark::DoNotOptimize(rgb_[0][0]);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* scale_ = nullptr;
    uint8_t* rgb_[4] = {};
    int rgbStride_[4] = {};
    int stream_ = -1;
    bool ok_ = false;
};

struct Timing {
    double wallMs = 0, cpuMs = 0;  // per frame
};

// `frames` frames of the clip through FFmpeg from 4:30's place in the clip.
bool DecodeFloor(const std::string& clip, int frames, bool toRgb, Timing* out) {
    ClipDecoder decoder(clip);
    if (!decoder.Ok()) return false;
    for (int f = 0; f < (kStartSecond % kClipSeconds) * kFps; ++f)
        if (!decoder.Next(false)) return false;
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    for (int f = 0; f < frames; ++f)
        if (!decoder.Next(toRgb)) return false;
    out->wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
    out->cpuMs = (CpuSeconds() - cpu0) * 1000.0 / frames;
    return true;
}

void BM_LongArrangementThroughThePlayPath(benchmark::State& state) {
    LongArrangement& a = Arrangement();
    if (a.movie == nullptr) {
        state.SkipWithError("no arrangement (see standard error)");
        return;
    }
    const int seconds = static_cast<int>(state.range(0));
    const int frames = seconds * kFps;
    // The floor at its best of three rounds: the machine is shared.
    Timing floor{1e9, 1e9}, floorRgb{1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        Timing t, rgb;
        if (!DecodeFloor(a.clip, frames, false, &t) || !DecodeFloor(a.clip, frames, true, &rgb)) {
            state.SkipWithError("FFmpeg could not decode the clip");
            return;
        }
        floor = Timing{std::min(floor.wallMs, t.wallMs), std::min(floor.cpuMs, t.cpuMs)};
        floorRgb = Timing{std::min(floorRgb.wallMs, rgb.wallMs), std::min(floorRgb.cpuMs, rgb.cpuMs)};
    }
    const ProgramSettings saved = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
        s->CacheFaultBeep = 0;
    }
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    SetProjectPlayMode(a.movie, 0);  // looping: the whole run comes round at the end
    ProjektInfo* movie = a.movie;
    const int32_t rate = movie->pi_Periods > 0 ? static_cast<int32_t>(movie->pi_Periods) : 44100;
    const int64_t first = int64_t{kStartSecond} * kFps;
    Timing ours;
    int64_t shown = 0, skipped = 0, overloaded = 0;
    double lag = 0;
    for (auto _ : state) {
        if (StartPlayback(movie, 0, FrameToPosition(movie, first, rate)) != 1) {
            state.SkipWithError("the arrangement did not start playing");
            break;
        }
        PlayUnit* pu = &PlayUnits()[0];
        shown = skipped = overloaded = 0;
        int64_t last = -1, beat = 0;
        double wall = 0;
        const double cpu0 = CpuSeconds();
        // At most twice the heartbeats the frames need: a path that stops
        // showing frames ends the run.
        for (; shown < frames && beat < int64_t{frames} * 4 && IsPlayingNow(nullptr, 0); ++beat) {
            const Clock::time_point t0 = Clock::now();
            plat::clock::Advance(kMainFrameTimerMs);
            PumpWaveOutDone(0);
            PrepCacheFrame(pu);
            WaitForRenderAhead(60000);
            WaitForPlayDisplay(60000);
            wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            // The device's writer sleeps in real time: a few real milliseconds
            // a heartbeat let it keep the null device fed (not counted).
            std::this_thread::sleep_for(std::chrono::milliseconds(kPaceMs));
            const int64_t now = GetLastFrameNumber();
            if (now != last && now >= 0) {
                ++shown;
                if (last >= 0 && now > last + 1) skipped += now - last - 1;
                last = now;
            }
            if (IsCacheOverloaded(movie)) ++overloaded;
        }
        const double cpu = (CpuSeconds() - cpu0) * 1000.0;
        // Frames the picture fell behind the clock (an under-run of the
        // device holds the position heard, and with it the picture).
        lag = static_cast<double>(beat) * kMainFrameTimerMs * kFps / 1000.0 - static_cast<double>(shown);
        StopPlaybackNow(0);
        state.SetIterationTime(wall / 1000.0);
        ours.wallMs = wall / static_cast<double>(std::max<int64_t>(1, shown));
        ours.cpuMs = cpu / static_cast<double>(std::max<int64_t>(1, shown));
    }
    CloseAllWaveOut();
    SetPlaySinkFactory({});
    plat::clock::UseVirtual(false);
    {
        ProgramSettingsAccess s;
        *s = saved;
    }
    state.counters["frames"] = static_cast<double>(shown);
    state.counters["skipped"] = static_cast<double>(skipped);
    state.counters["overloaded_beats"] = static_cast<double>(overloaded);
    state.counters["lag_frames"] = lag;
    state.counters["ours_ms"] = ours.wallMs;
    state.counters["ours_cpu_ms"] = ours.cpuMs;
    state.counters["ffmpeg_ms"] = floor.wallMs;
    state.counters["ffmpeg_cpu_ms"] = floor.cpuMs;
    state.counters["ffmpeg_rgb_ms"] = floorRgb.wallMs;
    state.counters["ffmpeg_rgb_cpu_ms"] = floorRgb.cpuMs;
    state.counters["ratio"] = floor.wallMs > 0 ? ours.wallMs / floor.wallMs : 0;
    state.counters["ratio_rgb"] = floorRgb.wallMs > 0 ? ours.wallMs / floorRgb.wallMs : 0;
    state.counters["cpu_ratio"] = floor.cpuMs > 0 ? ours.cpuMs / floor.cpuMs : 0;
    state.counters["cpu_ratio_rgb"] = floorRgb.cpuMs > 0 ? ours.cpuMs / floorRgb.cpuMs : 0;
}
BENCHMARK(BM_LongArrangementThroughThePlayPath)
    ->Arg(60)
    ->Arg(600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

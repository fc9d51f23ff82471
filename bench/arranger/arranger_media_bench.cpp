// The media movers of the audio commands on ten minutes of 16-bit stereo at
// 44.1 kHz (26,460,000 frames in block sample memory): the fixed-point
// resampler to 48 kHz and the crossfading stretcher to 0.9 and 1.1 times the
// length, each against libswresample converting the same samples (held
// contiguously) by the same length factor in the same run; "peer" is the
// mover's time over libswresample's. The movers work through the paged
// sample pointers and allocate nothing while they run ("allocs/pass").
//
// The room check before a wave project is written: the file size estimate
// of a project plus the free-space check on a real folder (nearest existing
// ancestor, its file system's free space and mount point), against one
// statvfs call on the same folder ("peer": the check's time over statvfs's).

#include <benchmark/benchmark.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/arranger/media/wave_project_size.h"
#include "bench/allocation_counter.h"
#include "bench/arranger/growth_timing.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_block_moves.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int64_t kFrames = int64_t{kRate} * 600;  // ten minutes
constexpr double kResampleFactor = 48000.0 / 44100.0;

// The time against the peer (arranger_bench), with the allocations per pass.
template <class Step>
void Timed(benchmark::State& state, const std::string& name, const char* peer, Step step) {
    const size_t allocationsBefore = bench_alloc::Count();
    int64_t passes = 0;
    arranger_bench::TimedAgainstPeer(state, name, peer, [&] {
        step();
        ++passes;
    });
    const size_t allocations = bench_alloc::Count() - allocationsBefore;
    state.counters["allocs/pass"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(passes, 1));
}

// A test signal: two tones, one per side.
int16_t SignalAt(int64_t value) {
    const int64_t frame = value / 2;
    return static_cast<int16_t>((value % 2 == 0 ? (frame * 37) % 20000 : (frame * 53) % 24000) - 11000);
}

const std::vector<int16_t>& Interleaved() {
    static const std::vector<int16_t> data = [] {
        std::vector<int16_t> v(static_cast<size_t>(kFrames * 2));
        for (size_t i = 0; i < v.size(); ++i) v[i] = SignalAt(static_cast<int64_t>(i));
        return v;
    }();
    return data;
}

// The same samples as a stereo channel in block sample memory, and a target.
struct Channels {
    ProjektInfo pi{};
    SampleInfo* source = nullptr;
    SampleInfo* target = nullptr;
    bool owned = false;

    explicit Channels(int64_t targetFrames) {
        owned = GetSampleBase() == nullptr && CreateSampleBase();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        source = Make(kFrames);
        target = Make(targetFrames);
        if (source == nullptr) return;
        VPointer* vp = CreateVPointer(source, 0, VP_WRITE, 2);
        const std::vector<int16_t>& data = Interleaved();
        for (size_t i = 0; vp != nullptr && i < data.size(); ++i) {
            *reinterpret_cast<int16_t*>(vp->vp_Cur) = data[i];
            if (i + 1 < data.size()) AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
    }
    ~Channels() {
        if (target != nullptr) DeleteSample(&pi, target);
        if (source != nullptr) DeleteSample(&pi, source);
        if (owned) ReleaseSampleBase();
    }
    SampleInfo* Make(int64_t frames) {
        SampleParams p;
        p.Init();
        p.sp_Size = static_cast<int32_t>(frames);
        p.sp_Bits = 16;
        p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
        return CreateSample(&pi, &p, "", 0);
    }
};

// libswresample converting the contiguous samples by the length factor.
void SwresamplePeer(benchmark::State& state, const std::string& name, double lengthFactor) {
    const std::vector<int16_t>& data = Interleaved();
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    const int outRate = static_cast<int>(kRate * lengthFactor + 0.5);
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, outRate, &stereo, AV_SAMPLE_FMT_S16, kRate, 0,
                            nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        state.SkipWithError("libswresample cannot be set up");
        return;
    }
    constexpr int kChunk = 65536;
    std::vector<int16_t> out(static_cast<size_t>(kChunk * lengthFactor + 1024) * 2);
    Timed(state, name, nullptr, [&] {
        swr_init(swr);
        int64_t written = 0;
        for (int64_t at = 0; at < kFrames; at += kChunk) {
            const int n = static_cast<int>(std::min<int64_t>(kChunk, kFrames - at));
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(data.data() + at * 2)};
            uint8_t* o[1] = {reinterpret_cast<uint8_t*>(out.data())};
            written += swr_convert(swr, o, static_cast<int>(out.size() / 2), in, n);
        }
        benchmark::DoNotOptimize(written);
    });
    swr_free(&swr);
}

void BM_SwresampleTo48k(benchmark::State& state) { SwresamplePeer(state, "swr", kResampleFactor); }

void BM_ResampleShortTo48k(benchmark::State& state) {
    Channels c(static_cast<int64_t>(kFrames * kResampleFactor));
    if (c.source == nullptr || c.target == nullptr) {
        state.SkipWithError("no sample memory for ten minutes of stereo");
        return;
    }
    Timed(state, "resample", "swr",
          [&] { benchmark::DoNotOptimize(ResampleShort(c.source, c.target, kResampleFactor)); });
}

void BM_SwresampleLength(benchmark::State& state) {
    const double factor = static_cast<double>(state.range(0)) / 10.0;
    SwresamplePeer(state, "swr", factor);
}

void BM_StretchShort(benchmark::State& state) {
    const double factor = static_cast<double>(state.range(0)) / 10.0;
    Channels c(static_cast<int64_t>(kFrames * factor) + 1);
    if (c.source == nullptr || c.target == nullptr) {
        state.SkipWithError("no sample memory for ten minutes of stereo");
        return;
    }
    Timed(state, "stretch", "swr", [&] { benchmark::DoNotOptimize(StretchShort(c.source, c.target, factor)); });
}

std::string BenchFolder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/media-bench-XXXXXX";
        const char* made = mkdtemp(templ);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void BM_StatvfsPeer(benchmark::State& state) {
    const std::string folder = BenchFolder();
    Timed(state, "statvfs", nullptr, [&] {
        struct statvfs s {};
        benchmark::DoNotOptimize(::statvfs(folder.c_str(), &s));
    });
}

void BM_EstimateAndRoomCheck(benchmark::State& state) {
    const bool owned = GetSampleBase() == nullptr && CreateSampleBase();
    ProjektInfo pi{};
    ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
    SampleInfo channels[2]{};
    for (SampleInfo& si : channels) {
        si.si_Bits = 16;
        ListAddTail(&pi.pi_SampleInfoList, &si.si_Node, &pi.pi_SampleInfoCount, 0);
    }
    pi.pi_Type = PI_TYPE_WAVE;
    pi.pi_Size = static_cast<int32_t>(kFrames);
    pi.pi_CreateFlags = SI_FLAG_DISK | SI_FLAG_WAVFILE;
    const std::string folder = BenchFolder() + "/not/made/yet";
    Timed(state, "room", "statvfs", [&] {
        const int64_t bytes = EstimateWaveProjectFileSize(&pi);
        benchmark::DoNotOptimize(CheckRoomForBytes(folder, bytes));
    });
    for (SampleInfo& si : channels) ListRemove(&si.si_Node, &pi.pi_SampleInfoCount, 0);
    if (owned) ReleaseSampleBase();
}

}  // namespace

// The argument names the run: the output rate, the length factor x 10, or 1.
BENCHMARK(BM_SwresampleTo48k)->Arg(48000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleShortTo48k)->Arg(48000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwresampleLength)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchShort)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatvfsPeer)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimateAndRoomCheck)->Arg(1)->Unit(benchmark::kMicrosecond);

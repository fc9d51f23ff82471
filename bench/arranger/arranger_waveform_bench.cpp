// The waveform of a 10-minute stereo 16-bit object (48 kHz, its data file
// and both overview files on disk, paged in through the program's page
// cache) drawn 1,920 columns wide at 1, 127, 129 and 20,000 frames a column (the
// last the whole object in 1,440 columns):
// up to 127 the sample itself is read, from 129 its 128:1 overview, beyond
// 16,384 the 16,384:1 one. The peer in the same run reads the same bytes of
// the same file with pread into one reused buffer and takes their smallest
// and largest value: the floor of any reader. "bytes" is what one drawing
// reads.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/waveform.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr int64_t kFrames = 48000LL * 600;
constexpr int32_t kColumns = 1920;

struct Files {
    std::string folder, level[3];
};

// Writes the interleaved frames of a level; level 0 a beat of two tones,
// the overviews the peak magnitudes of 128 frames of the level above.
void WriteLevels(const Files& f) {
    std::vector<int16_t> block;
    std::vector<int16_t> peaks1, peaks2;
    FILE* out = std::fopen(f.level[0].c_str(), "wb");
    int16_t groupPeak[2] = {0, 0};
    for (int64_t frame = 0; frame < kFrames; ++frame) {
        const int16_t l = static_cast<int16_t>((frame * 37 % 20000) - 10000);
        const int16_t r = static_cast<int16_t>((frame * 53 % 16000) - 8000);
        block.push_back(l);
        block.push_back(r);
        groupPeak[0] = std::max<int16_t>(groupPeak[0], static_cast<int16_t>(std::abs(l)));
        groupPeak[1] = std::max<int16_t>(groupPeak[1], static_cast<int16_t>(std::abs(r)));
        if ((frame + 1) % 128 == 0) {
            peaks1.push_back(groupPeak[0]);
            peaks1.push_back(groupPeak[1]);
            groupPeak[0] = groupPeak[1] = 0;
        }
        if (block.size() >= 1 << 20) {
            std::fwrite(block.data(), 2, block.size(), out);
            block.clear();
        }
    }
    std::fwrite(block.data(), 2, block.size(), out);
    std::fclose(out);
    for (size_t i = 0; i + 256 <= peaks1.size(); i += 256) {
        int16_t p[2] = {0, 0};
        for (size_t k = 0; k < 256; k += 2) p[0] = std::max(p[0], peaks1[i + k]), p[1] = std::max(p[1], peaks1[i + k + 1]);
        peaks2.push_back(p[0]);
        peaks2.push_back(p[1]);
    }
    out = std::fopen(f.level[1].c_str(), "wb");
    std::fwrite(peaks1.data(), 2, peaks1.size(), out);
    std::fclose(out);
    out = std::fopen(f.level[2].c_str(), "wb");
    std::fwrite(peaks2.data(), 2, peaks2.size(), out);
    std::fclose(out);
}

struct Movie {
    Files files;
    ProjektInfo* pi = nullptr;
    SampleInfo* levels[3]{};
    MemoryCanvas* canvas = nullptr;
};

Movie& TheMovie() {
    static Movie m = [] {
        Movie movie;
        movie.files.folder = std::filesystem::temp_directory_path() / ("vidcraft-wave-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(movie.files.folder);
        for (int i = 0; i < 3; ++i) movie.files.level[i] = movie.files.folder + "/level" + std::to_string(i) + ".raw";
        WriteLevels(movie.files);
        // The files go with the program (the pages read them until then).
        static const std::string folder = movie.files.folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        CreateSampleBase();
        movie.pi = new ProjektInfo();
        ListInit(&movie.pi->pi_SampleInfoList, &movie.pi->pi_SampleInfoCount);
        ListInit(&movie.pi->pi_CursorList, &movie.pi->pi_CursorCount);
        const int64_t frames[3] = {kFrames, kFrames / 128, kFrames / 128 / 128};
        for (int i = 0; i < 3; ++i) {
            SampleParams p;
            p.Init();
            p.sp_Size = static_cast<int32_t>(frames[i]);
            p.sp_Bits = 16;
            p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_STEREO;
            movie.levels[i] = CreateSample(movie.pi, &p, movie.files.level[i].c_str(), 1);
            if (movie.levels[i] != nullptr) movie.levels[i]->si_OverviewLevel = i;
            if (i > 0 && movie.levels[i] != nullptr && movie.levels[i - 1] != nullptr)
                movie.levels[i - 1]->si_Overview = movie.levels[i];
        }
        movie.canvas = new MemoryCanvas(nullptr, kColumns, 100);
        return movie;
    }();
    return m;
}

ViewRect Rect(int64_t framesPerColumn) {
    ViewRect r{};
    // The widest zoom shows the whole object in fewer columns.
    r.Width = static_cast<int32_t>(std::min<int64_t>(kColumns, kFrames / framesPerColumn));
    r.Height = 100;
    r.TopValue = 32767;
    r.BottomValue = -32768;
    // The middle of the object, so that every zoom reads inside it.
    const int64_t span = framesPerColumn * r.Width;
    r.StartSample = static_cast<int32_t>((kFrames - span) / 2);
    r.EndSample = static_cast<int32_t>(r.StartSample + span);
    return r;
}

void BM_DrawWaveform(benchmark::State& state) {
    Movie& m = TheMovie();
    if (m.levels[0] == nullptr || m.canvas->dc() == nullptr) return state.SkipWithError("no sample");
    const ViewRect rect = Rect(state.range(0));
    WaveformDrawing d;
    for (auto _ : state) {
        d = DrawWaveform(m.canvas->dc(), m.pi, m.levels[0], rect, WaveformStyle{.wave = RGB(0, 0, 255)});
        benchmark::DoNotOptimize(d);
    }
    if (!d.drawn) state.SkipWithError("nothing drawn");
    state.counters["level"] = d.level;
    state.counters["values/column"] = static_cast<double>(d.mostValuesInColumn);
    state.counters["bytes"] = static_cast<double>(d.valuesRead * 2);
    state.SetBytesProcessed(state.iterations() * d.valuesRead * 2);
}

// The bytes DrawWaveform reads at the zoom, with pread in page-sized reads.
void BM_PreadSameBytes(benchmark::State& state) {
    Movie& m = TheMovie();
    const ViewRect rect = Rect(state.range(0));
    const int32_t level = WaveformLevelFor(m.levels[0], (rect.EndSample - rect.StartSample) / rect.Width);
    int64_t start = rect.StartSample, end = rect.EndSample;
    for (int i = 0; i < level; ++i) start /= 128, end = (end + 127) / 128;
    const int64_t firstByte = start * 4, bytes = (end - start) * 4;
    const int fd = ::open(m.files.level[level].c_str(), O_RDONLY);
    if (fd < 0) return state.SkipWithError("no file");
    std::vector<int16_t> buffer(16384);
    for (auto _ : state) {
        int16_t lo = 0, hi = 0;
        for (int64_t at = 0; at < bytes;) {
            const int64_t want = std::min<int64_t>(static_cast<int64_t>(buffer.size() * 2), bytes - at);
            const ssize_t got = ::pread(fd, buffer.data(), static_cast<size_t>(want), firstByte + at);
            if (got <= 0) break;
            for (ssize_t k = 0; k < got / 2; ++k) lo = std::min(lo, buffer[static_cast<size_t>(k)]), hi = std::max(hi, buffer[static_cast<size_t>(k)]);
            at += got;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    ::close(fd);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

BENCHMARK(BM_DrawWaveform)->Arg(1)->Arg(127)->Arg(129)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreadSameBytes)->Arg(1)->Arg(127)->Arg(129)->Arg(20000)->Unit(benchmark::kMicrosecond);

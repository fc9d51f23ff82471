// The developer's render benchmark run headless: 1000 frames of a generated
// arrangement (25 frames per second, 44,100 samples per second) rendered by
// the engine into the out cache, with the cache trimmed behind them, at
// 720x576 and 1920x1080 with 1 and 3 stacked full-frame video tracks. It
// reports frames/s and "Percent Realtime" (the share of the 40 s the frames
// stand for that rendering them took). The peer in the same run copies 1000
// frames of the same size with memcpy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_benchmark.h"
#include "engine/video/pictures/counted_object.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/program_settings.h"

namespace {

// Measures how fast the engine renders a synthetic arrangement, with a memcpy of equally large
// frames as the yardstick. A reader that hands out one prepared picture stands in for real video
// files, so no decoding or disk reading by the reader enters the result. The arrangement class
// hangs such a reader on one media project per track, places each project as an object in the
// movie and takes everything down again in its destructor. The render function builds the
// arrangement once per call, outside the timed loop, and turns the engine's own result into the
// two counters.
constexpr int32_t kRate = 44100;
constexpr int32_t kLength = 60 * kRate;

// A 24-bit picture with a diagonal gradient, the same at every position.
class GradientReader final : public CountedObject<IQZVideoStream, IID_IQZVideoStream> {
public:
    // Rows are padded to a multiple of four bytes, as a DIB requires: a width of 721 has 2163
    // bytes of pixels and a row of 2164. The buffer holds the header and the pixels in one block,
    // because ReadFrame passes on only a header pointer.
    GradientReader(int32_t w, int32_t h) : bits_(sizeof(BitmapInfoHeader) + size_t(w * 3 + 3) / 4 * 4 * size_t(h)) {
        *reinterpret_cast<BitmapInfoHeader*>(bits_.data()) = BitmapInfoHeader{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
        const size_t row = size_t(w * 3 + 3) / 4 * 4;
        // x counts bytes, not pixels, so the three colour channels of a pixel differ by one step
        // each. The cast wraps the sum at 256, which repeats the gradient.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w * 3; ++x)
                bits_[sizeof(BitmapInfoHeader) + size_t(y) * row + size_t(x)] = static_cast<uint8_t>(x + y);
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        // The size comes from the picture's own header, so the reported stream and the delivered
        // bitmap cannot disagree. 60,000 ms at 25 frames per second are 1500 frames, more than the
        // 1000 that get rendered.
        const auto* h = reinterpret_cast<const BitmapInfoHeader*>(bits_.data());
        info->width = h->biWidth;
        info->height = h->biHeight;
        info->validRect = {0, 0, h->biWidth, h->biHeight};
        info->frameRate = 25;
        info->durationMs = 60000;
        return S_OK;
    }
    // Lends out the reader's own buffer without a copy: the pointer is valid only while the reader
    // lives, and the caller must not free it. The position is ignored and the two int64_t outputs
    // are left untouched.
    HRESULT ReadFrame(int32_t, int64_t*, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(bits_.data());
        return S_OK;
    }

private:
    std::vector<uint8_t> bits_;
};

// The arrangement: `tracks` video tracks of one 60 s object each, over the
// root record, with the out cache switched on.
class GeneratedArrangement {
public:
    GeneratedArrangement(int tracks, int32_t w, int32_t h) {
        // The root record outlives an arrangement, since the destructor only empties its project
        // lists. A later arrangement in the same process therefore finds it and reuses it.
        if (GetSampleBase() == nullptr && !CreateSampleBase()) return;
        {
            // The inner block ends the settings access before any project is created.
            ProgramSettingsAccess s;
            ApplyFrameCacheLevel(*s, 1, 2400000);
        }
        folder_ = std::filesystem::temp_directory_path() / ("frame-cache-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        const std::string dir = folder_.string();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Render";
        p.pp_TrackCount = tracks;
        ProjektInfo* movie = CreateProjekt(&p, 0);
        if (movie == nullptr) return;
        // Positions count in samples, so one frame is 44,100 / 25 = 1764 of them. The 1000
        // rendered frames reach 1,764,000, well inside the objects' 2,646,000.
        movie->pi_Periods = kRate;
        movie->pi_FrameRate = 25;
        movie->pi_Res[0] = w;
        movie->pi_Res[1] = h;
        for (int i = 0; i < tracks; ++i) {
            const std::string name = "layer" + std::to_string(i);
            ProjektParams m;
            m.Init();
            m.pp_Type = PI_TYPE_WAVE;
            m.pp_FileName = name.c_str();
            m.pp_DirName = dir.c_str();
            m.pp_TrackCount = 1;
            m.sp_Flags = SI_FLAG_VIDEO;
            m.sp_Size = kLength;
            ProjektInfo* media = CreateProjekt(&m, CPO_NO_OVERVIEWS);
            if (media == nullptr) return;
            media->pi_Periods = kRate;
            // calloc leaves each field other than the reader at zero. The record is entered in
            // media_ only once it is attached, so the destructor meets no half-built entry after
            // an early return.
            auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
            record->reader = new GradientReader(w, h);
            media->pi_MediaInfo = record;
            media_.push_back(media);
            PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
            object->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
            object->ple_Projekt = media;
            // Each object starts at 0 and has the full length, so the tracks overlap throughout
            // and the track count sets the number of stacked layers.
            object->ple_StartZeit = 0;
            object->ple_EndZeit = object->ple_TempEndZeit = kLength;
            object->ple_EndSample = object->ple_OrigEndSample = kLength;
            InsertObjectSorted(object, GetTrack(movie, i), true);
        }
        // Set last, so a non-null Movie() means that all tracks were built. After an early return
        // it stays null, and the destructor still cleans up through the root's lists.
        movie_ = movie;
    }
    ~GeneratedArrangement() {
        // The caches are emptied first, while the readers and projects behind their frames still
        // exist.
        FlushOutCache();
        FlushInCache();
        for (ProjektInfo* media : media_) {
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            // Cleared so that DeleteProjekt below does not find a pointer to the deleted record.
            media->pi_MediaInfo = nullptr;
        }
        // Each pass takes the head of the list again, which relies on DeleteProjekt unlinking the
        // project. This removes all projects under the root, not just those made here.
        if (SampleBase* root = GetSampleBase()) {
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A copy would delete the same media records and folder a second time.
    GeneratedArrangement(const GeneratedArrangement&) = delete;
    GeneratedArrangement& operator=(const GeneratedArrangement&) = delete;
    ProjektInfo* Movie() const { return movie_; }

private:
    std::filesystem::path folder_;
    ProjektInfo* movie_ = nullptr;
    std::vector<ProjektInfo*> media_;
};

void RenderIntoCache(benchmark::State& state, int32_t w, int32_t h, int tracks) {
    GeneratedArrangement arrangement(tracks, w, h);
    if (arrangement.Movie() == nullptr) {
        state.SkipWithError("no arrangement");
        return;
    }
    int64_t frames = 0;
    uint64_t durationMs = 0;
    for (auto _ : state) {
        const RenderBenchmarkResult r = RenderBenchmarkFrames(arrangement.Movie(), 0);
        // A short run or an empty out cache would give a meaningless rate, so it is reported as an
        // error. The break is needed because SkipWithError does not leave a range-based loop.
        if (r.framesRendered != 1000 || GetOutCacheUsage().entries == 0) {
            state.SkipWithError("frames were not rendered into the cache");
            break;
        }
        frames += r.framesRendered;
        durationMs += r.durationMs;
    }
    // kIsRate divides the total by the elapsed time. The percentage is a mean per iteration, and
    // lower is faster: two runs of 8000 ms give 16,000 * 100 / 40,000 / 2 = 20.
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    if (state.iterations() > 0)
        state.counters["Percent Realtime"] = double(durationMs) * 100.0 / 40000.0 / double(state.iterations());
}

// The peer: 1000 copies of an RGB24 frame of the size.
void CopyFrames(benchmark::State& state, int32_t w, int32_t h) {
    const size_t bytes = size_t(w) * size_t(h) * 3;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        for (int f = 0; f < 1000; ++f) {
            // Changing one source byte per copy keeps the compiler from treating the 1000 copies
            // as one. The index stays in range, as even the small frame has 1,244,160 bytes.
            from[size_t(f)] = static_cast<uint8_t>(f);
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate);
}

// UseRealTime bases the rates on wall-clock time, so work on other threads and waiting count too.
// The peers use it as well, to stay comparable.
BENCHMARK_CAPTURE(RenderIntoCache, 720x576_1track, 720, 576, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderIntoCache, 720x576_3tracks, 720, 576, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderIntoCache, 1920x1080_1track, 1920, 1080, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderIntoCache, 1920x1080_3tracks, 1920, 1080, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CopyFrames, 720x576, 720, 576)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CopyFrames, 1920x1080, 1920, 1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

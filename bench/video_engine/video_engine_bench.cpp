// One frame of an arrangement: 1 and 3 stacked full-frame video objects read
// from an in-memory reader, at 1920x1080 and 720x576, against one memcpy of
// the RGB24 frame in the same run. A picture of another size than the output
// shows the scaled path. Heap and counted allocations per frame are reported
// (0 after the first frame is the goal). The span harness renders every
// frame of 60 s of the placed composition, its pictures from the in-memory
// reader (nothing is decoded: three_track_bench is the run from real video
// files, decoded and placed, against the ffmpeg program).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

std::atomic<int64_t> g_allocations{0};
constexpr int32_t kRate = 48000;

// The same RGB24 picture at every position, as a reader with its own buffer hands it out.
class MemoryReader final : public IQZVideoStream {
public:
    MemoryReader(int32_t w, int32_t h) : picture_(sizeof(BitmapInfoHeader) + size_t(w * 3 + 3) / 4 * 4 * h, 0x5A) {
        *reinterpret_cast<BitmapInfoHeader*>(picture_.data()) = BitmapInfoHeader{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoStream) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZVideoStream*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        const auto* h = reinterpret_cast<const BitmapInfoHeader*>(picture_.data());
        info->width = h->biWidth;
        info->height = h->biHeight;
        info->validRect = {0, 0, h->biWidth, h->biHeight};
        info->frameRate = 25;
        info->durationMs = 60000;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t*, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        return S_OK;
    }

private:
    ~MemoryReader() = default;
    std::vector<uint8_t> picture_;
    std::atomic<int> refs_{1};
};

// An arrangement of `layers` tracks, each with one 60 s video object over
// the whole frame, read from a picture of the given size.
struct Arrangement {
    Arrangement(int layers, int32_t pictureW, int32_t pictureH)
        : Arrangement(std::vector<Picture>(size_t(layers), Picture{pictureW, pictureH}), 0) {}
    struct Picture {
        int32_t w, h;
    };
    // One video track per picture (bottom first), then the audio tracks, each
    // with one 60 s object.
    Arrangement(const std::vector<Picture>& pictures, int audioTracks) {
        const int layers = static_cast<int>(pictures.size());
        folder = std::filesystem::temp_directory_path() / ("video-engine-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Bench";
        p.pp_TrackCount = layers + audioTracks;
        movie = CreateProjekt(&p, 0);
        if (movie == nullptr) return;
        movie->pi_Periods = kRate;
        for (int i = 0; i < layers + audioTracks; ++i) {
            const bool video = i < layers;
            const std::string name = (video ? "clip" : "sound") + std::to_string(i);
            ProjektParams w;
            w.Init();
            w.pp_Type = PI_TYPE_WAVE;
            w.pp_FileName = name.c_str();
            const std::string dir = folder.string();
            w.pp_DirName = dir.c_str();
            w.pp_TrackCount = 1;
            w.sp_Flags = video ? SI_FLAG_VIDEO : SI_FLAG_RAM;
            w.sp_Size = 60 * kRate;
            ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
            if (media == nullptr) {
                movie = nullptr;
                return;
            }
            media->pi_Periods = kRate;
            if (video) {
                auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
                record->reader = new MemoryReader(pictures[size_t(i)].w, pictures[size_t(i)].h);
                media->pi_MediaInfo = record;
            }
            medias.push_back(media);
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
            ple->ple_Projekt = media;
            ple->ple_StartZeit = 0;
            ple->ple_EndZeit = ple->ple_TempEndZeit = 60 * kRate;
            ple->ple_EndSample = ple->ple_OrigEndSample = 60 * kRate;
            InsertObjectSorted(ple, GetTrack(movie, i), true);
        }
    }
    ~Arrangement() {
        for (ProjektInfo* media : medias) {
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            media->pi_MediaInfo = nullptr;
        }
        if (SampleBase* root = GetSampleBase()) {
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    ProjektInfo* movie = nullptr;
    std::vector<ProjektInfo*> medias;
};

// The arrangement over the root record, or null with the benchmark skipped.
template <class... Args>
std::unique_ptr<Arrangement> MakeArrangement(benchmark::State& state, Args&&... args) {
    if (GetSampleBase() == nullptr && !CreateSampleBase()) {
        state.SkipWithError("no root record");
        return nullptr;
    }
    auto arrangement = std::make_unique<Arrangement>(std::forward<Args>(args)...);
    if (arrangement->movie != nullptr) return arrangement;
    state.SkipWithError("no arrangement");
    return nullptr;
}

VideoFrameFormat Rgb24(int32_t w, int32_t h) {
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, w, h, 16.0 / 9.0);
    return format;
}

void Render(benchmark::State& state, int32_t w, int32_t h, int layers, int32_t pictureW, int32_t pictureH) {
    const auto made = MakeArrangement(state, layers, pictureW, pictureH);
    if (made == nullptr) return;
    const Arrangement& arrangement = *made;
    const VideoFrameFormat format = Rgb24(w, h);
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    int32_t position = 0;
    IQZVideoFrame* first = GetVIPVideoFrame(arrangement.movie, position, &format, 0, pool);  // warms the pools
    if (first == nullptr) {
        state.SkipWithError("no frame");
        pool->Release();
        return;
    }
    first->Release();
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load(std::memory_order_relaxed) + AllocationCount.load();
        position = (position + kRate / 25) % (59 * kRate);
        IQZVideoFrame* frame = GetVIPVideoFrame(arrangement.movie, position, &format, 0, pool);
        if (frame == nullptr) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::DoNotOptimize(frame->GetBits());
        frame->Release();
        allocations += g_allocations.load(std::memory_order_relaxed) + AllocationCount.load() - before;
    }
    pool->Release();
    state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 3);
}

// The two objects above the full-frame one placed at their own rectangles
// (a quarter and a ninth of the frame) at level 192.
void PlaceUpperObjects(const Arrangement& arrangement, int32_t w, int32_t h) {
    const FrameSize frame{w, h};
    for (int i = 1; i < 3; ++i) {
        SampleInfo* track = GetTrack(arrangement.movie, i);
        PlayListEntry* object = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
        const double side = i == 1 ? 0.5 : 1.0 / 3.0;
        SetResizePosRect(object, track, 0, frame, 16.0 / 9.0, w * (i == 1 ? 0.05 : 0.6), h * (i == 1 ? 0.1 : 0.55),
                         w * side, h * side);
        object->ple_Volume = 0xC000;
    }
}

// A span of the placed composition (a full-frame object, two smaller
// pictures placed above it, three audio tracks beside them): every frame of
// 60 s at 25 frames/s rendered to a null sink per iteration, the pictures
// read from memory.
void SpanFromMemory(benchmark::State& state, int32_t w, int32_t h) {
    const auto made =
        MakeArrangement(state, std::vector<Arrangement::Picture>{{w, h}, {w / 2, h / 2}, {w / 3, h / 3}}, 3);
    if (made == nullptr) return;
    const Arrangement& arrangement = *made;
    PlaceUpperObjects(arrangement, w, h);
    const VideoFrameFormat format = Rgb24(w, h);
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    constexpr int kFrames = 60 * 25;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            IQZVideoFrame* frame = GetVIPVideoFrame(arrangement.movie, f * (kRate / 25), &format, 0, pool);
            if (frame == nullptr) {
                state.SkipWithError("no frame");
                break;
            }
            benchmark::DoNotOptimize(frame->GetBits());  // the null sink
            frame->Release();
            ++frames;
        }
    }
    pool->Release();
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// The benchmark composition of the placing: a full-frame object and two
// objects from smaller pictures placed at their own rectangles above it
// (a quarter and a ninth of the frame) at level 192, one frame per
// iteration, against one memcpy of the frame in the same run.
void Composition(benchmark::State& state, int32_t w, int32_t h) {
    const auto made =
        MakeArrangement(state, std::vector<Arrangement::Picture>{{w, h}, {w / 2, h / 2}, {w / 3, h / 3}}, 0);
    if (made == nullptr) return;
    const Arrangement& arrangement = *made;
    PlaceUpperObjects(arrangement, w, h);
    const VideoFrameFormat format = Rgb24(w, h);
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    int32_t position = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load(std::memory_order_relaxed) + AllocationCount.load();
        position = (position + kRate / 25) % (59 * kRate);
        IQZVideoFrame* result = GetVIPVideoFrame(arrangement.movie, position, &format, 0, pool);
        if (result == nullptr) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::DoNotOptimize(result->GetBits());
        result->Release();
        allocations += g_allocations.load(std::memory_order_relaxed) + AllocationCount.load() - before;
    }
    pool->Release();
    state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * int64_t{w} * h * 3);
}

void BM_MemcpyFrame(benchmark::State& state, int32_t w, int32_t h) {
    std::vector<uint8_t> from(size_t(w) * size_t(h) * 3, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(from.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_MemcpyFrame, 1920x1080, 1920, 1080);
BENCHMARK_CAPTURE(Render, 1920x1080_1_object, 1920, 1080, 1, 1920, 1080);
BENCHMARK_CAPTURE(Render, 1920x1080_3_objects, 1920, 1080, 3, 1920, 1080);
BENCHMARK_CAPTURE(Render, 1920x1080_1_object_scaled_from_1280x720, 1920, 1080, 1, 1280, 720);
BENCHMARK_CAPTURE(Composition, 1920x1080_full_frame_and_2_placed_objects_at_level_192, 1920, 1080);
BENCHMARK_CAPTURE(SpanFromMemory, 1920x1080_60s_full_frame_and_2_placed_objects_3_audio_tracks, 1920, 1080)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyFrame, 720x576, 720, 576);
BENCHMARK_CAPTURE(Render, 720x576_1_object, 720, 576, 1, 720, 576);
BENCHMARK_CAPTURE(Render, 720x576_3_objects, 720, 576, 3, 720, 576);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// Thumbnail strips when a 1,920 x 1,080 timeline of 1,000 and 10,000 video
// objects over eight tracks scrolls by one screen: every object of the new
// screen is drawn anew with its strip, the frames coming from the cache
// (filled once by the frame worker before the timing). Counted per step:
// the places that asked the cache ("asked"), the frames it held
// ("painted") and those sent to the worker ("queued"): only the places of
// the visible objects ask, so "asked" is the same at both sizes. The peer
// in the same run is a BitBlt of the eight track strips; "x1000" is a
// run's time per step over the same benchmark's at 1,000 objects. One
// object's strip painted from the cache alone shows what a thumbnail costs
// ("allocs": allocations per paint; the thumbnails' own code makes none,
// the rest is the halftone stretch of the drawing layer), against a BitBlt
// of as many pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/video_thumbnails.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "bench/allocation_counter.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/timeline_screen.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/pictures/counted_object.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTracks = 8;
constexpr int32_t kTrackHeight = 120, kHeader = 120;
using arranger_bench::kObjectSamples;  // one second an object
constexpr int32_t kScreenSamples = 6 * 48000;  // six objects a track on screen

// A reader of 64 x 36 grey frames, 25 a second.
class GreyReader final : public CountedObject<IQZVideoStream, IID_IQZVideoStream> {
public:
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        info->width = 64;
        info->height = 36;
        info->frameRate = 25;
        info->durationMs = 1000000;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t*, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        std::lock_guard hold(lock_);
        const size_t row = ((64 * 24 + 31) / 32) * 4;
        buffer_.assign(sizeof(BitmapInfoHeader) + row * 36, 0x80);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, 64, 36, 1, 24, 0, 0, 0, 0, 0, 0};
        *bitmap = head;
        return S_OK;
    }

private:
    ~GreyReader() override = default;
    std::mutex lock_;
    std::vector<uint8_t> buffer_;
};

MemoryCanvas* g_window = nullptr;
HDC WindowDC(ProjektInfo*, int32_t) { return g_window != nullptr ? g_window->dc() : nullptr; }
void ReleaseWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kWindow{WindowDC, ReleaseWindowDC};

using arranger_bench::Timed;

ProjektInfo* MakeClip(const std::string& folder) {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = "clip";
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 1;
    p.sp_Flags = SI_FLAG_VIDEO;
    p.sp_Size = 100000;
    ProjektInfo* clip = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (clip == nullptr) return nullptr;
    clip->pi_Periods = 48000;
    auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
    record->reader = static_cast<IQZVideoStream*>(new GreyReader);
    clip->pi_MediaInfo = record;
    return clip;
}

ProjektInfo* Build(int64_t objects, ProjektInfo* clip) {
    ProjektInfo* pi = arranger_bench::BuildTimelineMovie(objects, kTracks, clip);
    if (pi != nullptr) pi->pi_TimeDisplayFormat = 1;
    return pi;
}

void ShowFrom(ProjektInfo* pi, int32_t start) {
    arranger_bench::ShowScreenFrom(pi, {kTracks, kWidth, kTrackHeight, kHeader, kScreenSamples}, start);
}

int32_t MiddleOf(int64_t objects) { return static_cast<int32_t>(objects / kTracks / 2) * kObjectSamples; }

// Hands the arrived frames to the cache until nothing more is on its way.
void PumpUntilArrived() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ThumbnailCounts().arrived < ThumbnailCounts().queued && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        plat::ui::MsgWaitForEvents({}, 5, QS_ALLINPUT);
    }
}

template <class Body>
void WithMovie(benchmark::State& state, Body body) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    const std::string folder = std::filesystem::temp_directory_path().string();
    MSG look;
    PeekMessage(&look, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists before the worker posts
    const DrawModeTableWords saved = GetDrawModeTable();
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0, 0}, {0, 0}}});
    auto window = std::make_unique<MemoryCanvas>(nullptr, kWidth, kHeight);
    g_window = window.get();
    SetViewDCSource(&kWindow);
    ProjektInfo* clip = MakeClip(folder);
    ProjektInfo* pi = clip != nullptr ? Build(state.range(0), clip) : nullptr;
    if (pi == nullptr || window->dc() == nullptr) {
        state.SkipWithError("movie not built");
    } else {
        const int32_t a = MiddleOf(state.range(0)), b = a + kScreenSamples;
        // Both screens drawn once: the worker reads their frames into the cache.
        for (int32_t from : {b, a}) {
            ShowFrom(pi, from);
            RedrawChangedViews(pi, 1, 0);
        }
        PumpUntilArrived();
        ResetThumbnailCounts();
        body(pi, a, b);
        const ThumbnailRequestCounts& c = ThumbnailCounts();
        const double steps = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["asked"] = static_cast<double>(c.asked) / steps;
        state.counters["painted"] = static_cast<double>(c.painted) / steps;
        state.counters["queued"] = static_cast<double>(c.queued) / steps;
        state.counters["objects"] = static_cast<double>(state.range(0));
    }
    ShutdownFrameWorkers();
    if (pi != nullptr) {
        FreeViewBitmaps(pi, 0);
        SampleBase* root = GetSampleBase();
        ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    if (clip != nullptr) {
        ReleaseProjectPictures(clip);
        auto* record = static_cast<MediaInfoRecord*>(clip->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        clip->pi_MediaInfo = nullptr;
        DeleteProjekt(clip);
    }
    SetViewDCSource(nullptr);
    g_window = nullptr;
    window.reset();
    SetDrawModeTable(saved);
    ReleaseSampleBase();
}

// Every object of the new screen drawn anew with its strip.
void BM_ScrollByOneScreenWithStrips(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo* pi, int32_t a, int32_t b) {
        bool atA = true;
        Timed(state, "strips", [&] {
            atA = !atA;
            FreeViewBitmaps(pi, 0);
            ShowFrom(pi, atA ? a : b);
            RedrawChangedViews(pi, 1, 0);
        });
    });
}

// The strip of one object of the shown screen, its frames in the cache.
void BM_PaintOneStripFromCache(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo* pi, int32_t a, int32_t) {
        ShowFrom(pi, a);
        SampleInfo* track = GetTrack(pi, 3);
        ViewRect area;
        TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
        ComputeThumbnailPositions(nullptr, pi, track, &area, 0);
        PlayListEntry* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
        while (o != nullptr && o->ple_StartZeit < a + kObjectSamples) o = ListNextAs(o);
        ViewRect media{};
        media.Width = (kObjectSamples - 4800) * kWidth / kScreenSamples;
        media.Height = kTrackHeight - 12;
        MemoryCanvas canvas(nullptr, media.Width, media.Height);
        const size_t before = bench_alloc::Count();
        Timed(state, "one strip", [&] { DrawVideoThumbnails(canvas.dc(), pi, media, o, 0); });
        state.counters["allocs"] = static_cast<double>(bench_alloc::Count() - before) /
                                   static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    });
}

// As many pixels as that strip's two thumbnails.
void BM_BlitOfOneStrip(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo*, int32_t, int32_t) {
        MemoryCanvas source(nullptr, 386, kTrackHeight - 12);
        Timed(state, "strip blit", [&] {
            ::BitBlt(g_window->dc(), 0, 20, 386, kTrackHeight - 12, source.dc(), 0, 0, SRCCOPY);
        });
    });
}

void BM_BlitOfTheTrackStrips(benchmark::State& state) {
    WithMovie(state, [&state](ProjektInfo*, int32_t, int32_t) {
        MemoryCanvas source(nullptr, kWidth, kTracks * kTrackHeight);
        Timed(state, "blit", [&] {
            ::BitBlt(g_window->dc(), 0, 20, kWidth, kTracks * kTrackHeight, source.dc(), 0, 0, SRCCOPY);
        });
    });
}

}  // namespace

BENCHMARK(BM_BlitOfOneStrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintOneStripFromCache)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitOfTheTrackStrips)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollByOneScreenWithStrips)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

#include "app/arranger/drawing/video_thumbnails.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/time_grid.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/reader_params.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/object_effects.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_times.h"
#include "model/timecode/time_units.h"

namespace {

ThumbnailRequestCounts g_thumbnailCounts;
bool g_keepPhaseWhileDragging = true;

// Time display format whose grid stands on frames.
constexpr int32_t kStripTimeFormatFrames = 3;

bool StripIsVideo(const PlayListEntry* o) {
    return o != nullptr && o->ple_SampleInfo != nullptr && (o->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0;
}

uint32_t StripDrawModeWord(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    const DrawModeTableWords table = GetDrawModeTable();
    return IsValidDrawMode(table, pi->pi_DrawMode) ? table[static_cast<size_t>(pi->pi_DrawMode)].first : 0;
}

double StripSamplesPerPixel(const ViewRect& r) {
    return r.Width > 0 ? (static_cast<double>(r.EndSample) - r.StartSample) / r.Width : 0.0;
}

// The pixel of a position on the linear timeline of the rectangle (also
// outside it, for thumbnails that begin left of the view).
int32_t StripPixelOf(const ViewRect& r, double position) {
    const double spp = StripSamplesPerPixel(r);
    if (!(spp > 0.0)) return r.Left;
    return r.Left + static_cast<int32_t>(std::llround((position - r.StartSample) / spp));
}

int64_t StripFrameTimeAt(const PlayListEntry* o, double position) {
    return ThumbnailFrameTimeAt(o, static_cast<int32_t>(std::llround(std::clamp(position, 0.0, double(INT32_MAX)))));
}

// The object's display aspect; without one kept with the media (a file not
// measured yet), the aspect its reader gives of the stream.
double StripAspect(PlayListEntry* o) {
    const double aspect = GetObjectDisplayAspect(o);
    if (aspect >= 0.1 && aspect <= 10.0) return aspect;
    IUnknown* reader = GetProjektReader(o->ple_Projekt);
    IQZVideoStream* stream = nullptr;
    if (reader == nullptr || FAILED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) ||
        stream == nullptr)
        return 0.0;
    StreamInfo info{};
    info.cbSize = sizeof(StreamInfo);
    const HRESULT got = stream->GetStreamInfo(&info);
    stream->Release();
    if (FAILED(got) || info.width <= 0 || info.height <= 0) return 0.0;
    return info.aspectRatio > 0.0 ? info.aspectRatio : double(info.width) / info.height;
}

bool StripAddPlace(PlayListEntry* o, int32_t pixel, int64_t frame) {
    PleThumbnails& t = o->ple_Thumbnails;
    if (t.pt_Count >= kPleThumbnailSlots || frame < 0) return false;
    t.pt_Pixel[t.pt_Count] = pixel;
    t.pt_Frame[t.pt_Count] = frame;
    ++t.pt_Count;
    return true;
}

// The grid the thumbnails stand on: the ruler's step from the arranger's
// services, with the thumbnail-spaced ruler at least the widest thumbnail of
// the view; 0 when it is finer than a pixel, which stands for no grid (the
// thumbnails then stand side by side). Once per track: the widest thumbnail
// is a walk over the view's objects.
double StripRulerStep(ProjektInfo* pi, const ViewRect& area, int flags) {
    double step = ArrangerServices().GetGridStep(pi);
    if (!(step >= StripSamplesPerPixel(area)) || step < 1.0) return 0.0;
    if ((StripDrawModeWord(pi) & kDrawModeThumbnailSpacedRuler) != 0) {
        const double widest = MaxThumbnailSampleSpan(pi, area, flags);
        if (step < widest) step *= std::ceil(widest / step);
    }
    return step;
}

// The frames asked of the worker whose answer has not come back, each with
// the objects waiting for it: the worker counts a job as pending only while
// it waits in the queue, not while it is read or on its way back, and an
// equal job is not queued twice, so a second object showing the same frame
// waits for the first one's job. An entry lives as long as its job's
// callback, so a dropped job frees it too. The callback may be released on
// a worker thread: the table has its own lock. Never destroyed: a job
// dropped while the program ends still releases its callback.
using StripFrameKey = std::pair<const ProjektInfo*, int64_t>;
class ThumbnailArrival;
struct StripFrameWaiters {
    const ThumbnailArrival* job;
    std::vector<uint64_t> objects;
};
struct StripInFlightFrames {
    std::mutex lock;
    std::map<StripFrameKey, StripFrameWaiters> frames;
};
StripInFlightFrames& StripInFlight() {
    static auto* frames = new StripInFlightFrames;
    return *frames;
}

// True when the frame is already on its way; the object then waits for it too.
bool StripWaitForFrame(const StripFrameKey& key, uint64_t objectId) {
    StripInFlightFrames& f = StripInFlight();
    std::lock_guard hold(f.lock);
    auto it = f.frames.find(key);
    if (it == f.frames.end()) return false;
    std::vector<uint64_t>& waiting = it->second.objects;
    if (std::find(waiting.begin(), waiting.end(), objectId) == waiting.end()) waiting.push_back(objectId);
    return true;
}

// Told on the user-interface thread that a frame came into the cache: the
// objects waiting for it (found again by their ids: they may be gone) are
// marked and the tracks holding marked objects are drawn.
class ThumbnailArrival final : public CThreadedGetFrameCallback {
public:
    ThumbnailArrival(uint64_t objectId, StripFrameKey key) : key_(key) {
        StripInFlightFrames& f = StripInFlight();
        std::lock_guard hold(f.lock);
        f.frames[key_] = StripFrameWaiters{this, {objectId}};
    }
    HRESULT FrameArrived(IQZVideoFrame*, IUnknown*, uint32_t, int32_t) override {
        const std::vector<uint64_t> waiting = Forget();
        std::vector<ProjektInfo*> movies;
        for (uint64_t id : waiting) {
            PlayListEntry* o = FindLiveObjectById(id);
            ProjektInfo* pi = o != nullptr ? FindVirtualProjektOfObject(o) : nullptr;
            if (pi == nullptr) continue;
            ++g_thumbnailCounts.arrived;
            o->ple_Flags |= PLE_NEEDS_REDRAW;
            if (std::find(movies.begin(), movies.end(), pi) == movies.end()) movies.push_back(pi);
        }
        for (ProjektInfo* pi : movies) DrawInvalidatedTracks(pi);
        return movies.empty() ? E_INVALIDARG : S_OK;
    }

private:
    ~ThumbnailArrival() override { Forget(); }
    // The objects that waited; the entry goes (unless a later job owns it).
    std::vector<uint64_t> Forget() {
        StripInFlightFrames& f = StripInFlight();
        std::lock_guard hold(f.lock);
        auto it = f.frames.find(key_);
        if (it == f.frames.end() || it->second.job != this) return {};
        std::vector<uint64_t> waiting = std::move(it->second.objects);
        f.frames.erase(it);
        return waiting;
    }
    StripFrameKey key_;
};

}  // namespace

ThumbnailRequestCounts& ThumbnailCounts() { return g_thumbnailCounts; }
void ResetThumbnailCounts() { g_thumbnailCounts = ThumbnailRequestCounts{}; }
void SetThumbnailPhaseKeptWhileDragging(bool on) { g_keepPhaseWhileDragging = on; }

void ResetThumbnailPositions(PlayListEntry* o) {
    if (o == nullptr) return;
    PleThumbnails& t = o->ple_Thumbnails;
    t.pt_Count = 0;
    t.pt_Width = 0;
    std::fill(std::begin(t.pt_Pixel), std::end(t.pt_Pixel), kPleThumbnailNoPixel);
    std::fill(std::begin(t.pt_Frame), std::end(t.pt_Frame), int64_t{-1});
    o->ple_Flags3 &= ~(kThumbnailFirstAtStart | kThumbnailLastAtEnd);
}

int32_t ThumbnailWidth(PlayListEntry* o, const ViewRect& r, int flags) {
    if (!StripIsVideo(o) || GetProjektReader(o->ple_Projekt) == nullptr) return 0;
    const int32_t h = r.Height - ((flags & kThumbnailNoLabelBar) != 0 ? 0 : kObjectLabelBarHeight);
    if (h <= 0) return 0;
    const double aspect = StripAspect(o);
    if (!(aspect > 0.0)) return 0;
    return static_cast<int32_t>(std::lround(h * aspect)) + 1;
}

double ThumbnailSampleSpan(PlayListEntry* o, const ViewRect& r, int flags) {
    return ThumbnailWidth(o, r, flags) * StripSamplesPerPixel(r);
}

int32_t MaxThumbnailWidth(ProjektInfo* pi, int32_t view, int flags) {
    if (pi == nullptr || view < 0 || view >= kProjektViewCount) return kNoThumbnailWidth;
    int32_t widest = kNoThumbnailWidth;
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++index) {
        if (index < pi->pi_ViewFirstTrack[view] || index >= pi->pi_ViewEndTrack[view]) continue;
        ViewRect area;
        TrackAreaOfView(&area, &si->si_ViewRecords[view].svr_Rect);
        for (PlayListEntry* o = FirstObjectVisibleInView(&area, si, pi); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_StartZeit >= area.EndSample) break;
            if (!StripIsVideo(o)) continue;
            ViewRect r;
            if (!GetView(&r, &area, o, si, pi, 0)) continue;
            const int32_t w = ThumbnailWidth(o, r, flags);
            if (w > 0) widest = std::max(widest, w + 1);
        }
    }
    return widest;
}

double MaxThumbnailSampleSpan(ProjektInfo* pi, const ViewRect& rect, int flags) {
    const int32_t widest = MaxThumbnailWidth(pi, rect.ViewIndex, flags);
    if (widest == kNoThumbnailWidth) return std::numeric_limits<double>::min();
    return widest * StripSamplesPerPixel(rect);
}

namespace {

// One strip of thumbnails over [from, to) of an object: the first place
// at `from`, further ones on the grid (from w on, one step apart), the last
// flush with `to`. A looped object has one strip per pass, so that each
// pass starts with the loop's first frame.
struct StripGeometry {
    const ViewRect& area;
    int32_t left;    // the object's drawn left edge
    int32_t width;   // of one thumbnail, in pixels
    double span;     // of one thumbnail, in samples
    double grid;     // the first grid place at or after the view's start
    double step;
};

void PlaceStrip(PlayListEntry* o, const StripGeometry& g, double from, double to, bool atObjectStart,
                bool atObjectEnd) {
    PleThumbnails& t = o->ple_Thumbnails;
    const double viewStart = g.area.StartSample, viewEnd = g.area.EndSample;
    auto place = [&](double position) { return StripPixelOf(g.area, position) - g.left; };
    const int32_t begin = t.pt_Count;  // this strip's first slot
    bool firstPlaced = false;
    // The first: at the strip's start, also when that lies left of the view
    // but its thumbnail reaches in; else at the last grid place before the
    // view when that thumbnail reaches in.
    if (from >= viewStart || from + g.span > viewStart) {
        firstPlaced = StripAddPlace(o, place(from), StripFrameTimeAt(o, from));
        if (firstPlaced && atObjectStart) o->ple_Flags3 |= kThumbnailFirstAtStart;
    } else {
        const double before = g.grid - g.step;
        if (before >= from && before + g.span > viewStart)
            StripAddPlace(o, place(before), StripFrameTimeAt(o, before));
    }
    // The grid places, none closer than one thumbnail to the strip's start.
    const double last = std::min(to, viewEnd);
    if (to - from >= 2 * g.span) {
        const double low = std::max({from, viewStart, from + g.span});
        double p = g.grid;
        if (p < low) p += std::ceil((low - p) / g.step) * g.step;
        for (; p < last && t.pt_Count < kPleThumbnailSlots; p += g.step) {
            if (p >= low) StripAddPlace(o, place(p), StripFrameTimeAt(o, p));
        }
    }
    // The last, ending at the strip's end; grid places under it go, the one
    // at the start stays (a strip narrower than two thumbnails).
    if (to <= viewEnd) {
        const int32_t at = StripPixelOf(g.area, to) - g.left - g.width;
        if (!firstPlaced || at > t.pt_Pixel[begin]) {
            const int32_t kept = begin + (firstPlaced ? 1 : 0);
            auto drop = [&t] {
                --t.pt_Count;
                t.pt_Pixel[t.pt_Count] = kPleThumbnailNoPixel;
                t.pt_Frame[t.pt_Count] = -1;
            };
            while (t.pt_Count > kept && t.pt_Pixel[t.pt_Count - 1] + g.width > at) drop();
            if (t.pt_Count == kPleThumbnailSlots) drop();
            if (StripAddPlace(o, at, StripFrameTimeAt(o, to - g.span)) && atObjectEnd)
                o->ple_Flags3 |= kThumbnailLastAtEnd;
        }
    }
}

// Whether the object shows one strip per loop pass: a loop of at least two
// frames, as the object's drawing counts its passes.
bool StripHasLoopPasses(ProjektInfo* pi, const PlayListEntry* o) {
    if ((o->ple_Flags & PLE_LOOP_ON) == 0 || SFXIsActive(o, kFxIdReverse)) return false;
    const int64_t loop = static_cast<int64_t>(o->ple_LoopEnd) - o->ple_LoopStart;
    return loop > 0 && loop >= static_cast<int64_t>(FramesToSamples(pi, 2.0));
}

// The places of one video object in the track area.
void PlaceThumbnails(ProjektInfo* pi, SampleInfo* track, const ViewRect& area, PlayListEntry* o, int flags,
                     double rulerStep) {
    if (o == nullptr) return;
    ResetThumbnailPositions(o);
    if (!StripIsVideo(o) || area.Width <= 0 || area.EndSample <= area.StartSample) return;
    ViewRect r;
    if (!GetView(&r, &area, o, track, pi, 0) || r.Width <= 0) return;
    const int32_t width = ThumbnailWidth(o, r, flags);
    if (width <= 0) return;
    PleThumbnails& t = o->ple_Thumbnails;
    t.pt_Width = width;

    const double viewStart = area.StartSample, viewEnd = area.EndSample;
    const double start = o->ple_StartZeit, end = o->ple_TempEndZeit;
    const double span = width * StripSamplesPerPixel(area);

    // The first grid place at or after the view's start: the ruler's, or
    // while a selected object is dragged its own kept phase.
    double step = rulerStep > 0.0 ? rulerStep : std::max(span, 1.0);
    double w = std::ceil(viewStart / step) * step;
    if (pi != nullptr && pi->pi_TimeDisplayFormat == kStripTimeFormatFrames)
        w = SnapToFrame(pi, static_cast<int32_t>(std::clamp(w, 0.0, double(INT32_MAX))), 0.5);
    // Kept only at the zoom it was made at: a new step means a new zoom, and
    // the old step would crowd or spread the thumbnails.
    const bool keep = g_keepPhaseWhileDragging && IsObjectHighlighted(o) && t.pt_Step > 0.0 && t.pt_Step == step;
    if (keep) {
        step = t.pt_Step;
        w = start + t.pt_Phase - o->ple_StartSample;
        w -= std::floor((w - viewStart) / step) * step;
        o->ple_Flags3 |= kThumbnailPhaseKept;
    } else if ((o->ple_Flags3 & kThumbnailPhaseKept) != 0) {
        o->ple_Flags3 &= ~kThumbnailPhaseKept;
        o->ple_Flags |= PLE_NEEDS_REDRAW;  // the places jump back onto the grid
    }
    t.pt_Phase = w - start + o->ple_StartSample;
    t.pt_Step = step;

    const StripGeometry g{area, StripPixelOf(area, std::max(viewStart, start)), width, span, w, step};
    if (!StripHasLoopPasses(pi, o)) {
        PlaceStrip(o, g, start, end, true, true);
        return;
    }
    // Only the passes the view shows; the object's working end ends the last.
    for (int64_t i = GetObjectLoopPassIndex(o, static_cast<int64_t>(std::max(viewStart, start)));
         t.pt_Count < kPleThumbnailSlots; ++i) {
        int64_t from = 0, to = 0;
        if (!GetObjectLoopPass(o, i, &from, &to) || from >= end || from >= viewEnd) break;
        const double passEnd = std::min<double>(static_cast<double>(to), end);
        PlaceStrip(o, g, static_cast<double>(from), passEnd, i == 0, passEnd >= end);
    }
}

}  // namespace

void ComputeThumbnailPositions(HDC, ProjektInfo* pi, SampleInfo* track, const ViewRect* trackArea, int flags) {
    if (track == nullptr || trackArea == nullptr || trackArea->Height <= 0) return;
    ViewRect area;
    TrackAreaOfView(&area, trackArea);
    const bool slots = IsStoryboardTrack(track, pi);
    double step = -1.0;  // asked once, at the first video object
    for (PlayListEntry* o = FirstObjectVisibleInView(&area, track, pi); o != nullptr; o = ListNextAs(o)) {
        if (!slots && o->ple_StartZeit >= area.EndSample) break;
        if (!StripIsVideo(o)) continue;
        // Slots show their pictures their own way: no timeline places there.
        if (slots) {
            ResetThumbnailPositions(o);
            continue;
        }
        if (step < 0.0) step = StripRulerStep(pi, area, flags);
        PlaceThumbnails(pi, track, area, o, flags, step);
    }
}

int DrawVideoThumbnails(HDC dc, ProjektInfo*, const ViewRect& media, PlayListEntry* o, int) {
    if (dc == nullptr || !StripIsVideo(o) || media.Width <= 0 || media.Height <= 0) return 0;
    ProjektInfo* source = o->ple_Projekt;
    if (GetProjektReader(source) == nullptr) return 0;
    const PleThumbnails& t = o->ple_Thumbnails;
    const int32_t width = t.pt_Width;
    const int32_t height = media.Height;
    if (width <= 0 || height <= 0) return 0;
    // Without the worker for thumbnails a frame would be decoded here, in the
    // middle of painting: then only what the cache already holds is shown.
    const bool queue = IsThreadingFor(kThreadingThumbnails);
    HDRAWDIB drawDib = GetDrawDib(source);
    int painted = 0;
    for (int32_t i = 0; i < std::min(t.pt_Count, kPleThumbnailSlots); ++i) {
        if (t.pt_Pixel[i] == kPleThumbnailNoPixel || t.pt_Frame[i] < 0) continue;
        const int32_t x = media.Left + t.pt_Pixel[i];
        if (x + width <= media.Left || x >= media.Left + media.Width) continue;
        ++g_thumbnailCounts.asked;
        BitmapInfoHeader* picture = nullptr;
        // A look first: a held or already requested frame costs no callback.
        HRESULT hr = RequestFrameThreaded(&picture, source, t.pt_Frame[i], 0, nullptr, 0, kPictureThumbnail, o);
        const StripFrameKey key{source, t.pt_Frame[i]};
        if (picture == nullptr && hr != FRAME_JOB_PENDING && queue && !StripWaitForFrame(key, o->ple_ID)) {
            auto* arrival = new ThumbnailArrival(o->ple_ID, key);
            hr = RequestFrameThreaded(&picture, source, t.pt_Frame[i], 0, arrival, kRequestQueue, kPictureThumbnail,
                                      o);
            arrival->Release();
            if (picture == nullptr && SUCCEEDED(hr)) ++g_thumbnailCounts.queued;
        } else if (hr == FRAME_JOB_PENDING) {
            StripWaitForFrame(key, o->ple_ID);  // a job of ours still queued
        }
        if (picture == nullptr) continue;  // the place stays as the caller drew it
        const auto* bits = reinterpret_cast<const uint8_t*>(picture) + picture->biSize;
        PaintVideo(drawDib, dc, x, media.Top, x + width, media.Top + height, picture, bits, 0, 0, picture->biWidth,
                   std::abs(picture->biHeight), false);
        ++painted;
        ++g_thumbnailCounts.painted;
    }
    return painted;
}

namespace {
class ThumbnailGridSpanAnswers final : public IGridThumbnailServices {
public:
    int32_t WidestThumbnailSpan(ProjektInfo* pi, const ViewRect& rect) override {
        const double span = MaxThumbnailSampleSpan(pi, rect, 0);
        if (!(span >= 1.0)) return 0;
        if (span >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::ceil(span));
    }
};
ThumbnailGridSpanAnswers g_thumbnailGridSpans;
}  // namespace

IGridThumbnailServices& ThumbnailGridSpans() { return g_thumbnailGridSpans; }

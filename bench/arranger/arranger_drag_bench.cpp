// One motion event of an object drag over a movie of 1,000 and of 10,000
// objects (4 tracks, a 1,920-pixel view showing a minute from the middle).
//
// "feedback": what each motion shows: the big cursor moved over a kept
// picture, the two marks in the ruler band over its kept picture, the drag
// text and the position tooltip (a real headless window). It reads no
// object but the dragged one, so "x1000" (the time over the same
// benchmark's at 1,000 objects) stays about 1.
// "motion": the whole motion event as the view hands it to the arranger:
// the move engine's step of the dragged object, its track drawn again and
// the feedback.
// "step": the move engine's part of a motion alone, the dragged object one
// step later or earlier with the selection the gesture keeps (the
// transitions rebuilt around the step only); "step, whole rebuild" the same
// step as a one-off call makes it, reading the selection from every object
// and rebuilding every track's transitions (what each motion cost before
// the gesture kept its selection).
// "ripple motion": the whole motion of an end trim in the intelligent mode,
// which moves every object behind the trimmed end on its track and the
// tracks below with it (about three eighths of the movie), the objects
// playing a sound so that the trim has material to go out into; its peer
// is "trim motion", the same end trim in the object mode (nothing ripples),
// whose own peer is "motion, sound", the plain drag's motion over the same
// objects (their waves drawn). "x1000" shows how each grows with the movie.
// Peer in the same run: a BitBlt of the big cursor's rectangle, the floor
// of showing anything there. "peer" is the time over the peer's; "allocs"
// the allocations per timed step. A drag's motions start after two that get
// it under way (the first motion starts the move and shows the tooltip); from
// then on a motion allocates nothing, the track's redraw included: the
// drawing layer keeps the entries and storage of the pens, brushes, regions,
// bitmaps and contexts it deletes, and text is measured in kept buffers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/big_cursor.h"
#include "app/arranger/drawing/drag_feedback.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_move_marks.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "bench/allocation_counter.h"
#include "bench/arranger/growth_timing.h"
#include "bench/arranger/timeline_screen.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/wnd.h"
#include "platform/ui/input_state.h"

namespace {

using arranger_bench::TimedAgainstPeer;

constexpr int kTracks = 4, kWidth = 1920, kTrackHeight = 100, kHeader = 120;
constexpr int32_t kMinute = 60 * arranger_bench::kObjectSamples;
constexpr int kCursorWidth = 180, kCursorHeight = kTrackHeight;

MemoryCanvas* g_dragCanvas = nullptr;
HDC DragCanvasDC(ProjektInfo*, int32_t) { return g_dragCanvas != nullptr ? g_dragCanvas->dc() : nullptr; }
void ReleaseDragCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kDragCanvasSource{DragCanvasDC, ReleaseDragCanvasDC};

// A sound of 200,000 samples in memory: objects playing it have material
// beyond their ends, so that a trim can go out as well as in.
ProjektInfo* MakeSound() {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = "sound";
    p.pp_TrackCount = 1;
    p.sp_Flags = SI_FLAG_RAM;
    p.sp_Size = 200000;
    ProjektInfo* sound = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (sound != nullptr) sound->pi_Periods = 48000;
    return sound;
}

template <class Body>
void WithDrag(benchmark::State& state, Body body, bool withSound = false) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    ProjektInfo* sound = withSound ? MakeSound() : nullptr;
    ProjektInfo* pi = arranger_bench::BuildTimelineMovie(state.range(0), kTracks, sound);
    auto canvas = std::make_unique<MemoryCanvas>(nullptr, kWidth + kHeader, 20 + kTracks * kTrackHeight);
    CWnd owner, view;
    owner.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, kWidth + kHeader, 600, nullptr, nullptr);
    view.CreateEx(0, nullptr, "view", WS_CHILD, 0, 40, kWidth + kHeader, 500, owner.m_hWnd, nullptr);
    if (pi == nullptr || canvas->dc() == nullptr || view.m_hWnd == nullptr) {
        state.SkipWithError("movie not built");
    } else {
        const arranger_bench::TimelineScreen screen{kTracks, kWidth + kHeader, kTrackHeight, kHeader, kMinute};
        const int32_t start = static_cast<int32_t>(state.range(0) / kTracks / 2) * arranger_bench::kObjectSamples;
        arranger_bench::ShowScreenFrom(pi, screen, start);
        pi->pi_RasterOn = 0;
        g_dragCanvas = canvas.get();
        SetViewDCSource(&kDragCanvasSource);
        SetObjectMoveTooltipWindows(view.m_hWnd, &owner);
        SetPreviewOptionWord(0);  // no preview window in a benchmark
        body(pi, start);
        state.counters["objects"] = static_cast<double>(state.range(0));
        EraseObjectBorderMarks(pi);
        DestroyObjectMoveTooltip();
        SetObjectMoveTooltipWindows(nullptr, nullptr);
        SetPreviewOptionWord(kPreviewFramesWhileDragging);
        SetViewDCSource(nullptr);
        g_dragCanvas = nullptr;
    }
    view.DestroyWindow();
    owner.DestroyWindow();
    if (pi != nullptr) {
        ListRemove(&pi->pi_Node, &GetSampleBase()->sb_PLProjektCount, kListLockGlobal);
        DeleteProjekt(pi);
    }
    if (sound != nullptr) DeleteProjekt(sound);
    ReleaseSampleBase();
}

// The timed steps with the allocations they make, per step, after one untimed step.
template <class Step>
void TimedCountingAllocations(benchmark::State& state, const char* name, const char* peer, Step step) {
    step();  // the first makes what later steps reuse (the big cursor's kept picture among them)
    size_t made = 0;  // in the steps only, not the timing's own bookkeeping
    TimedAgainstPeer(state, name, peer, [&] {
        const size_t before = bench_alloc::Count();
        step();
        made += bench_alloc::Count() - before;
    });
    state.counters["allocs"] =
        static_cast<double>(made) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// The object of track 1 that starts a few seconds into the view.
PlayListEntry* DraggedObject(ProjektInfo* pi, int32_t start) {
    SampleInfo* track = GetTrack(pi, 1);
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (o->ple_StartZeit >= start + 5 * arranger_bench::kObjectSamples) return o;
    return nullptr;
}

void BM_BlitOfTheBigCursorRect(benchmark::State& state) {
    WithDrag(state, [&state](ProjektInfo*, int32_t) {
        MemoryCanvas source(nullptr, kCursorWidth, kCursorHeight);
        int x = 300;
        TimedCountingAllocations(state, "blit", nullptr, [&] {
            ::BitBlt(g_dragCanvas->dc(), x, 20 + kTrackHeight, kCursorWidth, kCursorHeight, source.dc(), 0, 0,
                     SRCCOPY);
            x = x == 300 ? 310 : 300;
        });
    });
}

void BM_ObjectDragFeedback(benchmark::State& state) {
    WithDrag(state, [&state](ProjektInfo* pi, int32_t start) {
        PlayListEntry* o = DraggedObject(pi, start);
        if (o == nullptr) return state.SkipWithError("no object");
        CBigCursor cursor;
        int x = 300;
        TimedCountingAllocations(state, "feedback", "blit", [&] {
            cursor.DrawInView(pi, x, 20 + kTrackHeight, x + kCursorWidth, 20 + 2 * kTrackHeight);
            ShowDragFeedback(pi, GetTrack(pi, 1), o, kFeedbackMove, 0);
            o->ple_StartZeit += x == 300 ? 480 : -480;
            o->ple_EndZeit += x == 300 ? 480 : -480;
            x = x == 300 ? 310 : 300;
        });
        cursor.EraseInView(pi);
    });
}

void DragMotion(benchmark::State& state, const char* name, bool withSound) {
    WithDrag(state, [&state, name](ProjektInfo* pi, int32_t start) {
        PlayListEntry* o = DraggedObject(pi, start);
        if (o == nullptr) return state.SkipWithError("no object");
        ViewRect area{};
        TrackAreaOfView(&area, &GetTrack(pi, 1)->si_ViewRecords[0].svr_Rect);
        const int32_t x = SampleToPixel(&area, o->ple_StartZeit + 20000);
        const int32_t y = 20 + kTrackHeight + kTrackHeight / 2 + 10;
        if (!ObjectAreaButtonDown(nullptr, pi, x, y, MK_LBUTTON, false)) return state.SkipWithError("no press");
        int32_t to = x + 20;
        auto move = [&] {
            ObjectAreaMouseMove(pi, to, y, MK_LBUTTON | MK_CONTROL, MK_LBUTTON);
            to = to == x + 20 ? x + 30 : x + 20;
        };
        move();
        move();
        TimedCountingAllocations(state, name, "blit", move);
        ObjectAreaCancel(pi);
    }, withSound);
}

void BM_ObjectDragMotion(benchmark::State& state) { DragMotion(state, "motion", false); }
// The same over objects that play a sound: the track's redraw draws their waves.
void BM_ObjectDragMotionOfSound(benchmark::State& state) { DragMotion(state, "motion, sound", true); }

// An end trim's motion in the intelligent mode (what follows ripples) or the object mode.
void EndTrimMotion(benchmark::State& state, const char* name, const char* peer, bool intelligent) {
    WithDrag(state, [&state, name, peer, intelligent](ProjektInfo* pi, int32_t start) {
        PlayListEntry* o = DraggedObject(pi, start);
        if (o == nullptr) return state.SkipWithError("no object");
        const uint32_t mode = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(intelligent ? 482 : 483));
        ViewRect area{};
        TrackAreaOfView(&area, &GetTrack(pi, 1)->si_ViewRecords[0].svr_Rect);
        const int32_t x = SampleToPixel(&area, o->ple_EndZeit) - 2;  // the lower half of the end edge
        const int32_t y = 20 + kTrackHeight + kTrackHeight - 20;
        if (!ObjectAreaButtonDown(nullptr, pi, x, y, MK_LBUTTON, false) || ObjectMouseRipple().empty() == intelligent) {
            SetMouseMode(mode);
            return state.SkipWithError("no ripple trim");
        }
        int32_t to = x - 10;
        auto move = [&] {
            ObjectAreaMouseMove(pi, to, y, MK_LBUTTON | MK_CONTROL, MK_LBUTTON);
            to = to == x - 10 ? x - 20 : x - 10;
        };
        const int32_t endAtPress = o->ple_EndZeit;
        move();
        move();
        if (o->ple_EndZeit == endAtPress) {
            ObjectAreaCancel(pi);
            SetMouseMode(mode);
            return state.SkipWithError("the end did not move");
        }
        TimedCountingAllocations(state, name, peer, move);
        state.counters["rippled"] = static_cast<double>(ObjectMouseRipple().size());
        ObjectAreaCancel(pi);
        SetMouseMode(mode);
    }, true);
}

void BM_EndTrimMotion(benchmark::State& state) { EndTrimMotion(state, "trim motion", "motion, sound", false); }
void BM_RippleTrimMotion(benchmark::State& state) { EndTrimMotion(state, "ripple motion", "trim motion", true); }

// The engine's step of the drag, with the kept selection or as a one-off call.
void DragSteps(benchmark::State& state, const char* name, bool kept) {
    WithDrag(state, [&state, name, kept](ProjektInfo* pi, int32_t start) {
        PlayListEntry* o = DraggedObject(pi, start);
        if (o == nullptr) return state.SkipWithError("no object");
        o->ple_Flags |= PLE_SELECTED;
        ResetMoveState();
        MoveSelectionKeep keep;
        int32_t step = 480;
        TimedCountingAllocations(state, name, "blit", [&] {
            int32_t time = step, tracks = 0;
            if (kept)
                MoveObjects(pi, pi, &time, &tracks, o, nullptr, 0, &keep);
            else
                MoveObjects(pi, pi, &time, &tracks, o, nullptr, 0);
            step = -step;
        });
        o->ple_Flags &= ~PLE_SELECTED;
    });
}

void BM_DragStepWholeRebuild(benchmark::State& state) { DragSteps(state, "step, whole rebuild", false); }
void BM_DragStepKeptSelection(benchmark::State& state) { DragSteps(state, "step", true); }

}  // namespace

BENCHMARK(BM_BlitOfTheBigCursorRect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectDragFeedback)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectDragMotion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectDragMotionOfSound)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndTrimMotion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RippleTrimMotion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepWholeRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepKeptSelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

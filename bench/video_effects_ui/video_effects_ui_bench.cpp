// A key-frame row walked as the marker control and the key-frame clipboard
// walk it (GetFirst, GetLast, then GetNext until the last marker), on rows of
// 1,000 and 10,000 keys, against a plain pass over the same points in memory
// (the floor of any walk). Markers per second: both are linear in the keys.
// The marker control's paint of 20 rows of 500 keys at 1000 pixels: a full
// paint against a fast redraw (cursor move), and the fast redraw against a
// plain copy of the control's area from a memory surface (its floor).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/video/effects/marker_data.h"
#include "engine/video/effects/ui/marker_control.h"
#include "engine/video/keyframes/keyframe_undo.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int32_t kEffect = 12;

// An object of one minute at 48 kHz from the arrangement's first second, without curves.
void SetUpMinuteObject(PlayListEntry& ple) {
    ple.ple_StartSample = 0;
    ple.ple_EndSample = 48000 * 60;
    ple.ple_StartZeit = 48000;
    ple.ple_EndZeit = ple.ple_StartZeit + ple.ple_EndSample;
    ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
}

// A curve of `keys` points spread evenly over the object, on a sine.
void AddSineCurve(PlayListEntry& ple, int32_t effect, int keys, double phase) {
    ObjectCurve* curve = ORFXFindOrCreateCurve(&ple, effect, nullptr, nullptr);
    for (int i = 0; i < keys; ++i) {
        const int32_t at = ple.ple_StartZeit + static_cast<int32_t>(static_cast<int64_t>(ple.ple_EndSample) * i / keys);
        curve->oc_Points.push_back({at, static_cast<int32_t>(16000 * std::sin(i * 0.1 + phase)), 0, -1.0});
    }
}

// An object of one minute at 48 kHz with a curve of `keys` points.
struct KeyRow {
    explicit KeyRow(int keys) {
        SetUpMinuteObject(ple);
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        AddSineCurve(ple, kEffect, keys, 0.0);
        range = new PLERangeObject(&ple, &pi);
        row.SetRangeObject(range);
    }
    ~KeyRow() {
        delete range;
        ORFXFreeAllCurves(&ple);
    }
    PlayListEntry ple{};
    ProjektInfo pi{};
    PLERangeObject* range = nullptr;
    CTimeLineKeyframesFX row{kEffect, nullptr, nullptr};
};

void BM_MarkerWalk(benchmark::State& state) {
    KeyRow r(static_cast<int>(state.range(0)));
    int64_t markers = 0;
    for (auto _ : state) {
        TimeLineMarker m;
        TimeLineMarker last;
        if (!r.row.GetFirst(&m) || !r.row.GetLast(&last)) state.SkipWithError("no markers");
        int64_t sum = 0;
        do {
            sum += m.position;
            ++markers;
        } while (!m.SameAs(last) && r.row.GetNext(&m));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(markers);
}

// Peer: the same points read straight from the curve's vector.
void BM_PlainPointPass(benchmark::State& state) {
    KeyRow r(static_cast<int>(state.range(0)));
    const ObjectCurve* curve = ORFXFindCurve(&r.ple, kEffect);
    int64_t markers = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const CurvePoint& p : curve->oc_Points) {
            if ((p.Flags & (POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER)) == 0) sum += p.Position;
            ++markers;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(markers);
}

// 20 curves of 500 keys on one object, each a row of the control.
struct PaintedRows {
    PaintedRows() : keys(500) {
        for (int32_t effect = 1; effect <= 20; ++effect) {
            ObjectCurve* curve = ORFXFindOrCreateCurve(&keys.ple, effect, nullptr, nullptr);
            curve->oc_Points.clear();
            for (int i = 0; i < 500; ++i) {
                const int32_t at = keys.ple.ple_StartZeit + static_cast<int32_t>(int64_t{keys.ple.ple_EndSample} * i / 500);
                curve->oc_Points.push_back({at, i, 0, -1.0});
            }
            ctrl.AddRow(std::make_shared<CTimeLineKeyframesFX>(effect, nullptr, nullptr), 0);
        }
        ctrl.SetSkinSizes(9, 12, 9, 9);
        ctrl.SetStyle(vidcraft::video::effects::kMarkerEditable | vidcraft::video::effects::kMarkerPositioner |
                      vidcraft::video::effects::kMarkerStartCursorLine);
        ctrl.SetRange(keys.range);
    }
    ~PaintedRows() { ctrl.RemoveAllRows(); }
    KeyRow keys;
    vidcraft::video::effects::CTimeLineMarkerCtrl ctrl{1000, 20 * 12 + 12};
};

void BM_MarkerFullPaint(benchmark::State& state) {
    PaintedRows r;
    for (auto _ : state) benchmark::DoNotOptimize(r.ctrl.Paint());
}

void BM_MarkerFastRedraw(benchmark::State& state) {
    PaintedRows r;
    r.ctrl.Paint();
    for (auto _ : state) {
        r.ctrl.RequestFastRedraw();
        benchmark::DoNotOptimize(r.ctrl.Paint());
    }
}

// Peer: one copy of the control's area from a memory surface of its size.
void BM_ControlAreaBlit(benchmark::State& state) {
    const int width = 1000, height = 20 * 12 + 12;
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP sourceBitmap = CreateCompatibleBitmap(source, width, height);
    HBITMAP targetBitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ oldSource = SelectObject(source, sourceBitmap);
    HGDIOBJ oldTarget = SelectObject(target, targetBitmap);
    for (auto _ : state) benchmark::DoNotOptimize(BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY));
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteObject(sourceBitmap);
    DeleteObject(targetBitmap);
    DeleteDC(source);
    DeleteDC(target);
}

}  // namespace

BENCHMARK(BM_MarkerFullPaint);
BENCHMARK(BM_MarkerFastRedraw);
BENCHMARK(BM_ControlAreaBlit);
BENCHMARK(BM_MarkerWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainPointPass)->Arg(1000)->Arg(10000);

// The key-frame dialog's undo: one set capturing 10 switched-on curves of
// `keys` keys each, and writing it back onto the object, at 100, 1,000 and
// 10,000 keys a curve (linear in the keys), against copying the same points
// with memcpy (the floor of any snapshot). Keys per second.
namespace kfa_undo_bench {

using namespace vidcraft::video::keyframes;

constexpr int kCurves = 10;

struct AnimatedObject {
    explicit AnimatedObject(int keys) {
        SetUpMinuteObject(ple);
        for (int c = 0; c < kCurves; ++c) {
            AddSineCurve(ple, c, keys, c);
            ORFXSetActive(&ple, c, true);
        }
    }
    ~AnimatedObject() { ORFXFreeAllCurves(&ple); }
    PlayListEntry ple{};
};

void BM_KfaUndoSnapshot(benchmark::State& state) {
    AnimatedObject o(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CKfaRubberPointerUndoSet set;
        set.Execute(kUndoCapture, &o.ple, nullptr);
        benchmark::DoNotOptimize(set.EntryCount());
    }
    state.SetItemsProcessed(state.iterations() * kCurves * state.range(0));
}

void BM_KfaUndoRestore(benchmark::State& state) {
    AnimatedObject o(static_cast<int>(state.range(0)));
    CKfaRubberPointerUndoSet set;
    set.Execute(kUndoCapture, &o.ple, nullptr);
    for (auto _ : state) {
        set.Execute(kUndoRestore, &o.ple, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCurves * state.range(0));
}

// Peer: the same points copied with memcpy into new buffers that are kept
// and freed as a snapshot keeps and frees its copy.
void BM_KfaUndoPointCopy(benchmark::State& state) {
    AnimatedObject o(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::vector<CurvePoint>> copies(kCurves);
        int c = 0;
        for (auto* curve = ListFirstAs<ObjectCurve>(&o.ple.ple_CurveList); curve != nullptr;
             curve = ListNextAs(curve), ++c) {
            copies[c].resize(curve->oc_Points.size());
            std::memcpy(copies[c].data(), curve->oc_Points.data(), curve->oc_Points.size() * sizeof(CurvePoint));
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCurves * state.range(0));
}

}  // namespace kfa_undo_bench

BENCHMARK(kfa_undo_bench::BM_KfaUndoSnapshot)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(kfa_undo_bench::BM_KfaUndoRestore)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(kfa_undo_bench::BM_KfaUndoPointCopy)->Arg(100)->Arg(1000)->Arg(10000);

// A key-frame row walked as the marker control and the key-frame clipboard
// walk it (GetFirst, GetLast, then GetNext until the last marker), on rows of
// 1,000 and 10,000 keys, against a plain pass over the same points in memory
// (the floor of any walk). Markers per second: both are linear in the keys.
// The marker control's paint of 20 rows of 500 keys at 1000 pixels: a full
// paint against a fast redraw (cursor move), and the fast redraw against a
// plain copy of the control's area from a memory surface (its floor).

// The effect view handling 1,000 value-changed events of one effect of its
// object while it shows 10 and 70 rows (an object without plug-in rows has
// at most 84): only the changed effect's row is
// refreshed, so the cost per event must not grow with the rows. Pasting
// 1,000 and 10,000 copied key frames of one effect at the play cursor,
// against appending the same points to a curve directly (the floor): both
// linear in the keys.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/effects/marker_data.h"
#include "engine/video/effects/ui/marker_control.h"
#include "engine/video/keyframes/keyframe_undo.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/ui/effect_view.h"
#include "engine/video/effects/ui/keyframe_clipboard.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/records/effect_parameter_table.h"
#include "model/undo/program_event_model.h"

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

// An arrangement with one object of one minute at 48 kHz in a started
// effect view, with `rows` rows: changed values first, then animated
// effects. Torn down with the root record.
struct ViewedObject {
    explicit ViewedObject(int rows) {
        if (!CreateSampleBase()) return;
        InstallProgramEventModel();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Bench";
        p.pp_TrackCount = 1;
        pi = CreateProjekt(&p, 0);
        if (pi == nullptr) return;
        ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return;
        ple->ple_StartZeit = 48000;
        ple->ple_EndZeit = ple->ple_StartZeit + 48000 * 60;
        ple->ple_EndSample = ple->ple_OrigEndSample = 48000 * 60;
        InsertObjectSorted(ple, GetTrack(pi, 0), true);
        const int32_t* group = vidcraft::video::effects::SizePosCurveIds();
        auto inGroup = [group](int32_t id) { return std::find(group, group + 12, id) != group + 12; };
        int made = 0;
        for (int32_t id = 0; id < 119 && made < rows; ++id) {
            const int32_t def = SFXGetDefaultValue(id, static_cast<int32_t>(0x80000000u));
            if (id == 109 || id == 92 || inGroup(id) || def == static_cast<int32_t>(0x80000000u) ||
                SFXGetDisplayStringId(id) <= 0 || SFXGetMaxValue(id) <= def) {
                continue;
            }
            SFXSetValue(ple, id, def + 1, 1);
            if (changed < 0) changed = id;
            ++made;
        }
        for (int32_t id = 0; id < 119 && made < rows; ++id) {
            if (id == 109 || inGroup(id) || SFXGetDisplayStringId(id) <= 0 || ORFXFindCurve(ple, id) != nullptr) continue;
            if (ple->ple_FXValues[id] != SFXGetDefaultValue(id, static_cast<int32_t>(0x80000000u))) continue;
            ObjectCurve* curve = ORFXFindOrCreateCurve(ple, id, nullptr, nullptr);
            curve->oc_Points.push_back({ple->ple_StartZeit + 1000, 100, 0, -1.0});
            ++made;
        }
        view.InstantiateUnknownControl(vidcraft::video::effects::kEffectViewListName);
        view.InstantiateUnknownControl(vidcraft::video::effects::kEffectViewTimelineName);
        view.SetTarget(ple, pi);
        view.OnInitDialog(true);
        shown = static_cast<int>(view.GetEffectList()->RowsInOrder().size());
    }
    ~ViewedObject() {
        view.OnDestroy();
        ReleaseSampleBase();
    }
    ProjektInfo* pi = nullptr;
    PlayListEntry* ple = nullptr;
    int32_t changed = -1;
    int shown = 0;
    vidcraft::video::effects::EffectViewDlg view;
};

void BM_ValueEventsWithRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    ViewedObject v(rows);
    if (v.ple == nullptr || v.changed < 0 || v.shown != rows) {
        state.SkipWithError(("view shows " + std::to_string(v.shown) + " rows, not the rows asked").c_str());
        return;
    }
    const int32_t def = SFXGetDefaultValue(v.changed, 0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) SFXSetValue(v.ple, v.changed, def + 1 + (i & 1), 1);
    }
    if (static_cast<int>(v.view.GetEffectList()->RowsInOrder().size()) != rows) state.SkipWithError("rows changed");
    state.SetItemsProcessed(state.iterations() * 1000);
}

// `keys` copied keys of brightness, 100 samples apart.
void FillClipboard(vidcraft::video::effects::KeyframeClipboard& clipboard, int keys) {
    for (int i = 0; i < keys; ++i) clipboard.Add(kEffect, (i * 37) % 20000 - 10000, 0, 1000 + i * 100, nullptr, nullptr);
}

void BM_PasteKeyframes(benchmark::State& state) {
    KeyRow r(0);
    vidcraft::video::effects::KeyframeClipboard clipboard;
    FillClipboard(clipboard, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        clipboard.Paste(&r.ple, r.ple.ple_StartZeit);
        state.PauseTiming();
        ORFXFreeAllCurves(&r.ple);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// The floor: the same points appended to the curve in order.
void BM_AppendCurvePoints(benchmark::State& state) {
    KeyRow r(0);
    vidcraft::video::effects::KeyframeClipboard clipboard;
    FillClipboard(clipboard, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ObjectCurve* curve = ORFXFindOrCreateCurve(&r.ple, kEffect, nullptr, nullptr);
        for (const auto& k : clipboard.Keys()) {
            curve->oc_Points.push_back({r.ple.ple_StartZeit + k.position - 1000, k.value, 0, -1.0});
        }
        benchmark::DoNotOptimize(curve->oc_Points.data());
        state.PauseTiming();
        ORFXFreeAllCurves(&r.ple);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ValueEventsWithRows)->Arg(10)->Arg(70);
BENCHMARK(BM_PasteKeyframes)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_AppendCurvePoints)->Arg(1000)->Arg(10000);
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

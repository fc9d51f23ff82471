// A key-frame row walked as the marker control and the key-frame clipboard
// walk it (GetFirst, GetLast, then GetNext until the last marker), on rows of
// 1,000 and 10,000 keys, against a plain pass over the same points in memory
// (the floor of any walk). Markers per second: both are linear in the keys.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/video/effects/marker_data.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr int32_t kEffect = 12;

// An object of one minute at 48 kHz with a curve of `keys` points.
struct KeyRow {
    explicit KeyRow(int keys) {
        ple.ple_StartSample = 0;
        ple.ple_EndSample = 48000 * 60;
        ple.ple_StartZeit = 48000;
        ple.ple_EndZeit = ple.ple_StartZeit + ple.ple_EndSample;
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ObjectCurve* curve = ORFXFindOrCreateCurve(&ple, kEffect, nullptr, nullptr);
        for (int i = 0; i < keys; ++i) {
            const int32_t at = ple.ple_StartZeit + static_cast<int32_t>(static_cast<int64_t>(ple.ple_EndSample) * i / keys);
            curve->oc_Points.push_back({at, static_cast<int32_t>(16000 * std::sin(i * 0.1)), 0, -1.0});
        }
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

}  // namespace

BENCHMARK(BM_MarkerWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainPointPass)->Arg(1000)->Arg(10000);

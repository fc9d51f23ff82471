// Key-frame curves as the key-frame dialog uses them (it polls every 50 ms):
// the rubber pointer's value and key search on curves of 1,000 and 10,000
// keys against the renderer's own curve read (binary search in the model),
// and aligning and thinning key arrays against a plain merge and copy of the
// same arrays. Evaluations per second; all of them linear in the keys.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/video/keyframes/rubber_pairs.h"
#include "engine/video/keyframes/rubber_pointer.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace {

using namespace vidcraft::video::keyframes;

constexpr int32_t kEffect = 30;

// An object of one minute at 48 kHz with a curve of `keys` points.
struct CurveObject {
    explicit CurveObject(int keys) {
        ple.ple_StartSample = 0;
        ple.ple_EndSample = 48000 * 60;
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ObjectCurve* curve = ORFXFindOrCreateCurve(&ple, kEffect, nullptr, nullptr);
        for (int i = 0; i < keys; ++i) {
            const int32_t at = static_cast<int32_t>(static_cast<int64_t>(ple.ple_EndSample) * i / keys);
            curve->oc_Points.push_back({at, static_cast<int32_t>(16000 * std::sin(i * 0.1)), 0, -1.0});
        }
        pointer.Attach(&ple, kEffect);
    }
    ~CurveObject() { ORFXFreeAllCurves(&ple); }
    PlayListEntry ple{};
    CRubberPointerOnPLE pointer;
};

RubberPairs Wave(int keys, double phase) {
    RubberPairs pairs;
    for (int i = 0; i < keys; ++i) pairs.push_back({(i + phase) / keys, std::sin(i * 0.1 + phase)});
    return pairs;
}

void BM_GetValue(benchmark::State& state) {
    CurveObject o(static_cast<int>(state.range(0)));
    double r = 0.0;
    for (auto _ : state) {
        o.pointer.SetPosition(r);
        benchmark::DoNotOptimize(o.pointer.GetValue());
        r = r >= 1.0 ? 0.0 : r + 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FindKeys(benchmark::State& state) {
    CurveObject o(static_cast<int>(state.range(0)));
    double r = 0.0;
    for (auto _ : state) {
        CurvePoint* previous = nullptr;
        CurvePoint* next = nullptr;
        o.pointer.FindKeys(r, &previous, nullptr, &next, nullptr);
        benchmark::DoNotOptimize(previous);
        benchmark::DoNotOptimize(next);
        r = r >= 1.0 ? 0.0 : r + 0.001;
    }
    state.SetItemsProcessed(state.iterations());
}

// Peer: the renderer's read of the same curve.
void BM_RendererValue(benchmark::State& state) {
    CurveObject o(static_cast<int>(state.range(0)));
    int32_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ORFXGetValueAt(&o.ple, at, kEffect));
        at = at >= o.ple.ple_EndSample ? 0 : at + 2880;
    }
    state.SetItemsProcessed(state.iterations());
}

// Peer: one pass over the points reading their positions (the least any
// search of an unsorted list can do).
void BM_PointWalk(benchmark::State& state) {
    CurveObject o(static_cast<int>(state.range(0)));
    const ObjectCurve* curve = ORFXFindCurve(&o.ple, kEffect);
    for (auto _ : state) {
        double sum = 0.0;
        for (const CurvePoint& p : curve->oc_Points) sum += p.Param;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AlignRubberPairs(benchmark::State& state) {
    const RubberPairs a = Wave(static_cast<int>(state.range(0)), 0.0);
    const RubberPairs b = Wave(static_cast<int>(state.range(0)), 0.5);
    // Arrays with room for the result, as the dialog's are after their first
    // alignment: what is measured is the alignment, not fresh pages.
    RubberPairs x;
    RubberPairs y;
    x.reserve(a.size() + b.size());
    y.reserve(a.size() + b.size());
    for (auto _ : state) {
        x.assign(a.begin(), a.end());
        y.assign(b.begin(), b.end());
        AlignRubberPairs(x, y);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Peer: merging the two arrays by position into one (after the same copies).
void BM_MergePairs(benchmark::State& state) {
    const RubberPairs a = Wave(static_cast<int>(state.range(0)), 0.0);
    const RubberPairs b = Wave(static_cast<int>(state.range(0)), 0.5);
    RubberPairs x;
    RubberPairs y;
    RubberPairs out(a.size() + b.size());
    for (auto _ : state) {
        x.assign(a.begin(), a.end());
        y.assign(b.begin(), b.end());
        std::merge(x.begin(), x.end(), y.begin(), y.end(), out.begin(),
                   [](const TRubberPair& p, const TRubberPair& q) { return p.position < q.position; });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ThinOutRubberPairs(benchmark::State& state) {
    // Half the keys lie on straight lines and go.
    RubberPairs line;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) line.push_back({static_cast<double>(i) / n, (i / 2) % 2 == 0 ? i * 1e-4 : 0.5});
    RubberPairs p;
    p.reserve(line.size());
    for (auto _ : state) {
        p.assign(line.begin(), line.end());
        ThinOutRubberPairs(p);
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Peer: copying the array and dropping equal neighbours.
void BM_UniquePairs(benchmark::State& state) {
    RubberPairs line;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) line.push_back({static_cast<double>(i) / n, (i / 2) % 2 == 0 ? i * 1e-4 : 0.5});
    RubberPairs p;
    p.reserve(line.size());
    for (auto _ : state) {
        p.assign(line.begin(), line.end());
        p.erase(std::unique(p.begin(), p.end(),
                            [](const TRubberPair& a, const TRubberPair& b) { return a.value == b.value; }),
                p.end());
        benchmark::DoNotOptimize(p.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_GetValue)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FindKeys)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RendererValue)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PointWalk)->Arg(1000)->Arg(10000);
BENCHMARK(BM_AlignRubberPairs)->Arg(1000)->Arg(10000);
BENCHMARK(BM_MergePairs)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ThinOutRubberPairs)->Arg(1000)->Arg(10000);
BENCHMARK(BM_UniquePairs)->Arg(1000)->Arg(10000);

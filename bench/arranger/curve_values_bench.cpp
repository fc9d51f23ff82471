// The video engine's read of an object curve once per frame: ORFXGetValueAt
// over a 10,000-point curve at rising frame times (what playback asks), with
// the arrangement position taken to curve time and the list lock held,
// against the store's read before curve time (a binary search of arrangement
// positions, no lock) on the same curve and times. Reads per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"

namespace {

constexpr int32_t kEffect = 12;
constexpr int32_t kPoints = 10000;
constexpr int32_t kFrame = 1920;  // 25 frames a second at 48 kHz

// An object of ten minutes at arrangement 480000, media from 96000, with a
// curve of 10,000 points over its length.
struct CurveObject {
    CurveObject() {
        ple.ple_StartZeit = 480000;
        ple.ple_EndZeit = ple.ple_StartZeit + 48000 * 600;
        ple.ple_StartSample = 96000;
        ple.ple_EndSample = ple.ple_StartSample + 48000 * 600;
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ObjectCurve* curve = ORFXFindOrCreateCurve(&ple, kEffect, nullptr, nullptr);
        const int64_t length = int64_t{ple.ple_EndSample} - ple.ple_StartSample;
        for (int i = 0; i < kPoints; ++i) {
            const auto at = static_cast<int32_t>(ple.ple_StartSample + length * i / kPoints);
            curve->oc_Points.push_back({at, static_cast<int32_t>(16000 * std::sin(i * 0.1)), 0, -1.0});
        }
    }
    ~CurveObject() { ORFXFreeAllCurves(&ple); }
    PlayListEntry ple{};
};

// The read as the store did it before: the curve looked up, then a binary
// search over the positions, read as arrangement positions.
int32_t EarlierValueAt(const PlayListEntry* ple, int32_t position, int32_t effectId) {
    const ObjectCurve* curve = ORFXFindCurve(const_cast<PlayListEntry*>(ple), effectId);
    if (curve == nullptr || curve->oc_Points.empty()) return SFXGetDefaultValue(effectId, 0);
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    if (position <= pts.front().Position) return pts.front().Level;
    if (position >= pts.back().Position) return pts.back().Level;
    const auto next = std::upper_bound(pts.begin(), pts.end(), position,
                                       [](int32_t p, const CurvePoint& c) { return p < c.Position; });
    const CurvePoint& a = *(next - 1);
    const CurvePoint& b = *next;
    const int64_t span = static_cast<int64_t>(b.Position) - a.Position;
    if (span <= 0) return b.Level;
    return static_cast<int32_t>(a.Level + (static_cast<int64_t>(b.Level) - a.Level) * (position - a.Position) / span);
}

template <class Read>
void PerFrame(benchmark::State& state, Read read, int32_t first) {
    CurveObject o;
    const int32_t end = first + 48000 * 600;
    int32_t t = first;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(&o.ple, t, kEffect));
        t = t + kFrame < end ? t + kFrame : first;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ObjectCurveValuePerFrame(benchmark::State& state) {
    PerFrame(state, [](const PlayListEntry* p, int32_t t, int32_t id) { return ORFXGetValueAt(p, t, id); }, 480000);
}

// The peer reads the stored positions as arrangement positions: the same
// points at the same times as the curve-time read above.
void BM_ObjectCurveValuePerFrameEarlier(benchmark::State& state) {
    PerFrame(state, EarlierValueAt, 96000);
}

}  // namespace

BENCHMARK(BM_ObjectCurveValuePerFrame);
BENCHMARK(BM_ObjectCurveValuePerFrameEarlier);
BENCHMARK_MAIN();

// A 14-channel level meter window (140 × 300, skin pictures for the unlit
// and lit bars) fed 10 s of levels at 25 Hz: 250 ticks of 14 levels each,
// every level turned into a bar length and stored, and the window painted
// once per tick (WM_PAINT through the window). Two ways in one run:
// - the meter's own path: each changed bar invalidates only its update
//   rectangle, and the paint copies only that region to the window;
// - the peer: the same levels stored without invalidating, then the whole
//   meter invalidated and repainted on each tick.
// Both paint the meter's picture from its drawing object; the ratio is what
// the update rectangles save.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/valuecontrols/peak_meter_ctrl.h"
#include "platform/desktop/controls.h"

namespace {

constexpr int kChannels = 14;
constexpr int kWidth = kChannels * 10, kHeight = 300;
constexpr int kTicks = 250;  // 10 s at 25 Hz

struct Host {
    CWnd parent;
    CQZ_DIB unlit, lit;
    Host() {
        plat::desktop::RegisterStandardControls();
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 20, kHeight + 20, nullptr,
                        nullptr);
        unlit.CreateFromParams(kWidth, kHeight, 24, 0);
        unlit.Fill(RGB(20, 20, 60));
        lit.CreateFromParams(kWidth, kHeight, 24, 0);
        lit.Fill(RGB(40, 220, 40));
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

// Levels of 0..1 that move like music: each channel a slow swing with a
// faster ripple, in its own phase.
const std::vector<float>& Levels() {
    static const std::vector<float> levels = [] {
        std::vector<float> v;
        for (int t = 0; t < kTicks; ++t)
            for (int ch = 0; ch < kChannels; ++ch) {
                const double s = 0.5 + 0.35 * std::sin(t * 0.21 + ch) + 0.15 * std::sin(t * 1.7 + ch * 3);
                v.push_back(static_cast<float>(std::fmin(1.0, std::fmax(0.0, s))));
            }
        return v;
    }();
    return levels;
}

std::unique_ptr<CQZ_PeakMeterCtrl> MakeMeter() {
    Host& host = TheHost();
    auto meter = std::make_unique<CQZ_PeakMeterCtrl>();
    meter->CreateMeter(&host.parent, RECT{10, 10, 10 + kWidth, 10 + kHeight}, 70);
    meter->Init(70, 1.0f, &host.unlit, &host.lit, QZP_DRAWSEPARATION, RECT{0, 0, kWidth, kHeight}, true);
    meter->SetBars(kChannels, 8, 2, 0, RGB(0, 0, 0));
    ::UpdateWindow(meter->m_hWnd);
    return meter;
}

void BM_MeterPaintsTheUpdateRectangles(benchmark::State& state) {
    auto meter = MakeMeter();
    const std::vector<float>& levels = Levels();
    for (auto _ : state) {
        for (int t = 0; t < kTicks; ++t) {
            for (int ch = 0; ch < kChannels; ++ch) meter->SetChannelLevel(levels[t * kChannels + ch], true, ch, true);
            ::UpdateWindow(meter->m_hWnd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_MeterPaintsTheUpdateRectangles)->Unit(benchmark::kMillisecond);

void BM_MeterRepaintsWholeOnEachTick(benchmark::State& state) {
    auto meter = MakeMeter();
    const std::vector<float>& levels = Levels();
    for (auto _ : state) {
        for (int t = 0; t < kTicks; ++t) {
            for (int ch = 0; ch < kChannels; ++ch) meter->SetChannelLevel(levels[t * kChannels + ch], true, ch, false);
            ::InvalidateRect(meter->m_hWnd, nullptr, FALSE);
            ::UpdateWindow(meter->m_hWnd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_MeterRepaintsWholeOnEachTick)->Unit(benchmark::kMillisecond);

}  // namespace

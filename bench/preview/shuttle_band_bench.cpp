// The shuttle's band redraw, which runs on every mouse move of a drag: the
// 600-pixel band picture drawn into a 300-pixel band (per-column spans with
// averaging, flat and on a cylinder) and put into a memory context, against
// a plain StretchBlt of the same picture to the same size, the least any
// scaled copy of it can cost. The goal is under 1 ms a redraw; "allocs" counts
// the heap allocations per redraw (none once the band has its size).

#include <benchmark/benchmark.h>

#include <cstring>

#include "app/preview/ui/band_drawing.h"
#include "app/preview/ui/band_pictures.h"
#include "bench/allocation_counter.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kBandWidth = 300;

struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    Surface(int w, int h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
};

const vidcraft::image::Picture& Band() {
    static const vidcraft::image::Picture band = MakeShuttleBandPicture();
    return band;
}

void BandRedraw(benchmark::State& state, bool cylinder) {
    const vidcraft::image::Picture& band = Band();
    static Surface screen(kBandWidth, kBandPictureHeight);
    vidcraft::image::Picture drawing;
    DrawShuttleBand(band, 0.0, cylinder, kBandWidth, band.height, drawing);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kBandWidth, band.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    double value = -0.95;
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        DrawShuttleBand(band, value, cylinder, kBandWidth, band.height, drawing);
        SetDIBitsToDevice(screen.dc, 0, 0, kBandWidth, static_cast<DWORD>(band.height), 0, 0, 0,
                          static_cast<UINT>(band.height), drawing.pixels.data(), &info, DIB_RGB_COLORS);
        value = value > 0.95 ? -0.95 : value + 0.01;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

// The band alone, without putting it on a context.
void BM_BandDrawingOnlyCylinder(benchmark::State& state) {
    const vidcraft::image::Picture& band = Band();
    vidcraft::image::Picture drawing;
    double value = -0.95;
    for (auto _ : state) {
        DrawShuttleBand(band, value, true, kBandWidth, band.height, drawing);
        value = value > 0.95 ? -0.95 : value + 0.01;
        benchmark::ClobberMemory();
    }
}

void BM_BandRedrawFlat(benchmark::State& state) { BandRedraw(state, false); }
void BM_BandRedrawCylinder(benchmark::State& state) { BandRedraw(state, true); }

// The peer: the band picture in a memory context, scaled to the band by StretchBlt.
void BM_StretchBltOfTheBand(benchmark::State& state) {
    const vidcraft::image::Picture& band = Band();
    static Surface source(band.width, band.height);
    std::memcpy(source.bits, band.pixels.data(), band.pixels.size());
    static Surface screen(kBandWidth, kBandPictureHeight);
    SetStretchBltMode(screen.dc, HALFTONE);
    const size_t before = bench_alloc::Count();
    for (auto _ : state) {
        StretchBlt(screen.dc, 0, 0, kBandWidth, band.height, source.dc, 0, 0, band.width, band.height, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench_alloc::Count() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_BandRedrawFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandRedrawCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandDrawingOnlyCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchBltOfTheBand)->Unit(benchmark::kMicrosecond);

}  // namespace

// A decoded 1920 x 1080 4:2:0 picture converted to RGB24 and halved both ways
// (a picture-in-picture layer of the three-track render), done two ways in one
// run, each over a ring of pictures larger than the last-level cache so that a
// picture written several pictures ago comes from memory, as in the render:
//
// BM_ConvertThenHalveLater (the peer: what the program does today): swscale
// converts the whole picture into a frame of its own (6.2 MB) while the render
// halves, row by row into one row of the mix, a frame converted kLater
// pictures before (the reader decodes ahead of the render).
//
// BM_ConvertAndHalveInBands (converting and halving in one step): swscale
// converts 24 rows at a time into a small scratch (140 KB) that stays in the cache, and
// each band is halved at once into a half-size picture (1.5 MB); the render
// then reads, row by row, a half-size picture made kLater pictures before.
//
// Both halve by the render's own call (the two source rows under a target
// row, bilinear, into one row) and give the same bytes, checked before timing.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/pixels/resize.h"

namespace {

using namespace vidcraft::pixels;

constexpr int kW = 1920, kH = 1080, kHalfW = kW / 2, kHalfH = kH / 2;
constexpr int kBandRows = 24;  // 1080 is 45 bands
constexpr int kLater = 5;           // pictures between a conversion and the halving of its picture
constexpr int kRing = kLater + 1;   // 6 frames of 6.2 MB: more than the 32 MB cache
constexpr ptrdiff_t kStride = (kW * 3 + 3) / 4 * 4, kHalfStride = (kHalfW * 3 + 3) / 4 * 4;

struct Yuv {
    std::vector<uint8_t> y, u, v;
    const uint8_t* planes[4];
    int strides[4];
    Yuv() : y(size_t(kW) * kH), u(size_t(kW / 2) * (kH / 2)), v(size_t(kW / 2) * (kH / 2)) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(i * 7 + i / 1920 * 3);
        for (size_t i = 0; i < u.size(); ++i) u[i] = uint8_t(i * 5 + i / 960);
        for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(255 - i * 3);
        planes[0] = y.data();
        planes[1] = u.data();
        planes[2] = v.data();
        planes[3] = nullptr;
        strides[0] = kW;
        strides[1] = strides[2] = kW / 2;
        strides[3] = 0;
    }
};

SwsContext* Converter(int rows) {
    return sws_getContext(kW, rows, AV_PIX_FMT_YUV420P, kW, rows, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr,
                          nullptr);
}

// Target row `y` of the half-size picture from the two RGB24 rows at `top`.
void HalveRow(const uint8_t* top, ptrdiff_t stride, uint8_t* out) {
    const ConstView rows{top, kW, 2, stride, 3};
    const View row{out, kHalfW, 1, kHalfStride, 3};
    ResizeRows(rows, row, Interpolation::Linear, 0, 1);
}

void ConvertWhole(SwsContext* sws, const Yuv& src, uint8_t* rgb) {
    uint8_t* dst[4] = {rgb, nullptr, nullptr, nullptr};
    int strides[4] = {int(kStride), 0, 0, 0};
    sws_scale(sws, src.planes, src.strides, 0, kH, dst, strides);
}

// The picture in bands: each band converted as a 24-row picture of its own
// into `scratch`, then halved into its twelve rows of `half`.
void ConvertAndHalve(SwsContext* band, const Yuv& src, uint8_t* scratch, uint8_t* half) {
    uint8_t* dst[4] = {scratch, nullptr, nullptr, nullptr};
    int strides[4] = {int(kStride), 0, 0, 0};
    for (int y = 0; y < kH; y += kBandRows) {
        const uint8_t* planes[4] = {src.planes[0] + ptrdiff_t{y} * kW, src.planes[1] + ptrdiff_t{y / 2} * (kW / 2),
                                    src.planes[2] + ptrdiff_t{y / 2} * (kW / 2), nullptr};
        sws_scale(band, planes, src.strides, 0, kBandRows, dst, strides);
        for (int r = 0; r < kBandRows / 2; ++r)
            HalveRow(scratch + 2 * r * kStride, kStride, half + (y / 2 + r) * kHalfStride);
    }
}

// The same half-size bytes both ways (a band's conversion equals the whole's there).
bool SameBytes(SwsContext* whole, SwsContext* band, const Yuv& src) {
    std::vector<uint8_t> rgb(size_t(kStride) * kH), a(size_t(kHalfStride) * kHalfH), b(a.size()),
        scratch(size_t(kStride) * kBandRows);
    ConvertWhole(whole, src, rgb.data());
    for (int y = 0; y < kHalfH; ++y) HalveRow(rgb.data() + 2 * y * kStride, kStride, a.data() + y * kHalfStride);
    ConvertAndHalve(band, src, scratch.data(), b.data());
    return a == b;
}

void BM_ConvertThenHalveLater(benchmark::State& state) {
    static_assert(kH % kBandRows == 0);
    const Yuv src;
    SwsContext* whole = Converter(kH);
    std::vector<std::vector<uint8_t>> ring(kRing, std::vector<uint8_t>(size_t(kStride) * kH));
    std::vector<uint8_t> row(static_cast<size_t>(kHalfStride));
    for (auto& f : ring) ConvertWhole(whole, src, f.data());
    size_t i = 0;
    for (auto _ : state) {
        ConvertWhole(whole, src, ring[i % kRing].data());
        const uint8_t* old = ring[(i + 1) % kRing].data();
        for (int y = 0; y < kHalfH; ++y) HalveRow(old + 2 * y * kStride, kStride, row.data());
        benchmark::DoNotOptimize(row.data());
        ++i;
    }
    state.counters["MB_written"] = double(kStride * kH) / 1e6;
    sws_freeContext(whole);
}
BENCHMARK(BM_ConvertThenHalveLater)->Unit(benchmark::kMillisecond);

void BM_ConvertAndHalveInBands(benchmark::State& state) {
    const Yuv src;
    SwsContext* whole = Converter(kH);
    SwsContext* band = Converter(kBandRows);
    if (!SameBytes(whole, band, src)) {
        state.SkipWithError("the banded conversion gives other bytes");
        sws_freeContext(whole);
        sws_freeContext(band);
        return;
    }
    std::vector<std::vector<uint8_t>> ring(kRing, std::vector<uint8_t>(size_t(kHalfStride) * kHalfH));
    std::vector<uint8_t> scratch(size_t(kStride) * kBandRows), row(static_cast<size_t>(kHalfStride));
    for (auto& f : ring) ConvertAndHalve(band, src, scratch.data(), f.data());
    size_t i = 0;
    for (auto _ : state) {
        ConvertAndHalve(band, src, scratch.data(), ring[i % kRing].data());
        const uint8_t* old = ring[(i + 1) % kRing].data();
        for (int y = 0; y < kHalfH; ++y) std::memcpy(row.data(), old + y * kHalfStride, row.size());
        benchmark::DoNotOptimize(row.data());
        ++i;
    }
    state.counters["MB_written"] = double(kHalfStride * kHalfH) / 1e6;
    sws_freeContext(whole);
    sws_freeContext(band);
}
BENCHMARK(BM_ConvertAndHalveInBands)->Unit(benchmark::kMillisecond);

}  // namespace

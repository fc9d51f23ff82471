// A moving frame's outline: four PATINVERT bars of the grey pattern round a
// 1280 x 800 frame, drawn and erased again, on a 32-bit surface, against two
// memset passes over the same rows' bytes of the bars (the floor for touching
// those pixels twice).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kThick = 4;

void Outline(HDC dc) {
    PatBlt(dc, 0, 0, kWidth, kThick, PATINVERT);
    PatBlt(dc, 0, kHeight - kThick, kWidth, kThick, PATINVERT);
    PatBlt(dc, 0, kThick, kThick, kHeight - 2 * kThick, PATINVERT);
    PatBlt(dc, kWidth - kThick, kThick, kThick, kHeight - 2 * kThick, PATINVERT);
}

void BM_PatInvertOutlineTwice(benchmark::State& state) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    for (auto _ : state) {
        Outline(dc);
        Outline(dc);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
BENCHMARK(BM_PatInvertOutlineTwice);

void BM_MemsetSameRowsTwice(benchmark::State& state) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (int y = 0; y < kHeight; ++y) {
                uint32_t* row = pixels.data() + static_cast<size_t>(y) * kWidth;
                if (y < kThick || y >= kHeight - kThick) {
                    std::memset(row, pass, kWidth * 4);
                } else {
                    std::memset(row, pass, kThick * 4);
                    std::memset(row + kWidth - kThick, pass, kThick * 4);
                }
            }
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetSameRowsTwice);

}  // namespace

// The mixer kit's scaler against the pixel library's bilinear resize, and a
// 32-strip panel repainted after one fader move against a full repaint (also
// as a window paints it: clipped to the moved fader, its background cached).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"
#include "platform/pixels/resize.h"

namespace {

// Two scalers enlarge the same 200 × 400 pattern to 300 × 600, each into a buffer allocated before
// timing. The panel benchmarks share StripPanel, which writes its bitmaps to disk, builds the
// controls over them and paints into a memory context. Each iteration gives the first fader a new
// value through SctrlApplyValue and then calls Paint, whose flags tell SctrlPaint what has
// changed.
std::vector<uint8_t> Pattern(size_t bytes) {
    std::vector<uint8_t> v(bytes);
    for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    return v;
}

void BM_NsmScaleDib24(benchmark::State& state) {
    BITMAPINFOHEADER src{}, dst{};
    const RECT r{0, 0, 200, 400};
    // Has to come before Pattern, which takes its length from the biSizeImage set here.
    NsmDib24HeaderForRect(&r, &src);
    const std::vector<uint8_t> bits = Pattern(src.biSizeImage);
    // The returned buffer belongs to this function and goes back through CountedFree, not delete
    // or free.
    uint8_t* out = NsmNewDib24(&dst, 300, 600);
    for (auto _ : state) {
        NsmScaleDib24(&src, bits.data(), &dst, out, 0, 0, 300, 600, 0);
        benchmark::DoNotOptimize(out);
        // With the pointer exposed by the line before, this makes the compiler assume the pixels
        // are read, so it can't drop the writes.
        benchmark::ClobberMemory();
    }
    CountedFree(out);
}
BENCHMARK(BM_NsmScaleDib24);

void BM_PixelsResizeLinear(benchmark::State& state) {
    const int sw = 200, sh = 400, dw = 300, dh = 600;
    // Rows are padded to 4 bytes; here 200 × 3 = 600 and 300 × 3 = 900 are multiples of 4 already,
    // so neither picture has padding.
    const ptrdiff_t ss = (sw * 3 + 3) & ~3, ds = (dw * 3 + 3) & ~3;
    const std::vector<uint8_t> bits = Pattern(static_cast<size_t>(ss * sh));
    std::vector<uint8_t> out(static_cast<size_t>(ds * dh));
    const vidcraft::pixels::ConstView source{bits.data(), sw, sh, ss, 3};
    const vidcraft::pixels::View target{out.data(), dw, dh, ds, 3};
    for (auto _ : state) {
        vidcraft::pixels::Resize(source, target, vidcraft::pixels::Interpolation::Linear);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PixelsResizeLinear);

// A panel of 32 strips, each a fader with a face and a thumb, over a background.
struct StripPanel {
    // The process id keeps two runs at the same time from sharing a folder, which the destructor
    // of either would delete.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("mixer_kit_bench_" + std::to_string(::getpid()));
    SctrlPanel* panel = nullptr;
    SctrlFader* first = nullptr;
    HDC dc = nullptr;
    HBITMAP surface = nullptr;
    explicit StripPanel(int drawMode = 0) {
        std::filesystem::create_directories(folder);
        WriteBytes((folder / "back.bmp").string(), MakeBmp(Gradient24(32 * 40, 300)));
        WriteBytes((folder / "face.bmp").string(), MakeBmp(Gradient24(30, 280)));
        WriteBytes((folder / "thumb.bmp").string(), MakeBmp(Gradient24(30, 20)));
        panel = static_cast<SctrlPanel*>(SctrlAlloc(SCTRL_PANEL));
        SctrlInit(panel, SCTRL_PANEL, 0, 0, 32 * 40, 300);
        // The pool gets the folder first, because the bitmaps below are given by bare file name.
        NsmPoolInit(&panel->pool, folder.c_str());
        SctrlSetBitmap(panel, 0, "back.bmp");
        for (int i = 0; i < 32; ++i) {
            // Each strip is 40 wide with a 30-wide fader inset by 5, so the last one spans 1,245
            // to 1,275 of the 1,280 pixels.
            SctrlFader* f = SctrlAsFader(SctrlCreate(panel, SCTRL_VFADER, i * 40 + 5, 10, 30, 280));
            f->drawMode = drawMode;
            SctrlSetBitmaps(f, "face.bmp", "thumb.bmp", nullptr);
            if (first == nullptr) first = f;
        }
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        surface = CreateCompatibleBitmap(screen, 32 * 40, 300);
        ReleaseDC(nullptr, screen);
        SelectObject(dc, surface);
        panel->paintDc = dc;
        SctrlCreatePens();
    }
    ~StripPanel() {
        // The panel goes before the context it holds in paintDc, and the context before its
        // bitmap, which can't be deleted while selected.
        SctrlDestroy(panel);
        DeleteDC(dc);
        DeleteObject(surface);
        SctrlDeletePens();
        std::filesystem::remove_all(folder);
    }
    void Paint(uint32_t changed) {
        // Assigned rather than or-ed in, so change flags of an earlier paint don't carry over into
        // this one.
        panel->layerFlags = SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY | changed;
        SctrlPaint(panel);
    }
};

// One fader moves, then the panel paints with the given change flags.
void RepaintAfterMoves(benchmark::State& state, uint32_t changed) {
    StripPanel p;
    p.Paint(0);
    double v = 0.2;
    for (auto _ : state) {
        // Climbs by 0.01 from 0.2 until it has passed 0.8, then starts over, so each iteration
        // applies a value different from the last.
        v = v > 0.8 ? 0.2 : v + 0.01;
        SctrlApplyValue(p.first, v, 0);
        p.Paint(changed);
    }
}

void BM_PanelAfterOneFaderMove(benchmark::State& state) { RepaintAfterMoves(state, SCTRL_LAYER_CONTROLS_CHANGED); }
BENCHMARK(BM_PanelAfterOneFaderMove);

void BM_PanelFullRepaint(benchmark::State& state) { RepaintAfterMoves(state, SCTRL_LAYER_BACKGROUND_CHANGED); }
BENCHMARK(BM_PanelFullRepaint);

// The window's paint after one move: the context clipped to the fader's
// invalidated rectangle, the fader's background composed once (draw mode 2).
void BM_PanelAfterOneFaderMoveClipped(benchmark::State& state) {
    StripPanel p(2);
    // This first paint is unclipped and covers the whole panel; the timed ones reach only the
    // fader's rectangle.
    p.Paint(0);
    double v = 0.2;
    const SctrlFader* f = p.first;
    for (auto _ : state) {
        v = v > 0.8 ? 0.2 : v + 0.01;
        SctrlApplyValue(p.first, v, 0);
        // IntersectClipRect can only narrow the current region, so the clip of the previous
        // iteration is removed first.
        SelectClipRgn(p.dc, nullptr);
        IntersectClipRect(p.dc, f->left, f->top, f->right, f->bottom);
        p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
    }
    SelectClipRgn(p.dc, nullptr);
}
BENCHMARK(BM_PanelAfterOneFaderMoveClipped);

}  // namespace

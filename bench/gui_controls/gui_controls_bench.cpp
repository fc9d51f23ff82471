// The skinned button's face against the plain work of the same size, in one run:
// - ShowNormal of a 200 × 30 button with text and nine-part generic drawing:
//   the first paint (the face outdated before every call) and the cached
//   repaint (the face kept);
// - the peer: one 200 × 30 BitBlt plus one DrawText of the same text through
//   platform/gdi into a memory context.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "gui/rendering/memory_render_context.h"

namespace {

constexpr int kW = 200, kH = 30;
constexpr const char* kText = "Export the movie";

// The button's state as its drawing object reads it, with its text.
class BenchButton : public CQZ_ControlBase {
public:
    BenchButton() {
        SetSize(kW, kH);
        SetDesignState(0x1 | 0x80);  // enabled, has text
        SetDesignStyleEx(QZB_XFLG_GENERICDRAWING);
    }
    CString GetText() const override { return CString(kText); }
};

DIBPointer Skin() {
    DIBPointer dib(new CQZ_DIB());
    dib->CreateFromParams(60, kH, 24, 0);
    const int64_t size = dib->GetStride() * kH;
    for (int64_t i = 0; i < size; ++i) dib->GetBits()[i] = static_cast<uint8_t>(100 + (i * 7) % 120);
    return dib;
}

struct Button {
    BenchButton control;
    CQZ_UniButtonGUIBase gui;
    CQZControlRC rc;
    Button() {
        gui.SetStandardDIB(Skin());
        GenericOptionsPointer nine(new QZBitmapPlacement(*gui.GetGenericOptions()));
        nine->borders = RECT{10, 8, 10, 8};
        nine->leftMode = nine->topMode = nine->rightMode = nine->bottomMode = 1;  // stretched sides
        nine->centerMode = 1;
        gui.SetGenericOptions(nine);
        gui.SetColor(20, 20, 20, 255);
        rc.SetSize(kW, kH);
        rc.GetDC();
    }
};

void BM_ButtonFirstPaint(benchmark::State& state) {
    Button b;
    for (auto _ : state) {
        b.gui.Invalidate(b.control);
        b.gui.ShowNormal(b.rc, b.control);
        benchmark::DoNotOptimize(b.rc.Pixels()[kW * kH / 2]);
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(b.gui.Paints()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ButtonFirstPaint);

void BM_ButtonCachedRepaint(benchmark::State& state) {
    Button b;
    b.gui.ShowNormal(b.rc, b.control);
    for (auto _ : state) {
        b.gui.ShowNormal(b.rc, b.control);
        benchmark::DoNotOptimize(b.rc.Pixels()[kW * kH / 2]);
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(b.gui.Paints()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ButtonCachedRepaint);

// The peer: the same surface size filled by one BitBlt of a prepared face and one DrawText.
void BM_PeerBitBltAndDrawText(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HDC face = CreateCompatibleDC(screen);
    HBITMAP faceBitmap = CreateCompatibleBitmap(screen, kW, kH);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP targetBitmap = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldFace = SelectObject(face, faceBitmap);
    HGDIOBJ oldTarget = SelectObject(target, targetBitmap);
    LOGFONT desc{};
    desc.lfHeight = 14;
    desc.lfWeight = 400;
    desc.lfQuality = 4;
    std::snprintf(desc.lfFaceName, sizeof desc.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&desc);
    HGDIOBJ oldFont = SelectObject(target, font);
    SetBkMode(target, TRANSPARENT);
    RECT all{0, 0, kW, kH};
    for (auto _ : state) {
        BitBlt(target, 0, 0, kW, kH, face, 0, 0, SRCCOPY);
        RECT r = all;
        DrawText(target, kText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        benchmark::ClobberMemory();
    }
    SelectObject(target, oldFont);
    DeleteObject(font);
    SelectObject(face, oldFace);
    SelectObject(target, oldTarget);
    DeleteObject(faceBitmap);
    DeleteObject(targetBitmap);
    DeleteDC(face);
    DeleteDC(target);
}
BENCHMARK(BM_PeerBitBltAndDrawText);

}  // namespace

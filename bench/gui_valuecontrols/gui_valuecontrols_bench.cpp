// The value controls' drawing against the plain work it rests on, in one run:
// - a paint of a 256 × 256 point field (WM_PAINT through the window) with
//   16 to 1,024 points of 12 × 12 pixels, single-layer and multi-layer,
//   against one BitBlt of the field's size between memory contexts;
// - generating the colour wheel's antialiased 256 × 256 disc (made at twice
//   the size and reduced) against a plain HSV fill of 256 × 256.

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/valuecontrols/color_wheel.h"
#include "gui/valuecontrols/point_field.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace {

constexpr int kSize = 256;

struct Host {
    CWnd parent;
    Host() {
        plat::desktop::RegisterStandardControls();
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize, nullptr,
                        nullptr);
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

CQZ_DIB PointBitmap() {
    CQZ_DIB dib;
    dib.CreateFromParams(12, 12, 24, 0);
    dib.Fill(RGB(200, 40, 40));
    return dib;
}

std::unique_ptr<CQZ_PointField> MakeField(uint32_t flags, int points) {
    auto field = std::make_unique<CQZ_PointField>(&TheHost().parent, nullptr, nullptr);
    QZPointFieldCreate record;
    record.options = QZPF_OPT_CREATE;
    record.style = WS_CHILD | WS_VISIBLE;
    record.rect = RECT{0, 0, kSize, kSize};
    field->Create(&TheHost().parent, 50, &record);
    field->SetLayoutRect(0, 0, kSize, kSize, 0, flags | QZPF_INFO_NOINFO, -1);
    CQZ_DIB bitmap = PointBitmap();
    CQZ_DIB* list[] = {&bitmap};
    field->SetPointBitmapList(list, 1);
    for (int i = 0; i < points; ++i)
        field->AddPoint(
            1, {static_cast<double>((i * 37) % kSize), static_cast<double>((i * 91) % kSize)}, 0,
            static_cast<float>((i * 7919) % 101));
    return field;
}

void Paint(benchmark::State& state, uint32_t flags) {
    auto field = MakeField(flags, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ::InvalidateRect(field->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(field->m_hWnd);
    }
    state.SetComplexityN(state.range(0));
}

void BM_PointFieldPaintSingleLayer(benchmark::State& state) { Paint(state, 0); }
void BM_PointFieldPaintMultiLayer(benchmark::State& state) {
    Paint(state, QZPF_USE_MULTI_LAYER_MODEL);
}
BENCHMARK(BM_PointFieldPaintSingleLayer)->RangeMultiplier(4)->Range(16, 1024)->Complexity();
BENCHMARK(BM_PointFieldPaintMultiLayer)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

// The peer: the one copy of the field's size that a single-layer paint ends with.
void BM_BitBltOfTheFieldSize(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP a = CreateCompatibleBitmap(screen, kSize, kSize),
            b = CreateCompatibleBitmap(screen, kSize, kSize);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldA = SelectObject(from, a), oldB = SelectObject(to, b);
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(to, 0, 0, kSize, kSize, from, 0, 0, SRCCOPY));
    SelectObject(from, oldA);
    SelectObject(to, oldB);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(a);
    DeleteObject(b);
}
BENCHMARK(BM_BitBltOfTheFieldSize);

void BM_ColorWheelAntialiasedDisc(benchmark::State& state) {
    CQZ_ColorWheel wheel;
    QZColorWheelDesign design;
    design.options = QZCW_OPT_CREATE | QZCW_OPT_INIT;
    design.flags = QZCW_FLG_ANTIALIASED_BACKGROUND;
    design.unset1[2] = design.unset1[3] = kSize;
    design.unset2 = WS_CHILD | WS_VISIBLE;
    wheel.Create(&TheHost().parent, 51, &design);
    for (auto _ : state) {
        wheel.SetZoom(1.0f, true);
        benchmark::DoNotOptimize(wheel.GenerateDisc(nullptr).GetBits());
    }
}
BENCHMARK(BM_ColorWheelAntialiasedDisc);

// The peer: the same disc's HSV fill at the wheel's size, without antialiasing.
void BM_PlainHsvFill(benchmark::State& state) {
    CQZ_DIB image;
    for (auto _ : state) {
        GenerateHueSaturationDisc(image, kSize, kSize, 1.0f, 1.0f, 0);
        benchmark::DoNotOptimize(image.GetBits());
    }
}
BENCHMARK(BM_PlainHsvFill);

}  // namespace

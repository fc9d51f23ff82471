// Drawing on full-HD surfaces next to the code they compete with: a SRCCOPY
// blit against memcpy of the same rows, AlphaBlend against pixman's OVER of
// the same surfaces and a scalar premultiplied source-over loop, the region of
// a colour-keyed skin built run by run, DrawText of many short lines, and
// random triangles filled one by one with Polygon, as regions with FillRgn,
// and all at once with PolyPolygon (each side fills the same triangles).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Times drawing calls, and the plain loops they compete with, on 32-bit surfaces that a Dib ties
// to a memory DC and to directly readable pixels. Setup comes before the timed loop, and
// throughput, where it is reported, is worked out after it from the iteration count. Copy() and
// Blend() hand one lasting pair of surfaces to the benchmarks being compared, so a destination
// starts with whatever an earlier run left in it. The three triangle benchmarks get equal input by
// generating their points from a fixed seed.
constexpr int kW = 1920, kH = 1080;

struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    Dib(int w, int h) {
        BITMAPINFO info{};
        // The negative height makes the rows run top-down, so pixel (x, y) is bits[y * w + x]; at
        // 32 bits a pixel the rows need no padding.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        // The unsigned product wraps modulo 2^32. Because the factor is odd, no two pixels of a
        // surface get the same value: pixel 0 holds 0 and pixel 1 holds 0x9E3779B1.
        for (int i = 0; i < w * h; ++i) bits[i] = static_cast<uint32_t>(i * 2654435761u);
    }
};

// The copy benchmarks share one pair of surfaces, so that both meet the same memory.
struct CopySurfaces {
    Dib src{kW, kH};
    Dib dst{kW, kH};
};

// The pair is built on the first call and kept. Callers fetch it ahead of their timed loop, which
// keeps its creation out of the figures.
CopySurfaces& Copy() {
    static CopySurfaces surfaces;
    return surfaces;
}

void BM_BitBltSrcCopy(benchmark::State& state) {
    auto& [src, dst] = Copy();
    for (auto _ : state) BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
    // One pass covers 1920 * 1080 * 4 = 8,294,400 bytes. The 64-bit iteration count stands first,
    // so the whole product is computed in 64 bits.
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_BitBltSrcCopy);

// The mask method of colour-keyed drawing: SRCAND of the mask, then SRCPAINT of the picture.
void BM_BitBltSrcAnd(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count.
    static Dib src(kW, kH), dst(kW, kH);
    // ANDing the same source in again changes nothing, so dst keeps its contents after the first
    // pass.
    for (auto _ : state) BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCAND);
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_BitBltSrcAnd);

// A full-HD skin drawn with its key colour left out.
void BM_TransparentBlt(benchmark::State& state) {
    static Dib src(kW, kH), dst(kW, kH);
    // With the Dib fill pattern only pixel (0, 0) has the key colour, so nearly the whole picture
    // is copied.
    for (auto _ : state) TransparentBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, RGB(0, 0, 0));
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_TransparentBlt);

void BM_MemcpyRows(benchmark::State& state) {
    auto& [src, dst] = Copy();
    for (auto _ : state) {
        // The row offsets count pixels, while the length passed to memcpy counts bytes.
        for (int y = 0; y < kH; ++y) std::memcpy(dst.bits + y * kW, src.bits + y * kW, kW * 4);
        // Makes the compiler treat the written pixels as observed, so it cannot drop the copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_MemcpyRows);

// A premultiplied source of every alpha (as a title or transition overlay
// holds), over an opaque picture.
struct BlendSurfaces {
    Dib src{kW, kH};
    Dib dst{kW, kH};
    BlendSurfaces() {
        for (int i = 0; i < kW * kH; ++i) {
            const uint32_t h = src.bits[i];
            const uint32_t a = (h >> 24) & 0xFF;
            uint32_t p = a << 24;
            // Scales each colour channel by alpha, rounded to nearest. 0x80FF4000 has a = 128, so
            // 255 becomes 128, 64 becomes 32 and 0 stays 0, giving 0x80802000. No channel can
            // exceed its alpha, which the source-over sums rely on.
            for (int sh = 0; sh < 24; sh += 8) p |= ((((h >> sh) & 0xFF) * a + 127) / 255) << sh;
            src.bits[i] = p;
            dst.bits[i] |= 0xFF000000u;
        }
    }
};

BlendSurfaces& Blend() {
    static BlendSurfaces surfaces;
    return surfaces;
}

void BM_AlphaBlend(benchmark::State& state) {
    auto& [src, dst] = Blend();
    // A constant alpha of 255 leaves the per-pixel alpha alone in charge; AC_SRC_ALPHA expects the
    // premultiplied channels that BlendSurfaces prepares.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (auto _ : state) AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, blend);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_AlphaBlend);

void BM_PixmanOver(benchmark::State& state) {
    auto& [src, dst] = Blend();
    // Both images wrap the Dib memory in place, with strides in bytes. The unref calls below
    // release the wrappers, not the pixels.
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.bits, kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.bits, kW * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PixmanOver);

void BM_ScalarOver(benchmark::State& state) {
    auto& [src, dst] = Blend();
    for (auto _ : state) {
        for (int i = 0; i < kW * kH; ++i) {
            const uint32_t s = src.bits[i], d = dst.bits[i], ia = 255 - (s >> 24);
            uint32_t out = 0;
            // Alpha goes through the same formula as the colours. With source alpha and channel
            // 128 over 200, ia is 127 and the result is 128 + (25400 + 127) / 255 = 228. As a
            // source channel is at most alpha, a sum stays within 255 and cannot carry into the
            // next channel.
            for (int sh = 0; sh < 32; sh += 8)
                out |= (((s >> sh) & 0xFF) + (((d >> sh) & 0xFF) * ia + 127) / 255) << sh;
            // Written back in place, so the next pass blends over this result.
            dst.bits[i] = out;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_ScalarOver);

// A PAL frame stretched to full HD for the preview, as the video drawing
// library does it (area averaging down, bilinear up).
void BM_HalftoneStretchPalToFullHd(benchmark::State& state) {
    static Dib src(720, 576), dst(kW, kH);
    // The stretch mode is state of the destination DC, so setting it once covers the passes below.
    SetStretchBltMode(dst.dc, HALFTONE);
    for (auto _ : state) StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, 720, 576, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_HalftoneStretchPalToFullHd)->Unit(benchmark::kMillisecond);

void BM_NearestStretchPalToFullHd(benchmark::State& state) {
    static Dib src(720, 576), dst(kW, kH);
    // This dst has a DC of its own, still in its default mode; the HALFTONE set elsewhere does not
    // reach it.
    for (auto _ : state) StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, 720, 576, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_NearestStretchPalToFullHd)->Unit(benchmark::kMillisecond);

void BM_HalftoneShrinkFullHdToThumbnail(benchmark::State& state) {
    static Dib src(kW, kH), dst(160, 90);
    SetStretchBltMode(dst.dc, HALFTONE);
    for (auto _ : state) StretchBlt(dst.dc, 0, 0, 160, 90, src.dc, 0, 0, kW, kH, SRCCOPY);
    // Counts source pixels, unlike the two enlarging benchmarks: each thumbnail pixel stands for
    // 12 * 12 = 144 of them.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_HalftoneShrinkFullHdToThumbnail)->Unit(benchmark::kMillisecond);

// A 1024 × 768 skin whose key colour leaves holes of varying width.
void BM_SkinRegion(benchmark::State& state) {
    constexpr int w = 1024, h = 768;
    std::vector<uint8_t> keyed(static_cast<size_t>(w) * h);
    // In row 0, pixels 0 to 6 are keyed, 7 to 20 drawn and 21 to 27 keyed again; five rows further
    // down the holes sit 7 pixels to the left.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) keyed[y * w + x] = ((x / 7 + y / 5) % 3) == 0;
    size_t runs = 0;
    for (auto _ : state) {
        HRGN all = CreateRectRgn(0, 0, 0, 0);
        // Reset on each pass, so the counter reports the runs of one region and not a sum over
        // passes.
        runs = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w;) {
                if (keyed[y * w + x]) {
                    ++x;
                    continue;
                }
                // Pixel x is known to be drawn, so end finishes beyond x and the outer loop moves
                // on. It is exclusive, as the right edge of CreateRectRgn is.
                int end = x;
                while (end < w && !keyed[y * w + end]) ++end;
                HRGN run = CreateRectRgn(x, y, end, y + 1);
                // The union is stored in the region all itself, so run can be deleted straight
                // away.
                CombineRgn(all, all, run, RGN_OR);
                DeleteObject(run);
                ++runs;
                x = end;
            }
        }
        DeleteObject(all);
    }
    state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_SkinRegion)->Unit(benchmark::kMillisecond);

void BM_DrawText1000Lines(benchmark::State& state) {
    static Dib dst(400, 40);
    LOGFONT lf{};
    // A negative height asks for the character height, without internal leading.
    lf.lfHeight = -11;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dst.dc, font);
    SetBkMode(dst.dc, TRANSPARENT);
    RECT r{0, 0, 400, 40};
    // With 1000 lines a pass, milliseconds per pass read directly as microseconds per line.
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) DrawText(dst.dc, "Clip 12 - Holiday", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The font must be out of the DC before it is deleted.
    SelectObject(dst.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_DrawText1000Lines)->Unit(benchmark::kMillisecond);

// Triangles of up to 64 pixels a side, at random places of the surface.
std::vector<POINT> RandomTriangles(int count) {
    std::vector<POINT> points;
    // The fixed seed gives equal triangles for equal counts, and the first 1000 of a 10000 run
    // match the 1000 run.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        // x is at most 1855 and a corner adds at most 63, so 1918 is the rightmost column; y
        // likewise ends at 1078. No triangle needs clipping.
        const int x = next(kW - 64), y = next(kH - 64);
        for (int k = 0; k < 3; ++k) points.push_back(POINT{x + next(64), y + next(64)});
    }
    return points;
}

void BM_PolygonTriangles(benchmark::State& state) {
    Dib dst(kW, kH);
    const int count = static_cast<int>(state.range(0));
    const std::vector<POINT> points = RandomTriangles(count);
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    // Without a pen no outline is drawn, which leaves filling as the work, as with FillRgn.
    SelectObject(dst.dc, GetStockObject(NULL_PEN));
    for (auto _ : state)
        for (int i = 0; i < count; ++i) Polygon(dst.dc, points.data() + i * 3, 3);
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PolygonTriangles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillRgnTriangles(benchmark::State& state) {
    Dib dst(kW, kH);
    const int count = static_cast<int>(state.range(0));
    const std::vector<POINT> points = RandomTriangles(count);
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            // Creating and deleting the region is part of the timed work. A single triangle fills
            // alike under ALTERNATE and WINDING.
            HRGN region = CreatePolygonRgn(points.data() + i * 3, 3, ALTERNATE);
            FillRgn(dst.dc, region, brush);
            DeleteObject(region);
        }
    }
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillRgnTriangles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PolyPolygonTriangles(benchmark::State& state) {
    Dib dst(kW, kH);
    const int count = static_cast<int>(state.range(0));
    const std::vector<POINT> points = RandomTriangles(count);
    // One entry of 3 per triangle; PolyPolygon takes the points in sequence, three at a time.
    const std::vector<INT> counts(static_cast<size_t>(count), 3);
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    SelectObject(dst.dc, GetStockObject(NULL_PEN));
    // Filling goes by the sum of edge directions around a spot: overlapping triangles that turn
    // the same way stay filled, while opposite turns cancel out.
    SetPolyFillMode(dst.dc, WINDING);
    for (auto _ : state) PolyPolygon(dst.dc, points.data(), counts.data(), count);
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PolyPolygonTriangles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

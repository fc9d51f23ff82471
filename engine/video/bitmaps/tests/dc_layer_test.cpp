/*
 * Draws layers onto small in-memory surfaces and reads single pixels back, so each expectation is
 * a colour at a known place rather than a whole picture. Two settings reach beyond a single test:
 * the version record with its remembered detection result, and the switch that binds or unbinds
 * the system's blend functions. Tests that change either one put it back at their end, since later
 * tests would otherwise take a different drawing path. The loops over the switch run the same
 * drawing twice, once through the system functions and once through the fallback.
 */
#include "engine/video/bitmaps/dc_layer.h"

#include <gtest/gtest.h>

#include "core/system/system_info.h"
#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"

namespace {

using namespace qzlibs::graphics;

// The system's version record answers the modern class: no old-system paths.
TEST(DCLayer, TheVersionRecordLandsInTheModernClass) {
    // Drops the remembered answer, so detection reads the record again whatever ran earlier.
    ResetWindowsVersionForTests();
    EXPECT_TRUE(::IsNTPlatform());
    EXPECT_EQ(DetectWindowsVersion(), 1);
    EXPECT_FALSE(IsOldWindows());
    EXPECT_FALSE(qzlibs::graphics::IsWindows2000());
    EXPECT_FALSE(IsWindowsVista());
    struct Case {
        DWORD major, minor;
        int expected;
    };
    // Major version 4 gives 0 whatever the minor number; 5.0 gives 2 and 6.0 gives 3, while 5.1
    // and 6.1 share the modern answer 1. The minor number therefore matters from major 5 on.
    for (const Case& c : {Case{4, 0, 0}, Case{4, 10, 0}, Case{4, 90, 0}, Case{5, 0, 2}, Case{5, 1, 1}, Case{6, 0, 3},
                          Case{6, 1, 1}}) {
        OsVersionInfo info = GetOsVersionInfo();
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        SetOsVersionInfoForTests(&info);
        ResetWindowsVersionForTests();
        EXPECT_EQ(DetectWindowsVersion(), c.expected) << c.major << "." << c.minor;
        // Detected once: a later change of the record is not seen.
        info.dwMajorVersion = 4, info.dwMinorVersion = 0;
        // The record now says 4.0, which would answer 0 if it were read again; without a reset in
        // between, the first answer must stand.
        SetOsVersionInfoForTests(&info);
        EXPECT_EQ(DetectWindowsVersion(), c.expected);
    }
    // Takes the test record away first and forgets the cached class second; in the other order a
    // detection between the two calls could still remember the test's version.
    SetOsVersionInfoForTests(nullptr);
    ResetWindowsVersionForTests();
    EXPECT_TRUE(EnsureGdiPlus());
}

TEST(DCLayer, MirrorsTheRectangleAndGivesBackEverything) {
    // Counted before the inner block, whose end destroys its surfaces and layers, so the same
    // count afterwards shows that each GDI object was given back.
    const size_t live = plat::gdi::LiveObjectCount();
    {
        LayerSurface screen(60, 50, RGB(1, 2, 3));
        SetPixelV(screen.dc, 12, 11, RGB(200, 0, 0));
        // The bitmap is 50 × 40, not 40 × 30, so a pixel has the same coordinates in the layer as
        // on the screen and no offset has to be subtracted.
        CQZDCLayer layer(screen.dc, RECT{10, 10, 50, 40}, BYTE{128});
        ASSERT_NE(layer.GetArea(), nullptr);
        EXPECT_EQ(layer.GetArea()->right, 50);
        EXPECT_EQ(layer.GetAlpha(), 128);
        // The bitmap reaches from the origin to the rectangle's corner.
        EXPECT_EQ(GetPixel(layer.GetDC(), 12, 11), RGB(200, 0, 0));
        EXPECT_EQ(GetPixel(layer.GetDC(), 49, 39), RGB(1, 2, 3));
        // Column 50 is one past the last column, 49, so there is no pixel to read.
        EXPECT_EQ(GetPixel(layer.GetDC(), 50, 0), CLR_INVALID);
        // BlitTo copies the rectangle's 40 × 30 pixels to the same place.
        RECT fill{0, 0, 50, 40};
        HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
        FillRect(layer.GetDC(), &fill, brush);
        DeleteObject(brush);
        LayerSurface target(60, 50, 0);
        const RECT area{10, 10, 50, 40};
        layer.BlitTo(&target.dc, &area);
        // The first and last pixels of the area are written; columns 9 and 50, just outside it,
        // keep the target's 0.
        EXPECT_EQ(GetPixel(target.dc, 10, 10), RGB(9, 9, 9));
        EXPECT_EQ(GetPixel(target.dc, 49, 39), RGB(9, 9, 9));
        EXPECT_EQ(GetPixel(target.dc, 9, 10), 0u);
        EXPECT_EQ(GetPixel(target.dc, 50, 39), 0u);

        // Without a surface a layer is not valid (and has no area).
        CQZDCLayer empty;
        EXPECT_FALSE(empty.IsValid());
        EXPECT_EQ(empty.GetArea(), nullptr);
        CQZDCLayer none(nullptr, RECT{0, 0, 4, 4}, false);
        EXPECT_FALSE(none.IsValid());
        // The right edge, 0, lies left of the left edge, 3, so the width is negative and no bitmap
        // can be made.
        CQZDCLayer flat(screen.dc, RECT{3, 3, 0, 8}, false);
        EXPECT_EQ(flat.GetArea(), nullptr);
        CQZDCLayer noHeader(screen.dc, static_cast<const BITMAPINFO*>(nullptr));
        EXPECT_FALSE(noHeader.IsValid());
        // The copy takes over both the pixels and the alpha value.
        CQZDCLayer copy(layer);
        EXPECT_EQ(GetPixel(copy.GetDC(), 20, 20), RGB(9, 9, 9));
        EXPECT_EQ(copy.GetAlpha(), 128);
        // Replaces the copied picture with a 5 × 5 one. With false the screen's pixels are not
        // taken over: the screen holds RGB(1, 2, 3) at this place, but the layer reads 0.
        copy.Recreate(screen.dc, RECT{0, 0, 5, 5}, 7, false);
        EXPECT_EQ(GetPixel(copy.GetDC(), 1, 1), 0u);
        EXPECT_EQ(copy.GetAlpha(), 7);
        EXPECT_TRUE(copy.Release());
        EXPECT_FALSE(copy.IsValid());
    }
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);
}

TEST(DCLayer, MergesCopyBlendAndMixBytes) {
    LayerSurface screen(8, 8, RGB(100, 100, 100));
    const RECT area{0, 0, 8, 8};
    // Makes an 8 × 8 layer of one flat colour. The fill comes after construction because the
    // constructor brings in the screen's grey, which the fill must cover completely.
    auto filled = [&](COLORREF colour, BYTE alpha) {
        auto layer = std::make_unique<CQZDCLayer>(screen.dc, area, alpha);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(layer->GetDC(), &area, brush);
        DeleteObject(brush);
        return layer;
    };
    // Alpha 255 copies exactly.
    auto base = filled(RGB(10, 20, 30), 255);
    base->Merge(*filled(RGB(200, 0, 50), 255));
    EXPECT_EQ(GetPixel(base->GetDC(), 3, 3), RGB(200, 0, 50));
    // Into a layer of alpha 0 nothing changes.
    auto silent = filled(RGB(10, 20, 30), 0);
    // The receiving layer's own alpha decides here: the source's 128 would otherwise give a
    // visible mix.
    silent->Merge(*filled(RGB(200, 0, 50), 128));
    EXPECT_EQ(GetPixel(silent->GetDC(), 3, 3), RGB(10, 20, 30));
    // Blended with the system function, or byte by byte without it.
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        auto under = filled(RGB(10, 20, 30), 255);
        under->Merge(*filled(RGB(200, 0, 50), 128));
        const double x = 128 / 255.0;
        // With x = 128 / 255, about 0.502, red is 100.4 + 5.0 = 105 and green is 0 + 9.96, cut to
        // 9. The fallback cuts in the same way and must match exactly; the system function may
        // round 9.96 up to 10, hence the tolerance of 1.
        auto mix = [x](int other, int mine) { return static_cast<int>(x * other + (1 - x) * mine); };
        const COLORREF got = GetPixel(under->GetDC(), 5, 5);
        EXPECT_NEAR(static_cast<int>(got & 0xFF), mix(200, 10), bound ? 1 : 0) << bound;
        EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), mix(0, 20), bound ? 1 : 0) << bound;
        EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), mix(50, 30), bound ? 1 : 0) << bound;
    }
    // Offset merges: opaque copies at the offset; blended ones need both functions.
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        auto big = filled(RGB(0, 0, 0), 255);
        // A 2 × 2 layer at half alpha, red but for the magenta key at (1, 1). With offset (3, 4)
        // its corner lands on (3, 4) and the key on (4, 5). Over black, 250 × 128 / 255 gives 125.
        CQZDCLayer small(screen.dc, RECT{0, 0, 2, 2}, BYTE{128});
        HBRUSH brush = CreateSolidBrush(RGB(250, 0, 0));
        const RECT two{0, 0, 2, 2};
        FillRect(small.GetDC(), &two, brush);
        DeleteObject(brush);
        SetPixelV(small.GetDC(), 1, 1, 0xFF00FF);
        small.SetOffset(3, 4);
        big->Merge(small);
        EXPECT_EQ(GetPixel(big->GetDC(), 3, 4), bound ? RGB(125, 0, 0) : RGB(0, 0, 0)) << bound;
        EXPECT_EQ(GetPixel(big->GetDC(), 4, 5), RGB(0, 0, 0)) << bound;  // the key stays out
        // At alpha 255 the merge is a plain copy, so the checks that follow hold with and without
        // the blend functions.
        small.SetAlpha(255);
        small.SetOffset(8, 0);  // beyond the right edge: nothing
        big->Merge(small);
        EXPECT_EQ(GetPixel(big->GetDC(), 7, 0), RGB(0, 0, 0));
        small.SetOffset(0, 0);
        big->Merge(small);
        EXPECT_EQ(GetPixel(big->GetDC(), 0, 0), RGB(250, 0, 0));
        // The transparent merge leaves magenta out.
        auto keyed = filled(RGB(1, 1, 1), 255);
        SetPixelV(small.GetDC(), 0, 0, 0xFF00FF);
        keyed->MergeTransparent(small);
        // Both rounds expect the old colour, for different reasons: with the functions the key is
        // skipped, without them nothing is merged. The neighbour at (1, 0) tells the two apart.
        EXPECT_EQ(GetPixel(keyed->GetDC(), 0, 0), bound ? RGB(1, 1, 1) : RGB(1, 1, 1));
        EXPECT_EQ(GetPixel(keyed->GetDC(), 1, 0), bound ? RGB(250, 0, 0) : RGB(1, 1, 1)) << bound;
        // Blits onto a target: blended by the layer's alpha, or copied without the function.
        LayerSurface target(8, 8, RGB(0, 0, 200));
        const RECT dest{0, 0, 2, 2}, src{0, 0, 2, 2};
        small.SetAlpha(128);
        small.AlphaBlitRect(&target.dc, &dest, &src);
        // Red is 250 × 128 / 255 = 125.5 and blue 200 × 127 / 255 = 99.6, giving 125 and 100. The
        // plain copy ignores alpha and leaves the full 250.
        EXPECT_EQ(GetPixel(target.dc, 1, 0), bound ? RGB(125, 0, 100) : RGB(250, 0, 0)) << bound;
        // The layer now covers columns and rows 5 and 6, so target pixel (6, 5) is layer pixel (1,
        // 0), which is red and not the key.
        small.SetOffset(5, 5);
        small.AlphaBlitToOffset(&target.dc, &target);
        // Without the function it is BlitTo of the offset rectangle, which the small layer does not reach.
        EXPECT_EQ(GetPixel(target.dc, 6, 5) != RGB(0, 0, 200), bound) << bound;
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(DCLayer, ImagesAndSectionsMakeLayers) {
    LayerSurface screen(4, 4, 0);
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(3, 2, 24, 0));
    image.Fill(RGB(10, 20, 30));
    // Rows are stored bottom-up in blue, green, red order, so the first three bytes are the left
    // pixel of the lower row, which the layer shows at (0, 1).
    image.GetBits()[0] = 255, image.GetBits()[1] = 0, image.GetBits()[2] = 255;  // bottom-left magenta
    CQZDCLayer layer(screen.dc, image);
    ASSERT_TRUE(layer.IsValid());
    EXPECT_EQ(layer.GetArea()->right, 3);
    EXPECT_EQ(GetPixel(layer.GetDC(), 2, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(layer.GetDC(), 0, 1), 0u);  // magenta left out onto the zeroed layer
    CQZ_DIB back;
    ASSERT_TRUE(layer.CopyToImage(back, 24));
    EXPECT_EQ(back.GetPixel({2, 1}), RGB(10, 20, 30));
    layer.RecreateFromImage(screen.dc, image);
    EXPECT_TRUE(layer.IsValid());

    BITMAPINFO info{};
    // A 40-byte header for 5 × 3 pixels of 32 bits; its size becomes the layer's area.
    info.bmiHeader = {40, 5, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    CQZDCLayer section(screen.dc, &info);
    ASSERT_TRUE(section.IsValid());
    EXPECT_EQ(section.GetArea()->bottom, 3);
    EXPECT_EQ(GetPixel(section.GetDC(), 4, 2), 0u);
}

TEST(DCLayer, TransparentBlitLeavesTheKeyOutOrAnswersFalseWithoutTheSystemBlit) {
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        LayerSurface source(4, 4, RGB(255, 0, 255)), target(8, 8, RGB(9, 9, 9));
        SetPixelV(source.dc, 1, 1, RGB(10, 20, 30));
        EXPECT_EQ(TransparentBlitLayer(target.dc, RECT{0, 0, 8, 8}, source.dc, RECT{0, 0, 4, 4}, RGB(255, 0, 255)),
                  bound ? TRUE : FALSE);
        EXPECT_EQ(GetPixel(target.dc, 2, 2), bound ? RGB(10, 20, 30) : RGB(9, 9, 9)) << bound;  // scaled by two
        EXPECT_EQ(GetPixel(target.dc, 3, 3), bound ? RGB(10, 20, 30) : RGB(9, 9, 9)) << bound;
        EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(9, 9, 9)) << bound;  // the key stays out
        // An empty target rectangle and a null target are refused in both rounds, before the
        // choice of blit matters.
        EXPECT_FALSE(TransparentBlitLayer(target.dc, RECT{0, 0, 0, 8}, source.dc, RECT{0, 0, 4, 4}, 0));
        EXPECT_FALSE(TransparentBlitLayer(nullptr, RECT{0, 0, 8, 8}, source.dc, RECT{0, 0, 4, 4}, 0));
    }
    plat::gdi::SetBlendFunctionsBound(true);
    // On the oldest systems the mask method copies, even with TransparentBlt bound.
    OsVersionInfo info = GetOsVersionInfo();
    info.dwMajorVersion = 4, info.dwMinorVersion = 0;
    SetOsVersionInfoForTests(&info);
    // Needed after the record is changed, because the class found earlier would still be in use.
    ResetWindowsVersionForTests();
    LayerSurface source(3, 2, RGB(255, 0, 255)), target(6, 6, RGB(9, 9, 9));
    SetPixelV(source.dc, 1, 0, RGB(10, 20, 30));
    // Both rectangles are 3 × 2, so nothing is scaled: source (1, 0) lands on (3, 2), while (2, 2)
    // and (4, 3) receive key pixels and keep the background.
    EXPECT_TRUE(TransparentBlitLayer(target.dc, RECT{2, 2, 5, 4}, source.dc, RECT{0, 0, 3, 2}, RGB(255, 0, 255)));
    EXPECT_EQ(GetPixel(target.dc, 3, 2), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(target.dc, 4, 3), RGB(9, 9, 9));
    EXPECT_EQ(GetPixel(source.dc, 0, 0), RGB(255, 0, 255));  // the source is given back
    SetOsVersionInfoForTests(nullptr);
    ResetWindowsVersionForTests();
}

}  // namespace

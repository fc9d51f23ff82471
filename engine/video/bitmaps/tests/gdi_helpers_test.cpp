/*
 * Runs the GDI bitmap helpers on pictures a few pixels large and reads single pixels back to see
 * where each colour ended up. LayerSurface contexts serve as sources and targets, while a bitmap
 * on its own is read through GdiHelpersPixelOf, which selects it into a temporary context.
 * Surfaces free themselves, but the bitmaps and packed DIBs that the helpers return are owned by
 * the test and freed there.
 */
#include "engine/video/bitmaps/gdi_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/bitmaps/tests/gdi_test_surface.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 200, 0);

// A compatible bitmap of one colour with a second colour in its left column.
HBITMAP GdiHelpersTwoColourBitmap(int w, int h, COLORREF fill, COLORREF left) {
    // The surface goes away on return; the copy is a separate bitmap that the caller must delete.
    LayerSurface surface(w, h, fill);
    for (int y = 0; y < h; ++y) SetPixelV(surface.dc, 0, y, left);
    HBITMAP copy = CopyDCToBitmap(surface.dc, nullptr);
    return copy;
}

COLORREF GdiHelpersPixelOf(HBITMAP bitmap, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // GDI lets a bitmap be selected into only one context at a time, so the old object goes back
    // before the context is deleted and the bitmap is free for the next helper.
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(GdiHelpers, CopiesBetweenContextsBitmapsAndSections) {
    LayerSurface surface(8, 6, kBlue);
    SetPixelV(surface.dc, 3, 2, kRed);
    // Right and bottom are exclusive: 6 - 2 = 4 wide and 4 - 1 = 3 high. The red pixel at (3, 2)
    // becomes (1, 1) in the copy.
    const RECT part{2, 1, 6, 4};
    HBITMAP copy = CopyDCToBitmap(surface.dc, &part);
    ASSERT_NE(copy, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(copy, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(GdiHelpersPixelOf(copy, 1, 1), kRed);
    EXPECT_EQ(GdiHelpersPixelOf(copy, 0, 0), kBlue);
    // Left equals right, so the area has no width and no bitmap is made.
    const RECT empty{3, 3, 3, 5};
    EXPECT_EQ(CopyDCToBitmap(surface.dc, &empty), nullptr);

    // Into a 24-bit section: bottom-up BGR rows.
    BitmapInfoHeader header{};
    void* bits = nullptr;
    HBITMAP section = BitmapToDIBSection(copy, &header, &bits);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biWidth, 4);
    // Row 1 from the top of three is row 3 - 1 - 1 = 1 from the bottom. Pixel 1 starts at byte 3,
    // and its red is the third byte.
    const auto* row = static_cast<const uint8_t*>(bits) + DibRowBytes(4, 24) * (3 - 1 - 1);
    EXPECT_EQ(row[3 + 2], 255);  // pixel (1, 1): red
    EXPECT_EQ(row[3 + 0], 0);
    EXPECT_EQ(BitmapToDIBSection(nullptr, &header, &bits), nullptr);
    EXPECT_EQ(BitmapToDIBSection(copy, &header, nullptr), nullptr);

    // Bitmap to bitmap, and back into a context stretched and one to one.
    HBITMAP target = GdiHelpersTwoColourBitmap(4, 3, kGreen, kGreen);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(CopyBitmapToBitmap(copy, &header, target));
    EXPECT_EQ(GdiHelpersPixelOf(target, 1, 1), kRed);
    LayerSurface out(8, 6, kGreen);
    // Equal sizes, so (1, 1) moves to (5, 4); (0, 0) lies outside the target area and stays green.
    EXPECT_TRUE(BlitBitmapToDC(out.dc, RECT{4, 3, 8, 6}, copy, RECT{0, 0, 4, 3}));
    EXPECT_EQ(GetPixel(out.dc, 5, 4), kRed);
    EXPECT_EQ(GetPixel(out.dc, 0, 0), kGreen);
    EXPECT_TRUE(BlitBitmapToDC(out.dc, RECT{0, 0, 8, 6}, copy, RECT{1, 1, 2, 2}));  // one pixel stretched
    EXPECT_EQ(GetPixel(out.dc, 7, 5), kRed);
    for (HBITMAP b : {copy, section, target}) EXPECT_TRUE(DeleteGdiObject(b));
    EXPECT_TRUE(DeleteGdiObject(nullptr));
}

// 8-bit planes show as grey levels; 24-bit pictures as they are.
TEST(GdiHelpers, PackedBitmapsDrawAsColourOrGrey) {
    LayerSurface out(4, 2, kGreen);
    int64_t size = 0;
    void* plane = CreateFilledPackedDIB(2, 1, 8, kThumbnailMemType, 0, &size);
    ASSERT_NE(plane, nullptr);
    DibPixels(plane)[0] = 128;
    DibPixels(plane)[1] = 255;
    auto* h = static_cast<BitmapInfoHeader*>(plane);
    EXPECT_TRUE(DrawPackedDIB(out.dc, RECT{0, 0, 2, 1}, h, DibPixels(plane), nullptr));
    EXPECT_EQ(GetPixel(out.dc, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(out.dc, 1, 0), RGB(255, 255, 255));
    FreePackedDIB(plane, size);

    void* colour = CreateFilledPackedDIB(2, 1, 24, kThumbnailMemType, 0, &size);
    ASSERT_NE(colour, nullptr);
    const uint8_t bgr[6] = {255, 0, 0, 0, 0, 255};
    std::memcpy(DibPixels(colour), bgr, 6);
    // Selects only the red second pixel, which must then fill both target pixels.
    const RECT second{1, 0, 2, 1};
    EXPECT_TRUE(DrawPackedDIB(out.dc, RECT{2, 1, 4, 2}, static_cast<BitmapInfoHeader*>(colour), DibPixels(colour),
                              &second));
    EXPECT_EQ(GetPixel(out.dc, 2, 1), kRed);
    EXPECT_EQ(GetPixel(out.dc, 3, 1), kRed);
    EXPECT_FALSE(DrawPackedDIB(out.dc, RECT{0, 0, 1, 1}, nullptr, DibPixels(colour), nullptr));
    FreePackedDIB(colour, size);
}

// Key-coloured pixels leave the background; the bitmap itself is unchanged.
TEST(GdiHelpers, TransparentBitmapKeepsTheBackgroundUnderTheKey) {
    HBITMAP picture = GdiHelpersTwoColourBitmap(3, 2, kRed, kBlue);  // blue left column
    ASSERT_NE(picture, nullptr);
    LayerSurface out(5, 4, kGreen);
    // The picture covers x 1 to 3 and y 1 to 2; only its blue column at x = 1 is drawn.
    DrawTransparentBitmap(out.dc, picture, 1, 1, kRed);
    EXPECT_EQ(GetPixel(out.dc, 1, 1), kBlue);
    EXPECT_EQ(GetPixel(out.dc, 1, 2), kBlue);
    EXPECT_EQ(GetPixel(out.dc, 2, 1), kGreen);
    EXPECT_EQ(GetPixel(out.dc, 3, 2), kGreen);
    EXPECT_EQ(GetPixel(out.dc, 0, 0), kGreen);
    EXPECT_EQ(GdiHelpersPixelOf(picture, 2, 1), kRed);
    EXPECT_EQ(GdiHelpersPixelOf(picture, 0, 1), kBlue);
    // Counted while the picture and surface exist, so a difference can come only from the call.
    const size_t live = plat::gdi::LiveObjectCount();
    DrawTransparentBitmap(out.dc, picture, 0, 0, kBlue);
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);  // helpers all freed
    EXPECT_EQ(GetPixel(out.dc, 0, 0), kGreen);
    EXPECT_EQ(GetPixel(out.dc, 1, 0), kRed);
    DeleteGdiObject(picture);
}

TEST(GdiHelpers, CopyWordsAndBytesCopiesTheTail) {
    // The twelfth byte is a guard against writing too far, and 11 leaves a tail for any word size
    // above one byte.
    std::vector<uint8_t> from(11), to(12, 0xEE);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(CopyWordsAndBytes(to.data(), from.data(), 11), 11u);
    EXPECT_EQ(std::memcmp(to.data(), from.data(), 11), 0);
    EXPECT_EQ(to[11], 0xEE);
    EXPECT_TRUE(CopyMemoryFastRoutine(to.data(), from.data() + 1, 5));
    EXPECT_EQ(to[0], 2);
}

}  // namespace

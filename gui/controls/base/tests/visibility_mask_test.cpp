// Visibility masks from key colours and alpha bytes, their bitmap and resizing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/visibility_mask.h"

namespace visibility_mask_test {

// Writes a colour at column x of row y from the top of a bottom-up 24-bit image.
void Put(CQZ_DIB& image, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = image.GetBits() + image.GetStride() * (image.GetHeight() - 1 - y) + x * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// A 32-bit section, top-down or bottom-up, with the given alpha bytes (top row first).
HBITMAP AlphaSection(int width, int height, const uint8_t* alpha, bool topDown, int bits = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || bits != 32) return bitmap;
    auto* rows = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        const int memoryRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) rows[(memoryRow * width + x) * 4 + 3] = alpha[y * width + x];
    }
    return bitmap;
}

TEST(VisibilityMask, KeyColourMarksPixelsCloserThan32) {
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(20, 2, 24, 0));
    std::memset(image.GetBits(), 0, static_cast<size_t>(image.GetStride()) * 2);
    // Squared distances from the key colour (black at 0, 0).
    Put(image, 1, 0, 31, 6, 5);   // 1022: marked
    Put(image, 2, 0, 32, 0, 0);   // 1024: not
    Put(image, 3, 0, 0, 0, 255);  // far: not
    Put(image, 19, 1, 30, 11, 0); // 1021: marked
    CVisibilityMask mask;
    ASSERT_TRUE(mask.BuildFromImage(&image, POINT{0, 0}));
    EXPECT_EQ(mask.RowBits(), 32);
    EXPECT_EQ(mask.Rows(), 2);
    const struct {
        unsigned x, y;
        bool visible;
    } cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, false}, {3, 0, false}, {19, 1, true},
                 {20, 0, false}, {0, 2, false}, {0xFFFFFFFFu, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(mask.IsVisible(c.x, c.y), c.visible) << c.x << "," << c.y;

    // The key point picks the colour: keyed on the blue pixel only it is marked.
    ASSERT_TRUE(mask.BuildFromImage(&image, POINT{3, 0}));
    EXPECT_TRUE(mask.IsVisible(3, 0));
    EXPECT_FALSE(mask.IsVisible(0, 0));

    CQZ_DIB empty;
    EXPECT_FALSE(mask.BuildFromImage(&empty, POINT{0, 0}));
    EXPECT_TRUE(mask.IsEmpty());  // the old bits went
    EXPECT_FALSE(mask.BuildFromImage(nullptr, POINT{0, 0}));
}

TEST(VisibilityMask, AlphaBytesOfBothRowOrdersAndOtherDepths) {
    // 3 × 2, top row first.
    const uint8_t alpha[] = {0, 1, 255, 0, 0, 9};
    const bool expected[2][3] = {{false, true, true}, {false, false, true}};
    for (bool topDown : {true, false}) {
        HBITMAP bitmap = AlphaSection(3, 2, alpha, topDown);
        ASSERT_NE(bitmap, nullptr);
        CVisibilityMask mask;
        ASSERT_TRUE(mask.BuildFromBitmap(bitmap, topDown));
        for (unsigned y = 0; y < 2; ++y) {
            for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(mask.IsVisible(x, y), expected[y][x]) << topDown << x << y;
        }
        ::DeleteObject(bitmap);
    }
    // A 24-bit picture has no alpha: all of it counts.
    HBITMAP opaque = AlphaSection(5, 3, nullptr, true, 24);
    ASSERT_NE(opaque, nullptr);
    CVisibilityMask mask;
    ASSERT_TRUE(mask.BuildFromBitmap(opaque));
    EXPECT_TRUE(mask.IsVisible(4, 2));
    EXPECT_FALSE(mask.IsVisible(5, 2));
    ::DeleteObject(opaque);
    EXPECT_FALSE(mask.BuildFromBitmap(nullptr));
    EXPECT_TRUE(mask.IsEmpty());
}

TEST(VisibilityMask, ResizingNeedsTheBitmapAndSamplesInsideTheOldWidth) {
    // 16 × 4: the right half visible.
    uint8_t alpha[16 * 4] = {};
    for (int y = 0; y < 4; ++y) {
        for (int x = 8; x < 16; ++x) alpha[y * 16 + x] = 255;
    }
    HBITMAP bitmap = AlphaSection(16, 4, alpha, true);
    ASSERT_NE(bitmap, nullptr);
    CVisibilityMask mask;
    ASSERT_TRUE(mask.BuildFromBitmap(bitmap));
    EXPECT_EQ(mask.RowBits(), 16);
    mask.ResizeMask(32, 8);  // before the mask bitmap: nothing
    EXPECT_EQ(mask.Width(), 16);
    ASSERT_TRUE(mask.CreateMaskBitmap());
    HBITMAP first = mask.GetMaskBitmap();
    ASSERT_TRUE(mask.CreateMaskBitmap());  // made once
    EXPECT_EQ(mask.GetMaskBitmap(), first);

    // Refused sizes change nothing.
    for (const auto& [w, h] : {std::pair{17, -3}, std::pair{17, 0}, std::pair{0, 4}, std::pair{-1, 4}, std::pair{INT_MAX, 4}}) {
        mask.ResizeMask(w, h);
        EXPECT_EQ(mask.Width(), 16) << w << "," << h;
        EXPECT_EQ(mask.Height(), 4) << w << "," << h;
    }
    // 17 wide: the row grows to 32 bits; the last column comes from the old last one.
    mask.ResizeMask(17, 4);
    EXPECT_EQ(mask.Width(), 17);
    EXPECT_EQ(mask.RowBits(), 32);
    EXPECT_FALSE(mask.IsVisible(0, 0));
    EXPECT_TRUE(mask.IsVisible(16, 3));
    EXPECT_FALSE(mask.IsVisible(17, 0));
    EXPECT_NE(mask.GetMaskBitmap(), nullptr);
    BITMAP info{};
    ASSERT_EQ(::GetObject(mask.GetMaskBitmap(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Shrinking samples columns 0, 4, 8, 12 of the 17 (visible from 9 on).
    mask.ResizeMask(4, 2);
    EXPECT_FALSE(mask.IsVisible(2, 1));
    EXPECT_TRUE(mask.IsVisible(3, 1));
    mask.ResetMask();
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(mask.GetMaskBitmap(), nullptr);
    EXPECT_FALSE(mask.CreateMaskBitmap());
    ::DeleteObject(bitmap);
}

}  // namespace visibility_mask_test

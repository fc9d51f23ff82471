#include "gui/bitmaps/alpha_dib.h"

#include <gtest/gtest.h>

namespace {

TEST(AlphaDib, MaskKeepsTheBackgroundWhereItIsWhite) {
    CQZ_AlphaDIB image;
    ASSERT_TRUE(image.CreateFromParams(2, 1, 24, 0));
    ASSERT_TRUE(image.Mask().CreateFromParams(2, 1, 24, 0));
    image.Fill(RGB(200, 10, 10));
    image.GetBits()[3] = image.GetBits()[4] = image.GetBits()[5] = 0;  // black where the mask is white
    image.Mask().Fill(0);
    image.Mask().GetBits()[3] = image.Mask().GetBits()[4] = image.Mask().GetBits()[5] = 255;
    // At its own size: masked over the background.
    CBitmap bitmap;
    ASSERT_TRUE(image.RenderToBitmap(&bitmap, -1, -1, RGB(0, 0, 90)));
    CQZ_DIB back;
    ASSERT_TRUE(back.LoadFromBitmap(bitmap));
    EXPECT_EQ(back.GetPixel({0, 0}) & 0xFFFFFF, RGB(200, 10, 10));
    EXPECT_EQ(back.GetPixel({1, 0}) & 0xFFFFFF, RGB(0, 0, 90));
    // Another size goes through WriteToBitmap: the image alone, stretched.
    ASSERT_TRUE(image.RenderToBitmap(&bitmap, 4, 2, RGB(0, 0, 90)));
    ASSERT_TRUE(back.LoadFromBitmap(bitmap));
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetPixel({0, 0}) & 0xFFFFFF, RGB(200, 10, 10));
    image.FreeAll();
    EXPECT_FALSE(image.Mask().IsUsable());
    EXPECT_FALSE(image.RenderToBitmap(&bitmap, 4, 2, 0));
}

}  // namespace

#include "engine/video/bitmaps/dc_layer.h"

#include <gtest/gtest.h>

#include "engine/video/bitmaps/tests/gdi_test_surface.h"

namespace {


TEST(DCLayer, CopiesTheRectangleAndGivesBackEverything) {
    const size_t live = plat::gdi::LiveObjectCount();
    {
        LayerSurface screen(20, 10, RGB(1, 2, 3));
        SetPixelV(screen.dc, 5, 4, RGB(200, 0, 0));
        CQZDCLayer layer(screen.dc, RECT{5, 4, 15, 9}, 128);
        ASSERT_NE(layer.GetArea(), nullptr);
        EXPECT_EQ(layer.GetArea()->right, 15);
        EXPECT_EQ(layer.Alpha(), 128);
        EXPECT_EQ(GetPixel(layer.GetDC(), 0, 0), RGB(200, 0, 0));
        EXPECT_EQ(GetPixel(layer.GetDC(), 9, 4), RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(layer.GetDC(), 10, 0), CLR_INVALID);  // the layer is the rectangle's size

        CQZDCLayer empty(screen.dc, RECT{3, 3, 3, 8}, 0);
        EXPECT_EQ(empty.GetArea(), nullptr);
        CQZDCLayer none(nullptr, RECT{0, 0, 4, 4}, 0);
        EXPECT_EQ(none.GetArea(), nullptr);
    }
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);
}

TEST(DCLayer, TransparentBlitLeavesTheKeyOutWithAndWithoutTheSystemBlit) {
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        LayerSurface source(4, 4, RGB(255, 0, 255)), target(8, 8, RGB(9, 9, 9));
        SetPixelV(source.dc, 1, 1, RGB(10, 20, 30));
        ASSERT_TRUE(TransparentBlitLayer(target.dc, RECT{0, 0, 8, 8}, source.dc, RECT{0, 0, 4, 4},
                                         RGB(255, 0, 255)));
        EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(10, 20, 30)) << bound;  // scaled by two
        EXPECT_EQ(GetPixel(target.dc, 3, 3), RGB(10, 20, 30)) << bound;
        EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(9, 9, 9)) << bound;  // the key stays out
        EXPECT_FALSE(TransparentBlitLayer(target.dc, RECT{0, 0, 0, 8}, source.dc, RECT{0, 0, 4, 4}, 0));
        EXPECT_FALSE(TransparentBlitLayer(nullptr, RECT{0, 0, 8, 8}, source.dc, RECT{0, 0, 4, 4}, 0));
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

}  // namespace

#include "gui/drawing/blit_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"

namespace {

struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    Surface(int w, int h, COLORREF fill) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Surface() {
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// The three operations on one fixture, with the system's functions bound
// and switched off: the plain copy always works, the others only when bound.
TEST(BlitOperations, TheThreeOperationsAreInterchangeable) {
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        Surface source(2, 1, RGB(255, 0, 255));
        SetPixelV(source.dc, 1, 0, RGB(10, 20, 30));
        QZBitmapPlacement p;
        p.alpha = 255;
        const BltOperationPtr ops[] = {SharedBitBltOperation(), SharedTransparentBltOperation(),
                                       SharedAlphaBlendOperation()};
        // The plain copy, the key left out, and premultiplied pixels of alpha 0
        // (what a compatible bitmap holds) added over the background.
        const COLORREF keyPixel[] = {RGB(255, 0, 255), RGB(7, 7, 7), RGB(255, 7, 255)};
        const COLORREF colourPixel[] = {RGB(10, 20, 30), RGB(10, 20, 30), RGB(17, 27, 37)};
        for (int i = 0; i < 3; ++i) {
            Surface target(4, 2, RGB(7, 7, 7));
            const bool copied = ops[i]->Blit(target.dc, 0, 0, 2, 1, source.dc, 0, 0, &p);
            EXPECT_EQ(copied, i == 0 || bound) << i << " " << bound;
            EXPECT_EQ(GetPixel(target.dc, 1, 0), copied ? colourPixel[i] : RGB(7, 7, 7)) << i;
            EXPECT_EQ(GetPixel(target.dc, 0, 0), copied ? keyPixel[i] : RGB(7, 7, 7)) << i;
            Surface stretchTarget(4, 2, RGB(7, 7, 7));
            const bool stretched = ops[i]->StretchBlit(stretchTarget.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, &p);
            EXPECT_EQ(stretched, i == 0 || bound) << i;
            if (stretched) {
                EXPECT_EQ(GetPixel(stretchTarget.dc, 3, 1), colourPixel[i]) << i;
            }
        }
        EXPECT_FALSE(SharedBitBltOperation()->Blit(source.dc, 0, 0, 1, 1, source.dc, 0, 0, nullptr));
        // The alpha copy of a layer.
        Surface target(2, 1, RGB(0, 0, 0));
        EXPECT_EQ(AlphaBlitLayer(target.dc, RECT{0, 0, 2, 1}, source.dc, RECT{0, 0, 2, 1}, 255), bound);
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(BlitOperations, TextWithAlphaTakesTheColourAndCoverage) {
    LOGFONT face{};
    face.lfHeight = -14;
    std::strcpy(face.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirect(&face);
    ASSERT_NE(font, nullptr);
    Surface target(60, 20, RGB(0, 0, 255));
    const uint16_t red[3] = {255, 0, 0};
    const RECT rect{0, 0, 60, 20};
    ASSERT_TRUE(DrawTextAlpha(target.dc, "Hm", rect, nullptr, font, DT_LEFT | DT_TOP | DT_SINGLELINE, red));
    int reddish = 0, untouched = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const COLORREF c = GetPixel(target.dc, x, y);
            if (c == RGB(255, 0, 0)) ++reddish;
            if (c == RGB(0, 0, 255)) ++untouched;
            EXPECT_EQ((c >> 8) & 0xFF, 0u);  // only red and blue mix
        }
    EXPECT_GT(reddish, 5);
    EXPECT_GT(untouched, 600);
    EXPECT_FALSE(DrawTextAlpha(target.dc, "", rect, nullptr, font, 0, red));
    EXPECT_FALSE(DrawTextAlpha(target.dc, "x", RECT{0, 0, 0, 5}, nullptr, font, 0, red));
    EXPECT_FALSE(DrawTextAlpha(target.dc, "x", rect, nullptr, nullptr, 0, red));
    EXPECT_FALSE(DrawTextAlpha(nullptr, "x", rect, nullptr, font, 0, red));
    DeleteObject(font);
}

TEST(BlitOperations, CurvesStarsAndRotation) {
    CGuiFunction bezier;
    EXPECT_EQ(bezier.type, 3u);
    EXPECT_NEAR(bezier.Evaluate(0), 1.0f, 1e-3);
    EXPECT_NEAR(bezier.Evaluate(1), 0.0f, 1e-3);
    EXPECT_EQ(bezier.Evaluate(1.5f), 0.0f);
    EXPECT_EQ(bezier.Evaluate(-1), 1.0f);
    struct Block {
        uint32_t type, count;
        float p[6];
        uint32_t extra[2];
    };
    // Two ramps with a break at 0 or 1 divide by zero: answered as 0, never NaN.
    CGuiFunction ramps;
    for (float p0 : {0.0f, 1.0f, 0.5f}) {
        const Block b{2, 6, {p0, 0.5f, 0, 0, 0, 0}, {0, 0}};
        EXPECT_FALSE(ramps.SetParams(&b));
        for (float t : {0.25f, 0.5f, 1.0f}) EXPECT_TRUE(std::isfinite(ramps.Evaluate(t))) << p0 << " " << t;
    }
    const Block half{2, 6, {0.5f, 0.5f, 0, 0, 0, 0}, {0, 0}};
    ramps.SetParams(&half);
    EXPECT_NEAR(ramps.Evaluate(0.25f), 0.75f, 1e-5);
    EXPECT_NEAR(ramps.Evaluate(0.75f), 0.25f, 1e-5);
    const Block nan{5, 6, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0}, {0, 0}};
    CGuiFunction constant;
    constant.SetParams(&nan);
    EXPECT_EQ(constant.Evaluate(0.5f), 0.0f);
    const Block cubic{1, 6, {1, 0, 0, 0, 0, 0}, {0, 0}};
    EXPECT_TRUE(constant.SetParams(&cubic));

    CGuiSternPrimitive star;
    const Block one{5, 6, {1.0f, 0, 0, 0, 0, 0}, {0, 0}}, half5{5, 6, {0.5f, 0, 0, 0, 0, 0}, {0, 0}},
        zero{5, 6, {0, 0, 0, 0, 0, 0}, {0, 0}};
    star.SetFunctions(&one, &zero, &one);  // e = 1
    EXPECT_EQ(star.Intensity(5, 1), 255);
    star.SetFunctions(&one, &zero, &half5);  // e = 0.5
    EXPECT_EQ(star.Intensity(5, 1), 128);
    star.radius = 0;
    star.rays = 0;
    EXPECT_EQ(star.Intensity(5, 1), 0);  // no division by zero
    EXPECT_EQ(star.PolarIntensity(0, 0), 255);
    // Rendered at (0, 0) with radius 20: only columns and rows 0 to 19.
    const int w = 30, h = 30, stride = 3 * w + w % 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h, 0);
    star.Render(pixels.data(), w, h, 0, 0, 20, 5, 0, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x >= 20 || y >= 20) {
                ASSERT_EQ(pixels[static_cast<size_t>(y) * stride + 3 * x], 0) << x << "," << y;
            }
    EXPECT_EQ(pixels[0], 255);

    QZPointF turned;
    RotatePointAround(turned, {1, 1}, {2, 1}, 90);
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.y, 2, 1e-5);
}

}  // namespace

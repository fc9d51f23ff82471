#include "gui/drawing/bitmap_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/blit_operations.h"

namespace {

constexpr COLORREF kSentinel = RGB(1, 2, 3);

// A 32-bit memory context filled with the sentinel colour.
struct Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    CDC cdc;
    int w, h;
    Target(int width, int height) : w(width), h(height) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(kSentinel);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        cdc.AttachTemporary(dc);
    }
    ~Target() {
        cdc.AttachTemporary(nullptr);
        if (previous != nullptr) SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// Source pixel (x, y) from the top: RGB(x * 20, y * 20, 100).
COLORREF SourceColour(int x, int y) { return RGB(static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 20), 100); }

CQZ_DIB Source(int w, int h) {
    CQZ_DIB image;
    EXPECT_TRUE(image.CreateFromParams(w, h, 24, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = GetRowPointer(image.GetHeader(), image.GetBits(), y, h) + 3 * x;
            const COLORREF c = SourceColour(x, y);
            p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
        }
    return image;
}

// The golden picture of one piece: its source region fitted by the mode
// into its destination, pixel by pixel (local coordinates).
COLORREF PiecePixel(const RECT& s, int lx, int ly, uint32_t mode) {
    if (mode == QZDIB_IMG_SPARE) return kSentinel;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    if ((mode & QZDIB_IMG_TILEX) != 0) lx %= sw;
    if ((mode & QZDIB_IMG_TILEY) != 0) ly %= sh;
    if (lx >= sw || ly >= sh) return 0;  // the zeroed layer beyond the piece
    return SourceColour(s.left + lx, s.top + ly);
}

struct Case {
    const char* name;
    RECT borders;
    int32_t sideModes[4];  // left, top, right, bottom; 0: the centre mode
    uint16_t centreMode;
    int w, h;  // destination size
    int32_t centreColour = -1;
};

// The golden picture of a placement of the whole 12 × 12 source without an
// inner piece: corners at their size, strips and centre by their modes.
COLORREF Golden(const Case& c, int x, int y) {
    const int bl = c.borders.left, bt = c.borders.top, br = c.borders.right, bb = c.borders.bottom;
    const int column = x < bl ? 0 : x >= c.w - br ? 2 : 1;
    const int row = y < bt ? 0 : y >= c.h - bb ? 2 : 1;
    const int sx[3] = {0, bl, 12 - br}, dx[3] = {0, bl, c.w - br};
    const int sy[3] = {0, bt, 12 - bb}, dy[3] = {0, bt, c.h - bb};
    const int lx = x - dx[column], ly = y - dy[row];
    if (column != 1 && row != 1) return SourceColour(sx[column] + lx, sy[row] + ly);  // a corner
    const RECT piece{sx[column], sy[row], column == 0 ? bl : column == 1 ? 12 - br : 12,
                     row == 0 ? bt : row == 1 ? 12 - bb : 12};
    uint32_t mode = c.centreMode;
    if (column == 0) mode = c.sideModes[0] != 0 ? c.sideModes[0] : c.centreMode;
    if (column == 2) mode = c.sideModes[2] != 0 ? c.sideModes[2] : c.centreMode;
    if (row == 0) mode = c.sideModes[1] != 0 ? c.sideModes[1] : c.centreMode;
    if (row == 2) mode = c.sideModes[3] != 0 ? c.sideModes[3] : c.centreMode;
    if (column == 1 && row == 1) {
        if (c.centreMode == QZDIB_IMG_SPARE) return kSentinel;
        if (c.centreColour != -1) return static_cast<COLORREF>(c.centreColour);
    }
    return PiecePixel(piece, lx, ly, mode);
}

TEST(BitmapPlacement, RendersBordersStripsAndCentresAsTheGoldenPictures) {
    constexpr uint16_t kTile = QZDIB_IMG_TILEX | QZDIB_IMG_TILEY;
    const Case cases[] = {
        {"borders 4, centre tiled", {4, 4, 4, 4}, {0, 0, 0, 0}, kTile, 40, 30},
        {"left strip spared, top tiled across", {4, 4, 4, 4}, {8, 2, 0, 0}, QZDIB_IMG_NOSTRETCH, 30, 20},
        {"uneven borders, tiled one way each", {3, 2, 5, 1}, {4, 2, 4, 2}, QZDIB_IMG_TILEX, 33, 17},
        {"no borders, cropped", {0, 0, 0, 0}, {0, 0, 0, 0}, QZDIB_IMG_NOSTRETCH, 7, 5},
        {"no borders, larger: zero beyond", {0, 0, 0, 0}, {0, 0, 0, 0}, QZDIB_IMG_NOSTRETCH, 20, 15},
        {"centre colour wins over stretching", {4, 4, 4, 4}, {0, 0, 0, 0}, QZDIB_IMG_STRETCH | kTile, 30, 25, 0},
        {"centre spared wins over the colour", {4, 4, 4, 4}, {kTile, kTile, kTile, kTile}, QZDIB_IMG_SPARE, 30, 25,
         0x00FF00},
    };
    CQZ_DIB image = Source(12, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target(c.w + 6, c.h + 6);
        QZBitmapPlacement p;
        p.borders = c.borders;
        p.leftMode = c.sideModes[0], p.topMode = c.sideModes[1], p.rightMode = c.sideModes[2],
        p.bottomMode = c.sideModes[3];
        p.centerMode = c.centreMode;
        p.centerColor = c.centreColour;
        const RECT dest{3, 2, 3 + c.w, 2 + c.h};
        ASSERT_TRUE(DrawPlaced(image, &target.cdc, dest, p));
        for (int y = 0; y < c.h + 6; ++y)
            for (int x = 0; x < c.w + 6; ++x) {
                const bool inside = x >= 3 && x < 3 + c.w && y >= 2 && y < 2 + c.h;
                const COLORREF expected = inside ? Golden(c, x - 3, y - 2) : kSentinel;
                ASSERT_EQ(target.At(x, y), expected) << x << "," << y;
            }
    }
}

TEST(BitmapPlacement, StretchedPiecesFollowTheSourceWithinTheFilterTolerance) {
    // One stretched piece: a uniform source is exact, a gradient within 24 a channel.
    CQZ_DIB flat = Source(12, 12);
    flat.Fill(RGB(40, 80, 120));
    QZBitmapPlacement p;
    p.centerMode = QZDIB_IMG_STRETCH;
    Target uniform(30, 20);
    ASSERT_TRUE(DrawPlaced(flat, &uniform.cdc, RECT{0, 0, 30, 20}, p));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(uniform.At(x, y), RGB(40, 80, 120)) << x << "," << y;
    CQZ_DIB gradient = Source(12, 12);
    Target doubled(24, 24);
    ResetPlacementLayersMade();
    ASSERT_TRUE(DrawPlaced(gradient, &doubled.cdc, RECT{0, 0, 24, 24}, p));
    EXPECT_EQ(PlacementLayersMade(), 2);  // the image's layer and the one piece
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const COLORREF got = doubled.At(x, y), want = SourceColour(x / 2, y / 2);
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 24)
                    << x << "," << y;
        }
    // Nine pieces: one layer for the image and one per drawn strip or centre.
    Target nine(40, 30);
    QZBitmapPlacement bordered;
    bordered.borders = {4, 4, 4, 4};
    bordered.centerMode = QZDIB_IMG_TILEX | QZDIB_IMG_TILEY;
    ResetPlacementLayersMade();
    ASSERT_TRUE(DrawPlaced(gradient, &nine.cdc, RECT{0, 0, 40, 30}, bordered));
    EXPECT_EQ(PlacementLayersMade(), 6);
}

TEST(BitmapPlacement, InnerPieceKeepsItsSizeAndProportionalPlace) {
    CQZ_DIB image = Source(30, 30);
    QZBitmapPlacement p;
    p.inner = {10, 10, 20, 20};
    p.centerMode = QZDIB_IMG_TILEX | QZDIB_IMG_TILEY;
    Target target(90, 30);
    ASSERT_TRUE(DrawPlaced(image, &target.cdc, RECT{0, 0, 90, 30}, p));
    const int gx = ((10 - 0 + 5) * 90) / 30 - 5;  // 40
    EXPECT_EQ(gx, 40);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(target.At(gx + x, 10 + y), SourceColour(10 + x, 10 + y));
    // The pieces around it are tiled from their own regions.
    EXPECT_EQ(target.At(0, 0), SourceColour(0, 0));
    EXPECT_EQ(target.At(gx - 1, 0), SourceColour((gx - 1) % 10, 0));
    EXPECT_EQ(target.At(gx + 10, 10), SourceColour(20, 10));
    EXPECT_EQ(target.At(89, 29), SourceColour(20 + (89 - 50) % 10, 29));

    // An inner piece touching the source edge: borders shrink to 0, never
    // below, and nothing is drawn outside the destination.
    QZBitmapPlacement edge;
    edge.inner = {0, 0, 10, 10};
    edge.borders = {4, 4, 4, 4};
    edge.centerMode = QZDIB_IMG_TILEX | QZDIB_IMG_TILEY;
    Target framed(50, 50);
    ASSERT_TRUE(DrawPlaced(image, &framed.cdc, RECT{5, 5, 45, 45}, edge));
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(framed.At(i, 4), kSentinel) << i;
        ASSERT_EQ(framed.At(4, i), kSentinel) << i;
        ASSERT_EQ(framed.At(i, 45), kSentinel) << i;
        ASSERT_EQ(framed.At(45, i), kSentinel) << i;
    }
    // The centre's inner piece sits at gx = gy = ((0 + 5) × 36) / 26 − 5 = 1; the
    // empty pieces before it are not drawn.
    EXPECT_EQ(framed.At(5, 5), kSentinel);
    EXPECT_EQ(framed.At(6, 6), SourceColour(0, 0));
}

TEST(BitmapPlacement, SameSizeDrawsDirectlyAndTheKeyStaysOut) {
    CQZ_DIB image = Source(6, 4);
    uint8_t* magenta = GetRowPointer(image.GetHeader(), image.GetBits(), 1, 4) + 3 * 2;
    magenta[0] = 255, magenta[1] = 0, magenta[2] = 255;
    QZBitmapPlacement p;
    p.flags = QZDIB_IMG_FLAG_TRANSPARENT;
    p.rop = SRCINVERT;  // not used on the direct path
    Target direct(8, 6);
    ASSERT_TRUE(DrawPlaced(image, &direct.cdc, RECT{1, 1, 7, 5}, p));
    EXPECT_EQ(direct.At(3, 2), kSentinel);
    EXPECT_EQ(direct.At(1, 1), SourceColour(0, 0));
    EXPECT_EQ(direct.At(6, 4), SourceColour(5, 3));
    // Tiled into a larger rectangle through a layer and the transparent copy.
    p.centerMode = QZDIB_IMG_TILEX;
    p.rop = 0;  // counts as SRCCOPY
    Target tiled(14, 4);
    ASSERT_TRUE(DrawPlaced(image, &tiled.cdc, RECT{0, 0, 12, 4}, p));
    EXPECT_EQ(tiled.At(2, 1), kSentinel);
    EXPECT_EQ(tiled.At(8, 1), kSentinel);
    EXPECT_EQ(tiled.At(9, 1), SourceColour(3, 1));
    EXPECT_EQ(tiled.At(12, 1), kSentinel);
    // Without the transparent blit the transparent path draws nothing.
    plat::gdi::SetBlendFunctionsBound(false);
    Target none(14, 4);
    EXPECT_FALSE(DrawPlaced(image, &none.cdc, RECT{0, 0, 12, 4}, p));
    EXPECT_EQ(none.At(0, 0), kSentinel);
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(BitmapPlacement, AlphaImagesBlendThroughTheAlphaOperationOrNotAtAll) {
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(4, 4, 32, 0));
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = image.GetBits() + 4 * i;
        p[0] = 0, p[1] = 0, p[2] = 200, p[3] = i % 2 == 0 ? 255 : 0;  // opaque red or clear
    }
    ASSERT_TRUE(image.PremultiplyAlpha());
    QZBitmapPlacement p;
    p.centerMode = QZDIB_IMG_TILEX | QZDIB_IMG_TILEY;
    for (bool bound : {true, false}) {
        plat::gdi::SetBlendFunctionsBound(bound);
        Target target(8, 4);
        DrawPlaced(image, &target.cdc, RECT{0, 0, 8, 4}, p);
        EXPECT_EQ(target.At(0, 0), bound ? RGB(200, 0, 0) : kSentinel) << bound;
        EXPECT_EQ(target.At(1, 0), kSentinel) << bound;
        EXPECT_EQ(target.At(4, 3), bound ? RGB(200, 0, 0) : kSentinel) << bound;
        EXPECT_EQ(CurrentBltOperation(), SharedAlphaBlendOperation());
    }
    plat::gdi::SetBlendFunctionsBound(true);
}

TEST(BitmapPlacement, RefusalsAndTheRecordsDefaults) {
    const QZBitmapPlacement p;
    EXPECT_EQ(p.rop, SRCCOPY);
    EXPECT_EQ(p.transparency, 0xFF00FFu);
    EXPECT_EQ(p.centerColor, -1);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.quality, 1);
    CQZ_DIB image = Source(4, 4);
    Target target(8, 8);
    EXPECT_FALSE(DrawPlaced(image, nullptr, RECT{0, 0, 8, 8}, p));
    EXPECT_FALSE(DrawPlaced(CQZ_DIB(), &target.cdc, RECT{0, 0, 8, 8}, p));
    QZBitmapPlacement empty;
    empty.source = {2, 2, 2, 4};
    EXPECT_FALSE(BlitWithPlacement(target.dc, RECT{0, 0, 8, 8}, target.dc, empty, false));
    CurrentBltOperation().reset();
    EXPECT_FALSE(RenderPlacement(target.dc, RECT{0, 0, 8, 8}, target.dc, p));
    EXPECT_FALSE(DrawPiece(target.dc, RECT{0, 0, 8, 8}, target.dc, RECT{0, 0, 4, 4}, 0, p));
    CurrentBltOperation() = SharedBitBltOperation();
    EXPECT_FALSE(DrawPiece(target.dc, RECT{0, 0, 0, 8}, target.dc, RECT{0, 0, 4, 4}, 0, p));
    EXPECT_TRUE(DrawPiece(target.dc, RECT{0, 0, 8, 8}, target.dc, RECT{0, 0, 4, 4}, 0, p));
    // DrawWithBorders builds the record from its arguments.
    const RECT borders{1, 1, 1, 1};
    Target bordered(10, 10);
    ASSERT_TRUE(DrawWithBorders(image, &bordered.cdc, RECT{0, 0, 10, 10}, RECT{0, 0, 4, 4}, borders,
                                QZDIB_IMG_TILEX | QZDIB_IMG_TILEY, nullptr, nullptr, RGB(9, 9, 9)));
    EXPECT_EQ(bordered.At(0, 0), SourceColour(0, 0));
    EXPECT_EQ(bordered.At(9, 9), SourceColour(3, 3));
    EXPECT_EQ(bordered.At(5, 5), RGB(9, 9, 9));
    EXPECT_EQ(bordered.At(3, 0), SourceColour(1 + (3 - 1) % 2, 0));
}

}  // namespace

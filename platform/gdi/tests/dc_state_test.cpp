#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace plat::gdi {
namespace {

// Fills the whole surface through the context's clip and answers which
// pixels took the fill, as rows of '#' and '.'.
std::string Painted(testing::Surface& s, int w, int h) {
    s.Fill(0);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 1));
    const RECT all{0, 0, w, h};
    FillRect(s.dc(), &all, brush);
    DeleteObject(brush);
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out += s.at(x, y) != 0 ? '#' : '.';
        out += '\n';
    }
    return out;
}

// Everything the context holds comes back: objects, colours, modes, origins
// and the clip, with the pixels drawn through the restored state.
TEST(GdiDcState, RestoreBringsBackEveryPartOfTheState) {
    testing::Surface s(6, 2);
    HDC dc = s.dc();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    const LOGPALETTE onePalette{0x300, 1, {{7, 8, 9, 0}}};
    HPALETTE palette = CreatePalette(&onePalette);
    HGDIOBJ stockFont = GetStockObject(SYSTEM_FONT);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
    SetBkColor(dc, RGB(10, 11, 12));
    SetTextColor(dc, RGB(13, 14, 15));
    SetBkMode(dc, TRANSPARENT);
    SetStretchBltMode(dc, HALFTONE);
    SetPolyFillMode(dc, WINDING);
    SetROP2(dc, R2_XORPEN);
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    SetBrushOrgEx(dc, 3, 4, nullptr);
    MoveToEx(dc, 5, 6, nullptr);
    IntersectClipRect(dc, 1, 0, 5, 2);

    EXPECT_EQ(SaveDC(dc), 1);
    // Change every part, including the bitmap.
    HBITMAP other = CreateCompatibleBitmap(dc, 6, 2);
    EXPECT_EQ(SelectObject(dc, other), s.bitmap());
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SetBkColor(dc, 0);
    SetTextColor(dc, 0);
    SetBkMode(dc, OPAQUE);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetPolyFillMode(dc, ALTERNATE);
    SetROP2(dc, R2_COPYPEN);
    SetTextAlign(dc, TA_LEFT);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);

    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), RGB(10, 11, 12));
    EXPECT_EQ(GetTextColor(dc), RGB(13, 14, 15));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
    EXPECT_EQ(GetPolyFillMode(dc), WINDING);
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EXPECT_EQ(GetTextAlign(dc), TA_RIGHT | TA_BOTTOM);
    POINT org{};
    SetBrushOrgEx(dc, 0, 0, &org);
    EXPECT_EQ((std::pair{org.x, org.y}), (std::pair{3, 4}));
    POINT pos{};
    MoveToEx(dc, 0, 0, &pos);
    EXPECT_EQ((std::pair{pos.x, pos.y}), (std::pair{5, 6}));
    EXPECT_EQ(SelectPalette(dc, oldPalette, FALSE), palette);
    EXPECT_EQ(SelectObject(dc, stockFont), stockFont);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    // The restored bitmap and clip take the drawing.
    EXPECT_EQ(Painted(s, 6, 2), ".####.\n.####.\n");
    // The bitmap selected in between has left the context.
    EXPECT_TRUE(DeleteObject(other));

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(palette));
}

// Levels: three saves with background colours 1, 2 and 3, the current
// colour 4; each case restores from that stack. A level of 0 or outside the
// stack fails and leaves the colour and the depth alone.
TEST(GdiDcState, RestoreLevelsAbsoluteAndRelative) {
    struct Case {
        int level;
        bool ok;
        COLORREF colour;  // after the call
        int depth;        // saves left after the call
    };
    const Case cases[] = {
        {1, true, 1, 0},      {2, true, 2, 1},  {3, true, 3, 2},   {4, false, 4, 3},
        {0, false, 4, 3},     {-1, true, 3, 2}, {-2, true, 2, 1},  {-3, true, 1, 0},
        {-4, false, 4, 3},    {INT_MAX, false, 4, 3},              {INT_MIN, false, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        testing::Surface s(2, 2);
        for (int i = 1; i <= 3; ++i) {
            SetBkColor(s.dc(), static_cast<COLORREF>(i));
            EXPECT_EQ(SaveDC(s.dc()), i);
        }
        SetBkColor(s.dc(), 4);
        EXPECT_EQ(RestoreDC(s.dc(), c.level), c.ok ? TRUE : FALSE);
        EXPECT_EQ(GetBkColor(s.dc()), c.colour);
        EXPECT_EQ(SaveDC(s.dc()), c.depth + 1);
    }
    EXPECT_EQ(SaveDC(nullptr), 0);
    EXPECT_FALSE(RestoreDC(nullptr, -1));
    testing::Surface empty(2, 2);
    EXPECT_FALSE(RestoreDC(empty.dc(), -1));  // nothing saved
    EXPECT_FALSE(RestoreDC(empty.dc(), 1));
}

// The clip region is part of the state: an exclusion made after a save is
// gone after the restore, and a context saved without a clip gets none back.
TEST(GdiDcState, ClipRegionsAreSavedAndRestored) {
    testing::Surface s(6, 1);
    HDC dc = s.dc();
    EXPECT_EQ(SaveDC(dc), 1);  // no clip
    IntersectClipRect(dc, 1, 0, 6, 1);
    EXPECT_EQ(SaveDC(dc), 2);  // clip 1..5
    ExcludeClipRect(dc, 2, 0, 4, 1);
    EXPECT_EQ(Painted(s, 6, 1), ".#..##\n");
    ASSERT_TRUE(RestoreDC(dc, 2));
    EXPECT_EQ(Painted(s, 6, 1), ".#####\n");
    ASSERT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(Painted(s, 6, 1), "######\n");
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    DeleteObject(out);
}

// GetClipRgn: 1 with a copy of the clip, 0 without a clip (the region left
// alone), -1 for a bad context or region.
TEST(GdiDcState, GetClipRgnCopiesTheApplicationClip) {
    testing::Surface s(4, 2);
    HDC dc = s.dc();
    HRGN out = CreateRectRgn(7, 7, 8, 8);
    HRGN untouched = CreateRectRgn(7, 7, 8, 8);
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    EXPECT_TRUE(EqualRgn(out, untouched));

    HRGN clip = CreateRectRgn(1, 0, 3, 2);
    SelectClipRgn(dc, clip);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    EXPECT_TRUE(EqualRgn(out, clip));
    // A copy: changing it leaves the context's clip alone.
    OffsetRgn(out, 1, 0);
    EXPECT_EQ(Painted(s, 4, 2), ".##.\n.##.\n");

    // An exclusion from a context without a clip starts from the surface.
    SelectClipRgn(dc, nullptr);
    ExcludeClipRect(dc, 0, 0, 1, 1);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    HRGN expected = CreateRectRgn(0, 0, 4, 2);
    HRGN corner = CreateRectRgn(0, 0, 1, 1);
    CombineRgn(expected, expected, corner, RGN_DIFF);
    EXPECT_TRUE(EqualRgn(out, expected));
    // Everything excluded is still a clip: an empty one.
    ExcludeClipRect(dc, 0, 0, 4, 2);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(out, &box), NULLREGION);
    EXPECT_EQ(Painted(s, 4, 2), "....\n....\n");

    EXPECT_EQ(GetClipRgn(nullptr, out), -1);
    EXPECT_EQ(GetClipRgn(dc, nullptr), -1);
    EXPECT_EQ(GetClipRgn(dc, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH))), -1);
    HRGN gone = CreateRectRgn(0, 0, 1, 1);
    DeleteObject(gone);
    EXPECT_EQ(GetClipRgn(dc, gone), -1);
    for (HRGN r : {out, untouched, clip, expected, corner}) DeleteObject(r);
}

// Objects a saved state holds stay in use until the state goes: its pen
// cannot be deleted and its bitmap stays selected in the context, so no
// other context takes it; deleting the context lets them go.
TEST(GdiDcState, SavedStatesKeepTheirObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(dc, 2, 2);
    HBITMAP later = CreateCompatibleBitmap(dc, 2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    SelectObject(dc, first);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    EXPECT_EQ(SaveDC(dc), 1);
    SelectObject(dc, later);
    SelectObject(dc, oldPen);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(SelectObject(second, first), nullptr);
    // Selecting it again into its own context is fine, and selecting the
    // later one back keeps it held.
    EXPECT_EQ(SelectObject(dc, first), later);
    EXPECT_EQ(SelectObject(dc, later), first);
    EXPECT_EQ(SelectObject(second, first), nullptr);

    ASSERT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(SelectObject(dc, oldPen), pen);
    EXPECT_TRUE(DeleteObject(pen));
    // The later bitmap has left the context; the first is selected again.
    EXPECT_TRUE(DeleteObject(later));
    EXPECT_FALSE(DeleteObject(first));

    // Deleting a context with saved states frees what they held.
    EXPECT_EQ(SaveDC(dc), 1);
    HBITMAP last = CreateCompatibleBitmap(dc, 2, 2);
    SelectObject(dc, last);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(last));
    DeleteDC(second);
}

// A fresh memory context holds the one-pixel default picture: the first
// bitmap selected answers it, and selecting it back frees the bitmap to be
// deleted (the usual select, draw, select the old one back, delete).
TEST(GdiDcState, AFreshMemoryContextAnswersItsDefaultBitmapAndTakesItBack) {
    const size_t live = LiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(dc, 4, 3);
    const HGDIOBJ fresh = SelectObject(dc, picture);
    ASSERT_NE(fresh, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(fresh, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_FALSE(DeleteObject(picture)) << "still selected";
    EXPECT_EQ(SelectObject(dc, fresh), picture);
    EXPECT_TRUE(DeleteObject(picture));
    // Every context shares the default one, and it outlives a delete.
    EXPECT_EQ(SelectObject(other, fresh), fresh);
    EXPECT_TRUE(DeleteObject(fresh));
    HBITMAP next = CreateCompatibleBitmap(other, 2, 2);
    EXPECT_EQ(SelectObject(other, next), fresh);
    EXPECT_EQ(SelectObject(other, fresh), next);
    EXPECT_TRUE(DeleteObject(next));
    DeleteDC(dc);
    DeleteDC(other);
    EXPECT_EQ(LiveObjectCount(), live);
}

}  // namespace
}  // namespace plat::gdi

// The layers of the paint pass on a real window: the background from the
// owner or the cached layer, the scroll areas, the window region built once
// per size, the erased-background code, images drawn at a size, the column
// texts of the callback and texts the owner draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "gui/treelist/tests/treelist_test_support.h"
#include "gui/treelist/treelist_label_wrap.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/desktop/painting.h"

namespace treelist_test {
namespace paint_layers {
namespace {

// Paints a tree-list control into a real window, reads single pixels back and checks the
// notification records its owner got on the way. Each test sets styles, areas and rows first, then
// forces a synchronous paint, and only then looks at pixels or counts. What the owner or the
// column callback is handed is copied into vectors, because the checks run after the paint has
// returned. Expected positions come from fixed layouts: 20-pixel rows in a 200 by 120 area, or
// four columns of known width below a header. Two tests go further and compare whole pictures, one
// with a stored pattern and one with a reference drawn in memory.
constexpr COLORREF kBack = RGB(240, 240, 200);
// Must differ from kBack, since text is found by looking for pixels that are not the background.
constexpr COLORREF kText = RGB(0, 0, 160);
// Used by the owner's brush alone, so a pixel of this colour shows that the owner painted there or
// that a copy of its painting was used.
constexpr COLORREF kOwner = RGB(10, 200, 10);

class TreeListPaintLayersTest : public TreeListTest {
protected:
    // Starts from style 0, so a test switches on just the styles it is about. With an item height
    // of 20, the first row covers y 0 to 19.
    void SetUp() override {
        TreeListTest::SetUp();
        tree_->SetStyle(0);
        tree_->SetBkColor(kBack);
        tree_->SetTextColor(kText);
        PlaceItemsArea(200, 120);
        tree_->SetItemHeight(20);
    }
    // UpdateWindow paints before it returns, but does nothing when no part of the window is
    // invalid, so the whole client area is invalidated first. After this call both the pixels and
    // the received notifications can be checked.
    void Paint() {
        tree_->InvalidateRect(nullptr, FALSE);
        tree_->UpdateWindow();
    }
    // Takes client coordinates and reads what is on the window now; it does not paint, so a change
    // to the control needs Paint() first.
    COLORREF At(int x, int y) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(tree_->m_hWnd, dc);
        return c;
    }
    void Mark(int x, int y, COLORREF c) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        ::SetPixel(dc, x, y, c);
        ::ReleaseDC(tree_->m_hWnd, dc);
    }
    // Right and bottom are exclusive, as usual for a RECT: {0, 0, 60, 20} looks at 60 * 20 = 1200
    // pixels. The match is exact, so blended edge pixels of smoothed text are not counted.
    int Count(const RECT& band, COLORREF colour) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) n += ::GetPixel(dc, x, y) == colour ? 1 : 0;
        }
        ::ReleaseDC(tree_->m_hWnd, dc);
        return n;
    }
    // Pixels of text drawn on the background (smoothed text has few pixels
    // of the text colour itself).
    int Ink(const RECT& band) {
        // The band's area less its background pixels: {120, 20, 192, 40} has 72 * 20 = 1440
        // pixels, and if 1400 of them are kBack the ink is 40. Any other colour counts as ink, so
        // the band must hold nothing but text on kBack.
        const int all = (band.right - band.left) * (band.bottom - band.top);
        return all - Count(band, kBack);
    }
    // The owner paints the background records it gets in kOwner.
    void OwnerPaintsBackgrounds(std::vector<tagsTLCNDrawMessageData>* seen) {
        // The pointer is captured, not the vector, so a caller that passes a local vector has to
        // reset onNotify before that vector goes away.
        parent_.onNotify = [this, seen](UINT code, LPARAM data) {
            // The same handler hears the control's other notifications too, whose data need not be
            // a draw record; the code has to be checked before the cast.
            if (code != kTLNEraseBackground) return;
            const auto* record = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
            // Copied, so the fields can be compared after the notification is over.
            if (seen != nullptr) seen->push_back(*record);
            HBRUSH brush = ::CreateSolidBrush(kOwner);
            ::FillRect(record->dc, &record->draw, brush);
            ::DeleteObject(brush);
        };
    }
};

TEST_F(TreeListPaintLayersTest, TheOwnerPaintsTheBackgroundAndTheLayerKeepsItUntilRefreshed) {
    std::vector<tagsTLCNDrawMessageData> seen;
    OwnerPaintsBackgrounds(&seen);
    tree_->SetStyle(kTLStyleOwnerBackground);
    Paint();
    // Fatal, because the lines below index seen[0]. One pass over an empty list without hot
    // buttons asks for one background.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].flags, kTLDrawBackground);
    EXPECT_EQ(seen[0].area.right, 200);
    EXPECT_EQ(seen[0].area.bottom, 120);
    EXPECT_EQ(seen[0].draw.bottom, 120);
    EXPECT_EQ(seen[0].item, nullptr);
    EXPECT_EQ(At(150, 60), kOwner);
    Paint();
    EXPECT_EQ(seen.size(), 2u) << "without the layer every pass asks again";

    // With the layer the owner is asked once; later passes copy the layer,
    // even a pass clipped to a small rectangle.
    tree_->SetStyle(kTLStyleOwnerBackground | kTLStyleBackgroundLayer);
    // Four passes follow, three full and one clipped, and a single record is expected from them:
    // the first pass fills the layer and the others reuse it.
    seen.clear();
    for (int n = 0; n < 3; ++n) Paint();
    const RECT corner{150, 90, 160, 100};
    tree_->InvalidateRect(&corner, FALSE);
    tree_->UpdateWindow();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(At(155, 95), kOwner) << "the layer's copy";
    // Setting the background colour refreshes the layer, and so does a size.
    tree_->SetBkColor(RGB(1, 1, 1));
    // The new colour itself never shows, as the owner paints over it; the second record is the
    // sign that the layer was built again.
    Paint();
    EXPECT_EQ(seen.size(), 2u);
    // SWP_NOMOVE makes the two zeros meaningless; only the size changes, to 220 by 130. The counts
    // run on from the clear above, hence 3 after this.
    tree_->SetWindowPos(nullptr, 0, 0, 220, 130, SWP_NOMOVE | SWP_NOZORDER);
    Paint();
    EXPECT_EQ(seen.size(), 3u);
    // The handler still points to the local vector, while parent_ lives on into TearDown.
    parent_.onNotify = nullptr;
}

TEST_F(TreeListPaintLayersTest, AHotScrollButtonGoesToTheOwnerAndThePressedSquareGetsTheButtonFace) {
    const RECT up{180, 0, 200, 20};
    tree_->SetAreaRect(kTLAreaButtonUp | kTLAreaApplyLayout, &up);
    std::vector<tagsTLCNDrawMessageData> seen;
    OwnerPaintsBackgrounds(&seen);
    tree_->SetStyle(kTLStyleOwnerBackground);
    // (185, 5) lies inside the button's rectangle, x 180 to 199 and y 0 to 19, which makes the
    // button hot without a real mouse message. The layer style is off, so the next pass asks for
    // the background as well.
    tree_->ScrollButtonMouseMove(POINT{185, 5});
    Paint();
    // The order matters: the button's record comes second, so its painting lands on top of the
    // background.
    ASSERT_EQ(seen.size(), 2u) << "the background, then the hot button";
    EXPECT_EQ(seen[1].flags, kTLDrawPressed);
    EXPECT_EQ(seen[1].draw.left, up.left);
    EXPECT_EQ(seen[1].draw.bottom, up.bottom);
    EXPECT_EQ(seen[1].area.right, 200) << "the area is the whole control";
    // Outside the button, so the hot state is dropped again.
    tree_->ScrollButtonMouseMove(POINT{100, 100});
    seen.clear();
    Paint();
    EXPECT_EQ(seen.size(), 1u) << "no hot button, no second record";
    parent_.onNotify = nullptr;
}

TEST_F(TreeListPaintLayersTest, TheSquareBetweenTheStandardBarsTakesTheButtonFace) {
    // Thirty rows of 20 pixels make 600, far more than the 104 pixels of the items area, so there
    // is something to scroll.
    for (int i = 0; i < 30; ++i) tree_->InsertItem(("a long row text " + std::to_string(i)).c_str(), 0, nullptr, TVI_LAST);
    // The bars leave a free square where they meet: x 184 to 199 and y 104 to 119, belonging to
    // neither bar nor to the items.
    const RECT vbar{184, 0, 200, 104}, hbar{0, 104, 184, 120}, items{0, 0, 184, 104};
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll, &hbar);
    tree_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &items);
    const DWORD bars = kTLStyleStandardScrollBars | kTLStyleVScroll | kTLStyleHScroll;
    tree_->SetStyle(bars | kTLStyleAutoScrollBars);
    Paint();
    CQZ_ScrollBar* v = tree_->GetScrollBarCtrl(0);
    CQZ_ScrollBar* h = tree_->GetScrollBarCtrl(1);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    v->ShowWindow(SW_SHOW);
    h->ShowWindow(SW_SHOW);
    Paint();
    RECT square{};
    {
        // Read back from the control instead of reusing the constants, so the square follows the
        // layout in force. Its columns come from the vertical bar and its rows from the horizontal
        // one.
        RECT vr{}, hr{};
        tree_->GetAreaRect(kTLAreaVScroll, &vr);
        tree_->GetAreaRect(kTLAreaHScroll, &hr);
        square = RECT{vr.left, hr.top, vr.right, hr.bottom};
    }
    // An empty square would make the pixel checks below look at some other area.
    ASSERT_LT(square.left, square.right);
    ASSERT_LT(square.top, square.bottom);
    EXPECT_EQ(At(square.left, square.top), GetSysColor(COLOR_BTNFACE));
    // Without the automatic bars style it is left to the background.
    tree_->SetStyle(bars);
    // Shown again after the style change, so that both bars are visible in this pass as in the one
    // before and the style is what differs.
    v->ShowWindow(SW_SHOW);
    h->ShowWindow(SW_SHOW);
    Paint();
    EXPECT_NE(At(square.left, square.top), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TreeListPaintLayersTest, TheRegionCutsTheContentAndIsBuiltOncePerSize) {
    // The background is painted everywhere; the region cuts what follows it.
    tree_->SetStyle(0x1000000);  // selected rows filled over the item's width
    // Twenty wide letters make the item broad enough for its selection fill to reach past x 70,
    // where the region lets it show.
    const HTREEITEM row = tree_->InsertItem("WWWWWWWWWWWWWWWWWWWW", 0, nullptr, TVI_LAST);
    tree_->SelectItem(row);
    constexpr COLORREF kSelection = RGB(200, 30, 30);
    tree_->SetSelectedBkColor(kSelection);
    const RECT region{60, 0, 200, 120};
    tree_->SetAreaRect(kTLAreaRegion, &region);
    tree_->SetExStyle(0x40);
    // Three passes, but the count below stays at 1: the region is kept between passes of the same
    // size.
    for (int n = 0; n < 3; ++n) Paint();
    EXPECT_EQ(tree_->RegionBuildCount(), 1);
    EXPECT_EQ(Count(RECT{0, 0, 60, 20}, kSelection), 0) << "left of the region: background only";
    EXPECT_EQ(At(5, 5), kBack);
    EXPECT_GT(Count(RECT{70, 0, 200, 20}, kSelection), 0) << "inside the region";
    // One pixel inside the region's left edge at 60, yet still background, because the corner is
    // rounded off.
    EXPECT_EQ(At(61, 0), kBack) << "the round corner";
    // Only the width changes, from 200 to 210. Two passes follow and add one build between them.
    tree_->SetWindowPos(nullptr, 0, 0, 210, 120, SWP_NOMOVE | SWP_NOZORDER);
    Paint();
    Paint();
    EXPECT_EQ(tree_->RegionBuildCount(), 2) << "one more for the new size";

    // Extended style 0x80: the owner fills the region (code 39), here the
    // left half only.
    int asked = 0;
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNFillRegion) return;
        ++asked;
        // The notification's data is itself the region handle, not a pointer to a record. RGN_COPY
        // writes the shape into that handle, so the temporary region can be deleted straight away.
        HRGN left = ::CreateRectRgn(0, 0, 100, 120);
        ::CombineRgn(reinterpret_cast<HRGN>(data), left, nullptr, RGN_COPY);
        ::DeleteObject(left);
    };
    tree_->SetExStyle(0x40 | 0x80);
    tree_->SetAreaRect(kTLAreaRegion, &region);
    Paint();
    Paint();
    parent_.onNotify = nullptr;
    // Two passes, one question: the owner's region is kept just like the control's own.
    EXPECT_EQ(asked, 1);
    EXPECT_GT(Count(RECT{0, 0, 100, 20}, kSelection), 0);
    // The area rectangle reaches to x 200, so no selection beyond 100 shows that the owner's shape
    // was used in its place.
    EXPECT_EQ(Count(RECT{100, 0, 200, 20}, kSelection), 0);
    // One build for each of the two sizes and one for the owner's region.
    EXPECT_EQ(tree_->RegionBuildCount(), 3);
}

TEST_F(TreeListPaintLayersTest, ThePassReportsTheErasedBackgroundAndTheSizeAndFocusAreNotified) {
    parent_.received.clear();
    Paint();
    EXPECT_EQ(parent_.Count(kTLNBackgroundErased), 0);
    tree_->SetExStyle(0x400000);
    Paint();
    EXPECT_EQ(parent_.Count(kTLNBackgroundErased), 1);

    // With extended style 0x80000 the window loses the square where the
    // two bars meet.
    const RECT vbar{234, 0, 250, 134}, hbar{0, 134, 234, 150};
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll, &hbar);
    tree_->SetExStyle(0x80000);
    parent_.received.clear();
    tree_->SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(parent_.Count(kTLNSized), 1);
    // GetWindowRgn copies into a region that must already exist, and answers ERROR when the window
    // has none; the check therefore also proves that a region was set.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(tree_->m_hWnd, shape), ERROR);
    EXPECT_FALSE(::PtInRegion(shape, 240, 140)) << "the corner square";
    // On the vertical bar above the corner; the next point is on the horizontal bar left of it.
    // Both remain, so nothing but the square was cut away.
    EXPECT_TRUE(::PtInRegion(shape, 240, 120));
    EXPECT_TRUE(::PtInRegion(shape, 200, 140));
    ::DeleteObject(shape);

    parent_.received.clear();
    tree_->SetFocus();
    // Fatal, so that received.back() is never taken from an empty list. The data is 1 when the
    // focus arrives and 0 when it leaves.
    ASSERT_EQ(parent_.Count(kTLNFocus), 1);
    EXPECT_EQ(parent_.received.back().data, 1);
    parent_.SetFocus();
    ASSERT_EQ(parent_.Count(kTLNFocus), 2);
    EXPECT_EQ(parent_.received.back().data, 0);
}

// The left of three rows, pixel for pixel: the expanded parent's grey
// button over its dotted lines, the child's line and the parent's line
// through it (a sibling follows the parent), the child's green check image
// one button column in, and the last row's stub; '.' background, 'w' line
// colour, 'g' grey, 'G' green. Labels are empty, so no text is compared.
TEST_F(TreeListPaintLayersTest, TreeLinesButtonsAndCheckImagesMatchTheGoldenPicture) {
    // The string's index is y and the character's index is x: 54 lines of 50 pixels, so two full
    // rows and the first 14 lines of the third. The child's row starts at y 20; its 16-pixel image
    // sits at y 22 to 37, which leaves (20 - 16) / 2 = 2 pixels above and below, and its branch
    // runs at y 31. The third row's stub is at y 51, the same 11 lines down.
    static const char* const kGolden[] = {
        "..................................................",
        "..........w.......................................",
        "...gggggggggggggg.................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "..gggggggggggggggg................................",
        "...gggggggggggggg.................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.........w.............................",
        ".................................GGGGGGGGGGGGGG...",
        "..........w.........w...........GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w.........w...........GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w.........w...........GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w.........w...........GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w..........w.w.w......GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w.....................GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w.....................GGGGGGGGGGGGGGGG..",
        "................................GGGGGGGGGGGGGGGG..",
        "..........w......................GGGGGGGGGGGGGG...",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "..........w.......................................",
        "..................................................",
        "...........w.w.w..................................",
        "..................................................",
        "..................................................",
    };
    const RECT r{0, 0, 200, 120};
    // A control of its own, because the check images are given as a bitmap resource at creation.
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(
        &parent_, &r, nullptr, nullptr, 79, gui_test_resources_ids::IDB_TREELIST_STATES));
    ASSERT_NE(tree, nullptr);
    tree->SetStyle(kTLStyleExpanders | kTLStyleTreeLines | kTLStyleCheckBoxes);
    tree->SetBkColor(kBack);
    tree->SetAreaRect(kTLAreaControl, &r);
    tree->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &r);
    tree->SetItemHeight(20);
    const HTREEITEM parent = tree->InsertItem("", 0, nullptr, TVI_LAST);
    const HTREEITEM child = tree->InsertItem("", 0, parent, TVI_LAST);
    // The last row gives the parent a following sibling; without it the parent's line would not
    // run on through the child's row at x 10.
    tree->InsertItem("", 0, nullptr, TVI_LAST);
    // The child takes up a row only while its parent is expanded.
    tree->Expand(parent, TVE_EXPAND);
    tree->SetItemState(child, kTreeItemChecked | kTreeItemTakeShown | kTreeItemShown);
    tree->InvalidateRect(nullptr, FALSE);
    tree->UpdateWindow();
    HDC dc = ::GetDC(tree->m_hWnd);
    std::string mismatches;
    for (int y = 0; y < static_cast<int>(std::size(kGolden)); ++y) {
        std::string row;
        // The picture's own line length sets how far x runs, so widening the picture needs no
        // change here.
        for (int x = 0; kGolden[y][x] != '\0'; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // A colour outside the four known ones becomes '?', which the picture does not
            // contain, so it always shows up as a mismatch.
            row += c == kBack ? '.' : c == RGB(255, 255, 255) ? 'w' : c == RGB(128, 128, 128) ? 'g'
                 : c == RGB(0, 160, 0) ? 'G' : '?';
        }
        // Differing rows are gathered instead of failing one by one, so a single failure prints
        // them together and they can be held against the picture.
        if (row != kGolden[y]) mismatches += "row " + std::to_string(y) + ": " + row + "\n";
    }
    ::ReleaseDC(tree->m_hWnd, dc);
    EXPECT_EQ(mismatches, "");
    EXPECT_EQ(DestroyQZTreeListCtrl(tree), 1);
}

// An icon label taller than its box, painted through the control, matches
// the same font drawing its first and last lines joined by "..\n.." in the
// label box (a small per-channel tolerance for text).
TEST_F(TreeListPaintLayersTest, AnIconLabelTallerThanItsBoxKeepsItsFirstAndLastLines) {
    LOGFONT lf{};
    // Negative means the height of the characters, not of the whole cell. The same LOGFONT serves
    // the control and the reference, otherwise the two could not match.
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(tree_->SetFontIndirect(&lf));
    const char* label = "alpha beta gamma delta omega";
    const HTREEITEM cell = tree_->InsertItem(label, 0, nullptr, TVI_LAST);
    tree_->SetViewMode(1);
    Paint();
    RECT r{};
    ASSERT_TRUE(tree_->GetItemRect(cell, &r, FALSE));
    // The unselected label box: below the 32-pixel image and 2 more, 3 pixels
    // in at each side.
    const RECT box{r.left + 3, r.top + 34, r.right - 3, r.bottom};
    // A box without height would leave no pixels to compare.
    ASSERT_GT(box.bottom, box.top);

    HDC screen = ::GetDC(tree_->m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the window's context, because a fresh memory context holds a one-pixel monochrome
    // bitmap and would give a monochrome one. The size is that of the control, so the same
    // coordinates serve both pictures.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 120);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    HGDIOBJ oldFont = ::SelectObject(dc, font.GetSafeHandle());
    HBRUSH back = ::CreateSolidBrush(kBack);
    const RECT all{0, 0, 200, 120};
    ::FillRect(dc, &all, back);
    ::DeleteObject(back);
    // Measured with the context that has the font selected, so the break points fit the text as
    // drawn below.
    const std::string wrapped = WrapLabelText(MeasureOfContext(dc), box.right - box.left, box.bottom - box.top, label, true);
    EXPECT_EQ(wrapped.rfind("alpha", 0), 0u) << wrapped;
    EXPECT_NE(wrapped.find("..\n.."), std::string::npos) << wrapped;
    EXPECT_EQ(wrapped.substr(wrapped.size() - 5), "omega") << wrapped;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kText);
    // DrawText takes a writable rectangle, hence a copy of the constant box.
    RECT drawn = box;
    ::DrawText(dc, wrapped.c_str(), -1, &drawn, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    int ink = 0, worst = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF want = ::GetPixel(dc, x, y), got = ::GetPixel(screen, x, y);
            ink += want != kBack ? 1 : 0;
            // Shifts 0, 8 and 16 pick the red, green and blue bytes in turn. The largest gap over
            // the whole box is kept: 160 against 153 gives 7 and passes, a gap of 9 would fail.
            for (int shift = 0; shift < 24; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
            }
        }
    }
    // Guards against two blank boxes, which would match perfectly.
    EXPECT_GT(ink, 0);
    EXPECT_LE(worst, 8);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(tree_->m_hWnd, screen);
}

TEST_F(TreeListPaintLayersTest, DrawImageScalesTheImageAndRefusesAMissingContextOrList) {
    CImageList states;
    // Cuts the bitmap into pictures 16 pixels wide and treats magenta as the transparent colour.
    ASSERT_TRUE(states.Create(gui_test_resources_ids::IDB_TREELIST_STATES, 16, 4, 0xFF00FF));
    HDC screen = ::GetDC(tree_->m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{0, 0, 64, 64};
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
    tree_->DrawImage(dc, &states, 3, 8, 8, 32, 32);  // the green picture, twice its size
    // The target covers 8 to 39 in both directions, so (24, 24) is its middle.
    EXPECT_EQ(::GetPixel(dc, 8 + 16, 8 + 16), RGB(0, 160, 0));
    // (36, 36) is 28 pixels into the target; a picture drawn at its own 16 pixels would leave
    // white there.
    EXPECT_EQ(::GetPixel(dc, 8 + 28, 8 + 28), ::GetPixel(dc, 8 + 16, 8 + 16)) << "beyond 16 pixels: scaled";
    EXPECT_EQ(::GetPixel(dc, 4, 4), RGB(255, 255, 255));
    // Without a context, and then without a list, the call has to come back and leave E_POINTER as
    // the last error.
    tree_->DrawImage(nullptr, &states, 2, 0, 0, 16, 16);
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    tree_->DrawImage(dc, nullptr, 2, 0, 0, 16, 16);
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(tree_->m_hWnd, screen);
}

// The column callback's record of what it was asked.
struct ColumnCall {
    LPARAM data;
    // Held as a string, so the record does not depend on how long the callback's argument lives.
    std::string column;
    int size;
};
// The callback is a plain function and cannot capture the fixture, so it finds the running test's
// vector here. Null means that calls are not recorded.
std::vector<ColumnCall>* g_columnCalls = nullptr;

// The format goes both ways: it arrives as 0x800 and leaves with the flags the text is to be drawn
// with, which the owner's draw record later repeats. The write is bounded by the size passed in.
void WriteColumnText(LPARAM data, char* buffer, int size, const char* column, UINT* format) {
    if (g_columnCalls != nullptr) g_columnCalls->push_back({data, column, size});
    EXPECT_EQ(*format, 0x800u);
    std::snprintf(buffer, static_cast<size_t>(size), "WWWW");
    *format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
}

// Adds a header with four columns and one item to the paint fixture, and routes the column
// callback into calls_. The header takes y 0 to 19, so the item's row is at y 20 to 39.
class TreeListColumnTextTest : public TreeListPaintLayersTest {
protected:
    void SetUp() override {
        TreeListPaintLayersTest::SetUp();
        tree_->SetStyle(kTLStyleHeader);
        const RECT headerArea{0, 0, 300, 20}, items{0, 20, 300, 120};
        const RECT control{0, 0, 300, 120};
        tree_->SetAreaRect(kTLAreaControl, &control);
        tree_->SetAreaRect(kTLAreaHeader, &headerArea);
        tree_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &items);
        tree_->HideHeader(TRUE);
        // Columns 0..3 of 60, 60, 80 and 80 pixels; the lParam keys 10, 11, 12, 13.
        for (int i = 0; i < 4; ++i) {
            // The header may already hold a column at this position; that one is reused and just
            // gets its width and key below.
            if (tree_->Header().GetItemCount() <= i) {
                ASSERT_TRUE(tree_->InsertColumn(i, 10 + i));
            }
            HDITEM column{};
            column.mask = HDI_WIDTH | HDI_LPARAM;
            // The columns start at x 0, 60, 120 and 200 and end at 280, inside the 300-pixel
            // control. The bands checked in the tests rest on these numbers.
            column.cxy = i < 2 ? 60 : 80;
            column.lParam = 10 + i;
            ASSERT_TRUE(tree_->Header().SetItem(i, &column));
        }
        // The data must not be 0, or the callback would not be asked for this item.
        item_ = tree_->InsertItem("x", 42, nullptr, TVI_LAST);
        tree_->InvalidateLayout(nullptr);
        g_columnCalls = &calls_;
        tree_->SetColumnTextCallback(&WriteColumnText);
    }
    void TearDown() override {
        // Cleared first, so a paint during the teardown records nothing and no pointer to calls_
        // outlives the fixture.
        g_columnCalls = nullptr;
        TreeListPaintLayersTest::TearDown();
    }
    std::vector<ColumnCall> calls_;
    HTREEITEM item_ = nullptr;
};

TEST_F(TreeListColumnTextTest, FurtherColumnsTakeTheCallbacksTextInTheirOwnBoxes) {
    Paint();
    ASSERT_EQ(calls_.size(), 2u) << "display positions 2 and 3";
    EXPECT_EQ(calls_[0].data, 42);
    // The callback gets the column's key as decimal text, not its position: position 2 has the key
    // 10 + 2 = 12.
    EXPECT_EQ(calls_[0].column, "12");
    EXPECT_EQ(calls_[0].size, 1024);
    EXPECT_EQ(calls_[1].column, "13");
    // Column 2 runs from 120 to 200 and its box stops 8 pixels short, at 192; column 3 runs from
    // 200 to 280 and stops at 272.
    EXPECT_GT(Ink(RECT{120, 20, 192, 40}), 0) << "column 2's text";
    EXPECT_GT(Ink(RECT{200, 20, 272, 40}), 0) << "column 3's text";
    EXPECT_EQ(Ink(RECT{192, 20, 200, 40}), 0) << "each box ends 8 pixels before the next column";

    // An item whose data is 0 asks nothing.
    tree_->SetItemData(item_, 0);
    calls_.clear();
    Paint();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(TreeListColumnTextTest, TheOwnerReplacesOnlyTheColumnItAnswersFor) {
    // Marks this item for custom drawing, so its texts are offered to the owner before they are
    // drawn.
    tree_->SetItemCustomDraw(item_, TRUE);
    // Copies of the record's fields; the text becomes a string of its own, because the record is
    // looked at after the paint.
    struct Seen {
        int32_t column;
        std::string text;
        UINT format;
        uint32_t flags;
        RECT draw;
    };
    std::vector<Seen> seen;
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNDrawItemText) return;
        const auto* record = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
        seen.push_back({record->textFields.column, record->textFields.text, record->textFields.format, record->flags,
                        record->draw});
    };
    parent_.reply = 0;
    Paint();
    ASSERT_EQ(seen.size(), 3u) << "the own text and two columns are offered";
    EXPECT_EQ(seen[0].column, 1);
    EXPECT_EQ(seen[0].text, "x");
    EXPECT_EQ(seen[0].format, tree_->GetTextFormat());
    EXPECT_EQ(seen[0].flags, kTLDrawText | 0x80u | 0x1u);
    // The item's own text spans the first two columns, 60 + 60 = 120 pixels.
    EXPECT_EQ(seen[0].draw.right, 120) << "the own text ends at the second column";
    EXPECT_EQ(seen[1].column, 2);
    EXPECT_EQ(seen[1].text, "WWWW");
    EXPECT_EQ(seen[1].format, static_cast<UINT>(DT_LEFT | DT_SINGLELINE | DT_NOPREFIX));
    EXPECT_EQ(seen[1].draw.left, 120);
    EXPECT_EQ(seen[1].draw.right, 192);
    EXPECT_GT(Ink(RECT{120, 20, 192, 40}), 0) << "an answer of 0 leaves the drawing to the control";

    // The owner draws column 2 (answers 1 for it): only that text goes; the
    // own text and column 3 are still drawn.
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNDrawItemText) return;
        const auto* record = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
        // The answer is chosen for each record inside the handler, so it counts only if the parent
        // reads reply after onNotify has run.
        parent_.reply = record->textFields.column == 2 ? 1 : 0;
    };
    Paint();
    parent_.onNotify = nullptr;
    parent_.reply = 0;
    // The handler claims column 2 but draws nothing, so an empty box shows that the control left
    // that text out.
    EXPECT_EQ(Ink(RECT{120, 20, 192, 40}), 0);
    EXPECT_GT(Ink(RECT{200, 20, 272, 40}), 0);
    EXPECT_GT(Ink(RECT{0, 20, 60, 40}), 0);
}

}  // namespace
}  // namespace paint_layers
}  // namespace treelist_test

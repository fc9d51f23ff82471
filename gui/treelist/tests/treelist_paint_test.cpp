// The paint pass of the tree-list control on a real window: one off-screen
// pass copied once, clipped to the invalid rectangle, rows outside it not
// drawn, row texts and selection looks in their colours.
#include <gtest/gtest.h>

#include "gui/treelist/tests/treelist_test_support.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/desktop/painting.h"

namespace treelist_test {
namespace {

constexpr COLORREF kBack = RGB(240, 240, 200);
constexpr COLORREF kText = RGB(0, 0, 160);
constexpr COLORREF kSelection = RGB(200, 30, 30);

class TreeListPaintTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        tree_->SetStyle(0);
        tree_->SetBkColor(kBack);
        tree_->SetTextColor(kText);
        tree_->SetSelectedBkColor(kSelection);
        PlaceItemsArea(200, 120);
        tree_->SetItemHeight(20);
        for (int i = 0; i < 10; ++i) {
            items_.push_back(tree_->InsertItem(("row " + std::to_string(i)).c_str(), 0, nullptr, TVI_LAST));
        }
        Repaint();
    }
    void Repaint() { tree_->UpdateWindow(); }
    void Invalidate(const RECT& r) { tree_->InvalidateRect(&r, FALSE); }
    COLORREF At(int x, int y) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(tree_->m_hWnd, dc);
        return c;
    }
    // Pixels of `colour` in a band of the window.
    int Count(const RECT& band, COLORREF colour) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) n += ::GetPixel(dc, x, y) == colour ? 1 : 0;
        }
        ::ReleaseDC(tree_->m_hWnd, dc);
        return n;
    }
    std::vector<HTREEITEM> items_;
};

TEST_F(TreeListPaintTest, RowsShowTheirTextsOnTheBackgroundAndSelectedRowsInTheSelectionLook) {
    const RECT row0{0, 0, 200, 20}, row1{0, 20, 200, 40};
    EXPECT_GT(Count(row0, kText), 0) << "the first row's text";
    EXPECT_EQ(At(199, 5), kBack) << "right of the text";
    EXPECT_EQ(At(100, 119), kBack) << "the sixth row is empty at its right";

    // A selected item: text in the background colour on the selection colour
    // behind the text; with style 0x1000000 the row's width is filled too.
    tree_->SelectItem(items_[1]);
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    EXPECT_GT(Count(row1, kSelection), 0);
    EXPECT_EQ(Count(row1, kText), 0);
    EXPECT_EQ(Count(row0, kSelection), 0);

    tree_->SetStyle(0x1000000);
    RECT r1{};
    ASSERT_TRUE(tree_->GetItemRect(items_[1], &r1, FALSE));
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    EXPECT_EQ(At(r1.left + 1, 21), kSelection) << "the fill starts at the item's left";
    EXPECT_EQ(At(r1.left + 1, 39), kSelection);
    EXPECT_EQ(At(r1.left + 1, 41), kBack) << "and ends at its bottom";
}

TEST_F(TreeListPaintTest, ASmallInvalidRectangleDrawsOnlyTheRowsItTouchesAndLeavesTheRestAlone) {
    // A mark outside the invalid rectangle stays: the window gets one copy
    // clipped to what was invalid.
    {
        HDC dc = ::GetDC(tree_->m_hWnd);
        ::SetPixel(dc, 150, 5, RGB(1, 2, 3));
        ::SetPixel(dc, 150, 65, RGB(1, 2, 3));
        ::ReleaseDC(tree_->m_hWnd, dc);
    }
    struct Case {
        RECT invalid;
        int rows;
    };
    const Case cases[] = {
        {{140, 62, 160, 70}, 1},   // inside row 3
        {{0, 35, 10, 45}, 2},      // rows 1 and 2
        {{0, 100, 200, 120}, 1},   // row 5, the last on screen
        {{0, 0, 200, 120}, 6},     // the whole items area: six of ten rows
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.invalid.top << ".." << c.invalid.bottom);
        const int64_t rows = tree_->PaintedRowCount(), passes = tree_->PaintPassCount();
        Invalidate(c.invalid);
        Repaint();
        EXPECT_EQ(tree_->PaintPassCount() - passes, 1);
        EXPECT_EQ(tree_->PaintedRowCount() - rows, c.rows);
        if (first) {
            EXPECT_EQ(At(150, 5), RGB(1, 2, 3)) << "outside: untouched";
            EXPECT_EQ(At(150, 65), kBack) << "inside: repainted";
            first = false;
        }
    }

    // Scrolled by half a row, the rows' picture moves and only the row in the
    // uncovered strip is drawn; the picture is the one a whole pass paints,
    // in which the partly hidden rows at both ends count as well: seven rows.
    int64_t rows = tree_->PaintedRowCount();
    tree_->SetScrollPos(POINT{0, 10}, TRUE);
    Repaint();
    EXPECT_EQ(tree_->PaintedRowCount() - rows, 1);
    const auto picture = [&] {
        std::vector<COLORREF> pixels;
        HDC dc = ::GetDC(tree_->m_hWnd);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x) pixels.push_back(::GetPixel(dc, x, y));
        }
        ::ReleaseDC(tree_->m_hWnd, dc);
        return pixels;
    };
    const std::vector<COLORREF> moved = picture();
    rows = tree_->PaintedRowCount();
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    EXPECT_EQ(tree_->PaintedRowCount() - rows, 7);
    EXPECT_TRUE(moved == picture()) << "the moved picture is the painted one";
    rows = tree_->PaintedRowCount();
    Invalidate(RECT{0, 0, 200, 5});
    Repaint();
    EXPECT_EQ(tree_->PaintedRowCount() - rows, 1);
}

TEST_F(TreeListPaintTest, ThePaintRowInfoIsEmptyOutsideAPassAndNoRowsAreLeftBehind) {
    int32_t counter = 7;
    BYTE depth = 7;
    tree_->GetPaintRowInfo(&counter, &depth);
    EXPECT_EQ(counter, -1);
    EXPECT_EQ(depth, 255);
    tree_->GetPaintRowInfo(nullptr, nullptr);  // both words optional
    // The pass found the first and last visible rows.
    EXPECT_EQ(tree_->GetFirstVisibleItem(), items_[0]);
    EXPECT_EQ(tree_->GetLastVisibleItem(), items_[5]);
}

TEST_F(TreeListPaintTest, OwnerDrawnRowsGetTheirRecordAndTheRowInfoOfThePass) {
    tree_->DeleteAllItems();
    const HTREEITEM a = tree_->InsertItem("a", 0, nullptr, TVI_LAST);
    const HTREEITEM a1 = tree_->InsertItem("a1", 0, a, TVI_LAST);
    const HTREEITEM hidden = tree_->InsertItem("hidden", 0, a, TVI_LAST);
    const HTREEITEM b = tree_->InsertItem("b", 0, nullptr, TVI_LAST);
    tree_->InsertItem("closed child", 0, b, TVI_LAST);
    tree_->Expand(a, TVE_EXPAND);
    tree_->SetItemState(hidden, kTreeItemTakeShown);  // shown bit cleared
    tree_->SelectItem(b);
    tree_->SetStyle(kTLStyleOwnerDraw);
    struct Seen {
        HTREEITEM item;
        int32_t counter;
        BYTE depth;
        uint32_t flags;
        int top;
    };
    std::vector<Seen> seen;
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNDrawItem) return;
        const auto* record = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
        Seen s{record->item, 0, 0, record->flags, record->draw.top};
        tree_->GetPaintRowInfo(&s.counter, &s.depth);
        EXPECT_EQ(record->size, sizeof(tagsTLCNDrawMessageData));
        EXPECT_NE(record->dc, nullptr);
        seen.push_back(s);
    };
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    parent_.onNotify = nullptr;
    ASSERT_EQ(seen.size(), 3u) << "the hidden child and the collapsed one are left out";
    const Seen expected[] = {{a, 0, 0, 0x81, 0}, {a1, 1, 1, 0x101, 20}, {b, 2, 0, 0x82, 40}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].item, expected[i].item);
        EXPECT_EQ(seen[i].counter, expected[i].counter);
        EXPECT_EQ(seen[i].depth, expected[i].depth);
        EXPECT_EQ(seen[i].flags, expected[i].flags);
        EXPECT_EQ(seen[i].top, expected[i].top);
    }
    EXPECT_EQ(Count(RECT{0, 0, 200, 60}, kText), 0) << "the owner drew the rows";
}

TEST_F(TreeListPaintTest, ButtonsChecksAndTreeLinesComeFromTheStateListAndTheLineColour) {
    const RECT r{0, 0, 200, 120};
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(
        &parent_, &r, nullptr, nullptr, 79, gui_test_resources_ids::IDB_TREELIST_STATES));
    ASSERT_NE(tree, nullptr);
    tree->SetStyle(kTLStyleExpanders | kTLStyleTreeLines | kTLStyleCheckBoxes);
    tree->SetBkColor(kBack);
    tree->SetAreaRect(kTLAreaControl, &r);
    tree->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &r);
    tree->SetItemHeight(20);
    const HTREEITEM parent = tree->InsertItem("parent", 0, nullptr, TVI_LAST);
    const HTREEITEM child = tree->InsertItem("child", 0, parent, TVI_LAST);
    tree->InsertItem("after", 0, nullptr, TVI_LAST);
    tree->Expand(parent, TVE_EXPAND);
    tree->SetItemState(child, kTreeItemChecked | kTreeItemTakeShown | kTreeItemShown);
    auto at = [&](int x, int y) {
        HDC dc = ::GetDC(tree->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(tree->m_hWnd, dc);
        return c;
    };
    auto paint = [&] {
        tree->InvalidateRect(nullptr, FALSE);
        tree->UpdateWindow();
    };
    paint();
    RECT pr{}, cr{};
    ASSERT_TRUE(tree->GetItemRect(parent, &pr, FALSE));
    ASSERT_TRUE(tree->GetItemRect(child, &cr, FALSE));
    // The state bitmap's pictures: 1 black, 2 grey, 3 green, 4 red at their
    // centres; a button sits at (x + 2, y + h / 2 - 8).
    const int px = pr.left, cx = cr.left;
    EXPECT_EQ(at(px + 2 + 4, 10), RGB(128, 128, 128)) << "expanded button";
    EXPECT_EQ(at(cx + 20 + 2 + 4, 30), RGB(0, 160, 0)) << "checked image after the button column";
    EXPECT_EQ(at(px + 20 + 2 + 4, 10), kBack) << "no check image without a check state";
    // Tree lines in the line colour (white), every second pixel: the child's
    // own line and the parent's line through the child's row (it has a next
    // sibling).
    EXPECT_EQ(at(cx + 10, 21), RGB(255, 255, 255));
    EXPECT_EQ(at(cx + 10, 22), kBack);
    EXPECT_EQ(at(cx + 13, 31), RGB(255, 255, 255)) << "the horizontal stub";
    EXPECT_EQ(at(cx - 10 + 10, 39), RGB(255, 255, 255)) << "the ancestor's line";

    tree->Expand(parent, TVE_COLLAPSE);
    paint();
    EXPECT_EQ(at(px + 2 + 4, 10), RGB(0, 0, 0)) << "collapsed button";
    EXPECT_EQ(DestroyQZTreeListCtrl(tree), 1);
}

TEST_F(TreeListPaintTest, TheHeaderPrintsItselfIntoThePassAndItsOwnPaintRepaintsTheControl) {
    tree_->SetStyle(kTLStyleHeader);
    CHeadCtrlEx& header = tree_->Header();
    ASSERT_NE(header.m_hWnd, nullptr);
    const RECT headerArea{0, 0, 200, 20}, items{0, 20, 200, 120};
    tree_->SetAreaRect(kTLAreaHeader, &headerArea);
    tree_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &items);
    ::MoveWindow(header.m_hWnd, 0, 0, 200, 20, FALSE);
    ASSERT_TRUE(tree_->InsertColumn(1, 1));
    char name[] = "Name";
    HDITEM column{};
    column.mask = HDI_TEXT;
    column.pszText = name;
    ASSERT_TRUE(header.SetItem(0, &column));
    header.SetTextShadow(FALSE);
    header.SetTextColor(RGB(255, 255, 0));
    const RECT band{0, 0, 200, 20};
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    EXPECT_GT(Count(band, RGB(255, 255, 0)), 0) << "the header's text in the control's picture";
    EXPECT_GT(Count(RECT{0, 20, 200, 40}, kText), 0) << "the first row below the header";

    // The header's own paint draws nothing itself: it leaves the picture to
    // the control's next pass.
    const int64_t passes = tree_->PaintPassCount();
    header.InvalidateRect(nullptr, FALSE);
    header.UpdateWindow();
    Repaint();
    EXPECT_EQ(tree_->PaintPassCount() - passes, 1);

    tree_->HideHeader(TRUE);
    tree_->SetAreaRect(kTLAreaHeader, &headerArea);
    tree_->InvalidateRect(nullptr, FALSE);
    Repaint();
    EXPECT_EQ(Count(band, kBack) + Count(band, kText), 200 * 20) << "a hidden header prints nothing";
}

TEST_F(TreeListPaintTest, IconAndGroupModesPaintFromTheLastItemAndCountInThatOrder) {
    tree_->DeleteAllItems();
    tree_->SetStyle(kTLStyleOwnerDraw);
    const HTREEITEM a = tree_->InsertItem("a", 0, nullptr, TVI_LAST);
    const HTREEITEM a1 = tree_->InsertItem("a1", 0, a, TVI_LAST);
    const HTREEITEM deep = tree_->InsertItem("deep", 0, a1, TVI_LAST);
    const HTREEITEM b = tree_->InsertItem("b", 0, nullptr, TVI_LAST);
    tree_->Expand(a, TVE_EXPAND);
    tree_->Expand(a1, TVE_EXPAND);
    tree_->SetItemState(b, kTreeItemTakeShown);  // not shown: still a cell
    struct Seen {
        HTREEITEM item;
        int32_t counter;
        uint32_t flags;
    };
    std::vector<Seen> seen;
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNDrawItem) return;
        const auto* record = reinterpret_cast<const tagsTLCNDrawMessageData*>(data);
        Seen s{record->item, 0, record->flags};
        tree_->GetPaintRowInfo(&s.counter, nullptr);
        seen.push_back(s);
    };
    auto pass = [&](int mode) {
        tree_->SetViewMode(mode);
        seen.clear();
        tree_->InvalidateRect(nullptr, FALSE);
        Repaint();
    };
    pass(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].item, b);
    EXPECT_EQ(seen[0].flags, 0x8u | 0x80u | 0x1u);
    EXPECT_EQ(seen[1].item, a);
    EXPECT_EQ(seen[1].flags, 0x8u | 0x100u | 0x1u);

    // Group mode: b (row 0), a (row 1), a1 as a cell (2); the third level is
    // counted (3) but never drawn.
    pass(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].item, b);
    EXPECT_EQ(seen[1].item, a);
    EXPECT_EQ(seen[2].item, a1);
    EXPECT_EQ(seen[2].counter, 2);
    EXPECT_EQ(seen[2].flags, 0x8u | 0x80u | 0x1u);
    (void)deep;

    // An unknown mode paints no items and records E_FAIL.
    pass(2);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(tree_->GetLastError(0), E_FAIL);
    parent_.onNotify = nullptr;
}

}  // namespace
}  // namespace treelist_test

// The paint pass of the tree-list control on a real window: one off-screen
// pass copied once, clipped to the invalid rectangle, rows outside it not
// drawn, row texts and selection looks in their colours.
#include <gtest/gtest.h>

#include "gui/treelist/tests/treelist_test_support.h"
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

    // Scrolled by half a row, the partly hidden rows at both ends count as
    // well: seven rows; a strip at the top then draws only the first.
    int64_t rows = tree_->PaintedRowCount();
    tree_->SetScrollPos(POINT{0, 10}, TRUE);
    Repaint();
    EXPECT_EQ(tree_->PaintedRowCount() - rows, 7);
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

}  // namespace
}  // namespace treelist_test

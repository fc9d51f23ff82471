// Keys and page steps of the tree-list control through its window: moves in
// the cell grid by arrangement, Left and Right in rows, the keypad's plus and
// minus, snapping of requested positions and page steps.
#include <gtest/gtest.h>

#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/base/clock.h"
#include "platform/ui/keyboard.h"

namespace treelist_test {
namespace navigation {
namespace {

constexpr DWORD kKeyTable = 0x1000;

class TreeListNavigationTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        tree_->SetStyle(kKeyTable);
        PlaceItemsArea(200, 100);
        tree_->SetItemHeight(20);
        for (int i = 0; i < 30; ++i) items_.push_back(tree_->InsertItem("row", 0, nullptr, TVI_LAST));
    }
    void Key(UINT key) { ::SendMessage(tree_->m_hWnd, WM_KEYDOWN, key, 1); }
    // The index of the only selected item, -1 for none or several.
    int Selected() {
        int found = -1;
        for (size_t i = 0; i < items_.size(); ++i) {
            if ((tree_->GetItemState(items_[i]) & kTreeItemSelected) == 0) continue;
            if (found != -1) return -1;
            found = static_cast<int>(i);
        }
        return found;
    }
    void Paint() {
        tree_->InvalidateRect(nullptr, FALSE);
        tree_->UpdateWindow();
    }
    std::vector<HTREEITEM> items_;
};

TEST_F(TreeListNavigationTest, CellGridKeysMoveByItemRowOrVisibleCountAndStopAtTheEdges) {
    // Cells of 50 x 50 in a 200 x 100 area: four a row (arrangement 1), two
    // a column (arrangement 2, the visible count).
    while (items_.size() > 10) {
        tree_->DeleteItem(items_.back());
        items_.pop_back();
    }
    tree_->SetCellSize(50, 50);
    tree_->SetViewMode(1);
    struct Case {
        int arrangement;
        int from;
        UINT key;
        int to;
    };
    const Case cases[] = {
        {1, 5, VK_LEFT, 4},  {1, 4, VK_LEFT, 4},   // a row's first cell stays
        {1, 4, VK_RIGHT, 5}, {1, 7, VK_RIGHT, 7},  // and its last
        {1, 5, VK_UP, 1},    {1, 1, VK_UP, 1},     // no whole row above
        {1, 5, VK_DOWN, 9},  {1, 7, VK_DOWN, 7},   // no whole row below
        {2, 5, VK_LEFT, 3},  {2, 1, VK_LEFT, 1},   // back by the visible count
        {2, 5, VK_RIGHT, 7}, {2, 9, VK_RIGHT, 9},
        {2, 5, VK_UP, 4},    {2, 0, VK_UP, 0},     // one item; the first stays
        {2, 5, VK_DOWN, 6},  {2, 9, VK_DOWN, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrangement " << c.arrangement << " from " << c.from << " key " << c.key);
        tree_->SetArrangement(c.arrangement);
        tree_->SelectItem(items_[static_cast<size_t>(c.from)]);
        Key(c.key);
        EXPECT_EQ(Selected(), c.to);
    }
}

TEST_F(TreeListNavigationTest, LeftAndRightInRowsSelectTheFirstItemAndUpDownStayOnTheEnds) {
    for (UINT key : {VK_LEFT, VK_RIGHT}) {
        tree_->SelectItem(items_[7]);
        Key(key);
        EXPECT_EQ(Selected(), 0);
    }
    tree_->SelectItem(items_[29]);
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 29);
    Key(VK_UP);
    EXPECT_EQ(Selected(), 28);
}

TEST_F(TreeListNavigationTest, KeypadPlusAndMinusMoveByTheCaretsRowWithinTheContent) {
    tree_->SelectItem(items_[0]);
    Key(VK_ADD);
    EXPECT_EQ(tree_->GetScrollPos().y, 20);
    Key(VK_SUBTRACT);
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
    Key(VK_SUBTRACT);
    EXPECT_EQ(tree_->GetScrollPos().y, 0) << "not below 0";
    tree_->RequestVScroll(500, false);  // the last position: 600 - 100
    Key(VK_ADD);
    EXPECT_EQ(tree_->GetScrollPos().y, 500);
}

TEST_F(TreeListNavigationTest, RequestsSnapToTheNextRowTopUnlessSnappingIsOff) {
    struct Case {
        int request;
        DWORD exStyle;
        int position;
    };
    const Case cases[] = {
        {0, 0, 0}, {5, 0, 20}, {20, 0, 20}, {39, 0, 40}, {495, 0, 500}, {1000, 0, 500}, {-5, 0, 0},
        {5, 0x8, 5}, {39, 0x8, 39},
        {5, 0x100000, 20},  // the horizontal switch does not stop vertical snapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request << " ex " << c.exStyle);
        tree_->SetExStyle(c.exStyle);
        tree_->RequestVScroll(c.request, false);
        EXPECT_EQ(tree_->AppliedScrollPos().y, c.position);
    }
}

TEST_F(TreeListNavigationTest, ALineStepDrawsOnlyTheRowThatComesIntoView) {
    Paint();
    plat::clock::Advance(1000);  // a slow notch: one line
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const int64_t rows = tree_->PaintedRowCount(), passes = tree_->PaintPassCount();
        ::SendMessage(tree_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
        tree_->UpdateWindow();
        plat::clock::Advance(1000);
        EXPECT_EQ(tree_->GetScrollPos().y, 20 * n);
        EXPECT_EQ(tree_->PaintPassCount() - passes, 1);
        EXPECT_EQ(tree_->PaintedRowCount() - rows, 1);
    }
    // A whole pass would draw the five rows on screen.
    const int64_t rows = tree_->PaintedRowCount();
    Paint();
    EXPECT_EQ(tree_->PaintedRowCount() - rows, 5);
}

TEST_F(TreeListNavigationTest, ADoubleClickThatOpensARowScrollsItsChildrenIntoView) {
    for (int i = 0; i < 5; ++i) tree_->InsertItem("child", 0, items_[3], TVI_LAST);
    // Five rows show; the fourth opens onto five children: three rows down.
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 3 * 20 + 5));
    EXPECT_NE(tree_->GetItemState(items_[3]) & kTreeItemExpanded, 0u);
    EXPECT_EQ(tree_->GetScrollPos().y, 60);
    // Closing it again leaves the position.
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 3 * 20 + 5 - 60));
    EXPECT_EQ(tree_->GetItemState(items_[3]) & kTreeItemExpanded, 0u);
    EXPECT_EQ(tree_->GetScrollPos().y, 60);
    // The first row opening onto one child needs no scrolling.
    tree_->RequestVScroll(0, false);
    tree_->InsertItem("child", 0, items_[0], TVI_LAST);
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
}

TEST_F(TreeListNavigationTest, EnsureVisibleExStepsByRowsAndSmoothsWhenAsked) {
    EXPECT_TRUE(tree_->EnsureVisibleEx(items_[10], FALSE));
    EXPECT_EQ(tree_->AppliedScrollPos().y, 120) << "row 10 ends the view";
    EXPECT_FALSE(tree_->EnsureVisibleEx(items_[8], FALSE)) << "already in view";
    tree_->SetStyle(kKeyTable | 0x20000000);  // smooth scrolling
    EXPECT_TRUE(tree_->EnsureVisibleEx(items_[2], TRUE));
    EXPECT_EQ(tree_->AppliedScrollPos().y, 120) << "applied step by step";
    EXPECT_EQ(tree_->GetScrollPos().y, 40);
    for (int n = 0; n < 100 && tree_->AppliedScrollPos().y != 40; ++n) {
        plat::clock::Advance(30);
        tree_->SmoothScrollStep();
    }
    EXPECT_EQ(tree_->AppliedScrollPos().y, 40);
    EXPECT_FALSE(tree_->EnsureVisibleEx(nullptr, TRUE));
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
}

TEST_F(TreeListNavigationTest, TheFaderBarsScrollOnlyWhileTheirThumbIsDraggedAndPageThroughTheControl) {
    tree_->SetStyle(kKeyTable | kTLStyleVScroll | kTLStyleHScroll);  // fader bars: no standard bars
    const RECT vbar{200, 0, 216, 100}, hbar{0, 100, 200, 116};
    tree_->SetAreaRect(kTLAreaVScroll, &vbar);
    tree_->SetAreaRect(kTLAreaHScroll, &hbar);
    PlaceItemsArea(200, 100);
    Paint();
    CQZ_Fader* vertical = tree_->VerticalFader();
    CQZ_Fader* horizontal = tree_->HorizontalFader();
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    const int maximum = vertical->GetMax();
    ASSERT_EQ(maximum, 500);
    vertical->SetPosClamped(maximum - 100, false, true);
    tree_->OnFaderValueChanged(vertical);
    EXPECT_EQ(tree_->GetScrollPos().y, 0) << "not dragged: a value set by the program";
    vertical->SetDesignState(vertical->GetDesignState() | kFaderDragging);
    tree_->OnFaderValueChanged(vertical);
    EXPECT_EQ(tree_->GetScrollPos().y, 100) << "the fader's maximum less its value";
    vertical->SetDesignState(vertical->GetDesignState() & ~kFaderDragging);

    // A click on the vertical track pages the control, which answers that
    // the fader should not move itself; the horizontal fader moves itself.
    Paint();
    EXPECT_FALSE(tree_->OnFaderPageRequest(vertical, -1));
    EXPECT_EQ(tree_->GetScrollPos().y, 180);
    EXPECT_EQ(vertical->GetPos(), maximum - 180) << "the fader follows the page";
    EXPECT_TRUE(tree_->OnFaderPageRequest(horizontal, 1));

    parent_.SetFocus();
    tree_->OnFaderTrackingState(vertical, 2);
    EXPECT_NE(::GetFocus(), tree_->m_hWnd);
    tree_->OnFaderTrackingState(vertical, 1);
    EXPECT_EQ(::GetFocus(), tree_->m_hWnd) << "a drag's start takes the focus";
}

TEST_F(TreeListNavigationTest, PageKeysBringTheRowAPageAwayToTheTop) {
    Paint();
    Key(VK_NEXT);
    EXPECT_EQ(tree_->GetScrollPos().y, 80) << "the row ending a page below starts the view";
    Key(VK_NEXT);
    EXPECT_EQ(tree_->GetScrollPos().y, 160);
    for (int n = 0; n < 10; ++n) Key(VK_NEXT);
    EXPECT_EQ(tree_->GetScrollPos().y, 500) << "never beyond the last position";
    Paint();
    Key(VK_PRIOR);
    EXPECT_EQ(tree_->GetScrollPos().y, 420);
    tree_->RequestVScroll(40, false);
    Paint();
    Key(VK_PRIOR);
    EXPECT_EQ(tree_->GetScrollPos().y, 0) << "no row a page above";

    // Icon mode: whole rows of cells.
    tree_->SetCellSize(50, 50);
    tree_->SetViewMode(1);
    tree_->SetArrangement(1);
    tree_->RequestVScroll(0, false);
    Key(VK_NEXT);
    EXPECT_EQ(tree_->GetScrollPos().y, 100);
}

}  // namespace
}  // namespace navigation
}  // namespace treelist_test

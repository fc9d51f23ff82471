// Hit testing of the tree-list control: rows, icon cells with their image
// box, hidden and collapsed items, the owner's hit test and the expander and
// check-image boxes.
#include <gtest/gtest.h>

#include "gui/treelist/tests/treelist_test_support.h"

namespace treelist_test {
namespace {

class TreeListHitTestTest : public TreeListTest {
protected:
    RECT RectOf(HTREEITEM item) {
        RECT r{};
        EXPECT_TRUE(tree_->GetItemRect(item, &r, FALSE));
        return r;
    }
};

TEST_F(TreeListHitTestTest, RowsHitOnlyShownItemsOfExpandedParentsInsideTheItemsArea) {
    tree_->SetStyle(0);
    const RECT control{0, 0, 200, 120};
    const RECT items{0, 20, 180, 120};  // a header strip above, a bar strip right
    tree_->SetAreaRect(kTLAreaControl, &control);
    tree_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &items);
    const HTREEITEM open = tree_->InsertItem("open", 0, nullptr, nullptr);
    const HTREEITEM child = tree_->InsertItem("child", 0, open, nullptr);
    const HTREEITEM closed = tree_->InsertItem("closed", 0, nullptr, nullptr);
    const HTREEITEM hidden = tree_->InsertItem("hidden child", 0, closed, nullptr);
    tree_->Expand(open, TVE_EXPAND);
    const int h = tree_->GetItemHeight();
    ASSERT_GT(h, 0);

    struct Case {
        int x, y;
        HTREEITEM expected;
    };
    const Case cases[] = {
        {5, 20, open},               // first pixel of the items area
        {15, 20 + h, child},         // the child row, indented
        {5, 20 + 2 * h, closed},
        {5, 20 + 3 * h, nullptr},    // where the collapsed child would be
        {5, 10, nullptr},            // header strip
        {190, 20, nullptr},          // scroll-bar strip
        {-1, 25, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        UINT part = 99;
        EXPECT_EQ(tree_->HitTest(c.x, c.y, &part), c.expected);
        EXPECT_EQ(part, 0u);
    }
    (void)hidden;

    // An item without the shown bit is passed over in row mode: the next row
    // takes its place.
    tree_->SetItemState(child, TVIS_SELECTED | kTreeItemTakeShown);
    EXPECT_EQ(tree_->HitTest(15, 20 + h, nullptr), closed);
    EXPECT_EQ(tree_->HitTest(5, 20 + 2 * h, nullptr), nullptr);
}

TEST_F(TreeListHitTestTest, IconCellsAnswerPartZeroOnlyInTheImageBoxTenPixelsDown) {
    tree_->SetStyle(0);
    PlaceItemsArea(300, 200);
    tree_->SetViewMode(1);
    const HTREEITEM first = tree_->InsertItem("a", 0, nullptr, nullptr);
    const HTREEITEM second = tree_->InsertItem("b", 0, nullptr, nullptr);
    const RECT cell = RectOf(second);
    const CSize icon = tree_->GetImageSize(TRUE);
    const int boxLeft = cell.left + (cell.right - cell.left) / 2 - icon.cx / 2;
    struct Case {
        int x, y;
        UINT part;
    };
    const Case cases[] = {
        {boxLeft, cell.top + 10, 0},
        {boxLeft + icon.cx - 1, cell.top + 10 + icon.cy - 1, 0},
        {boxLeft, cell.top + 9, 1},                    // above the box: the cell's top ten pixels
        {boxLeft - 1, cell.top + 20, 1},
        {boxLeft + icon.cx, cell.top + 20, 1},
        {boxLeft, cell.top + 10 + icon.cy, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        UINT part = 99;
        EXPECT_EQ(tree_->HitTest(c.x, c.y, &part), second);
        EXPECT_EQ(part, c.part);
    }
    // Children of an expanded top-level item are not searched in icon mode.
    tree_->InsertItem("inner", 0, first, nullptr);
    tree_->Expand(first, TVE_EXPAND);
    EXPECT_EQ(tree_->HitTest(boxLeft, cell.top + 10, nullptr), second);
}

TEST_F(TreeListHitTestTest, TheOwnersHitTestTurnsHitsAndMissesAround) {
    tree_->SetStyle(0);
    PlaceItemsArea(200, 200);
    const HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    const HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    const int h = tree_->GetItemHeight();
    uint32_t answer = 0;
    std::vector<HTREEITEM> asked;
    parent_.onNotify = [&](UINT code, LPARAM d) {
        if (code != kTLNHitTest) return;
        auto* record = reinterpret_cast<tagsTLCNHitTestMessageData*>(d);
        asked.push_back(record->item);
        record->result = record->item == a ? answer : 0;
    };
    tree_->SetExStyle(0x1000);
    answer = 2;  // a refuses the point inside it: b below is not it either
    EXPECT_EQ(tree_->HitTest(5, 2, nullptr), nullptr);
    EXPECT_EQ(asked, (std::vector<HTREEITEM>{a, b}));
    answer = 1;  // a claims a point in b's row
    EXPECT_EQ(tree_->HitTest(5, h + 2, nullptr), a);
    answer = 0;
    EXPECT_EQ(tree_->HitTest(5, h + 2, nullptr), b);
}

TEST_F(TreeListHitTestTest, ExpanderAndCheckImageBoxesFollowTheStyle) {
    tree_->SetStyle(kTLStyleExpanders | kTLStyleCheckBoxes);
    PlaceItemsArea(200, 200);
    const HTREEITEM parent = tree_->InsertItem("p", 0, nullptr, nullptr);
    const HTREEITEM child = tree_->InsertItem("c", 0, parent, nullptr);
    tree_->Expand(parent, TVE_EXPAND);
    const RECT row = RectOf(child);
    const int y = row.top + 1;
    EXPECT_TRUE(tree_->IsOnButton(child, POINT{row.left, y}));
    EXPECT_TRUE(tree_->IsOnButton(child, POINT{row.left + 19, y}));
    EXPECT_FALSE(tree_->IsOnButton(child, POINT{row.left + 20, y}));
    EXPECT_FALSE(tree_->IsOnButton(child, POINT{row.left - 1, y}));
    EXPECT_FALSE(tree_->IsOnStateImage(child, POINT{row.left + 19, y}));
    EXPECT_TRUE(tree_->IsOnStateImage(child, POINT{row.left + 20, y}));
    EXPECT_FALSE(tree_->IsOnStateImage(child, POINT{row.left + 40, y}));
    tree_->SetStyle(kTLStyleCheckBoxes);
    EXPECT_TRUE(tree_->IsOnStateImage(child, POINT{row.left, y}));

    EXPECT_FALSE(tree_->IsOnButton(nullptr, POINT{0, 0}));
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
}

}  // namespace
}  // namespace treelist_test

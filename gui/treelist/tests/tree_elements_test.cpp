// The item tree and its element pools, through controls made by the factory:
// pool growth and release, last-in first-out reuse, detached elements,
// insertion positions, texts, states, navigation, expanding, selection and
// sorting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"

namespace treelist_test {
namespace {

// Drives the control tree_ through its item operations and checks what comes back: handles, item
// states, the last error, the element pool counts and the notifications that parent_ has recorded.
// The pools are shared between controls and so is their failure switch, so a test that leaves
// elements in use or the switch set would disturb the ones after it. ChildTexts and SelectedRows
// turn the tree into plain vectors, so that one comparison checks both which items are there and
// their order. The two sorting tests with callbacks bring their own compare and text functions,
// which work on the item data alone.
class TreeElementsTest : public TreeListTest {};

// Two controls fill one pool together: 1000 items in tree_ and 24 in the other make 1024, which
// leaves no free element. Item 1025 therefore needs a second pool.
TEST_F(TreeElementsTest, PoolsGrowAtItem1025AndAreReleasedWhenEveryControlIsEmpty) {
    ASSERT_EQ(GetTreeElementPoolCounts().pools, 0) << "a previous test left elements in use";
    // The number of pools ever created isn't lowered when pools are released, so the test compares
    // the difference and not the total, which earlier tests may have raised.
    const int64_t createdBefore = GetTreeElementPoolCounts().poolsCreated;
    const RECT r{0, 0, 100, 100};
    CQZTreeListBase* other = CreateQZTreeListCtrl(&parent_, &r);
    ASSERT_NE(other, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_NE(tree_->InsertItem("a", i + 1, TVI_ROOT, TVI_LAST), nullptr);
    for (int i = 0; i < 24; ++i) ASSERT_NE(other->InsertItem("b", 1, TVI_ROOT, TVI_LAST), nullptr);
    EXPECT_EQ(GetTreeElementPoolCounts().pools, 1);
    EXPECT_EQ(GetTreeElementPoolCounts().freeElements, 0);
    ASSERT_NE(other->InsertItem("item 1025", 1, TVI_ROOT, TVI_LAST), nullptr);
    EXPECT_EQ(GetTreeElementPoolCounts().pools, 2);
    EXPECT_EQ(GetTreeElementPoolCounts().poolsCreated - createdBefore, 2);

    // This gives back 1000 elements, but the other control still holds its 25, and pools are
    // released only when no element is in use at all.
    EXPECT_TRUE(tree_->DeleteAllItems());
    EXPECT_EQ(GetTreeElementPoolCounts().pools, 2) << "pools stay while the other control holds elements";
    // Destroying the control returns its last 25 elements, which is what lets both pools go.
    EXPECT_EQ(DestroyQZTreeListCtrl(other), 1);
    const TreeElementPoolCounts after = GetTreeElementPoolCounts();
    EXPECT_EQ(after.pools, 0);
    EXPECT_EQ(after.freeElements, 0);
}

// The free elements work as a stack: a is freed first and c second, so the next insertion gets c
// and the one after it gets a. A handle kept after DeleteItem can therefore come to name a
// different, newer item.
TEST_F(TreeElementsTest, FreedElementsAreHandedOutAgainLastFirst) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    HTREEITEM c = tree_->InsertItem("c", 0, nullptr, nullptr);
    ASSERT_TRUE(tree_->DeleteItem(a));
    ASSERT_TRUE(tree_->DeleteItem(c));
    EXPECT_EQ(tree_->InsertItem("new 1", 0, nullptr, nullptr), c);
    EXPECT_EQ(tree_->InsertItem("new 2", 0, nullptr, nullptr), a);
    EXPECT_EQ(tree_->GetCount(), 3u);
    EXPECT_STREQ(tree_->GetItemText(b).c_str(), "b");
}

TEST_F(TreeElementsTest, DeletingADetachedElementGivesItAndItsChildrenBackToThePool) {
    HTREEITEM parent = tree_->InsertItem("parent", 5, nullptr, nullptr);
    HTREEITEM child = tree_->InsertItem("child", 6, parent, nullptr);
    // Detaching unlinks only the parent from the tree. The child stays linked below it, and the
    // parent's handle stays valid for the calls that follow.
    ASSERT_TRUE(tree_->DetachItem(parent));
    EXPECT_EQ(tree_->GetCount(), 1u) << "detaching lowers the count by one, the child stays counted";
    EXPECT_EQ(parent_.Count(kTLNItemsRemoved), 1);
    EXPECT_FALSE(tree_->DetachItem(parent)) << "already detached";
    EXPECT_EQ(tree_->GetChildItem(parent), child);

    EXPECT_TRUE(tree_->DeleteItem(parent));
    // The count was 2, and detaching already took the parent off. Deleting may now subtract only
    // the child, 1 - 1 = 0; subtracting the parent a second time would wrap the unsigned count
    // around.
    EXPECT_EQ(tree_->GetCount(), 0u);
    EXPECT_EQ(GetTreeElementPoolCounts().pools, 0) << "no element pins the pool";
}

TEST_F(TreeElementsTest, ADetachedElementGoesBackInKeepingItsTextAndData) {
    HTREEITEM first = tree_->InsertItem("first", 1, nullptr, nullptr);
    HTREEITEM moved = tree_->InsertItem("moved", 42, nullptr, nullptr);
    ASSERT_TRUE(tree_->DetachItemQuiet(moved));
    EXPECT_EQ(parent_.Count(kTLNItemsRemoved), 0) << "the quiet form sends nothing";
    // Reinserting answers the very handle that was passed in, so no new element is taken and
    // handles held elsewhere stay good.
    EXPECT_EQ(tree_->InsertExistingItem(moved, first, TVI_FIRST), moved);
    EXPECT_EQ(tree_->GetParentItem(moved), first);
    EXPECT_EQ(tree_->GetItemData(moved), 42);
    EXPECT_STREQ(tree_->GetItemText(moved).c_str(), "moved");
    EXPECT_EQ(tree_->GetCount(), 2u);

    // An item that is still linked is refused before any link changes, so it keeps its parent.
    // Linking it a second time would leave it in two child lists.
    EXPECT_EQ(tree_->InsertExistingItem(moved, nullptr, nullptr), nullptr) << "already in a tree";
    EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
    EXPECT_EQ(tree_->GetParentItem(moved), first);
}

TEST_F(TreeElementsTest, InsertionPositionsOfTheParentOnly) {
    HTREEITEM a = tree_->InsertItem("a", 0, TVI_ROOT, TVI_FIRST);
    EXPECT_EQ(tree_->GetRootItem(), a) << "TVI_FIRST into an empty parent";
    HTREEITEM child = tree_->InsertItem("only", 0, a, nullptr);
    EXPECT_EQ(tree_->GetChildItem(a), child) << "a null position into an empty parent";
    HTREEITEM b = tree_->InsertItem("b", 0, nullptr, TVI_LAST);
    // A real item as the position means directly behind that item, so the top level now reads a,
    // between, b.
    HTREEITEM between = tree_->InsertItem("between", 0, nullptr, a);
    EXPECT_EQ(tree_->GetNextSiblingItem(a), between);
    EXPECT_EQ(tree_->GetNextSiblingItem(between), b);
    HTREEITEM head = tree_->InsertItem("head", 0, nullptr, TVI_FIRST);
    EXPECT_EQ(tree_->GetRootItem(), head);

    // TVI_SORT and a position under another parent would corrupt a child
    // list: both are refused and nothing changes.
    const UINT count = tree_->GetCount();
    EXPECT_EQ(tree_->InsertItem("sorted", 0, nullptr, TVI_SORT), nullptr);
    EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
    // The item b is a sibling of a and not its child, so it can't serve as a position inside a's
    // child list.
    EXPECT_EQ(tree_->InsertItem("foreign", 0, a, b), nullptr);
    EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
    EXPECT_EQ(tree_->GetCount(), count);
    // With nothing behind b, the refused items weren't appended at the end either.
    EXPECT_EQ(tree_->GetNextSiblingItem(b), nullptr);
}

TEST_F(TreeElementsTest, AFailedPoolLeavesTheTreeUnchanged) {
    HTREEITEM kept = tree_->InsertItem("kept", 0, nullptr, nullptr);
    // Uses up every free element, so that the next insertion can't succeed without a new pool.
    // With one item already there, 1023 fillers complete the pool of 1024.
    std::vector<HTREEITEM> filler;
    while (GetTreeElementPoolCounts().freeElements > 0) filler.push_back(tree_->InsertItem("x", 0, nullptr, nullptr));
    // Both failure settings must look the same from outside: a null handle, E_OUTOFMEMORY, an
    // unchanged count and still one pool, so nothing half made is left behind.
    for (int step : {1, 2}) {
        SetTreeElementPoolFailure(step);
        const UINT count = tree_->GetCount();
        EXPECT_EQ(tree_->InsertItem("no room", 0, nullptr, nullptr), nullptr);
        EXPECT_EQ(tree_->GetLastError(0), E_OUTOFMEMORY);
        EXPECT_EQ(tree_->GetCount(), count);
        EXPECT_EQ(GetTreeElementPoolCounts().pools, 1);
    }
    // The switch isn't part of the control, so it must be set back here or later tests would fail
    // to get a pool. The checks in the loop are EXPECT, which carry on after a failure, so this
    // line is still reached.
    SetTreeElementPoolFailure(0);
    EXPECT_NE(tree_->InsertItem("room again", 0, nullptr, nullptr), nullptr);
    EXPECT_STREQ(tree_->GetItemText(kept).c_str(), "kept");
}

TEST_F(TreeElementsTest, TextsAreCutAt67BytesOnACharacterBoundary) {
    struct Case {
        std::string text;
        // The number of bytes expected to remain, which is also the length of the expected prefix
        // of text.
        size_t kept;
    };
    const std::string a66(66, 'a'), a65(65, 'a'), a64(64, 'a');
    // The limit is 67 bytes, and a character that doesn't fit whole is dropped whole. For example,
    // 66 letters and a 2-byte character make 68 bytes, so only the 66 letters stay, while 65
    // letters and the same character make exactly 67 and stay complete.
    const Case cases[] = {
        {std::string(70, 'x'), 67},
        {std::string(67, 'y'), 67},
        {a66 + "\xC3\xA9", 66},            // 2-byte character across the edge
        {a65 + "\xC3\xA9", 67},            // 2-byte character ending at the edge
        {a65 + "\xE2\x82\xAC", 65},        // 3-byte character across the edge
        {a64 + "\xE2\x82\xAC", 67},        // 3-byte character ending at the edge
        {a64 + "\xF0\x9F\x8E\xAC", 64},    // 4-byte character across the edge
        {a66 + "\xF0\x9F\x8E\xAC", 66},
    };
    // This one item takes every text in turn through SetItemText, while each case also inserts a
    // fresh item, so both ways of storing a text are checked. Because it is reused, a shorter text
    // after a longer one would show any bytes left over.
    HTREEITEM item = tree_->InsertItem("", 0, nullptr, nullptr);
    for (const Case& c : cases) {
        HTREEITEM inserted = tree_->InsertItem(c.text.c_str(), 0, nullptr, nullptr);
        EXPECT_EQ(tree_->GetItemText(inserted), c.text.substr(0, c.kept)) << c.text;
        ASSERT_TRUE(tree_->SetItemText(item, c.text.c_str()));
        EXPECT_EQ(tree_->GetItemText(item), c.text.substr(0, c.kept)) << c.text;
    }
}

TEST_F(TreeElementsTest, SetItemStateKeepsShownAndExpandedUnlessAskedAndModifyClearsWhatBothName) {
    HTREEITEM parent = tree_->InsertItem("parent", 0, nullptr, nullptr);
    tree_->InsertItem("child", 0, parent, nullptr);
    tree_->Expand(parent, TVE_EXPAND);
    // A state word of 0 names neither bit, yet both survive, because SetItemState takes them from
    // the word only on request.
    EXPECT_EQ(tree_->SetItemState(parent, 0), kTreeItemShown | kTreeItemExpanded);
    EXPECT_EQ(tree_->GetItemState(parent), kTreeItemShown | kTreeItemExpanded);
    tree_->SetItemState(parent, kTreeItemTakeShown);
    EXPECT_EQ(tree_->GetItemState(parent), kTreeItemExpanded) << "0x200 takes bit 0x1 from the word";
    // Shown is now both asked for and named, so it comes back. The asking bit itself isn't stored:
    // the expected state below doesn't contain it.
    tree_->SetItemState(parent, kTreeItemTakeShown | kTreeItemShown | 0x8 | 0x80 | kTreeItemCustomDraw);
    EXPECT_EQ(tree_->GetItemState(parent), kTreeItemShown | kTreeItemExpanded | 0x8 | 0x80 | kTreeItemCustomDraw);
    // Bit 0x8 is in both the add and the remove argument and ends up clear, so removing wins over
    // adding. The selected bit is only in the add argument and is set.
    tree_->ModifyItemState(parent, kTreeItemSelected | 0x8, 0x8);
    EXPECT_EQ(tree_->GetItemState(parent) & (kTreeItemSelected | 0x8), kTreeItemSelected);
    EXPECT_EQ(tree_->SetItemState(nullptr, 1), 0u);
    EXPECT_EQ(tree_->GetItemState(nullptr), 0u);
}

TEST_F(TreeElementsTest, NavigationInDisplayOrderSkipsHiddenItemsBothWays) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    HTREEITEM a1 = tree_->InsertItem("a1", 0, a, nullptr);
    HTREEITEM a2 = tree_->InsertItem("a2", 0, a, nullptr);
    HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    HTREEITEM c = tree_->InsertItem("c", 0, nullptr, nullptr);
    tree_->Expand(a, TVE_EXPAND);
    // Given TVI_ROOT, the search starts before the first top-level item and answers that item
    // itself.
    EXPECT_EQ(tree_->GetNextVisibleItem(TVI_ROOT), a);
    EXPECT_EQ(tree_->GetNextVisibleItem(a), a1);
    EXPECT_EQ(tree_->GetNextVisibleItem(a2), b);
    EXPECT_EQ(tree_->GetPrevVisibleItem(b), a2) << "descends into the expanded sibling";
    tree_->SetItemState(b, kTreeItemTakeShown);  // hide b
    EXPECT_EQ(tree_->GetNextVisibleItem(a2), c);
    EXPECT_EQ(tree_->GetPrevVisibleItem(c), a2);
    EXPECT_EQ(tree_->GetPrevVisibleItem(a), nullptr);
    EXPECT_EQ(tree_->GetNextVisibleItem(c), nullptr);
    tree_->Expand(a, TVE_COLLAPSE);
    // With a collapsed and b hidden, the way back from c passes over b and doesn't descend to a2,
    // so it ends at a.
    EXPECT_EQ(tree_->GetPrevVisibleItem(c), a);

    EXPECT_EQ(tree_->GetNextItem(a1, TVGN_PARENT), a);
    EXPECT_EQ(tree_->GetNextItem(a1, TVGN_NEXT), a2);
    EXPECT_EQ(tree_->GetNextItem(a2, TVGN_PREVIOUS), a1);
    EXPECT_EQ(tree_->GetNextItem(nullptr, TVGN_ROOT), a);
    EXPECT_EQ(tree_->GetNextItem(TVI_ROOT, TVGN_CHILD), a);
    EXPECT_EQ(tree_->GetParentItem(a), nullptr) << "the root element is never shown";
    // These codes answer null even though GetPrevVisibleItem and GetLastVisibleItem exist as
    // methods of their own, so a caller can't reach those steps through GetNextItem.
    for (UINT code : {TVGN_PREVIOUSVISIBLE, TVGN_DROPHILITE, TVGN_LASTVISIBLE, 11u}) {
        EXPECT_EQ(tree_->GetNextItem(a1, code), nullptr) << code;
    }
    tree_->SetItemState(a2, kTreeItemSelected);
    EXPECT_EQ(tree_->GetNextItem(nullptr, TVGN_CARET), a2) << "the caret is found in collapsed branches too";
    EXPECT_EQ(tree_->GetFirstSelectedVisibleItem(), nullptr) << "but not by the visible search";
}

TEST_F(TreeElementsTest, CollapsingMovesASelectionFromAnyHiddenDescendantUpToTheItem) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    HTREEITEM child = tree_->InsertItem("child", 0, a, nullptr);
    HTREEITEM grandchild = tree_->InsertItem("grandchild", 0, child, nullptr);
    // The recursive form opens a and child in one call, so the grandchild two levels down is
    // visible before it is selected.
    tree_->ExpandEx(a, TVE_EXPAND, TRUE);
    ASSERT_TRUE(tree_->SelectItem(grandchild));
    EXPECT_EQ(tree_->GetSelectedCount(), 1u);
    tree_->Expand(a, TVE_COLLAPSE);
    // The selection moves up two levels in one step, from the grandchild to a, and doesn't stop at
    // the child in between.
    EXPECT_EQ(tree_->GetItemState(grandchild) & kTreeItemSelected, 0u);
    EXPECT_EQ(tree_->GetItemState(child) & kTreeItemSelected, 0u);
    EXPECT_NE(tree_->GetItemState(a) & kTreeItemSelected, 0u);
    EXPECT_NE(tree_->GetItemState(child) & kTreeItemExpanded, 0u) << "a plain collapse keeps the child's expansion";
    // Only a is reopened. The child is still expanded from before, so the recursive collapse that
    // follows has something to close below a.
    tree_->ExpandEx(a, TVE_EXPAND, FALSE);
    tree_->ExpandEx(a, TVE_COLLAPSE, TRUE);
    EXPECT_EQ(tree_->GetItemState(child) & kTreeItemExpanded, 0u) << "a recursive one collapses all";
}

TEST_F(TreeElementsTest, ARecursiveExpandNotifiesOnlyAfterTheWholeWalk) {
    HTREEITEM root = tree_->InsertItem("root", 0, nullptr, nullptr);
    std::vector<HTREEITEM> parents{root};
    for (int i = 0; i < 3; ++i) {
        HTREEITEM p = tree_->InsertItem("p", 0, root, nullptr);
        tree_->InsertItem("leaf", 0, p, nullptr);
        parents.push_back(p);
    }
    HTREEITEM empty = tree_->InsertItem("no children", 0, root, nullptr);
    std::vector<int> expandedAtNotification;
    // Each expanded notification records how many of the four parents are open at that moment.
    // Sending them during the walk would give a rising row such as 1, 2, 3, 4, while sending them
    // afterwards gives 4 each time.
    parent_.onNotify = [&](UINT code, LPARAM) {
        if (code != kTLNItemExpanded) return;
        int n = 0;
        for (HTREEITEM p : parents) n += (tree_->GetItemState(p) & kTreeItemExpanded) != 0;
        expandedAtNotification.push_back(n);
    };
    EXPECT_TRUE(tree_->ExpandEx(root, TVE_EXPAND, TRUE));
    EXPECT_EQ(expandedAtNotification, (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(tree_->GetItemState(empty) & kTreeItemExpanded, 0u) << "no children and no children on demand";

    parent_.received.clear();
    // From TVI_ROOT the recursive collapse reaches the root item and its three parents, one
    // notification each. The item without children was never expanded and adds none.
    EXPECT_TRUE(tree_->ExpandEx(TVI_ROOT, TVE_COLLAPSE, TRUE));
    EXPECT_EQ(parent_.Count(kTLNItemCollapsed), 4);
    EXPECT_EQ(parent_.Count(kTLNItemExpanded), 0);
    EXPECT_TRUE(tree_->DeleteAllItems());
    EXPECT_FALSE(tree_->ExpandEx(TVI_ROOT, TVE_EXPAND, FALSE)) << "no top-level item to expand";
}

TEST_F(TreeElementsTest, CollapseAndResetDeletesTheChildrenEachWithItsNotification) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    tree_->InsertItem("1", 0, a, nullptr);
    tree_->InsertItem("2", 0, a, nullptr);
    tree_->Expand(a, TVE_EXPAND);
    // Drops the notifications of the setup, so the counts below belong to the reset alone.
    parent_.received.clear();
    tree_->Expand(a, kTLExpandCollapseReset);
    EXPECT_EQ(tree_->GetCount(), 1u);
    EXPECT_EQ(parent_.Count(kTLNItemsRemoved), 2);
    EXPECT_EQ(parent_.Count(kTLNItemCollapsed), 1);
    // After a reset the expanded bit doesn't prove that an item has children, so code that needs
    // to know must ask for the children.
    EXPECT_NE(tree_->GetItemState(a) & kTreeItemExpanded, 0u) << "the expanded bit itself is left";
}

TEST_F(TreeElementsTest, SelectItemIsExclusiveAndRecordsTheSelection) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    // With this style bit set the control wouldn't keep the record that the test reads below.
    tree_->SetStyle(tree_->GetStyle() & ~kTLStyleNoSelectionRecord);
    ASSERT_TRUE(tree_->SelectItem(a));
    ASSERT_TRUE(tree_->SelectItem(b));
    EXPECT_EQ(tree_->GetSelectedCount(), 1u);
    EXPECT_EQ(tree_->GetNextItem(nullptr, TVGN_CARET), b);
    EXPECT_EQ(tree_->SelectionRecord(), (std::vector<HTREEITEM>{b}));
    // Selecting b also deselects a, but that sends no notification of its own: two calls, two
    // notifications.
    EXPECT_EQ(parent_.Count(kTLNSelectionChanged), 2);
    EXPECT_FALSE(tree_->SelectItem(nullptr));
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    tree_->SetNotifyTarget(0, nullptr);  // no removal notification rebuilds it
    // With no window to notify, DeleteItem itself has to take the handle out of the record. Freed
    // elements are handed out again, so a handle left there could later name an unrelated item.
    ASSERT_TRUE(tree_->DeleteItem(b));
    EXPECT_TRUE(tree_->SelectionRecord().empty()) << "never names a freed element";
}

// Follows the sibling links from the first child, so an item lost or linked twice by a sort shows
// up as a wrong list. Only direct children are listed, and a parent without any gives an empty
// vector.
std::vector<std::string> ChildTexts(CQZTreeListBase* tree, HTREEITEM parent) {
    std::vector<std::string> texts;
    for (HTREEITEM c = tree->GetChildItem(parent); c != nullptr; c = tree->GetNextSiblingItem(c)) {
        texts.push_back(tree->GetItemText(c));
    }
    return texts;
}

TEST_F(TreeElementsTest, SortChildrenOrdersTextsWithoutCaseBothWaysAndRecursively) {
    HTREEITEM b = tree_->InsertItem("banana", 0, nullptr, nullptr);
    tree_->InsertItem("Apple", 0, nullptr, nullptr);
    tree_->InsertItem("cherry", 0, nullptr, nullptr);
    tree_->InsertItem("Zeta", 0, b, nullptr);
    tree_->InsertItem("alpha", 0, b, nullptr);
    // Order 1 sorts ascending and order 0, used below, descending.
    EXPECT_TRUE(tree_->SortChildren(TVI_ROOT, 1, FALSE));
    EXPECT_EQ(ChildTexts(tree_, TVI_ROOT), (std::vector<std::string>{"Apple", "banana", "cherry"}));
    EXPECT_EQ(ChildTexts(tree_, b), (std::vector<std::string>{"Zeta", "alpha"})) << "not recursive";
    // A null item stands for the top level here, just as TVI_ROOT does.
    EXPECT_TRUE(tree_->SortChildren(nullptr, 0, TRUE, 0));
    EXPECT_EQ(ChildTexts(tree_, TVI_ROOT), (std::vector<std::string>{"cherry", "banana", "Apple"}));
    EXPECT_EQ(ChildTexts(tree_, b), (std::vector<std::string>{"Zeta", "alpha"}));
    tree_->SortChildren(b, 1, FALSE);
    // This pair shows that case is ignored: by byte value the capital Z comes before the small a,
    // so a plain byte comparison would have left Zeta in front.
    EXPECT_EQ(ChildTexts(tree_, b), (std::vector<std::string>{"alpha", "Zeta"}));
    EXPECT_EQ(tree_->GetPrevSiblingItem(tree_->GetChildItem(b)), nullptr) << "links rebuilt both ways";
}

// Answers indexes into the given rows, not handles, in ascending order. Their meaning depends on
// how the caller ordered the vector.
std::vector<int> SelectedRows(CQZTreeListBase* tree, const std::vector<HTREEITEM>& rows) {
    std::vector<int> selected;
    for (size_t i = 0; i < rows.size(); ++i) {
        if ((tree->GetItemState(rows[i]) & kTreeItemSelected) != 0) selected.push_back(static_cast<int>(i));
    }
    return selected;
}

TEST_F(TreeElementsTest, ClickSelectionPlainControlAndShiftInEitherDirection) {
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(tree_->InsertItem("row", 0, nullptr, nullptr));
    HTREEITEM hiddenChild = tree_->InsertItem("hidden child", 0, rows[1], nullptr);
    tree_->SetItemState(hiddenChild, kTreeItemTakeShown);
    tree_->Expand(rows[1], TVE_EXPAND);
    // The insertion shifts the later rows: index 2 is now the hidden child, 3 the third row and 4
    // the last one.
    rows.insert(rows.begin() + 2, hiddenChild);  // display order: 0, 1, child, 2, 3

    // Shift from the anchor downwards and from below upwards: the same range,
    // the hidden child included.
    tree_->ClickSelect(rows[1], 0, 2, false);
    // The arguments are the item, the modifier keys, the button (2 for left, 4 for right) and
    // whether this is the release. The plain press on index 1 before it set the anchor from which
    // this range runs.
    tree_->ClickSelect(rows[4], MK_SHIFT, 2, false);
    const std::vector<int> down = SelectedRows(tree_, rows);
    EXPECT_EQ(down, (std::vector<int>{1, 2, 3, 4}));
    tree_->ClickSelect(rows[4], 0, 2, true);  // release without modifier: only the item
    EXPECT_EQ(SelectedRows(tree_, rows), (std::vector<int>{4}));
    // The plain click on index 4 moved the anchor there, so the range now runs upwards to index 1
    // and must equal the downward one.
    tree_->ClickSelect(rows[1], MK_SHIFT, 2, false);
    EXPECT_EQ(SelectedRows(tree_, rows), down);

    // A press on a selected item keeps the others until the release.
    tree_->ClickSelect(rows[3], 0, 2, false);
    EXPECT_EQ(SelectedRows(tree_, rows), down);
    tree_->ClickSelect(rows[3], 0, 4, false);
    EXPECT_EQ(SelectedRows(tree_, rows), down) << "a right press on a selected item keeps them too";
    tree_->ClickSelect(rows[3], 0, 2, true);
    EXPECT_EQ(SelectedRows(tree_, rows), (std::vector<int>{3}));
    // Control toggles without touching the others.
    tree_->ClickSelect(rows[0], MK_CONTROL, 2, false);
    // Starting from {3}, the first Control click adds index 0 and this one takes index 3 away,
    // which leaves {0}.
    tree_->ClickSelect(rows[3], MK_CONTROL, 2, false);
    EXPECT_EQ(SelectedRows(tree_, rows), (std::vector<int>{0}));
    // A right press elsewhere selects only that item.
    tree_->ClickSelect(rows[4], 0, 4, false);
    EXPECT_EQ(SelectedRows(tree_, rows), (std::vector<int>{4}));
    ASSERT_GE(parent_.Count(kTLNSelectionChanged), 1);
    EXPECT_EQ(parent_.received.back().data, 4) << "the button is the notification's value";

    tree_->SetStyle(tree_->GetStyle() | kTLStyleNoClickSelect);
    // With this style a plain left press changes nothing, so the selection from the right press
    // before it stays.
    tree_->ClickSelect(rows[0], 0, 2, false);
    EXPECT_EQ(SelectedRows(tree_, rows), (std::vector<int>{4}));
}

// Orders by the sign of the difference, which holds as long as the difference fits an int. The
// data compared here are 1 to 3.
int ByData(LPARAM a, LPARAM b, int) { return static_cast<int>(a - b); }

// Builds texts that run against the data: for column 7, data 3 gives 7-c, 2 gives 7-d and 1 gives
// 7-e. A sort by text can thus be told from a sort by data. The control must pass in the format
// value 0x800.
void TextOfData(LPARAM data, char* buffer, int size, const char* column, UINT* format) {
    EXPECT_EQ(*format, 0x800u);
    std::snprintf(buffer, static_cast<size_t>(size), "%s-%c", column, static_cast<char>('a' + (5 - data)));
}

TEST_F(TreeElementsTest, SortWithCallbackSortsTheGrandchildrenOfTheItem) {
    HTREEITEM group = tree_->InsertItem("group", 0, nullptr, nullptr);
    HTREEITEM top = tree_->InsertItem("top 2", 2, nullptr, nullptr);
    tree_->InsertItem("top 1", 1, nullptr, nullptr);
    for (LPARAM d : {3, 1, 2}) tree_->InsertItem(("g" + std::to_string(d)).c_str(), d, group, nullptr);
    // Without a compare function the sort falls back on the column texts, and no text callback has
    // been set yet, so there is nothing to compare by and the call fails.
    EXPECT_FALSE(tree_->SortChildrenWithCallback(TVI_ROOT, 0, 1, FALSE)) << "no compare function, no column texts";
    EXPECT_TRUE(tree_->SortChildrenWithCallback(TVI_ROOT, 0, 1, FALSE, ByData));
    EXPECT_EQ(ChildTexts(tree_, group), (std::vector<std::string>{"g1", "g2", "g3"}));
    EXPECT_EQ(ChildTexts(tree_, TVI_ROOT), (std::vector<std::string>{"group", "top 2", "top 1"}))
        << "one level lower than SortChildren";
    (void)top;
    tree_->SetColumnTextCallback(TextOfData);
    // The compare function given earlier belonged to that call only. This one goes by the texts,
    // where 7-c comes first, so g3 leads although its data is the largest.
    EXPECT_TRUE(tree_->SortChildrenWithCallback(TVI_ROOT, 7, 1, FALSE));
    EXPECT_EQ(ChildTexts(tree_, group), (std::vector<std::string>{"g3", "g2", "g1"})) << "texts 7-c, 7-d, 7-e";
    EXPECT_TRUE(tree_->SortChildrenWithCallback(TVI_ROOT, 7, 0, FALSE));
    EXPECT_EQ(ChildTexts(tree_, group), (std::vector<std::string>{"g1", "g2", "g3"}));
}

// A compare function gets only the two data values and an int, with no place for a context
// pointer, so the count has to be a global that the test sets to 0 before sorting.
int g_comparisons = 0;
int CountedByData(LPARAM a, LPARAM b, int) {
    ++g_comparisons;
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST_F(TreeElementsTest, CallbackSortsOfLongListsTakeNLogNComparisonsAndKeepEveryItem) {
    HTREEITEM group = tree_->InsertItem("group", 0, nullptr, nullptr);
    constexpr int kCount = 2048;
    tree_->InsertItem("first", 7, group, nullptr);
    // The factor 7919 is odd and the length is a power of two, so the products leave different
    // remainders and the values are scattered without repeats. For i = 1 the remainder is 1775 and
    // the data 1776.
    for (int i = 1; i < kCount; ++i) {
        // Every 100th item has data 0, which compares equal to anything.
        tree_->InsertItem("x", i % 100 == 0 ? 0 : (i * 7919) % kCount + 1, group, nullptr);
    }
    g_comparisons = 0;
    ASSERT_TRUE(tree_->SortChildrenWithCallback(TVI_ROOT, 0, 1, FALSE, CountedByData));
    // The base-2 logarithm of 2048 is 11, so the limit is 2048 * 11 + 2048 = 24576 comparisons.
    // Comparing every pair once would take 2096128.
    EXPECT_LT(g_comparisons, kCount * 11 + kCount) << "n log n, not n squared";
    int count = 0;
    for (HTREEITEM c = tree_->GetChildItem(group); c != nullptr; c = tree_->GetNextSiblingItem(c)) ++count;
    EXPECT_EQ(count, kCount) << "every item is still linked once";
    // The extra one is the group item itself.
    EXPECT_EQ(tree_->GetCount(), static_cast<UINT>(kCount + 1));
}

TEST_F(TreeElementsTest, NeighbourRelationsForKeyboardSelection) {
    HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    HTREEITEM a1 = tree_->InsertItem("a1", 0, a, nullptr);
    HTREEITEM a2 = tree_->InsertItem("a2", 0, a, nullptr);
    HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    // The second argument picks the relation: 1 the next sibling, 2 the first child, 4 the item
    // before in tree order, 8 the selection. No item is expanded in this test, so children are
    // found in closed branches too.
    EXPECT_EQ(tree_->GetNeighbourItem(a, 1), b);
    EXPECT_EQ(tree_->GetNeighbourItem(a, 2), a1);
    EXPECT_EQ(tree_->GetNeighbourItem(b, 4), a2) << "the previous sibling's last descendant";
    EXPECT_EQ(tree_->GetNeighbourItem(a2, 4), a1);
    // The first top-level item has nothing before it, and the root element isn't offered in its
    // place.
    EXPECT_EQ(tree_->GetNeighbourItem(a, 4), nullptr);
    tree_->SetItemState(a2, kTreeItemSelected);
    tree_->SetItemState(a1, kTreeItemSelected);
    // Both a1 and a2 are selected and lie before b. The nearer one is a2, but the search goes on
    // and answers a1.
    EXPECT_EQ(tree_->GetNeighbourItem(b, 8), a1) << "the farthest selected item backwards";
    // With no selected item before it, the starting item itself is the answer, not null.
    EXPECT_EQ(tree_->GetNeighbourItem(a, 8), a);
    EXPECT_EQ(tree_->GetNeighbourItem(nullptr, 1), nullptr);
    // The relations can't be combined: 3 isn't read as 1 and 2 together but answers null.
    EXPECT_EQ(tree_->GetNeighbourItem(a, 3), nullptr);
}

}  // namespace
}  // namespace treelist_test

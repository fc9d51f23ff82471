// Dragging on a headless tree-list control with scripted mouse and keys: the
// rubber band, moving items by drop with the insertion mark, external drags,
// capture loss, automatic scrolling on timer 1 and the header's column rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/desktop/input.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "gui_test_resources_resource_ids.h"

namespace treelist_test {
namespace drag {
namespace {

// Fixture for scripted drags. Input goes to the platform's simulated mouse and keys, Pump lets the
// control react, and the checks then read selection, order, pixels or the notifications recorded
// by parent_. Each row's item data equals its index in items_, so the numbers from Order and
// Selected name the same rows even after a move.
class TreeListDragTest : public TreeListTest {
protected:
    // The base set-up comes first because Fill works on tree_. Input is reset here and again in
    // TearDown because an ASSERT that fails in mid-drag returns before the matching Release or
    // key-up, which would leave the button or Shift held for the next test.
    void SetUp() override {
        TreeListTest::SetUp();
        plat::desktop::ResetInput();
        Fill();
    }
    // Eight rows that take drops in a 200 x 200 items area.
    void Fill() {
        // This replaces the whole style, so a test that sets another style must name multi-select
        // again if it still needs it. Eight rows of 20 fill y 0 to 159, which leaves 160 to 199 as
        // empty space where a rubber band can start.
        tree_->SetStyle(kTLStyleMultiSelect);
        PlaceItemsArea(200, 200);
        tree_->SetItemHeight(20);
        for (int i = 0; i < 8; ++i) {
            items_.push_back(tree_->InsertItem(("row " + std::to_string(i)).c_str(), i, nullptr, TVI_LAST));
            // Accepting drops is a state of each item. Tests take it away from a single row by
            // setting the state again without this flag.
            tree_->SetItemState(items_.back(), kTreeItemShown | kTreeItemAcceptsDrop);
        }
        Paint();
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        TreeListTest::TearDown();
    }
    // The control made again with drag cursors from the resources, filled as before.
    void RemakeWithCursors(UINT drag, UINT noDrop) {
        ASSERT_EQ(DestroyQZTreeListCtrl(base_), 1);
        // The old handles died with the old control. Without the clear, Fill would append the new
        // rows behind them and items_[0] would be a dead handle.
        items_.clear();
        const RECT r{10, 10, 310, 210};
        base_ = CreateQZTreeListCtrl(&parent_, &r, nullptr, nullptr, 77, 0, drag, noDrop);
        tree_ = dynamic_cast<CQZTreeListCtrl*>(base_);
        ASSERT_NE(tree_, nullptr);
        tree_->SetNotifyTarget(kNotifyMessage, &parent_);
        Fill();
    }
    void Paint() {
        tree_->InvalidateRect(nullptr, FALSE);
        tree_->UpdateWindow();
    }
    // Takes client coordinates, which may lie outside the items area or be negative, and converts
    // them because the simulated mouse works in screen coordinates. Messages are pumped before
    // returning, so the caller can check the result at once.
    void MoveTo(POINT client) {
        ::ClientToScreen(tree_->m_hWnd, &client);
        plat::desktop::MouseMove(client.x, client.y);
        Pump();
    }
    // The move comes before the button so that the press lands on the wanted point and not where
    // the previous step left the mouse.
    void Press(POINT client) {
        MoveTo(client);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    void Release() {
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    // The top-level items by their data, in order.
    std::vector<int> Order() {
        std::vector<int> order;
        for (HTREEITEM h = tree_->GetChildItem(TVI_ROOT); h != nullptr; h = tree_->GetNextSiblingItem(h)) {
            order.push_back(static_cast<int>(tree_->GetItemData(h)));
        }
        return order;
    }
    // Goes through items_ and not the tree, so the result is in creation order whatever the
    // display order. It reads the state of each stored handle, so use Order instead once a row has
    // been deleted.
    std::vector<int> Selected() {
        std::vector<int> selected;
        for (size_t i = 0; i < items_.size(); ++i) {
            if ((tree_->GetItemState(items_[i]) & kTreeItemSelected) != 0) selected.push_back(static_cast<int>(i));
        }
        return selected;
    }
    // Reads a client pixel as a COLORREF, with red in the low byte: the mark colour 0x6464FF is
    // red 255, green 100, blue 100.
    COLORREF At(int x, int y) {
        HDC dc = ::GetDC(tree_->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(tree_->m_hWnd, dc);
        return c;
    }
    std::vector<HTREEITEM> items_;
};

TEST_F(TreeListDragTest, TheRubberBandSelectsWhatItTouchesAndRepaintsOnlyWhenTheSelectionChanges) {
    tree_->SetStyle(kTLStyleMultiSelect | kTLStyleRubberBand);
    Press(POINT{150, 190});  // empty space below the rows
    ASSERT_TRUE(tree_->RubberBandActive());
    // Drops what the press itself reported, so the counts below belong to the moves alone.
    parent_.received.clear();
    MoveTo(POINT{10, 130});
    // The band covers y 130 to 190. Row 6 spans 120 to 139 and is only partly covered, yet it
    // counts as touched; row 5 ends at 119 and stays out.
    EXPECT_EQ(Selected(), (std::vector<int>{6, 7}));
    ASSERT_EQ(parent_.Count(kTLNSelectionChanged), 1);
    // Finishes the repaint caused by the new selection before the counters are read. Otherwise
    // that pass could be counted against the next move, which must add none.
    tree_->UpdateWindow();

    // A move that changes nothing redraws the band alone.
    const int64_t passes = tree_->PaintPassCount(), draws = tree_->RubberBandDrawCount();
    MoveTo(POINT{12, 131});
    tree_->UpdateWindow();
    EXPECT_EQ(tree_->PaintPassCount(), passes);
    EXPECT_EQ(tree_->RubberBandDrawCount(), draws + 1);
    EXPECT_EQ(parent_.Count(kTLNSelectionChanged), 1);
    // The band is a one-pixel frame inverted in the line colour (white on
    // white: black), from (12, 131) to the anchor (150, 190); the frame it
    // replaced, one pixel up, is gone.
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // Right and bottom edges are exclusive: with the anchor at (150, 190) the last frame pixels
    // are at x 149 and y 189, and x 150 and y 190 stay white. The point (100, 170) shows that the
    // inside is not filled.
    const Pixel frame[] = {{100, 130, RGB(255, 255, 255)}, {100, 131, 0}, {100, 189, 0}, {100, 190, RGB(255, 255, 255)},
                           {100, 170, RGB(255, 255, 255)}, {149, 170, 0}, {150, 170, RGB(255, 255, 255)}};
    for (const Pixel& p : frame) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Row 4 spans y 80 to 99, so a band top at 90 adds rows 4 and 5. The selection changes, and
    // this time exactly one paint pass is expected.
    MoveTo(POINT{10, 90});
    tree_->UpdateWindow();
    EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(tree_->PaintPassCount(), passes + 1);

    Release();
    EXPECT_FALSE(tree_->RubberBandActive());
    EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 0) << "the band takes the release";

    // Losing the capture ends a band where it is.
    Press(POINT{150, 190});
    ASSERT_TRUE(tree_->RubberBandActive());
    ::ReleaseCapture();
    Pump();
    EXPECT_FALSE(tree_->RubberBandActive());
    EXPECT_FALSE(tree_->LeftButtonDown());
}

TEST_F(TreeListDragTest, ADragInsideDrawsTheMarkAndTheDropMovesTheItemThere) {
    Press(POINT{10, 10});
    ASSERT_TRUE(tree_->SelectionMovable());
    parent_.received.clear();
    MoveTo(POINT{10, 70});  // half a row up: row 2's top
    // The pointer at y 70 is over row 3, but the target is taken from a point half a row higher.
    // The drop goes before the target, so the mark sits at row 2's top edge, y 40.
    EXPECT_EQ(tree_->DropTarget(), items_[2]);
    ASSERT_TRUE(tree_->InsertMarkDrawn());
    EXPECT_EQ(At(1, 41), 0x6464FFu) << "the dotted mark below row 1";
    EXPECT_EQ(At(1, 42), 0x6464FFu);
    EXPECT_NE(At(2, 41), 0x6464FFu) << "every second pixel";
    EXPECT_EQ(parent_.Count(kTLNExternalDrag), 0);
    // Code 30 names the item and the one it goes after, with the new parent
    // as notification data; code 21 the item and where it landed.
    HTREEITEM movingAfter = nullptr, landedAfter = nullptr;
    LPARAM newParent = 0;
    // The handler copies the values out while the notification runs, since the new parent is
    // readable only then. It captures locals by reference, so it must be removed before they go
    // out of scope.
    parent_.onNotify = [&](UINT code, LPARAM data) {
        const auto* record = reinterpret_cast<const tagsTLCNItemsMessageData*>(data);
        if (code == kTLNItemMoving) {
            movingAfter = record->second;
            newParent = tree_->GetNotificationData()->value;
            EXPECT_EQ(record->items[0], items_[0]);
        }
        if (code == kTLNItemsMoved) landedAfter = record->second;
    };
    Release();
    parent_.onNotify = nullptr;
    EXPECT_EQ(movingAfter, items_[1]);
    // A top-level destination is given as TVI_ROOT and not as null.
    EXPECT_EQ(newParent, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(landedAfter, items_[1]);
    EXPECT_EQ(tree_->GetNotificationData()->value, 0) << "only during code 30";
    // Item 0 leaves its place and lands after item 1, directly before the target, item 2.
    EXPECT_EQ(Order(), (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(parent_.Count(kTLNItemMoving), 1);
    EXPECT_EQ(parent_.Count(kTLNItemsMoved), 1);
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 0) << "the drop takes the release";
}

TEST_F(TreeListDragTest, AnOwnerThatDeletesTheTargetDuringTheDropEndsItWithoutTouchingFreedItems) {
    Press(POINT{10, 10});
    MoveTo(POINT{10, 70});
    ASSERT_EQ(tree_->DropTarget(), items_[2]);
    // The owner is called in the middle of the drop and deletes the item the drop is aimed at. The
    // control must notice this after the call returns: item 0 stays first, only row 2 is missing,
    // and no completed move is reported.
    parent_.onNotify = [&](UINT code, LPARAM) {
        if (code == kTLNItemMoving) tree_->DeleteItem(items_[2]);
    };
    Release();
    parent_.onNotify = nullptr;
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(parent_.Count(kTLNItemsMoved), 0);
}

TEST_F(TreeListDragTest, WithoutTheMoveAllStyleOnlyTheFirstSelectedItemMoves) {
    struct Case {
        DWORD style;
        std::vector<int> order;
    };
    // The target is row 5, so what moves lands after row 4. One item gives 1 2 3 4 0 5; both
    // selected items keep their own order and give 2 3 4 0 1 5.
    const Case cases[] = {
        {kTLStyleMultiSelect, {1, 2, 3, 4, 0, 5, 6, 7}},
        {kTLStyleMultiSelect | kTLStyleMoveAll, {2, 3, 4, 0, 1, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Back to the first order.
        for (HTREEITEM h : items_) {
            // Taking each item out and appending it in creation order rebuilds 0 to 7, whatever
            // the previous case did to the order.
            tree_->DetachItem(h);
            tree_->InsertExistingItem(h, TVI_ROOT, TVI_LAST);
        }
        tree_->SetStyle(c.style);
        tree_->SelectItem(items_[0]);
        // Adds item 1 to the selection by its state flag, without a click that could change what
        // is already selected.
        tree_->ModifyItemState(items_[1], kTreeItemSelected, 0);
        Press(POINT{10, 10});  // a selected item keeps the selection while pressed
        EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
        MoveTo(POINT{10, 115});
        ASSERT_EQ(tree_->DropTarget(), items_[5]);
        Release();
        EXPECT_EQ(Order(), c.order);
    }
}

TEST_F(TreeListDragTest, ShiftMakesADragExternalAndLosingTheCaptureDropsNothing) {
    Press(POINT{10, 10});
    parent_.received.clear();
    // Shift goes down after the press and before the first move, so it affects the drag and not
    // the selection made by the click.
    plat::desktop::Key(VK_SHIFT, true);
    MoveTo(POINT{10, 70});
    ASSERT_EQ(parent_.Count(kTLNExternalDrag), 1);
    EXPECT_TRUE(tree_->ExternalDrag());
    EXPECT_FALSE(tree_->InsertMarkDrawn());
    // Dropped outside the items area, it is reported as an external drop.
    MoveTo(POINT{10, 250});
    Release();
    plat::desktop::Key(VK_SHIFT, false);
    EXPECT_EQ(parent_.Count(kTLNExternalDrop), 1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Unlike a drop inside, an external drop still reports the button release to the owner.
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 1);

    // Extended style 0x400: nothing is reported while over the pressed item.
    tree_->SetExStyle(0x400);
    Press(POINT{10, 10});
    parent_.received.clear();
    plat::desktop::Key(VK_SHIFT, true);
    // The point (20, 12) is still in row 0, the pressed item, so nothing is reported. At y 50 the
    // pointer has left it and the external drag is announced.
    MoveTo(POINT{20, 12});
    EXPECT_EQ(parent_.Count(kTLNExternalDrag), 0);
    MoveTo(POINT{20, 50});
    EXPECT_EQ(parent_.Count(kTLNExternalDrag), 1);
    plat::desktop::Key(VK_SHIFT, false);
    Release();
    tree_->SetExStyle(0);

    Press(POINT{10, 10});
    MoveTo(POINT{10, 70});
    ASSERT_TRUE(tree_->InsertMarkDrawn());
    parent_.received.clear();
    ::ReleaseCapture();
    Pump();
    EXPECT_FALSE(tree_->LeftButtonDown());
    EXPECT_FALSE(tree_->InsertMarkDrawn()) << "the mark is erased";
    // The button comes up after the capture is gone. By then the drag is over, so this release
    // must neither move the item nor report an external drop.
    Release();
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(parent_.Count(kTLNItemsMoved), 0);
    EXPECT_EQ(parent_.Count(kTLNExternalDrop), 0);
}

TEST_F(TreeListDragTest, TimerOneScrollsAHeldDragByTheDistanceOutsideTheItemsArea) {
    // Thirty rows of 20 make 600 pixels in an area 100 high, so the scroll positions checked below
    // are not cut off by the end of the list.
    for (int i = 8; i < 30; ++i) tree_->InsertItem("more", i, nullptr, TVI_LAST);
    PlaceItemsArea(200, 100);
    Press(POINT{10, 10});
    MoveTo(POINT{10, 135});  // 35 below: three steps of a row
    // The timer handler is called directly, so each call is one tick and the test does not wait on
    // a clock.
    tree_->OnTreeListTimer(kTLTimerHover);
    EXPECT_EQ(tree_->GetScrollPos().y, 60);
    MoveTo(POINT{10, -25});  // 25 above: two steps back
    tree_->OnTreeListTimer(kTLTimerHover);
    // Two rows of 20 back from 60 leaves 20.
    EXPECT_EQ(tree_->GetScrollPos().y, 20);
    MoveTo(POINT{10, 50});
    tree_->OnTreeListTimer(kTLTimerHover);
    EXPECT_EQ(tree_->GetScrollPos().y, 20) << "inside: no step";
    Release();
    MoveTo(POINT{10, 135});
    tree_->OnTreeListTimer(kTLTimerHover);
    EXPECT_EQ(tree_->GetScrollPos().y, 20) << "released: no more scrolling";
}

TEST_F(TreeListDragTest, TheFirstTwoHeaderColumnsNeitherMoveNorTakeAMovedColumn) {
    tree_->SetStyle(kTLStyleHeader);
    CHeadCtrlEx& header = tree_->Header();
    ASSERT_NE(header.m_hWnd, nullptr);
    while (header.GetItemCount() < 4) ASSERT_TRUE(tree_->InsertColumn(header.GetItemCount(), 0));
    // Sends the header's notification straight to the control and returns its answer, so the
    // column rules are tested without dragging in the header. For these codes a nonzero answer
    // refuses the action. The order field matters for the end of a drag, where it is the position
    // the column would take.
    const auto send = [&](UINT code, int item, int order) {
        HDITEM column{};
        column.iOrder = order;
        NMHEADER record{};
        record.hdr.hwndFrom = header.m_hWnd;
        record.hdr.idFrom = 1005;
        record.hdr.code = code;
        record.iItem = item;
        record.pitem = &column;
        return ::SendMessage(tree_->m_hWnd, WM_NOTIFY, 1005, reinterpret_cast<LPARAM>(&record));
    };
    struct Case {
        UINT code;
        int item, order;
        LRESULT answer;
    };
    // Columns 0 and 1 cannot be picked up. Column 2 may be, but is refused at order 1, while
    // column 3 may go to order 2. Resizing follows another rule: only column 0 of the two tried is
    // refused.
    const Case cases[] = {
        {HDN_BEGINDRAG, 0, 0, 1}, {HDN_BEGINDRAG, 1, 0, 1}, {HDN_BEGINDRAG, 2, 0, 0},
        {HDN_ENDDRAG, 2, 1, 1},   {HDN_ENDDRAG, 3, 2, 0},   {HDN_ENDDRAG, 1, 3, 1},
        {HDN_BEGINTRACK, 0, 0, 1}, {HDN_BEGINTRACK, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " item " << c.item << " to " << c.order);
        EXPECT_EQ(send(c.code, c.item, c.order), c.answer);
    }
    parent_.received.clear();
    EXPECT_EQ(send(HDN_ITEMCLICK, 2, 0), 0);
    EXPECT_EQ(parent_.Count(kTLNHeaderClick), 1);
}

TEST_F(TreeListDragTest, TheCellGridMarkGoesBeforeTheCellUnderThePointOrAfterTheLast) {
    // Ten cells of 50 x 50, four a row: rows 0-3, 4-7 and 8-9.
    for (int i = 8; i < 10; ++i) {
        items_.push_back(tree_->InsertItem("cell", i, nullptr, TVI_LAST));
        tree_->SetItemState(items_.back(), kTreeItemShown | kTreeItemAcceptsDrop);
    }
    tree_->SetCellSize(50, 50);
    tree_->SetItemHeight(50);
    tree_->SetViewMode(1);
    tree_->SetArrangement(1);
    tree_->SelectItem(items_[0]);
    Paint();
    constexpr COLORREF kMark = 0x6464FF;
    struct Case {
        POINT at;
        HTREEITEM target;
        POINT mark;  // the mark's top-left pixel
    };
    // The cell index is row times four plus column. (110, 60) is column 2 of row 1, so cell 6 with
    // its corner at (100, 50). (180, 110) would be cell 11, which does not exist, so the mark goes
    // to cell 7 in the same column one row up. Before the first cell and after the last, the
    // target is TVI_FIRST or TVI_LAST and not an item.
    const Case cases[] = {
        {{10, 10}, TVI_FIRST, {0, 0}},
        {{110, 60}, items_[6], {100, 50}},
        {{60, 110}, TVI_LAST, {50, 100}},    // the last cell: after it
        {{180, 110}, items_[7], {150, 50}},  // beyond the last cell: the row before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        tree_->ShowInsertMarkAt(c.at.x, c.at.y);
        EXPECT_EQ(tree_->DropTarget(), c.target);
        EXPECT_TRUE(tree_->InsertMarkDrawn());
        EXPECT_EQ(At(c.mark.x, c.mark.y + 10), kMark);
        EXPECT_EQ(At(c.mark.x + 1, c.mark.y + 10), kMark) << "two pixels wide";
        EXPECT_NE(At(c.mark.x + 2, c.mark.y + 10), kMark);
    }
    // Extended style 0x10: the owner draws it (code 38) with its rectangle.
    tree_->SetExStyle(0x10);
    RECT drawn{};
    parent_.onNotify = [&](UINT code, LPARAM data) {
        // The rectangle is copied during the call, because the record is only handed over for the
        // notification.
        if (code == kTLNDrawInsertMark) drawn = reinterpret_cast<const tagsTLCNDrawMessageData*>(data)->draw;
    };
    tree_->ShowInsertMarkAt(110, 60);
    parent_.onNotify = nullptr;
    EXPECT_EQ(drawn.left, 100);
    EXPECT_EQ(drawn.top, 50);
    EXPECT_EQ(drawn.bottom, 100) << "one item height tall";
}

TEST_F(TreeListDragTest, EveryMoveAsksTheOwnerForTheCursorAtTheScreenPoint) {
    const HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
    POINT asked{-1, -1};
    parent_.onNotify = [&](UINT code, LPARAM data) {
        if (code != kTLNQueryCursor) return;
        const auto* record = reinterpret_cast<const tagsTLCNItemsMessageData*>(data);
        asked = POINT{record->x, record->y};
        parent_.reply = reinterpret_cast<LRESULT>(wait);
    };
    MoveTo(POINT{30, 45});
    parent_.onNotify = nullptr;
    // The reply is kept in parent_ and would answer later notifications too, so it is cleared
    // along with the handler.
    parent_.reply = 0;
    POINT screen{30, 45};
    ::ClientToScreen(tree_->m_hWnd, &screen);
    EXPECT_EQ(asked.x, screen.x);
    EXPECT_EQ(asked.y, screen.y);
    EXPECT_EQ(::GetCursor(), wait);
}

// The two drag cursors given at construction: the drag cursor while a mark
// shows where the drop lands and for external drags with a notify message,
// the no-drop cursor otherwise; the owner's cursor with style 0x200000.
// With the drag cursor alone rows leave the cursor, a mark at the point
// shows it in every case.
TEST_F(TreeListDragTest, TheDragCursorsShowWhetherADropCanLand) {
    constexpr WORD kDrag = 32646, kNoDrop = 32648, kArrow = 32512, kWait = 32514;  // sizeall, no, as made
    // Compares cursors by shape number, so a cursor loaded from the resources can be matched with
    // a system one although their handles differ.
    const auto shape = [] { return plat::ui::CursorShapeOf(::GetCursor()); };
    RemakeWithCursors(gui_test_resources_ids::IDC_TREELIST_DRAG, gui_test_resources_ids::IDC_TREELIST_NO_DROP);
    Press(POINT{10, 10});
    MoveTo(POINT{10, 70});
    ASSERT_TRUE(tree_->InsertMarkDrawn());
    EXPECT_EQ(shape(), kDrag);
    tree_->SetItemState(items_[3], kTreeItemShown);  // row 3 takes no drop
    MoveTo(POINT{10, 90});
    ASSERT_EQ(tree_->DropTarget(), items_[3]);
    EXPECT_FALSE(tree_->InsertMarkDrawn());
    EXPECT_EQ(shape(), kNoDrop);

    MoveTo(POINT{10, 250});  // out of the items area: an external drag
    ASSERT_EQ(parent_.Count(kTLNExternalDrag), 1);
    EXPECT_EQ(shape(), kDrag);
    // With the notify message at 0 the owner cannot be told of the external drag, so the same drag
    // now shows the no-drop cursor.
    tree_->SetNotifyTarget(0, &parent_);
    MoveTo(POINT{10, 255});
    EXPECT_EQ(shape(), kNoDrop);
    tree_->SetNotifyTarget(kNotifyMessage, &parent_);
    tree_->SetStyle(kTLStyleMultiSelect | kTLStyleOwnerCursor);
    parent_.onNotify = [&](UINT code, LPARAM) {
        parent_.reply = code == kTLNExternalDrag ? reinterpret_cast<LRESULT>(::LoadCursor(nullptr, IDC_WAIT)) : 0;
    };
    MoveTo(POINT{10, 260});
    EXPECT_EQ(shape(), kWait);
    // The handler now answers 0 to everything. The wait cursor set by the previous move must stay,
    // not fall back to one of the drag cursors.
    parent_.onNotify = [&](UINT, LPARAM) { parent_.reply = 0; };
    MoveTo(POINT{10, 265});
    EXPECT_EQ(shape(), kWait) << "no answer leaves the cursor";
    parent_.onNotify = nullptr;
    Release();
    EXPECT_EQ(shape(), kArrow) << "the release puts the arrow back";

    RemakeWithCursors(gui_test_resources_ids::IDC_TREELIST_DRAG, 0);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    Press(POINT{10, 10});
    MoveTo(POINT{10, 70});
    ASSERT_TRUE(tree_->InsertMarkDrawn());
    // The arrow was set just before the press, so seeing it here proves that the drag left the
    // cursor alone even though a mark is drawn.
    EXPECT_EQ(shape(), kArrow);
    Release();
    tree_->SetStyle(kTLStyleMultiSelect | kTLStyleMarkAtPoint);
    tree_->SetItemState(items_[3], kTreeItemShown);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The release above moved item 0 below item 1, so this press picks up items_[1]. Rows 2 and 3
    // kept their places, and the same points still serve.
    Press(POINT{10, 10});
    MoveTo(POINT{10, 70});
    EXPECT_EQ(shape(), kDrag);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    MoveTo(POINT{10, 90});  // over the row that takes no drop
    EXPECT_EQ(shape(), kDrag);
    Release();
}

TEST_F(TreeListDragTest, TheDisplayPositionSearchRefusesANullWordAndANegativeIndex) {
    TreeElement* found = nullptr;
    EXPECT_TRUE(tree_->FindItemAtPosition(3, &found));
    EXPECT_EQ(HandleOfTreeElement(found), items_[3]);
    // There are eight rows, so 99 is past the end. The call fails and also clears the result,
    // which still held row 3 from the call before.
    EXPECT_FALSE(tree_->FindItemAtPosition(99, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(tree_->FindItemAtPosition(1, nullptr));
    // The two bad arguments are told apart by the stored error: a null result pointer gives
    // E_POINTER, a negative index E_INVALIDARG.
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    EXPECT_FALSE(tree_->FindItemAtPosition(-1, &found));
    EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
}

}  // namespace
}  // namespace drag
}  // namespace treelist_test

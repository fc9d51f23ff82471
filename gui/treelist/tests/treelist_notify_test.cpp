// The two channels of the tree-list control's notifications: the message to
// the notify target and the listener list, with masks, the re-entrancy drop,
// removal during a delivery and the notification-data value.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"

namespace treelist_test {
namespace {

// Records every call with its code; answers `answer` where an operation has
// a result; runs `during` inside the call when set.
class RecordingListener : public CQZTreeListCtrlListener {
public:
    // Got appends to codes, data and senders together, so equal indexes describe one call. Tests
    // often clear just one of them, and from then on the indexes no longer match.
    std::vector<UINT> codes;
    std::vector<LPARAM> data;
    // Copies, not pointers, so a test can look at a sender after the delivery has ended.
    std::vector<CQZ_Sender> senders;
    LRESULT answer = 0;
    // Runs after the call has been recorded, so calls it sets off appear later in codes than the
    // call that caused them.
    std::function<void(UINT, LPARAM)> during;

    int Count(UINT code) const {
        int n = 0;
        for (UINT c : codes) n += c == code ? 1 : 0;
        return n;
    }

    // Three operations hand `answer` back to the control: external drag, cursor query and
    // measuring. The others return void and drop what Got returns.
    LRESULT qztlcExternalDrag(CQZ_Sender* s, LPARAM d) override { return Got(s, kTLNExternalDrag, d); }
    void qztlcLButtonDown(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNLButtonDown, d); }
    void qztlcItemCollapsed(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNItemCollapsed, d); }
    void qztlcItemExpanded(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNItemExpanded, d); }
    void qztlcSelectionChanged(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNSelectionChanged, d); }
    // This operation carries no data, so 0 is stored to keep the vectors the same length.
    void qztlcViewModeChanged(CQZ_Sender* s) override { Got(s, kTLNViewModeChanged, 0); }
    void qztlcMetricsChanged(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNMetricsChanged, d); }
    void qztlcItemsRemoved(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNItemsRemoved, d); }
    void qztlcBackgroundErased(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNBackgroundErased, d); }
    void qztlcDrawItem(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNDrawItem, d); }
    void qztlcItemsMoved(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNItemsMoved, d); }
    LRESULT qztlcQueryCursor(CQZ_Sender* s, LPARAM d) override { return Got(s, kTLNQueryCursor, d); }
    void qztlcKeyEvent(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNKey, d); }
    LRESULT qztlcMeasureItem(CQZ_Sender* s, LPARAM d) override { return Got(s, kTLNMeasureItem, d); }
    void qztlcItemMoving(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNItemMoving, d); }
    void qztlcFocusChanged(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNFocus, d); }
    void qztlcLabelEdited(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNLabelEdited, d); }
    void qztlcHeaderClick(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNHeaderClick, d); }
    void qztlcHoverActivate(CQZ_Sender* s, LPARAM d) override { Got(s, kTLNHoverActivate, d); }

private:
    // Reads `answer` after `during` has run. The callback may therefore change the answer and may
    // remove this listener from the control, but it must not destroy this object.
    LRESULT Got(CQZ_Sender* s, UINT code, LPARAM d) {
        codes.push_back(code);
        data.push_back(d);
        senders.push_back(*s);
        if (during) during(code, d);
        return answer;
    }
};

// Registered like a listener but of another interface.
class OtherListener : public CQZ_Listener {};

class TreeListNotifyTest : public TreeListTest {};

// Bit 0x1 of the extended style turns the message off and bit 0x2 turns the listeners on. The
// window replies 77 and the listener 5, so the result shows which channel decided it.
TEST_F(TreeListNotifyTest, TheListenerAnswerReplacesTheMessageResultAsTheExtendedStyleSays) {
    RecordingListener listener;
    listener.answer = 5;
    parent_.reply = 77;
    tree_->AddListenerForEvents(&listener, 0);

    struct Case {
        DWORD exStyle;
        bool messageSent;
        bool listenerCalled;
        LRESULT result;
    };
    // With 0x2 both channels run and the listener's 5 wins over 77. With 0x1 alone neither runs
    // and the result is 0.
    const Case cases[] = {
        {0x0, true, false, 77},
        {0x1, false, false, 0},
        {0x2, true, true, 5},
        {0x3, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exStyle);
        tree_->SetExStyle(c.exStyle);
        // Both records are emptied for each case, so the counts below are 0 or 1 for this style
        // alone.
        parent_.received.clear();
        listener.codes.clear();
        EXPECT_EQ(tree_->Notify(kTLNQueryCursor, 0), c.result);
        EXPECT_EQ(parent_.Count(kTLNQueryCursor), c.messageSent ? 1 : 0);
        EXPECT_EQ(listener.Count(kTLNQueryCursor), c.listenerCalled ? 1 : 0);
    }
    // With the listener channel on, nobody to answer still replaces the
    // message's result.
    tree_->SetExStyle(0x2);
    tree_->RemoveListener(&listener);
    EXPECT_EQ(tree_->Notify(kTLNQueryCursor, 0), 0);
    // The last case, 0x3, cleared the received messages and sent none, so the one counted here
    // comes from the call just above.
    EXPECT_EQ(parent_.Count(kTLNQueryCursor), 1);

    // The sender names the control and its control identifier.
    tree_->AddListenerForEvents(&listener, 0);
    // The loop cleared only codes, so senders still holds entries from the cases that reached the
    // listener.
    listener.senders.clear();
    tree_->Notify(kTLNDrawItem, 0);
    ASSERT_EQ(listener.senders.size(), 1u);
    EXPECT_EQ(listener.senders[0].owner, static_cast<void*>(tree_));
    // This is the control identifier; that parent_.reply holds the same number has no bearing on
    // it.
    EXPECT_EQ(listener.senders[0].id, 77);
}

// The listener measures by writing into the record it is given, not by its return value, which
// stays 0 here.
TEST_F(TreeListNotifyTest, AMeasuringListenerSizesRowsThoughTheWindowRefuses) {
    RecordingListener listener;
    listener.during = [](UINT code, LPARAM d) {
        // The data points at the control's own record, so the height written here is what the
        // control reads back.
        if (code == kTLNMeasureItem) reinterpret_cast<tagsTLCNMeasureMessageData*>(d)->height = 31;
    };
    tree_->AddListenerForEvents(&listener, 0x10000000);
    parent_.reply = 1;  // the window takes no part in measuring
    tree_->SetExStyle(0x2);
    tree_->SetStyle(kTLFactoryStyle | kTLStyleMeasuredItems);
    PlaceItemsArea(200, 200);
    const HTREEITEM first = tree_->InsertItem("a", 0, nullptr, nullptr);
    const HTREEITEM second = tree_->InsertItem("b", 0, nullptr, nullptr);
    RECT r{};
    ASSERT_TRUE(tree_->GetItemRect(second, &r, FALSE));
    // The second row starts where the first ends, so a top of 31 shows that the first row took the
    // listener's height.
    EXPECT_EQ(r.top, 31);
    // Style 0x2 leaves the message on, so the window is asked about both rows as well. The check
    // is a lower bound, so measuring a row more than once does not fail it.
    EXPECT_GE(parent_.Count(kTLNMeasureItem), 2);
    ASSERT_TRUE(tree_->GetItemRect(first, &r, FALSE));
    EXPECT_EQ(r.bottom - r.top, 31);
}

// Two groups of calls run with no notify target: the first must leave the listener's record empty,
// the second must reach it in full. Style 0x3 keeps the listener channel on throughout, so only
// the missing target can hold the first group back.
TEST_F(TreeListNotifyTest, WithoutATargetOnlyTheCodesThatNeedNoneReachTheListeners) {
    RecordingListener listener;
    tree_->AddListenerForEvents(&listener, 0);
    tree_->SetExStyle(0x3);
    tree_->SetNotifyTarget(0, nullptr);
    PlaceItemsArea(200, 200);
    const HTREEITEM parent = tree_->InsertItem("p", 0, nullptr, nullptr);
    const HTREEITEM child = tree_->InsertItem("c", 0, parent, nullptr);
    // Drops whatever the set-up above recorded, so the check for an empty list covers only the
    // calls that follow.
    listener.codes.clear();

    tree_->Expand(parent, TVE_EXPAND);
    tree_->Expand(parent, TVE_COLLAPSE);
    tree_->SetViewModeEx(0, TRUE);
    // Comes after both Expand calls, which need the parent to have a child.
    tree_->DeleteItem(child);
    tree_->NotifyItem(kTLNLButtonDown, TreeElementFromHandle(parent));
    tree_->NotifyItem(kTLNFocus, nullptr, nullptr, nullptr, 1);
    tree_->NotifyItem(kTLNLabelEdited, TreeElementFromHandle(parent));
    EXPECT_TRUE(listener.codes.empty());

    tree_->SelectItem(parent);
    tree_->SetCellSize(50, 50);
    tree_->NotifyKey(true, 'A', 1, 0x1E0001, false);
    tree_->Notify(kTLNDrawItem, 0);
    // Comparing the whole list checks the order too, and that none of the four calls caused a
    // further code.
    EXPECT_EQ(listener.codes, (std::vector<UINT>{kTLNSelectionChanged, kTLNMetricsChanged, kTLNKey, kTLNDrawItem}));
}

// In the flags, 1 stands for key down, 2 for key up and 4 for a system key, so a system key's
// release gives 2 | 4 = 6.
TEST_F(TreeListNotifyTest, TheKeyRecordCarriesDirectionSystemFlagAndTheMessageWords) {
    RecordingListener listener;
    tagsTLCNKeyMessageData seen{};
    listener.during = [&](UINT code, LPARAM d) {
        // The record is copied during the call, so the checks do not rely on the pointer outliving
        // the delivery.
        if (code == kTLNKey) seen = *reinterpret_cast<const tagsTLCNKeyMessageData*>(d);
    };
    tree_->AddListenerForEvents(&listener, 0);
    tree_->SetExStyle(0x3);
    tree_->NotifyKey(true, VK_DELETE, 3, 0x530001, false);
    EXPECT_EQ(seen.size, 20u);
    EXPECT_EQ(seen.flags, 1u);
    EXPECT_EQ(seen.key, static_cast<uint32_t>(VK_DELETE));
    // The repeat count comes from its own argument: 3 is passed here while the low word of the key
    // flags says 1.
    EXPECT_EQ(seen.repeat, 3u);
    EXPECT_EQ(seen.keyFlags, 0x530001u);
    tree_->NotifyKey(false, VK_F10, 1, 0, true);
    EXPECT_EQ(seen.flags, 2u | 4u);
}

// A mask of 0 means no filter, which is not the same as a mask with all bits set: the four codes
// in `bitless` have no bit to match, so even 0xFFFFFFFF misses them.
TEST_F(TreeListNotifyTest, MasksChooseTheCodesAndBitlessCodesReachOnlyUnmaskedListeners) {
    RecordingListener all, selection, several;
    tree_->AddListenerForEvents(&all, 0);
    tree_->AddListenerForEvents(&selection, 0x1000);
    tree_->AddListenerForEvents(&several, 0xFFFFFFFF);
    tree_->SetExStyle(0x3);
    const UINT bitless[] = {kTLNBackgroundErased, kTLNLabelEdited, kTLNHeaderClick, kTLNHoverActivate};
    for (UINT code : bitless) tree_->Notify(code, 0);
    tree_->Notify(kTLNSelectionChanged, 1);
    tree_->Notify(kTLNDrawItem, 0);
    // Message-only codes have no listener operation.
    for (UINT code : {kTLNPaintBegins, kTLNDrawInsertMark, kTLNFillRegion, kTLNHitTest, kTLNPaintDone,
                      kTLNDrawItemText}) {
        // The message channel is off under 0x3, so 0 is the result when no listener operation
        // exists. The exact lists below confirm that nothing was recorded for these codes.
        EXPECT_EQ(tree_->Notify(code, 0), 0);
    }
    EXPECT_EQ(all.codes, (std::vector<UINT>{kTLNBackgroundErased, kTLNLabelEdited, kTLNHeaderClick,
                                            kTLNHoverActivate, kTLNSelectionChanged, kTLNDrawItem}));
    EXPECT_EQ(selection.codes, (std::vector<UINT>{kTLNSelectionChanged}));
    EXPECT_EQ(several.codes, (std::vector<UINT>{kTLNSelectionChanged, kTLNDrawItem}));
}

TEST_F(TreeListNotifyTest, ANestedDeliveryOfTheSameCodeIsDroppedWithResultZero) {
    RecordingListener listener;
    listener.answer = 9;
    tree_->SetExStyle(0x3);
    tree_->AddListenerForEvents(&listener, 0);
    PlaceItemsArea(200, 200);
    const HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    const HTREEITEM b = tree_->InsertItem("b", 0, a, nullptr);
    // Starts at -1 so that a later 0 proves the nested call was made and returned 0.
    LRESULT nested = -1;
    LRESULT hoverDuringFocus = -1;
    // The selection branch acts only while b is unselected, so selecting b from inside it cannot
    // start it again.
    listener.during = [&](UINT code, LPARAM) {
        if (code == kTLNQueryCursor) nested = tree_->Notify(kTLNQueryCursor, 0);
        // Selecting from inside a selection listener changes the selection
        // but is not told again; a different code still goes out.
        if (code == kTLNSelectionChanged && (tree_->GetItemState(b) & TVIS_SELECTED) == 0) {
            tree_->Expand(a, TVE_EXPAND);
            tree_->SelectItem(b);
        }
        if (code == kTLNFocus) hoverDuringFocus = tree_->Notify(kTLNHoverActivate, 0);
    };
    EXPECT_EQ(tree_->Notify(kTLNQueryCursor, 0), 9);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(listener.Count(kTLNQueryCursor), 1);

    tree_->SetExStyle(0x2);
    listener.codes.clear();
    parent_.received.clear();
    tree_->SelectItem(a);
    // Selecting a records the selection code. The callback then expands a, which is recorded as a
    // different code, and selects b, whose selection code is dropped because the first is still
    // being delivered.
    EXPECT_EQ(listener.codes, (std::vector<UINT>{kTLNSelectionChanged, kTLNItemExpanded}));
    EXPECT_EQ(parent_.Count(kTLNSelectionChanged), 2);  // the message has no guard
    EXPECT_NE(tree_->GetItemState(b) & TVIS_SELECTED, 0u);

    listener.codes.clear();
    tree_->NotifyItem(kTLNFocus, nullptr, nullptr, nullptr, 1);
    // Here a different code is held back as well: hover activation does not go out while a focus
    // delivery runs. Its operation returns nothing, so the list of codes on the next line is the
    // real proof.
    EXPECT_EQ(hoverDuringFocus, 0);
    EXPECT_EQ(listener.codes, (std::vector<UINT>{kTLNFocus}));
    // The guard must be empty again after the delivery, otherwise the hover call below would be
    // dropped too.
    EXPECT_EQ(tree_->DeliveringBits(), 0u);
    tree_->Notify(kTLNHoverActivate, 0);
    EXPECT_EQ(listener.Count(kTLNHoverActivate), 1);
}

// The list order is first, stranger, second, third, fourth. The first call removes first and third
// and destroys third, and the same walk must still reach second and fourth exactly once.
TEST_F(TreeListNotifyTest, AListenerRemovingItselfAndAnotherDuringADeliveryLeavesTheRestCalledOnce) {
    RecordingListener first, second, fourth;
    // Held on the heap so that it can be destroyed in the middle of the walk; the others live
    // until the test ends.
    auto third = std::make_unique<RecordingListener>();
    OtherListener stranger;
    tree_->SetExStyle(0x3);
    tree_->AddListenerForEvents(&first, 0);
    // Placed between real listeners so that the walk has to pass over an entry it cannot call and
    // carry on.
    tree_->AddListenerForEvents(&stranger, 0);
    tree_->AddListenerForEvents(&second, 0);
    tree_->AddListenerForEvents(third.get(), 0);
    tree_->AddListenerForEvents(&fourth, 0);
    first.during = [&](UINT, LPARAM) {
        // Only the registration goes; the object stays alive, which matters because its own
        // callback is still running.
        tree_->RemoveListener(&first);
        tree_->RemoveListener(third.get());
        third.reset();  // the walk must not touch it again
    };
    tree_->Notify(kTLNDrawItem, 0);
    EXPECT_EQ(first.codes.size(), 1u);
    EXPECT_EQ(second.codes.size(), 1u);
    EXPECT_EQ(fourth.codes.size(), 1u);
    EXPECT_EQ(third, nullptr);

    // A second delivery shows that the removal lasts: first stays at one call while second and
    // fourth reach two.
    tree_->Notify(kTLNDrawItem, 0);
    EXPECT_EQ(first.codes.size(), 1u);
    EXPECT_EQ(second.codes.size(), 2u);
    EXPECT_EQ(fourth.codes.size(), 2u);
}

TEST_F(TreeListNotifyTest, TheItemRecordAndTheNotificationDataOfAMove) {
    RecordingListener listener;
    tree_->SetExStyle(0x2);
    tree_->AddListenerForEvents(&listener, 0);
    PlaceItemsArea(200, 200);
    const HTREEITEM a = tree_->InsertItem("a", 0, nullptr, nullptr);
    const HTREEITEM b = tree_->InsertItem("b", 0, nullptr, nullptr);
    LPARAM valueDuring = -1;
    tagsTLCNItemsMessageData record{};
    HTREEITEM named = nullptr;
    listener.during = [&](UINT, LPARAM d) {
        // Read inside the delivery, since the value belongs to the notification in progress.
        valueDuring = tree_->GetNotificationData()->value;
        record = *reinterpret_cast<const tagsTLCNItemsMessageData*>(d);
        // The first handle is taken out now, so the check on it does not follow record.items after
        // the call.
        named = record.items != nullptr ? record.items[0] : nullptr;
    };
    TreeElement* moving = TreeElementFromHandle(b);
    tree_->NotifyItem(kTLNItemMoving, moving, nullptr, nullptr, 0, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(valueDuring, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(record.size, 28u);
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(named, b);
    // Without a point the record holds the item's top left in screen
    // coordinates.
    RECT itemRect{};
    ASSERT_TRUE(tree_->GetItemRect(b, &itemRect, FALSE));
    POINT screen{itemRect.left, itemRect.top};
    ::ClientToScreen(tree_->m_hWnd, &screen);
    EXPECT_EQ(record.x, screen.x);
    EXPECT_EQ(record.y, screen.y);

    tree_->NotifyItem(kTLNLButtonDown, nullptr);
    // The value is set afresh for each notification: this call passes none, so the handle of a
    // from the call before must not show.
    EXPECT_EQ(valueDuring, 0);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.items, nullptr);
    // With neither an item nor a point, the record holds client position (-1, -1) converted to
    // screen coordinates.
    POINT none{-1, -1};
    ::ClientToScreen(tree_->m_hWnd, &none);
    EXPECT_EQ(record.x, none.x);
    EXPECT_EQ(tree_->GetNotificationData()->value, 0);
}

// Scrolls to the end of 25 rows, then collapses 20 of them away. The old position lies beyond the
// shorter content, so the control must move it back to the new last position.
TEST_F(TreeListNotifyTest, CollapsingTheLastBranchAtTheBottomPullsTheViewUp) {
    PlaceItemsArea(200, 100);
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(tree_->InsertItem("row", 0, nullptr, nullptr));
    for (int i = 0; i < 20; ++i) tree_->InsertItem("child", 0, rows.back(), nullptr);
    tree_->Expand(rows.back(), TVE_EXPAND);
    const int rowHeight = tree_->GetItemHeight();
    // A height of 0 would make the expected position 0 as well, and the final check would prove
    // nothing.
    ASSERT_GT(rowHeight, 0);
    const int contentBefore = tree_->GetScrollRange().cy;
    // The last position is the content height less the 100 of the area.
    tree_->SetScrollPos(POINT{0, contentBefore - 100}, FALSE);
    ASSERT_EQ(tree_->GetScrollPos().y, contentBefore - 100);

    parent_.received.clear();
    tree_->Expand(rows.back(), TVE_COLLAPSE);
    EXPECT_EQ(parent_.Count(kTLNItemCollapsed), 1);
    // Five rows remain. At a row height of 24 they take 120, so the position becomes 20; at 18
    // they take 90, fit into the area, and it becomes 0.
    EXPECT_EQ(tree_->GetScrollPos().y, std::max(0, 5 * rowHeight - 100));
}

}  // namespace
}  // namespace treelist_test

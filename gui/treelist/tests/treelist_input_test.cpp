// Scripted mouse and keys on a headless tree-list control: expander and
// check-image presses, click selection with its notifications, capture loss
// and double clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/desktop/input.h"

namespace treelist_test {
namespace {

// Plays mouse and key input to a tree-list and checks item states, the selection and the
// notifications its parent window receives. Most input is queued through the desktop's scripted
// input and reaches the control in Pump, so a check is meaningful only after pumping; double
// clicks are sent straight to the window instead. The fixture's tree holds a collapsed parent with
// one child, then a checked item, so rows are addressed as multiples of h_, and expanding the
// parent moves the checked item from the second row to the third. Scripted input is reset before
// and after a test, so that no held key or button reaches the next one.
class TreeListInputTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        plat::desktop::ResetInput();
        tree_->SetStyle(kTLStyleExpanders | kTLStyleCheckBoxes);
        PlaceItemsArea(300, 200);
        parentItem_ = tree_->InsertItem("parent", 0, nullptr, nullptr);
        tree_->InsertItem("child", 0, parentItem_, nullptr);
        checked_ = tree_->InsertItem("checked", 0, nullptr, nullptr);
        tree_->SetItemState(checked_, kTreeItemShown | kTreeItemChecked);
        // Read after the style and the area are set; the tests compute their click points from it.
        h_ = tree_->GetItemHeight();
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        TreeListTest::TearDown();
    }
    // Takes the point by value, so the conversion leaves the caller's client coordinates alone.
    POINT Screen(POINT client) {
        ::ClientToScreen(tree_->m_hWnd, &client);
        return client;
    }
    // The pointer is moved before the button goes down, because the press takes place wherever the
    // pointer is.
    void Press(POINT client) {
        const POINT s = Screen(client);
        plat::desktop::MouseMove(s.x, s.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    // Lets go at the point where the last Press left the pointer.
    void Release() {
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    HTREEITEM parentItem_ = nullptr, checked_ = nullptr;
    int h_ = 0;
};

// A row starts with a 20-pixel expander box, followed by a 20-pixel check image when both styles
// are on, so x 5 hits the first and x 25 the second.
TEST_F(TreeListInputTest, PressesOnExpanderAndCheckImageToggleAndStartNothing) {
    // The expander box of the parent row.
    Press(POINT{5, h_ / 2});
    EXPECT_NE(tree_->GetItemState(parentItem_) & kTreeItemExpanded, 0u);
    // A press used up by a toggle is not tracked as a held button, which is why its release is not
    // reported either.
    EXPECT_FALSE(tree_->LeftButtonDown());
    Release();
    // The parent is expanded now: the checked item is the third row.
    const int checkedRow = 2 * h_ + h_ / 2;
    Press(POINT{25, checkedRow});
    // Masking both bits proves that the unchecked bit was set and the checked bit taken away in
    // the same step.
    EXPECT_EQ(tree_->GetItemState(checked_) & (kTreeItemChecked | kTreeItemUnchecked), kTreeItemUnchecked);
    EXPECT_FALSE(tree_->LeftButtonDown());
    Release();
    EXPECT_EQ(parent_.Count(kTLNLButtonDown), 0);
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 0);
    EXPECT_EQ(parent_.Count(kTLNCheckToggling), 1);
    EXPECT_EQ(parent_.Count(kTLNCheckToggled), 1);
    EXPECT_EQ(tree_->GetSelectedCount(), 0u);

    // With toggling off the click still counts as handled and changes nothing.
    tree_->EnableCheckToggle(FALSE);
    Press(POINT{25, checkedRow});
    Release();
    EXPECT_EQ(tree_->GetItemState(checked_) & kTreeItemUnchecked, kTreeItemUnchecked);
    // The announcement is still sent with toggling off, so it rises to 2, while the report of a
    // completed toggle stays at 1.
    EXPECT_EQ(parent_.Count(kTLNCheckToggling), 2);
    EXPECT_EQ(parent_.Count(kTLNCheckToggled), 1);
    EXPECT_EQ(parent_.Count(kTLNLButtonDown), 0);
}

TEST_F(TreeListInputTest, APressOnALabelSelectsAndReportsPressAndRelease) {
    tagsTLCNItemsMessageData down{};
    HTREEITEM pressed = nullptr;
    parent_.onNotify = [&](UINT code, LPARAM d) {
        if (code != kTLNLButtonDown) return;
        // The record is copied and its first item read while the notification runs, so nothing
        // depends on the record outliving the call.
        down = *reinterpret_cast<const tagsTLCNItemsMessageData*>(d);
        pressed = down.items != nullptr ? down.items[0] : nullptr;
    };
    // x 60 lies past both boxes, on the label. The parent is collapsed here, so the checked item
    // is the second row.
    const POINT label{60, h_ + h_ / 2};
    Press(label);
    EXPECT_TRUE(tree_->LeftButtonDown());
    EXPECT_EQ(::GetCapture(), tree_->m_hWnd);
    EXPECT_EQ(::GetFocus(), tree_->m_hWnd);
    EXPECT_EQ(pressed, checked_);
    const POINT s = Screen(label);
    // The record carries screen coordinates, not the client coordinates of the press.
    EXPECT_EQ(down.x, s.x);
    EXPECT_EQ(down.y, s.y);
    EXPECT_NE(tree_->GetItemState(checked_) & TVIS_SELECTED, 0u);
    Release();
    EXPECT_FALSE(tree_->LeftButtonDown());
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 1);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_NE(tree_->GetItemState(checked_) & TVIS_SELECTED, 0u);
}

TEST_F(TreeListInputTest, LosingTheCaptureMidPressEndsItWithoutARelease) {
    Press(POINT{60, h_ / 2});
    // The press must really have begun, or the loss of the capture would prove nothing.
    ASSERT_TRUE(tree_->LeftButtonDown());
    ::SetCapture(parent_.m_hWnd);
    Pump();
    EXPECT_FALSE(tree_->LeftButtonDown());
    ::ReleaseCapture();
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(60, h_ / 2));
    // The button-up sent after the loss finds no press in progress and is not reported.
    EXPECT_EQ(parent_.Count(kTLNLButtonUp), 0);
}

TEST_F(TreeListInputTest, ADoubleClickTogglesTheRowAndReportsExtraOne) {
    // Starts at -1 so that the expected 1 can come only from a notification.
    LPARAM extra = -1;
    parent_.onNotify = [&](UINT code, LPARAM d) {
        if (code == kTLNLButtonDblClk) extra = reinterpret_cast<const tagsTLCNItemsMessageData*>(d)->flags;
    };
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, h_ / 2));
    EXPECT_NE(tree_->GetItemState(parentItem_) & kTreeItemExpanded, 0u);
    EXPECT_EQ(extra, 1);
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, h_ / 2));
    // The second double click undoes the first, which also leaves the parent collapsed for the
    // icon-mode check.
    EXPECT_EQ(tree_->GetItemState(parentItem_) & kTreeItemExpanded, 0u);
    // In icon mode the expansion stays.
    tree_->SetViewMode(1);
    // Forgets the two double clicks above, so that the count below covers the icon-mode one alone.
    parent_.received.clear();
    RECT cell{};
    ASSERT_TRUE(tree_->GetItemRect(parentItem_, &cell, FALSE));
    ::SendMessage(tree_->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(cell.left + 5, cell.top + 5));
    EXPECT_EQ(tree_->GetItemState(parentItem_) & kTreeItemExpanded, 0u);
    EXPECT_EQ(parent_.Count(kTLNLButtonDblClk), 1);
}

TEST_F(TreeListInputTest, KeysAreReportedWithStyle0x8000Only) {
    ::SetFocus(tree_->m_hWnd);
    plat::desktop::Key('A', true);
    plat::desktop::Key('A', false);
    Pump();
    EXPECT_EQ(parent_.Count(kTLNKey), 0);
    tree_->SetStyle(kTLStyleExpanders | 0x8000);
    std::vector<uint32_t> flags;
    parent_.onNotify = [&](UINT code, LPARAM d) {
        if (code == kTLNKey) flags.push_back(reinterpret_cast<const tagsTLCNKeyMessageData*>(d)->flags);
    };
    plat::desktop::Key('A', true);
    plat::desktop::Key('A', false);
    Pump();
    // One report for the key going down with flag 1, then one for its release with flag 2.
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(::SendMessage(tree_->m_hWnd, WM_GETDLGCODE, 0, 0), 4);
}


TEST_F(TreeListInputTest, TheKeyTableMovesExpandsAndReturnsToTheParent) {
    tree_->SetStyle(kTLStyleExpanders | kTLStyleMultiSelect | 0x1000);
    ::SetFocus(tree_->m_hWnd);
    auto press = [&](int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    };
    // Walks the selection from the first selected visible item, so the texts come in row order.
    auto selected = [&] {
        std::vector<std::string> texts;
        for (HTREEITEM i = tree_->GetFirstSelectedVisibleItem(); i != nullptr; i = tree_->GetNextSelectedItem(i)) {
            texts.push_back(tree_->GetItemText(i));
        }
        return texts;
    };
    press(VK_DOWN);  // no caret: the first item
    EXPECT_EQ(selected(), (std::vector<std::string>{"parent"}));
    press(VK_RETURN);
    EXPECT_NE(tree_->GetItemState(parentItem_) & kTreeItemExpanded, 0u);
    press(VK_DOWN);
    EXPECT_EQ(selected(), (std::vector<std::string>{"child"}));
    // Backspace moves the selection from the child to its parent.
    press(VK_BACK);
    EXPECT_EQ(selected(), (std::vector<std::string>{"parent"}));
    // Shift stays down while press pumps the arrow key, so the selection is extended from the
    // parent to the child instead of moving there.
    plat::desktop::Key(VK_SHIFT, true);
    press(VK_DOWN);
    plat::desktop::Key(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(selected(), (std::vector<std::string>{"parent", "child"}));
}

TEST_F(TreeListInputTest, DeleteAsksTheOwnerFirstAndDeletesTheSelection) {
    tree_->SetStyle(kTLStyleMultiSelect | 0x1000);
    ::SetFocus(tree_->m_hWnd);
    tree_->SelectItem(parentItem_);
    // The control flag adds the second item to the selection rather than replacing the first.
    tree_->ClickSelect(checked_, MK_CONTROL, 2, false);
    ASSERT_EQ(tree_->GetSelectedCount(), 2u);
    int askedCount = -1;
    bool keep = true;
    parent_.onNotify = [&](UINT code, LPARAM d) {
        if (code != kTLNDeleteRequest) return;
        auto* record = reinterpret_cast<tagsTLCNItemsMessageData*>(d);
        askedCount = record->count;
        // The owner answers through the record itself: setting bit 0x2 in its flags keeps the
        // items.
        if (keep) record->flags |= 0x2;
    };
    auto pressDelete = [&] {
        plat::desktop::Key(VK_DELETE, true);
        plat::desktop::Key(VK_DELETE, false);
        Pump();
    };
    pressDelete();
    EXPECT_EQ(askedCount, 2);
    EXPECT_EQ(tree_->GetCount(), 3u) << "the owner kept them";

    keep = false;
    tree_->SetExStyle(0x20);
    pressDelete();
    // The count still stands at 1 from the first press, so the owner was not even asked.
    EXPECT_EQ(parent_.Count(kTLNDeleteRequest), 1) << "extended style 0x20 turns the key off";
    tree_->SetExStyle(0);
    pressDelete();
    EXPECT_EQ(parent_.Count(kTLNDeleteRequest), 2);
    // Two items were selected but all three are gone, because the child goes with its parent.
    EXPECT_EQ(tree_->GetCount(), 0u);
    EXPECT_GE(parent_.Count(kTLNItemsRemoved), 2);
}

}  // namespace
}  // namespace treelist_test

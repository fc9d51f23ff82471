// The tree-list list box: its window, rows and parent notifications, the
// click rules under scripted mouse and keys, the delayed rename and the
// drag hover on the virtual clock, header sorting, check marks through the
// tree, item drags between two list boxes and refused records.
#include "gui/treelist/treelist_listbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/registered_messages.h"

namespace listbox_test {

// A row with fixed text whose expander answer is chosen at construction. The flag defaults to
// true, so tests that want leaf rows without an expander must pass false.
class Row : public CQZ_QZTLCViewItem {
public:
    explicit Row(const char* text, bool expander = true) : expander_(expander) { SetText(text); }
    bool HasExpander() override { return expander_; }

private:
    bool expander_;
};

// Stands in for the dialog that owns the list box and keeps the WM_COMMAND messages it gets. The
// two vectors are filled together, so senders[i] belongs to commands[i]; clear commands alone and
// the indices no longer match from the start.
struct ParentCommands : public CWnd {
    std::vector<WPARAM> commands;
    std::vector<LPARAM> senders;
    bool Make() { return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr) != FALSE; }
    // Compares the high word of wParam, which holds the notification code. The low word holds the
    // control id and is checked separately by the tests.
    int Count(WORD code) const {
        int n = 0;
        for (WPARAM w : commands) n += HIWORD(w) == code ? 1 : 0;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            commands.push_back(wParam);
            senders.push_back(lParam);
            // Commands stop here and do not reach CWnd, so recording them has no side effect on
            // the window.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Records the events by name.
struct Recorder : public CQZ_QZTLCBaseListboxListener {
    std::vector<std::string> events;
    std::vector<CQZ_QZTLCDropContainer*> drops;
    std::vector<CQZ_QZTLCViewItem*> dropped;
    // The how value is appended to the prefix, so an entry looks like "5:1". Tests that don't care
    // how the selection changed match the "5:" prefix alone.
    void OnSelectionChanged(CQZ_Sender*, int how) override { events.push_back("5:" + std::to_string(how)); }
    void OnItemSelected(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) override { events.push_back("6"); }
    void OnItemSelectionChanged(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) override { events.push_back("7"); }
    // The rows are copied out while the callback runs, because the list box releases the container
    // after the drop. The pointers kept in drops therefore serve for counting and must not be
    // followed later.
    void OnItemsDropped(CQZ_Sender*, CQZ_QZTLCDropContainer* c) override {
        drops.push_back(c);
        for (CQZ_QZTLCViewItem* i = c->GetFirstItem(); i != nullptr; i = c->GetNextItem(i)) dropped.push_back(i);
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e ? 1 : 0;
        return n;
    }
};

// Replaces the rename reaction with a counter, so a test can tell whether the delayed rename fired
// and how often without any edit box appearing.
struct RenameCounter : public CQZ_QZTLCBaseListbox {
    int renames = 0;
    void OnDelayedRename(CQZ_QZTLCViewItem*, POINT) override { ++renames; }
};

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The virtual clock goes on before the list box exists, so its timers run on the time that
        // the tests move forward with Advance.
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
        // Create answers 0 on success. The id 500 comes back in the low word of the commands that
        // the parent records.
        ASSERT_EQ(list_.Create(&parent_, 500, 10, 10, 310, 210), 0);
        list_.AddListener(&recorder_);
        for (const char* t : {"alpha", "bravo", "charlie", "delta"}) {
            // The index in rows_ is the row's identity for the pattern strings: index 0 is 'a',
            // index 1 is 'b' and so on, whatever order the control shows later.
            rows_.push_back(new Row(t));
            ASSERT_TRUE(list_.AddItem(rows_.back()));
        }
        // Without the multi-select style, patterns such as "abc." and the Ctrl and Shift cases
        // could not hold more than one row.
        list_.GetControl()->SetStyle(list_.GetControl()->GetStyle() | kTLStyleMultiSelect);
        Pump();
    }
    void TearDown() override {
        // Input is reset first, because a test that stops at a failed assertion may leave a key or
        // button down. The rows go before the windows, the last Pump drains what destruction left
        // in the queue, and the real clock returns at the end, so nothing carries over into the
        // next test.
        plat::desktop::ResetInput();
        list_.RemoveAll();
        list_.DestroyWindow();
        parent_.DestroyWindow();
        Pump();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG m;
        // The limit of 2000 messages ends the loop even when handling a message keeps posting new
        // ones; a test then fails on its checks instead of hanging.
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    POINT ScreenOf(CQZ_QZTLCViewItem* row) {
        RECT r{};
        list_.GetControl()->GetItemRect(row->GetElement(), &r, FALSE);
        // Picks a point 20 pixels right of the row's centre. A row at 0..300 by 20..40 gives (170,
        // 30) in client coordinates, which are then turned into screen coordinates for the
        // scripted mouse.
        POINT p{(r.left + r.right) / 2 + 20, (r.top + r.bottom) / 2};
        ::ClientToScreen(list_.GetControl()->m_hWnd, &p);
        return p;
    }
    // The cursor moves before the button goes down, since the button event carries no position of
    // its own. Modifier keys are left to the caller, who must hold them before the call.
    void Press(CQZ_QZTLCViewItem* row) {
        const POINT p = ScreenOf(row);
        plat::desktop::MouseMove(p.x, p.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
    }
    void Release(CQZ_QZTLCViewItem* row) {
        const POINT p = ScreenOf(row);
        plat::desktop::MouseMove(p.x, p.y);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    // Gives one character per entry of rows_: the row's letter when selected, a dot otherwise.
    // With alpha and charlie selected out of four rows the result is "a.c.".
    std::string Selection() {
        std::string s;
        for (size_t i = 0; i < rows_.size(); ++i) s += list_.IsSelected(rows_[i]) ? static_cast<char>('a' + i) : '.';
        return s;
    }
    // A null row with false clears the whole selection; the marked rows are then added one at a
    // time. This raises the usual events, so tests clear their recorders after calling it. Rows
    // beyond the end of the pattern stay unselected, and a pattern must not be longer than rows_.
    void Select(const std::string& pattern) {
        list_.SetItemSelected(nullptr, false, false);
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != '.') list_.SetItemSelected(rows_[i], true, true);
        }
    }

    ParentCommands parent_;
    RenameCounter list_;
    Recorder recorder_;
    std::vector<CQZ_QZTLCViewItem*> rows_;
};

TEST_F(ListboxTest, CreateMakesAnInvisibleChildAndTwoColumnsAndIsMadeByName) {
    // All three bits are compared at once, so the window must have WS_CHILD and neither of the
    // other two. The qualified call reads the style through CWnd, not through a list box member of
    // the same name.
    EXPECT_EQ(list_.CWnd::GetStyle() & (WS_CHILD | WS_VISIBLE | WS_POPUP), static_cast<DWORD>(WS_CHILD));
    RECT r{};
    list_.GetClientRect(&r);
    // The list box's own window is a single pixel. What the user sees is the control, a separate
    // window under the same parent.
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    EXPECT_EQ(::GetParent(list_.GetControl()->m_hWnd), parent_.m_hWnd) << "the control is a sibling";
    EXPECT_EQ(list_.GetView()->GetColumnOrder(), "0,1");
    EXPECT_EQ(list_.GetView()->GetColumnWidths(), "1,280");
    EXPECT_EQ(list_.GetView()->GetColumnNames(), "\"\",\"Name\"");
    EXPECT_EQ(GetViewItemMessage(), 1025u);

    // Creation by name relies on the class being registered with the runtime class system. The
    // cast then proves that the object is the list box, and Create shows that it works like one
    // built directly.
    CObject* made = CRuntimeClass::CreateObject("CQZ_QZTLCBaseListbox");
    ASSERT_NE(made, nullptr);
    auto* other = dynamic_cast<CQZ_QZTLCBaseListbox*>(made);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Create(&parent_, 501, 0, 0, 100, 100), 0);
    EXPECT_EQ(other->GetControlId(), 501u);
    delete other;

    // Disabling has no lasting effect.
    list_.EnableWindow(FALSE);
    EXPECT_TRUE(::IsWindowEnabled(list_.m_hWnd));
}

TEST_F(ListboxTest, WithoutAViewEveryOperationAnswersItsNothingValue) {
    // Create is not called here, so there is no view or control. The answers differ by operation:
    // -1 for counts and notifications, null for rows, false for changes, but 0 for SortBy.
    CQZ_QZTLCBaseListbox bare;
    Row row("x");
    EXPECT_EQ(bare.OnControlNotify(kTLNLButtonDown, 0), -1);
    EXPECT_EQ(bare.GetCount(), -1);
    EXPECT_FALSE(bare.AddItem(&row));
    EXPECT_EQ(bare.GetFirstSelectedItem(), nullptr);
    EXPECT_EQ(bare.GetFocusItem(), nullptr);
    EXPECT_FALSE(bare.SetItemSelected(&row, true, false));
    EXPECT_FALSE(bare.OnKeyDown(VK_DOWN, 0, 0, 0));
    EXPECT_EQ(bare.SortBy(1, 0), 0);
    EXPECT_EQ(bare.OnMouseWheel(0, 0), -1);
    // Returns nothing, so the point is that it comes back without touching a view. The row's owner
    // then still being null shows that the earlier AddItem left no trace either.
    bare.SetItemCheck(&row, true, true);
    EXPECT_EQ(row.GetOwnerWindow(), nullptr);
}

// (modifiers, selection before, press row, release row) -> selection after,
// selection events, LBN_SELCHANGE count.
struct ClickCase {
    const char* name;
    int modifier;  // 0, VK_SHIFT or VK_CONTROL
    const char* before;
    // The row that has the focus before the click. Shift cases measure their range from it; -1
    // clears the focus.
    int focus;  // row index or -1
    int press;
    int release;
    const char* after;
    // Counts selection-changed events over press and release together, so a click that reported
    // once on the press and again on the release would fail.
    int selectionEvents;
    int selChanges;
};

TEST_F(ListboxTest, ClickRulesFollowTheTable) {
    // In the range case the focus is on row 0 and the press on row 2, so rows 0 to 2 become
    // "abc.". In the last case focus and press are both row 1, the range is that one row, and the
    // previously selected alpha drops out.
    const ClickCase cases[] = {
        {"plain press on unselected selects at once", 0, "....", -1, 1, 1, ".b..", 1, 1},
        {"plain release on one of several keeps only it", 0, "abc.", 0, 1, 1, ".b..", 1, 1},
        {"ctrl press adds an unselected row", VK_CONTROL, "a...", 0, 2, 2, "a.c.", 1, 1},
        {"ctrl click removes a selected row", VK_CONTROL, "abc.", 0, 1, 1, "a.c.", 1, 1},
        {"shift press selects the range to the focus", VK_SHIFT, "a...", 0, 2, 2, "abc.", 1, 1},
        {"shift click on the focus row selects it alone", VK_SHIFT, "ab..", 1, 1, 1, ".b..", 1, 1},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.before);
        // Focus is set after the selection so that the case's own value is the one in force when
        // the click comes. The recorders are cleared only after the Pump, because this preparation
        // raises events and commands too.
        list_.SetFocusItem(c.focus >= 0 ? rows_[static_cast<size_t>(c.focus)] : nullptr);
        Pump();
        recorder_.events.clear();
        parent_.commands.clear();
        // The modifier stays down from before the press until after the release, since some rules
        // act on the press and others on the release.
        if (c.modifier != 0) plat::desktop::Key(c.modifier, true);
        Press(rows_[static_cast<size_t>(c.press)]);
        // Only the case that starts with nothing selected is checked between press and release.
        // When the pressed row is already one of several, the reduction to that row is due on the
        // release, so checking here would be too early.
        if (c.modifier == 0 && std::string(c.before) == "....") {
            EXPECT_EQ(Selection(), c.after) << "selected on the press";
        }
        Release(rows_[static_cast<size_t>(c.release)]);
        if (c.modifier != 0) plat::desktop::Key(c.modifier, false);
        Pump();
        EXPECT_EQ(Selection(), c.after);
        int selectionEvents = 0;
        // rfind with start position 0 is a prefix test: it finds "5:" only at the very beginning
        // and accepts any how value behind it.
        for (const auto& e : recorder_.events) selectionEvents += e.rfind("5:", 0) == 0 ? 1 : 0;
        EXPECT_EQ(selectionEvents, c.selectionEvents);
        EXPECT_EQ(parent_.Count(LBN_SELCHANGE), c.selChanges);
        // The commands of a plain or modified click carry the control's window as sender. The
        // double-click command is different and names the list box window.
        for (size_t i = 0; i < parent_.commands.size(); ++i) {
            EXPECT_EQ(LOWORD(parent_.commands[i]), 500);
            EXPECT_EQ(parent_.senders[i], reinterpret_cast<LPARAM>(list_.GetControl()->m_hWnd));
        }
        // Let a delayed rename of this case run out before the next.
        plat::clock::Advance(2000);
        Pump();
    }
}

TEST_F(ListboxTest, ReselectingRaisesItemSelectedButNotItsChange) {
    list_.SetItemSelected(rows_[0], true, false);
    recorder_.events.clear();
    // Selecting a selected row again still raises event 6 but not event 7. Taking the selection
    // away is a real change, so event 7 then appears for the first time since the recorder was
    // cleared.
    list_.SetItemSelected(rows_[0], true, false);
    EXPECT_EQ(recorder_.Count("6"), 1);
    EXPECT_EQ(recorder_.Count("7"), 0);
    list_.SetItemSelected(rows_[0], false, true);
    EXPECT_EQ(recorder_.Count("7"), 1);
}

TEST_F(ListboxTest, OneClickOnASelectedRowRenamesOnceAndADoubleClickNever) {
    // The row must be selected and focused before the click, because the rename belongs to a click
    // on a row that is already selected; on an unselected row the click would just select it.
    Select(".b..");
    list_.SetFocusItem(rows_[1]);
    Press(rows_[1]);
    Release(rows_[1]);
    // The rename waits out the double-click time plus an extra margin. The checks bracket that
    // moment: at wait - 10 nothing has happened, and 20 milliseconds later, at wait + 10, the
    // count is 1.
    const DWORD wait = ::GetDoubleClickTime() + kListboxRenameExtraMs;
    plat::clock::Advance(wait - 10);
    Pump();
    EXPECT_EQ(list_.renames, 0);
    plat::clock::Advance(20);
    Pump();
    EXPECT_EQ(list_.renames, 1);
    // Three further waits with no new click show that the rename timer does not repeat.
    plat::clock::Advance(wait * 3);
    Pump();
    EXPECT_EQ(list_.renames, 1) << "once";

    // A double click: posted LBN_DBLCLK, no rename.
    parent_.commands.clear();
    // Puts the coming press far from the previous click in time, so the two cannot be taken
    // together as a double click.
    plat::clock::Advance(5000);
    Press(rows_[1]);
    Release(rows_[1]);
    // Fifty milliseconds is well inside the rename wait. The rename started by this single click
    // is still pending when the double click arrives and has to be cancelled by it.
    plat::clock::Advance(50);
    // The second press of a double click arrives as the double-click message.
    POINT client = ScreenOf(rows_[1]);
    ::ScreenToClient(list_.GetControl()->m_hWnd, &client);
    ::SendMessage(list_.GetControl()->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    ::SendMessage(list_.GetControl()->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    // The double-click command is posted, so it reaches the parent only once the queue is pumped.
    // Counting before this would find none.
    Pump();
    plat::clock::Advance(wait * 3);
    Pump();
    EXPECT_EQ(list_.renames, 1);
    ASSERT_EQ(parent_.Count(LBN_DBLCLK), 1);
    for (size_t i = 0; i < parent_.commands.size(); ++i) {
        if (HIWORD(parent_.commands[i]) == LBN_DBLCLK) {
            EXPECT_EQ(LOWORD(parent_.commands[i]), 500);
            EXPECT_EQ(parent_.senders[i], reinterpret_cast<LPARAM>(list_.m_hWnd));
        }
    }
}

TEST_F(ListboxTest, HeaderClicksSortDownUpDown) {
    // Reads the order the control shows, as the first letters of the top-level rows. rows_ keeps
    // the order of insertion and could not reveal a sort.
    auto order = [&] {
        std::string s;
        for (CQZ_QZTLCViewItem* r = list_.GetFirstChild(nullptr); r != nullptr; r = list_.GetNextSibling(r)) {
            s += r->GetText()[0];
        }
        return s;
    };
    list_.GetView()->SetViewMode(kQZTLCViewReport);
    NMHEADER click{};
    click.iItem = 1;  // the Name column, key 1
    std::vector<std::pair<std::string, int>> seen;
    // Direction 0 gives "dcba" and 1 gives "abcd". The first click on the column sorts down, and
    // later clicks flip the direction, so the third result equals the first. Order and direction
    // are stored as a pair to show that they change together.
    for (int n = 0; n < 3; ++n) {
        ::SendMessage(list_.m_hWnd, kListboxNotifyMessage, kTLNHeaderClick, reinterpret_cast<LPARAM>(&click));
        seen.emplace_back(order(), list_.GetSortDirection());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"dcba", 0}, {"abcd", 1}, {"dcba", 0}}));
    EXPECT_EQ(list_.GetSortColumn(), 1);
}

TEST_F(ListboxTest, ChecksPropagateToChildrenAndParents) {
    // Propagation has to be switched on before the first check, as the steps below depend on it.
    // The tree is alpha with k1 and k2, and g under k1.
    list_.SetCheckPropagation(true);
    auto* kid1 = new Row("k1");
    auto* kid2 = new Row("k2");
    auto* grandkid = new Row("g");
    ASSERT_TRUE(list_.InsertItem(kid1, rows_[0], nullptr));
    ASSERT_TRUE(list_.InsertItem(kid2, rows_[0], nullptr));
    ASSERT_TRUE(list_.InsertItem(grandkid, kid1, nullptr));

    // One check on the root reaches all three descendants, including the grandchild. Since nothing
    // below is unchecked, the root is not partly checked.
    list_.SetItemCheck(rows_[0], true, true);
    EXPECT_TRUE(list_.IsChecked(kid1) && list_.IsChecked(kid2) && list_.IsChecked(grandkid));
    EXPECT_FALSE(list_.IsPartlyChecked(rows_[0]));

    // Only k2 goes off. k1 and g still hold alpha checked, and the mix of a checked and an
    // unchecked child makes it partly checked.
    list_.SetItemCheck(kid2, false, true);
    EXPECT_TRUE(list_.IsChecked(rows_[0])) << "a checked child keeps the parent checked";
    EXPECT_TRUE(list_.IsPartlyChecked(rows_[0]));

    // The change climbs two levels: g was the only child of k1, so k1 goes off, and then alpha has
    // neither k1 nor k2 checked and goes off as well.
    list_.SetItemCheck(grandkid, false, true);
    EXPECT_FALSE(list_.IsChecked(kid1));
    EXPECT_FALSE(list_.IsChecked(rows_[0])) << "no checked child left";

    // The way back climbs too: g checks k1, k1 checks alpha, and alpha is only partly checked
    // because k2 is still off.
    list_.SetItemCheck(grandkid, true, true);
    EXPECT_TRUE(list_.IsChecked(kid1));
    EXPECT_TRUE(list_.IsChecked(rows_[0]));
    EXPECT_TRUE(list_.IsPartlyChecked(rows_[0]));

    // Checking a parent none of whose children is checked undoes itself.
    list_.SetItemCheck(kid1, false, true);
    // The last argument is false here, so the children are not checked along with the parent. With
    // none of them checked the parent cannot stay checked either.
    list_.SetItemCheck(rows_[0], true, false);
    EXPECT_FALSE(list_.IsChecked(rows_[0]));
}

TEST_F(ListboxTest, ClickingAStateImageChecksTheRowWithItsChildrenAndParent) {
    list_.SetCheckPropagation(true);
    CQZTreeListBaseV1_16* control = list_.GetControl();
    control->SetStyle(control->GetStyle() | kTLStyleExpanders);
    auto* kid1 = new Row("k1", false);
    auto* kid2 = new Row("k2", false);
    ASSERT_TRUE(list_.InsertItem(kid1, rows_[0], nullptr));
    ASSERT_TRUE(list_.InsertItem(kid2, rows_[0], nullptr));
    // The children must be visible, because the clicks below aim at their row rectangles.
    list_.Expand(rows_[0], true);
    Pump();
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(control);
    ASSERT_NE(tree, nullptr);
    // Finds the state image by probing instead of assuming its position. It walks x from 0 to 119
    // along the row and aims 2 pixels past the first hit: a hit at 18 gives 20, which also ends
    // the loop because client.x is no longer negative.
    auto clickStateImage = [&](CQZ_QZTLCViewItem* row) {
        RECT r{};
        control->GetItemRect(row->GetElement(), &r, FALSE);
        POINT client{-1, (r.top + r.bottom) / 2 + 2};
        for (int x = 0; x < 120 && client.x < 0; ++x) {
            if (tree->IsOnStateImage(row->GetElement(), POINT{x, client.y})) client.x = x + 2;
        }
        // Still -1 means that no probe hit. The assertion returns from the lambda only, so the
        // test goes on without this click and the checks after it fail as well.
        ASSERT_GE(client.x, 0) << "a state image on the row";
        POINT screen = client;
        ::ClientToScreen(control->m_hWnd, &screen);
        plat::desktop::MouseMove(screen.x, screen.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        // Lets the timers of this click run out, so that the next click starts as a separate one.
        plat::clock::Advance(2000);
        Pump();
    };
    clickStateImage(rows_[0]);
    EXPECT_TRUE(list_.IsChecked(rows_[0]));
    EXPECT_TRUE(list_.IsChecked(kid1));
    EXPECT_TRUE(list_.IsChecked(kid2));
    EXPECT_FALSE(list_.IsSelected(rows_[0])) << "a press on the state image selects nothing";
    // A second click on the image takes the check away again. k1 alone then holds alpha, which
    // becomes partly checked; the click on k1 after that removes the last support.
    clickStateImage(kid2);
    EXPECT_FALSE(list_.IsChecked(kid2));
    EXPECT_TRUE(list_.IsChecked(rows_[0]));
    EXPECT_TRUE(list_.IsPartlyChecked(rows_[0]));
    clickStateImage(kid1);
    EXPECT_FALSE(list_.IsChecked(rows_[0])) << "the last checked child went";
}

TEST_F(ListboxTest, ADragHoverOpensAClosedRowAfterOneSecondOnce) {
    auto* kid = new Row("kid");
    // Charlie needs a child, otherwise there would be nothing to open.
    ASSERT_TRUE(list_.InsertItem(kid, rows_[2], nullptr));
    ASSERT_FALSE(list_.IsExpanded(rows_[2]));
    const POINT p = ScreenOf(rows_[2]);
    // The real cursor has to rest on the row as well, because the hover timer looks at where the
    // cursor is on its ticks and not just at the point passed in.
    plat::desktop::MouseMove(p.x, p.y);
    Pump();
    list_.OnDragOverItem(p);
    int openedAt = 0;
    // Advances one timer tick at a time and keeps the number of the tick on which the row opened.
    // The limit of 30 leaves room to see a late opening; if the row never opens, openedAt stays 0
    // and the comparison fails.
    for (int tick = 1; tick <= 30 && openedAt == 0; ++tick) {
        plat::clock::Advance(kListboxDragTimerMs);
        Pump();
        if (list_.IsExpanded(rows_[2])) openedAt = tick;
    }
    EXPECT_EQ(openedAt, 20);
    // Closes the row by hand while the cursor still rests on it, then waits 40 ticks, twice the
    // time the opening took. A hover that started over would open it again.
    list_.Expand(rows_[2], false);
    plat::clock::Advance(kListboxDragTimerMs * 40);
    Pump();
    EXPECT_FALSE(list_.IsExpanded(rows_[2])) << "once";
    // Ends the hover, so that its state and timer do not last into the teardown.
    list_.OnDragLeaveControl();
}

TEST_F(ListboxTest, ADragJustBelowTheRowsScrollsAndFartherAwayStops) {
    // Thirty extra rows make the content taller than the control; without them there would be
    // nothing to scroll and the positions could not grow.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(list_.AddItem(new Row(("more " + std::to_string(i)).c_str(), false)));
    CQZTreeListBaseV1_16* control = list_.GetControl();
    Pump();
    RECT items{};
    control->GetAreaRect(kTLAreaItems, &items);
    // Ten pixels under the item area lies outside the rows but inside the 40-pixel band in which a
    // drag scrolls.
    POINT below{(items.left + items.right) / 2, items.bottom + 10};
    ::ClientToScreen(control->m_hWnd, &below);
    plat::desktop::MouseMove(below.x, below.y);
    Pump();
    list_.OnDragOverItem(below);
    const int start = control->GetScrollPos().y;
    plat::clock::Advance(kListboxDragTimerMs);
    Pump();
    const int oneTick = control->GetScrollPos().y;
    EXPECT_GT(oneTick, start) << "one step down";
    plat::clock::Advance(kListboxDragTimerMs);
    Pump();
    EXPECT_GT(control->GetScrollPos().y, oneTick) << "and another each tick";

    // Beyond the 40-pixel band the hover timer stops: nothing moves any more.
    POINT far{below.x, below.y + 200};
    plat::desktop::MouseMove(far.x, far.y);
    plat::clock::Advance(kListboxDragTimerMs);
    Pump();
    const int stopped = control->GetScrollPos().y;
    // The cursor returns into the band, but OnDragOverItem is not called again. Five more ticks
    // leave the position alone, which shows that the timer has stopped and not merely skipped a
    // step.
    plat::desktop::MouseMove(below.x, below.y);
    plat::clock::Advance(kListboxDragTimerMs * 5);
    Pump();
    EXPECT_EQ(control->GetScrollPos().y, stopped);
}

TEST_F(ListboxTest, ItemsDragFromOneListBoxIntoAnother) {
    RenameCounter other;
    ASSERT_EQ(other.Create(&parent_, 600, 320, 10, 620, 210), 0);
    // What the application does with a drop: the rows move to the list
    // under the drop point.
    struct Mover : public CQZ_QZTLCBaseListboxListener {
        CQZ_QZTLCBaseListbox* from = nullptr;
        CQZ_QZTLCBaseListbox* to = nullptr;
        void OnItemsDropped(CQZ_Sender*, CQZ_QZTLCDropContainer* c) override {
            RECT target{};
            ::GetWindowRect(to->GetControl()->m_hWnd, &target);
            // The drag point and the window rectangle are both in screen coordinates. Only x is
            // compared, which is enough here because the two list boxes stand side by side.
            const POINT at = c->GetDragPoint();
            if (at.x < target.left || at.x >= target.right) return;
            for (CQZ_QZTLCViewItem* i = c->GetFirstItem(); i != nullptr; i = c->GetNextItem(i)) {
                // The row leaves its old list before the new one takes it, as a row has one owner
                // and one tree element at a time. The walk goes through the container, so
                // detaching a row does not disturb the step to the next one.
                from->DetachItem(i, false);
                to->AddItem(i);
            }
        }
    } mover;
    mover.from = &list_;
    mover.to = &other;
    list_.AddListener(&mover);

    Select(".bc.");
    // The button stays down from here until near the end of the test. The drag notifications are
    // handed in directly, and the press supplies the row whose rectangle the drag has to leave.
    Press(rows_[1]);
    HTREEITEM dragged[2] = {rows_[1]->GetElement(), rows_[2]->GetElement()};
    tagsTLCNItemsMessageData record;
    record.count = 2;
    record.items = dragged;
    const POINT start = ScreenOf(rows_[1]);
    record.x = start.x + 1;
    record.y = start.y;
    EXPECT_EQ(list_.OnControlNotify(kTLNExternalDrag, reinterpret_cast<LPARAM>(&record)), -1)
        << "inside the pressed row's rectangle no drag starts";
    EXPECT_EQ(list_.GetDropContainer(), nullptr);

    RECT target{};
    ::GetWindowRect(other.GetControl()->m_hWnd, &target);
    record.x = target.left + 50;
    record.y = target.top + 50;
    // A copy that differs in size alone. The same position is refused with this record and
    // accepted with the right one, so the size must be the reason.
    tagsTLCNItemsMessageData wrong = record;
    wrong.size = 24;
    EXPECT_EQ(list_.OnControlNotify(kTLNExternalDrag, reinterpret_cast<LPARAM>(&wrong)), -1);
    EXPECT_EQ(list_.OnControlNotify(kTLNExternalDrag, reinterpret_cast<LPARAM>(&record)), 0);
    ASSERT_NE(list_.GetDropContainer(), nullptr);
    EXPECT_EQ(list_.GetDropContainer()->GetCount(), 2);
    EXPECT_TRUE(list_.ItemDragStarted());

    list_.OnControlNotify(kTLNExternalDrop, reinterpret_cast<LPARAM>(&wrong));
    EXPECT_EQ(recorder_.drops.size(), 0u) << "a wrong-sized drop record moves nothing";
    list_.OnControlNotify(kTLNExternalDrag, reinterpret_cast<LPARAM>(&record));
    list_.OnControlNotify(kTLNExternalDrop, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(list_.GetDropContainer(), nullptr) << "released after the drop";
    ASSERT_EQ(recorder_.dropped.size(), 2u);
    // Four rows less the two moved ones. The moved rows also report the other list box as their
    // owner window.
    EXPECT_EQ(list_.GetCount(), 2);
    ASSERT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetFirstChild(nullptr)->GetText(), "bravo");
    EXPECT_EQ(other.GetFirstChild(nullptr)->GetOwnerWindow(), other.m_hWnd);
    // Releases the button held since the press, after the drop has already been handled.
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    // The mover is a local object while list_ lives on in the fixture, so it must be unregistered
    // before it goes out of scope.
    list_.RemoveListener(&mover);
}

// The receiving list answers the registered drop messages as the program's
// lists do: a query says whether it takes the rows, the drop moves them in.
struct ReceivingList : public CQZ_QZTLCBaseListbox {
    // The list the rows are taken from. It must be set before a drop arrives, since the drop
    // handler uses it unchecked.
    CQZ_QZTLCBaseListbox* source = nullptr;
    int queries = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Windows returns the same number for the same string, so sender and receiver agree on the
        // message by registering equal names. Being static, each is looked up once.
        static const UINT query = ::RegisterWindowMessage("MyListBox.QueryDrop");
        static const UINT drop = ::RegisterWindowMessage("MyListBox.DoDrop");
        if (message == query) {
            ++queries;
            return 1;
        }
        if (message == drop) {
            // The container comes as a pointer in lParam. That works because the message is sent,
            // not posted, so the container still exists while the rows are moved.
            auto* container = reinterpret_cast<CQZ_QZTLCDropContainer*>(lParam);
            for (CQZ_QZTLCViewItem* i = container->GetFirstItem(); i != nullptr; i = container->GetNextItem(i)) {
                source->DetachItem(i, false);
                AddItem(i);
            }
            return 1;
        }
        return CQZ_QZTLCBaseListbox::WindowProc(message, wParam, lParam);
    }
};

// Hands a drop to the list box whose control lies under the drop point.
struct DropForwarder : public CQZ_QZTLCBaseListboxListener {
    CQZ_QZTLCBaseListbox* target = nullptr;
    void OnItemsDropped(CQZ_Sender*, CQZ_QZTLCDropContainer* c) override {
        RECT area{};
        ::GetWindowRect(target->GetControl()->m_hWnd, &area);
        const POINT at = c->GetDragPoint();
        // Left and top count as inside, right and bottom as outside, as usual for a RECT. A drop
        // elsewhere is ignored and the rows stay where they are.
        if (at.x < area.left || at.x >= area.right || at.y < area.top || at.y >= area.bottom) return;
        const UINT query = ::RegisterWindowMessage("MyListBox.QueryDrop");
        const UINT drop = ::RegisterWindowMessage("MyListBox.DoDrop");
        // The target is asked first and gets the drop message only if it answers nonzero, so a
        // list can refuse rows without anything having moved.
        if (::SendMessage(target->m_hWnd, query, target->GetControlId(), reinterpret_cast<LPARAM>(c)) != 0) {
            ::SendMessage(target->m_hWnd, drop, target->GetControlId(), reinterpret_cast<LPARAM>(c));
        }
    }
};

TEST_F(ListboxTest, AMouseDragMovesTheSelectedRowsIntoAnotherListBox) {
    ReceivingList other;
    other.source = &list_;
    ASSERT_EQ(other.Create(&parent_, 600, 320, 10, 620, 210), 0);
    DropForwarder forwarder;
    forwarder.target = &other;
    list_.AddListener(&forwarder);
    Pump();

    // Ctrl-press adds charlie to bravo; the drag then leaves the row.
    Select(".b..");
    list_.SetFocusItem(rows_[1]);
    // Ctrl is needed just for the press, which turns ".b.." into ".bc.". It is released before the
    // cursor moves, so the drag itself runs without a modifier.
    plat::desktop::Key(VK_CONTROL, true);
    Press(rows_[2]);
    plat::desktop::Key(VK_CONTROL, false);
    const POINT from = ScreenOf(rows_[2]);
    // A move of 3 by 1 pixels stays within the pressed row and must not start a drag, so a shaky
    // click remains a click.
    plat::desktop::MouseMove(from.x + 3, from.y + 1);
    Pump();
    EXPECT_EQ(list_.GetDropContainer(), nullptr) << "still inside the pressed row";
    RECT area{};
    ::GetWindowRect(other.GetControl()->m_hWnd, &area);
    // Forty pixels down takes the cursor off the pressed row, and the next move brings it over the
    // other list. The messages are pumped after each move so that both positions are seen.
    plat::desktop::MouseMove(from.x, from.y + 40);
    Pump();
    plat::desktop::MouseMove(area.left + 60, area.top + 60);
    Pump();
    ASSERT_NE(list_.GetDropContainer(), nullptr);
    EXPECT_EQ(list_.GetDropContainer()->GetCount(), 2);
    // The release ends the drag and sets off the whole chain: the list box reports the drop, the
    // forwarder queries the target once, and the target moves the rows.
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();

    EXPECT_EQ(other.queries, 1);
    EXPECT_EQ(list_.GetDropContainer(), nullptr);
    ASSERT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetFirstChild(nullptr)->GetText(), "bravo");
    EXPECT_EQ(other.GetNextSibling(other.GetFirstChild(nullptr))->GetText(), "charlie");
    EXPECT_EQ(list_.GetCount(), 2);
    EXPECT_EQ(list_.GetFirstChild(nullptr)->GetText(), "alpha");
    list_.RemoveListener(&forwarder);
    // Bravo and charlie now belong to the other list box, which ends with this test. Taking
    // indices 1 and 2 out leaves rows_ with alpha and delta, the rows list_ still holds.
    rows_.erase(rows_.begin() + 1, rows_.begin() + 3);
}

TEST_F(ListboxTest, ItemMessagesReachTheOwnerAndTheControlFollowsTheListBox) {
    struct Answering : public CQZ_QZTLCBaseListbox {
        std::vector<std::pair<WPARAM, LPARAM>> got;
        LRESULT OnItemMessage(WPARAM a, LPARAM b) override {
            // The fixed answer 42 lets the test tell a reply that really came from the owner from
            // the 0 that a row without an owner gets.
            got.emplace_back(a, b);
            return 42;
        }
    } owner;
    ASSERT_EQ(owner.Create(&parent_, 800, 20, 30, 220, 130), 0);
    auto* row = new Row("r");
    Row loose("loose");
    EXPECT_EQ(loose.SendToOwner(1, 2), 0) << "no owner yet";
    ASSERT_TRUE(owner.AddItem(row));
    EXPECT_EQ(row->GetOwnerWindow(), owner.m_hWnd);
    EXPECT_EQ(row->SendToOwner(1, 2), 42);
    // Sending runs the handler before it returns, while posting only queues the message. The
    // record therefore still has one entry until the Pump adds the second.
    EXPECT_TRUE(row->PostToOwner(3, 4));
    EXPECT_EQ(owner.got.size(), 1u) << "posted: not yet";
    Pump();
    EXPECT_EQ(owner.got, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 2}, {3, 4}}));

    // Moving and sizing the list box window moves and sizes the control.
    HWND control = owner.GetControl()->m_hWnd;
    // Only the list box window is moved, yet the control's position is what gets measured. Its
    // screen origin is converted to the parent's client area because SetWindowPos places a child
    // in those coordinates.
    owner.SetWindowPos(nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r{};
    ::GetWindowRect(control, &r);
    POINT origin{r.left, r.top};
    ::ScreenToClient(parent_.m_hWnd, &origin);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 60);
    owner.SetWindowPos(nullptr, 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(control, &r);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 90);
    // The high word 120 is one wheel notch. The answer 0 differs from the -1 that a list box
    // without a view gives.
    EXPECT_EQ(::SendMessage(owner.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0) << "passed to the control";
}

// (key, focus row before, shift) -> focus row after, selection after.
TEST_F(ListboxTest, NavigationKeysMoveTheFocusAndSelection) {
    auto* kid = new Row("kid");
    ASSERT_TRUE(list_.InsertItem(kid, rows_[3], nullptr));
    // Having the child in rows_ makes the patterns of this test five characters long, with 'e' for
    // the child of delta.
    rows_.push_back(kid);  // e
    struct KeyCase {
        UINT key;
        const char* before;
        int focus;
        bool shift;
        int after;
        const char* selection;
        bool expandedAfter;  // of delta
    };
    // The order of the cases matters, because delta's open state carries over from one to the
    // next. VK_END stops at delta, index 3, as the child is hidden while delta is closed. The
    // first VK_RIGHT opens delta and the second, now that it is open, moves to the child; the two
    // VK_LEFT cases go back the same way.
    const KeyCase cases[] = {
        {VK_DOWN, "a....", 0, false, 1, ".b...", false},
        {VK_UP, "..c..", 2, false, 1, ".b...", false},
        {VK_HOME, "..c..", 2, false, 0, "a....", false},
        {VK_END, ".b...", 1, false, 3, "...d.", false},
        {VK_DOWN, ".b...", 1, true, 2, ".bc..", false},
        {VK_RIGHT, "...d.", 3, false, 3, "...d.", true},   // opens delta
        {VK_RIGHT, "...d.", 3, false, 4, "....e", true},   // then goes to its child
        {VK_LEFT, "....e", 4, false, 3, "...d.", true},    // the child's parent
        {VK_LEFT, "...d.", 3, false, 3, "...d.", false},   // closes delta
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.focus));
        Select(c.before);
        list_.SetFocusItem(rows_[static_cast<size_t>(c.focus)]);
        // Shift is down before the Pump so that the key state is already in place when OnKeyDown
        // reads it, which turns the move from bravo to charlie into the range ".bc..".
        if (c.shift) plat::desktop::Key(VK_SHIFT, true);
        Pump();
        EXPECT_TRUE(list_.OnKeyDown(c.key, 1, 0, 0));
        if (c.shift) plat::desktop::Key(VK_SHIFT, false);
        Pump();
        EXPECT_EQ(list_.GetFocusItem(), rows_[static_cast<size_t>(c.after)]);
        EXPECT_EQ(Selection(), c.selection);
        EXPECT_EQ(list_.IsExpanded(rows_[3]), c.expandedAfter);
    }
    // False tells the caller that the key was not used and may be handled elsewhere.
    EXPECT_FALSE(list_.OnKeyDown('A', 1, 0, 0)) << "not a navigation key";
}

TEST_F(ListboxTest, ATemporarySortIsUndoneByTheNextSortRequest) {
    auto order = [&] {
        std::string s;
        for (CQZ_QZTLCViewItem* r = list_.GetFirstChild(nullptr); r != nullptr; r = list_.GetNextSibling(r)) {
            s += r->GetText()[0];
        }
        return s;
    };
    EXPECT_EQ(list_.SortByColumn(1, 1, false), 0);
    EXPECT_EQ(order(), "abcd");
    // The last argument makes the sort temporary: the rows are reordered, but the remembered
    // direction stays at 1.
    list_.SortByColumn(1, 0, true);
    EXPECT_EQ(order(), "dcba");
    EXPECT_EQ(list_.GetSortDirection(), 1) << "the previous sort is kept";
    list_.SortChildren(nullptr);  // pinned: sorts by the kept column again
    EXPECT_EQ(order(), "abcd");
}

TEST_F(ListboxTest, RowsGoInAtPositionsAndOutBySelectionOrParent) {
    auto names = [&](CQZ_QZTLCViewItem* parent) {
        std::string s;
        for (CQZ_QZTLCViewItem* r = list_.GetFirstChild(parent); r != nullptr; r = list_.GetNextSibling(r)) {
            s += r->GetText()[0];
        }
        return s;
    };
    ASSERT_TRUE(list_.InsertItemAt(new Row("x"), nullptr, 0));
    auto* y = new Row("y");
    // Positions count the rows present at that moment. After x went in at 0 the order is xabcd, so
    // index 2 lies between a and b and gives xaybcd.
    ASSERT_TRUE(list_.InsertItemAt(y, nullptr, 2));
    EXPECT_EQ(names(nullptr), "xaybcd");
    ASSERT_TRUE(list_.InsertItem(new Row("k"), rows_[1], nullptr));
    ASSERT_TRUE(list_.InsertItem(new Row("m"), rows_[1], nullptr));
    list_.DeleteChildren(rows_[1]);
    EXPECT_FALSE(list_.ItemHasChildren(rows_[1]));

    Select(".b.d");
    list_.DeleteSelectedItems();  // frees the two rows
    // Must follow the deletion at once: the old entries 1 and 3 point to freed rows, and Selection
    // or Select would read them.
    rows_ = {rows_[0], rows_[2]};
    EXPECT_EQ(names(nullptr), "xayc");
    EXPECT_EQ(list_.GetCount(), 4);

    // The control lets go of every row; the objects stay, and go back in.
    Row kept("kept");
    ASSERT_TRUE(list_.AddItem(&kept));
    list_.DeleteItem(list_.GetFirstChild(nullptr));  // x
    list_.ClearControl();
    EXPECT_EQ(list_.GetCount(), 0);
    // The tree element belonged to the control, so the row must forget it when the control is
    // emptied. That is what lets the same object be added again.
    EXPECT_EQ(kept.GetElement(), nullptr);
    ASSERT_TRUE(list_.AddItem(&kept));
    EXPECT_EQ(names(nullptr), "k");
    // The row kept is a local object, so the control has to let go of it before it goes out of
    // scope.
    list_.ClearControl();
    // After ClearControl the list no longer knows these rows and the teardown will not free them,
    // so the test deletes them itself. The vector is emptied to leave no dead pointers behind.
    for (CQZ_QZTLCViewItem* r : rows_) delete r;
    rows_.clear();
    delete y;
}

TEST_F(ListboxTest, ColumnFromPointFindsTheHeaderColumnByXAlone) {
    list_.GetView()->SetViewMode(kQZTLCViewReport);
    CHeaderCtrl* header = list_.GetControl()->GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    RECT name{};
    ASSERT_TRUE(header->GetItemRect(1, &name));
    RECT control{}, head{};
    ::GetWindowRect(list_.GetControl()->m_hWnd, &control);
    ::GetWindowRect(header->m_hWnd, &head);
    // The column rectangle is relative to the header, while the function takes x relative to the
    // control. With the header at screen x 100, the control at 98 and the column starting at 1,
    // the result is 1 + 10 + 2 = 13.
    const int x = name.left + 10 - (control.left - head.left);
    int key = -1;
    RECT found{};
    EXPECT_TRUE(list_.ColumnFromPoint(x, 150, &key, &found)) << "y does not matter";
    EXPECT_EQ(key, 1);
    EXPECT_EQ(found.right - found.left, name.right - name.left);
    // An x past the last column finds nothing and gives false.
    EXPECT_FALSE(list_.ColumnFromPoint(5000, 0, &key, &found));
}

// A row whose column 3 holds a text; the others hold none.
class ColumnRow : public CQZ_QZTLCViewItem {
public:
    explicit ColumnRow(std::string text) : text_(std::move(text)) {}
    // The pointer refers to the row's own string and is good only as long as the row lives. Null
    // means no text for that column, which is not the same as an empty string.
    const char* GetColumnString(int key) override { return key == 3 ? text_.c_str() : nullptr; }

private:
    std::string text_;
};

TEST_F(ListboxTest, ColumnCellsDrawTheirTextCutAtACharacterOrLetAListenerDraw) {
    // 150 two-byte characters: the 260-byte cell buffer keeps 129 of them.
    std::string wide;
    for (int i = 0; i < 150; ++i) wide += "\xC3\xA9";
    ColumnRow row(wide);
    char buffer[kViewItemColumnTextSize];
    ASSERT_TRUE(row.GetColumnText(3, buffer, sizeof buffer));
    // One byte of the 260 goes to the terminator, leaving 259. That is an odd number and the
    // characters take two bytes each, so the last half is dropped: 129 * 2 = 258.
    EXPECT_EQ(std::string(buffer).size(), 258u);
    EXPECT_FALSE(row.GetColumnText(1, buffer, sizeof buffer));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 80;
    // The negative height makes the bitmap top-down, so pixels[y * 80 + x] is column x of row y
    // counted from the top. At 32 bits a pixel is exactly one uint32_t.
    info.bmiHeader.biHeight = -20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = ::CreateCompatibleDC(nullptr);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Counts the pixels that are no longer white, which is why clear has to run before a drawing
    // is measured.
    auto inked = [&] {
        int n = 0;
        for (int i = 0; i < 80 * 20; ++i) n += pixels[i] != 0x00FFFFFF ? 1 : 0;
        return n;
    };
    auto clear = [&] {
        for (int i = 0; i < 80 * 20; ++i) pixels[i] = 0x00FFFFFF;
    };
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    RECT cell{0, 0, 80, 20};
    ColumnRow plain("Hello");
    clear();
    EXPECT_FALSE(list_.DrawColumn(dc, &cell, 1, &plain)) << "no text: nothing drawn";
    EXPECT_EQ(inked(), 0);
    EXPECT_TRUE(list_.DrawColumn(dc, &cell, 3, &plain));
    EXPECT_GT(inked(), 0);
    // Starts at 80, one past the last column, so the first inked pixel lowers it.
    int leftmost = 80;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            if (pixels[y * 80 + x] != 0x00FFFFFF) leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_GE(leftmost, 3) << "the cell is narrowed by 3 pixels";

    struct Painter : public CQZ_QZTLCBaseListboxListener {
        bool selected = false;
        // Returning true tells the list box that the cell is done. The painter draws nothing, so
        // any ink in the cell would have to come from the list box's own text drawing.
        bool OnDrawColumn(CQZ_Sender*, HDC, RECT*, int, bool isSelected, CQZ_QZTLCViewItem*) override {
            selected = isSelected;
            return true;
        }
    } painter;
    list_.AddListener(&painter);
    list_.SetItemSelected(rows_[0], true, false);
    clear();
    EXPECT_TRUE(list_.DrawColumn(dc, &cell, 3, rows_[0]));
    EXPECT_TRUE(painter.selected);
    EXPECT_EQ(inked(), 0) << "the listener drew instead";
    list_.RemoveListener(&painter);

    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

TEST_F(ListboxTest, ChecksFollowTheSelectionWhenAsked) {
    Select(".b.d");
    list_.SetCheckFollowsSelection(true);
    auto checks = [&] {
        std::string s;
        for (size_t i = 0; i < rows_.size(); ++i) s += list_.IsChecked(rows_[i]) ? static_cast<char>('a' + i) : '.';
        return s;
    };
    // Switching the option on takes over the selection that already exists and does not wait for
    // the next change.
    EXPECT_EQ(checks(), ".b.d");
    Press(rows_[0]);
    Release(rows_[0]);
    EXPECT_EQ(Selection(), "a...");
    EXPECT_EQ(checks(), "a...");
    // With add true, charlie's check joins alpha's. The next call has add false and leaves delta
    // as the single checked row.
    list_.SelectItem(rows_[2], true, true);
    EXPECT_EQ(checks(), "a.c.");
    list_.SelectItem(rows_[3], true, false);
    EXPECT_EQ(checks(), "...d") << "without add every other check goes";
}

TEST_F(ListboxTest, RecordsOfTheWrongSizeAreRefusedOrIgnored) {
    tagsTLCNDrawMessageData draw;
    draw.item = rows_[0]->GetElement();
    draw.size = 48 + 4;
    // The size is tested before the record is used: the item is valid here, so the size alone
    // causes the refusal. A missing record answers -1 and not E_FAIL.
    EXPECT_EQ(list_.OnControlNotify(kTLNDrawItem, reinterpret_cast<LPARAM>(&draw)), E_FAIL);
    EXPECT_EQ(list_.OnControlNotify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&draw)), E_FAIL);
    EXPECT_EQ(list_.OnControlNotify(kTLNDrawItem, 0), -1);
    draw.size = kListboxDrawRecordSize;
    draw.item = nullptr;
    // The size is right this time, but without an item there is no row to draw.
    EXPECT_EQ(list_.OnControlNotify(kTLNDrawItem, reinterpret_cast<LPARAM>(&draw)), E_FAIL) << "no view item";

    struct KeyCounter : public CQZ_QZTLCBaseListboxListener {
        int keys = 0;
        void OnKey(CQZ_Sender*, tagsTLCNKeyMessageData*) override { ++keys; }
    } keys;
    list_.AddListener(&keys);
    tagsTLCNKeyMessageData key;
    key.flags = 1;
    key.key = VK_DOWN;
    key.size = 16;
    list_.OnControlNotify(kTLNKey, reinterpret_cast<LPARAM>(&key));
    // A key record of the wrong size is dropped before any listener hears of it. The same record
    // with the size corrected raises the count to 1.
    EXPECT_EQ(keys.keys, 0);
    key.size = kListboxKeyRecordSize;
    list_.OnControlNotify(kTLNKey, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(keys.keys, 1);
    list_.RemoveListener(&keys);
    EXPECT_EQ(list_.OnControlNotify(999, 0), -1) << "unknown codes";
}

// The control's erase and report-cell requests reach the view through the list
// box: the view paints the background in its colour, and the cells it draws go
// through the list box's column listeners.
TEST_F(ListboxTest, TheViewErasesTheBackgroundAndDrawsCellsThroughTheListBox) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 40;
    info.bmiHeader.biHeight = -20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = ::CreateCompatibleDC(nullptr);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // White is far from the background colour used below, so a pixel the view did not paint would
    // be noticed.
    std::fill(pixels, pixels + 40 * 20, 0x00FFFFFFu);

    ASSERT_NE(list_.GetView(), nullptr);
    QZTreeListViewTemplate design;
    design.whatIsSet = QZTLCV_SET_FLAGS;
    EXPECT_TRUE(list_.ApplyViewTemplate(&design));
    EXPECT_FALSE(list_.ApplyViewTemplate(nullptr));
    EXPECT_FALSE(CQZ_QZTLCBaseListbox().ApplyViewTemplate(&design)) << "no view attached";
    list_.GetView()->SetColor(kQZTLCColorIdBits[kQZTLCColorBackground], RGB(10, 20, 30));
    tagsTLCNDrawMessageData erase;
    erase.size = kListboxDrawRecordSize;
    erase.dc = dc;
    erase.area = RECT{0, 0, 40, 20};
    EXPECT_EQ(list_.OnControlNotify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&erase)), 0);
    // RGB keeps red in the low byte, while a 32-bit bitmap pixel keeps blue there. The colour 10,
    // 20, 30 therefore reads as 0x0A141E in memory. Index 10 * 40 + 20 is the middle of the
    // bitmap, and the mask ignores the unused top byte.
    EXPECT_EQ(pixels[10 * 40 + 20] & 0xFFFFFFu, 0x000A141Eu) << "inside the edge: the view's background colour";

    struct Cells : public CQZ_QZTLCBaseListboxListener {
        std::vector<int> keys;
        bool OnDrawColumn(CQZ_Sender*, HDC, RECT*, int key, bool, CQZ_QZTLCViewItem*) override {
            keys.push_back(key);
            return true;
        }
    } cells;
    list_.AddListener(&cells);
    RECT cell{0, 0, 40, 20};
    // The key 7 is none of the list's columns, so its arrival at the listener shows that the view
    // passes the key through unchanged.
    EXPECT_TRUE(list_.GetView()->DrawCell(dc, &cell, 7, rows_[0]));
    EXPECT_EQ(cells.keys, std::vector<int>{7});
    list_.RemoveListener(&cells);

    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

TEST_F(ListboxTest, ColumnMenuHidesLaterColumnsOnlyAndAddsMissingOnes) {
    struct MenuList : public CQZ_QZTLCBaseListbox {
        // Builds a fresh menu for each call and keeps no pointer to it. The item ids are column
        // keys: 1 is the existing Name column, 7 a column the header does not have yet.
        CMenu* GetColumnMenu() override {
            auto* menu = new CMenu;
            menu->CreatePopupMenu();
            menu->AppendMenu(MF_STRING, 1, "Name");
            menu->AppendMenu(MF_STRING, 7, "Size");
            return menu;
        }
    } list;
    ASSERT_EQ(list.Create(&parent_, 700, 0, 0, 300, 200), 0);
    list.GetView()->SetViewMode(kQZTLCViewReport);
    CHeaderCtrl* header = list.GetControl()->GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->GetItemCount(), 2);
    ASSERT_TRUE(list.PrepareColumnMenu(POINT{0, 0}));
    // The keys are kept in menu order, and a command id is kListboxColumnMenuFirst plus the index
    // into this list. Index 0 stands for column 1 and index 1 for column 7.
    EXPECT_EQ(list.GetColumnMenuKeys(), (std::vector<int>{1, 7}));
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 1, 0);
    ASSERT_EQ(header->GetItemCount(), 3) << "Size appended";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst, 0);
    EXPECT_EQ(header->GetItemCount(), 3) << "column 1 never hidden";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 5, 0);
    EXPECT_EQ(header->GetItemCount(), 3) << "no such entry";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 1, 0);
    // The same command that appended the column takes it away again, so the entry works as a
    // toggle.
    EXPECT_EQ(header->GetItemCount(), 2) << "Size hidden again";

    // A right-button release over the header opens the menu there; Down,
    // Down, Enter choose "Size" (checked entries are the shown ones).
    RECT strip{};
    ::GetWindowRect(header->m_hWnd, &strip);
    tagsTLCNItemsMessageData record;
    record.x = strip.left + 30;
    record.y = strip.top + 3;
    // The keys are queued before the message is sent, because the menu runs its own message loop
    // inside that SendMessage. Nothing could be typed from here while it is open.
    for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    // The answer 1 means that the release was taken for the menu; 0 is returned for a release
    // outside the header. The Pump afterwards lets a queued command from the menu arrive.
    EXPECT_EQ(::SendMessage(list.m_hWnd, kListboxNotifyMessage, kTLNRButtonUp, reinterpret_cast<LPARAM>(&record)), 1);
    Pump();
    EXPECT_EQ(header->GetItemCount(), 3) << "Size chosen from the menu";
    record.y = strip.bottom + 40;
    EXPECT_EQ(::SendMessage(list.m_hWnd, kListboxNotifyMessage, kTLNRButtonUp, reinterpret_cast<LPARAM>(&record)), 0)
        << "below the header: no menu";
}

}  // namespace listbox_test

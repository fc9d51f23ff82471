// The tree-list list box: its window, rows and parent notifications, the
// click rules under scripted mouse and keys, the delayed rename and the
// drag hover on the virtual clock, header sorting, check marks through the
// tree, item drags between two list boxes and refused records.
#include "gui/treelist/treelist_listbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace listbox_test {

class Row : public CQZ_QZTLCViewItem {
public:
    explicit Row(const char* text, bool expander = true) : expander_(expander) { SetText(text); }
    bool HasExpander() override { return expander_; }

private:
    bool expander_;
};

struct ParentCommands : public CWnd {
    std::vector<WPARAM> commands;
    std::vector<LPARAM> senders;
    bool Make() { return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr) != FALSE; }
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
    void OnSelectionChanged(CQZ_Sender*, int how) override { events.push_back("5:" + std::to_string(how)); }
    void OnItemSelected(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) override { events.push_back("6"); }
    void OnItemSelectionChanged(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) override { events.push_back("7"); }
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

struct RenameCounter : public CQZ_QZTLCBaseListbox {
    int renames = 0;
    void OnDelayedRename(CQZ_QZTLCViewItem*, POINT) override { ++renames; }
};

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
        ASSERT_EQ(list_.Create(&parent_, 500, 10, 10, 310, 210), 0);
        list_.AddListener(&recorder_);
        for (const char* t : {"alpha", "bravo", "charlie", "delta"}) {
            rows_.push_back(new Row(t));
            ASSERT_TRUE(list_.AddItem(rows_.back()));
        }
        list_.GetControl()->SetStyle(list_.GetControl()->GetStyle() | kTLStyleMultiSelect);
        Pump();
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        list_.RemoveAll();
        list_.DestroyWindow();
        parent_.DestroyWindow();
        Pump();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG m;
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    POINT ScreenOf(CQZ_QZTLCViewItem* row) {
        RECT r{};
        list_.GetControl()->GetItemRect(row->GetElement(), &r, FALSE);
        POINT p{(r.left + r.right) / 2 + 20, (r.top + r.bottom) / 2};
        ::ClientToScreen(list_.GetControl()->m_hWnd, &p);
        return p;
    }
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
    std::string Selection() {
        std::string s;
        for (size_t i = 0; i < rows_.size(); ++i) s += list_.IsSelected(rows_[i]) ? static_cast<char>('a' + i) : '.';
        return s;
    }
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
    EXPECT_EQ(list_.CWnd::GetStyle() & (WS_CHILD | WS_VISIBLE | WS_POPUP), static_cast<DWORD>(WS_CHILD));
    RECT r{};
    list_.GetClientRect(&r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    EXPECT_EQ(::GetParent(list_.GetControl()->m_hWnd), parent_.m_hWnd) << "the control is a sibling";
    EXPECT_EQ(list_.GetView()->GetColumnOrder(), "0,1");
    EXPECT_EQ(list_.GetView()->GetColumnWidths(), "1,280");
    EXPECT_EQ(list_.GetView()->GetColumnNames(), "\"\",\"Name\"");
    EXPECT_EQ(GetViewItemMessage(), 1025u);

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
    bare.SetItemCheck(&row, true, true);
    EXPECT_EQ(row.GetOwnerWindow(), nullptr);
}

// (modifiers, selection before, press row, release row) -> selection after,
// selection events, LBN_SELCHANGE count.
struct ClickCase {
    const char* name;
    int modifier;  // 0, VK_SHIFT or VK_CONTROL
    const char* before;
    int focus;  // row index or -1
    int press;
    int release;
    const char* after;
    int selectionEvents;
    int selChanges;
};

TEST_F(ListboxTest, ClickRulesFollowTheTable) {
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
        list_.SetFocusItem(c.focus >= 0 ? rows_[static_cast<size_t>(c.focus)] : nullptr);
        Pump();
        recorder_.events.clear();
        parent_.commands.clear();
        if (c.modifier != 0) plat::desktop::Key(c.modifier, true);
        Press(rows_[static_cast<size_t>(c.press)]);
        if (c.modifier == 0 && std::string(c.before) == "....") {
            EXPECT_EQ(Selection(), c.after) << "selected on the press";
        }
        Release(rows_[static_cast<size_t>(c.release)]);
        if (c.modifier != 0) plat::desktop::Key(c.modifier, false);
        Pump();
        EXPECT_EQ(Selection(), c.after);
        int selectionEvents = 0;
        for (const auto& e : recorder_.events) selectionEvents += e.rfind("5:", 0) == 0 ? 1 : 0;
        EXPECT_EQ(selectionEvents, c.selectionEvents);
        EXPECT_EQ(parent_.Count(LBN_SELCHANGE), c.selChanges);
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
    list_.SetItemSelected(rows_[0], true, false);
    EXPECT_EQ(recorder_.Count("6"), 1);
    EXPECT_EQ(recorder_.Count("7"), 0);
    list_.SetItemSelected(rows_[0], false, true);
    EXPECT_EQ(recorder_.Count("7"), 1);
}

TEST_F(ListboxTest, OneClickOnASelectedRowRenamesOnceAndADoubleClickNever) {
    Select(".b..");
    list_.SetFocusItem(rows_[1]);
    Press(rows_[1]);
    Release(rows_[1]);
    const DWORD wait = ::GetDoubleClickTime() + kListboxRenameExtraMs;
    plat::clock::Advance(wait - 10);
    Pump();
    EXPECT_EQ(list_.renames, 0);
    plat::clock::Advance(20);
    Pump();
    EXPECT_EQ(list_.renames, 1);
    plat::clock::Advance(wait * 3);
    Pump();
    EXPECT_EQ(list_.renames, 1) << "once";

    // A double click: posted LBN_DBLCLK, no rename.
    parent_.commands.clear();
    plat::clock::Advance(5000);
    Press(rows_[1]);
    Release(rows_[1]);
    plat::clock::Advance(50);
    // The second press of a double click arrives as the double-click message.
    POINT client = ScreenOf(rows_[1]);
    ::ScreenToClient(list_.GetControl()->m_hWnd, &client);
    ::SendMessage(list_.GetControl()->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    ::SendMessage(list_.GetControl()->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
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
    for (int n = 0; n < 3; ++n) {
        ::SendMessage(list_.m_hWnd, kListboxNotifyMessage, kTLNHeaderClick, reinterpret_cast<LPARAM>(&click));
        seen.emplace_back(order(), list_.GetSortDirection());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"dcba", 0}, {"abcd", 1}, {"dcba", 0}}));
    EXPECT_EQ(list_.GetSortColumn(), 1);
}

TEST_F(ListboxTest, ChecksPropagateToChildrenAndParents) {
    list_.SetCheckPropagation(true);
    auto* kid1 = new Row("k1");
    auto* kid2 = new Row("k2");
    auto* grandkid = new Row("g");
    ASSERT_TRUE(list_.InsertItem(kid1, rows_[0], nullptr));
    ASSERT_TRUE(list_.InsertItem(kid2, rows_[0], nullptr));
    ASSERT_TRUE(list_.InsertItem(grandkid, kid1, nullptr));

    list_.SetItemCheck(rows_[0], true, true);
    EXPECT_TRUE(list_.IsChecked(kid1) && list_.IsChecked(kid2) && list_.IsChecked(grandkid));
    EXPECT_FALSE(list_.IsPartlyChecked(rows_[0]));

    list_.SetItemCheck(kid2, false, true);
    EXPECT_TRUE(list_.IsChecked(rows_[0])) << "a checked child keeps the parent checked";
    EXPECT_TRUE(list_.IsPartlyChecked(rows_[0]));

    list_.SetItemCheck(grandkid, false, true);
    EXPECT_FALSE(list_.IsChecked(kid1));
    EXPECT_FALSE(list_.IsChecked(rows_[0])) << "no checked child left";

    list_.SetItemCheck(grandkid, true, true);
    EXPECT_TRUE(list_.IsChecked(kid1));
    EXPECT_TRUE(list_.IsChecked(rows_[0]));
    EXPECT_TRUE(list_.IsPartlyChecked(rows_[0]));

    // Checking a parent none of whose children is checked undoes itself.
    list_.SetItemCheck(kid1, false, true);
    list_.SetItemCheck(rows_[0], true, false);
    EXPECT_FALSE(list_.IsChecked(rows_[0]));
}

TEST_F(ListboxTest, ADragHoverOpensAClosedRowAfterOneSecondOnce) {
    auto* kid = new Row("kid");
    ASSERT_TRUE(list_.InsertItem(kid, rows_[2], nullptr));
    ASSERT_FALSE(list_.IsExpanded(rows_[2]));
    const POINT p = ScreenOf(rows_[2]);
    plat::desktop::MouseMove(p.x, p.y);
    Pump();
    list_.OnDragOverItem(p);
    int openedAt = 0;
    for (int tick = 1; tick <= 30 && openedAt == 0; ++tick) {
        plat::clock::Advance(kListboxDragTimerMs);
        Pump();
        if (list_.IsExpanded(rows_[2])) openedAt = tick;
    }
    EXPECT_EQ(openedAt, 20);
    list_.Expand(rows_[2], false);
    plat::clock::Advance(kListboxDragTimerMs * 40);
    Pump();
    EXPECT_FALSE(list_.IsExpanded(rows_[2])) << "once";
    list_.OnDragLeaveControl();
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
            const POINT at = c->GetDragPoint();
            if (at.x < target.left || at.x >= target.right) return;
            for (CQZ_QZTLCViewItem* i = c->GetFirstItem(); i != nullptr; i = c->GetNextItem(i)) {
                from->DetachItem(i, false);
                to->AddItem(i);
            }
        }
    } mover;
    mover.from = &list_;
    mover.to = &other;
    list_.AddListener(&mover);

    Select(".bc.");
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
    EXPECT_EQ(list_.GetCount(), 2);
    ASSERT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetFirstChild(nullptr)->GetText(), "bravo");
    EXPECT_EQ(other.GetFirstChild(nullptr)->GetOwnerWindow(), other.m_hWnd);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    list_.RemoveListener(&mover);
}

TEST_F(ListboxTest, RecordsOfTheWrongSizeAreRefusedOrIgnored) {
    tagsTLCNDrawMessageData draw;
    draw.item = rows_[0]->GetElement();
    draw.size = 48 + 4;
    EXPECT_EQ(list_.OnControlNotify(kTLNDrawItem, reinterpret_cast<LPARAM>(&draw)), E_FAIL);
    EXPECT_EQ(list_.OnControlNotify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&draw)), E_FAIL);
    EXPECT_EQ(list_.OnControlNotify(kTLNDrawItem, 0), -1);
    draw.size = kListboxDrawRecordSize;
    draw.item = nullptr;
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
    EXPECT_EQ(keys.keys, 0);
    key.size = kListboxKeyRecordSize;
    list_.OnControlNotify(kTLNKey, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(keys.keys, 1);
    list_.RemoveListener(&keys);
    EXPECT_EQ(list_.OnControlNotify(999, 0), -1) << "unknown codes";
}

TEST_F(ListboxTest, ColumnMenuHidesLaterColumnsOnlyAndAddsMissingOnes) {
    struct MenuList : public CQZ_QZTLCBaseListbox {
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
    EXPECT_EQ(list.GetColumnMenuKeys(), (std::vector<int>{1, 7}));
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 1, 0);
    ASSERT_EQ(header->GetItemCount(), 3) << "Size appended";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst, 0);
    EXPECT_EQ(header->GetItemCount(), 3) << "column 1 never hidden";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 5, 0);
    EXPECT_EQ(header->GetItemCount(), 3) << "no such entry";
    ::SendMessage(list.m_hWnd, WM_COMMAND, kListboxColumnMenuFirst + 1, 0);
    EXPECT_EQ(header->GetItemCount(), 2) << "Size hidden again";
}

}  // namespace listbox_test

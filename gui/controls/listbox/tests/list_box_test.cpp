// The skinned list box in a real parent: built from records filled in code,
// its rows owner-drawn in its colours (read back from a rendered client
// area), its skinned bars beside it that follow the list and scroll it, the
// reflected selection change, the failures that keep the earlier steps, and
// fonts set again and again without leaking.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/listbox/list_box.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"

namespace list_box_test {

// The list's own id in the parent, which SelectionParent looks for in the low word of WM_COMMAND.
// The failure test uses 61 for a plain list box and 67 for an item that does not exist.
constexpr UINT kListId = 60;

// Counts the selection changes that reach its own handling (those the list
// box does not take when they are reflected to it).
class SelectionParent : public CWnd {
public:
    int selectionChanges = 0;

protected:
    // The base handler runs first because it reflects the notification to the list box. When the
    // list box takes it, the base answers TRUE and the count stays as it is; otherwise an
    // LBN_SELCHANGE from the list adds one.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (CWnd::OnCommand(wParam, lParam)) return TRUE;
        if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) ++selectionChanges;
        return TRUE;
    }
};

// The window's rectangle in its parent's client coordinates. A null source window means screen
// coordinates, and the RECT is mapped as two points, top left and bottom right.
RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Fixture with a visible parent, one list box that has no window yet, and the bar templates. The
// templates are members because Record hands out pointers to them, so they have to outlive the
// record's use. A test that needs several lists puts a new object into `list`.
class ListBox : public ::testing::Test {
protected:
    SelectionParent parent;
    std::unique_ptr<CQZ_ListBox> list = std::make_unique<CQZ_ListBox>();
    QZUniButtonDesign arrow;
    QZScrollBarDesign verticalBar;
    QZScrollBarDesign horizontalBar;
    UniButtonDrawingMaker makerBefore;

    // Window classes and the button drawing factory are set before a control is created, as the
    // bar's arrow buttons are built from them. The previous factory is kept for TearDown, so other
    // tests in the same program find it unchanged.
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        makerBefore = SetUniButtonDrawingMaker(
            []() -> std::unique_ptr<IQZUniButtonDrawing> { return std::make_unique<CQZ_UniButtonGUIBase>(); });
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely
        // on the parent window being there.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // A vertical bar shown by its two arrow buttons; a plain horizontal bar.
        arrow.options = QZB_OPT_INIT;
        verticalBar.options = QZSB_OPT_SUBCLASS | QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS |
                              QZSB_OPT_BUTTONMORE;
        verticalBar.designer[0] = WS_VISIBLE;
        // The skin's bars report every step to their owner.
        verticalBar.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_VERTICAL | QZSB_FLAG_NOINTERNALUPDATE;
        // Both arrows share one button design. Their 15 by 15 rectangle is as wide as the vertical
        // bar, whose thickness is kListBoxBarThickness.
        for (int i = 0; i < 2; ++i) {
            verticalBar.parts[i].design = &arrow;
            verticalBar.parts[i].style = WS_CHILD | WS_VISIBLE;
            verticalBar.parts[i].rect = RECT{0, 0, 15, 15};
        }
        horizontalBar.options = QZSB_OPT_INIT;
        horizontalBar.flags = QZSB_FLAG_HORIZONTAL;
    }
    // The list goes first, while the parent of its window and of its bars still exists. The
    // factory is put back last, after the windows that were made with it.
    void TearDown() override {
        list.reset();
        parent.DestroyWindow();
        SetUniButtonDrawingMaker(std::move(makerBefore));
    }
    // A list at (20, 20, 220, 120) made from a record with the given options and flags.
    QZListBoxDesign Record(uint32_t options, uint32_t flags) {
        QZListBoxDesign d;
        d.options = QZL_OPT_CREATE | QZL_OPT_INIT | options;
        d.designer[0] = WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        // The four values are edges, not a position and a size: right 220 less left 20 gives the
        // 200 pixel width, and bottom 120 less top 20 the 100 pixel height that the tests expect
        // as the client area.
        d.designer[1] = 20, d.designer[2] = 20, d.designer[3] = 220, d.designer[4] = 120;
        d.flags = flags;
        // Both templates are in the record whatever the flags say. A test that wants a missing
        // template sets the pointer to null afterwards.
        d.vScrollBar = &verticalBar;
        d.hScrollBar = &horizontalBar;
        return d;
    }
    static SCROLLINFO Info(const CQZ_ScrollBar* bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        bar->GetScrollInfo(&info, SIF_ALL);
        return info;
    }
    // RDW_UPDATENOW has the erase done before the call returns. The list copies its scroll state
    // into the bars at an erase, so the next line of a test can read them.
    static void Erase(const CQZ_ListBox& box) { ::RedrawWindow(box.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
    // Dispatches what is already queued. The limit of 1000 messages ends the loop even if handling
    // one message keeps posting another.
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
};

// Follows one list through its life: creation with both bars, an empty state, twelve rows, a click
// on an arrow and a move. The bars are read after an erase, since adding rows is not among the
// moments at which the list refreshes them.
TEST_F(ListBox, ARecordMakesAnOwnerDrawnListWithSkinnedBarsBesideItThatScrollIt) {
    QZListBoxDesign d = Record(QZL_OPT_QZSCROLLBARS | QZL_OPT_SETITEMHEIGHT,
                               QZL_FLG_QZ_VSCROLLBAR | QZL_FLG_QZ_HSCROLLBAR);
    d.itemHeight = 0x10014;  // the low 16 bits: 20
    ASSERT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 1);
    // Neither style is in the record, so the list box has to add them itself. LBS_HASSTRINGS keeps
    // the text of an owner-drawn list in the control, where the drawing can fetch it.
    EXPECT_EQ(list->GetStyle() & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    EXPECT_EQ(list->SendMessage(LB_GETITEMHEIGHT), 20);
    RECT client{};
    list->GetClientRect(&client);
    EXPECT_TRUE(Same(client, RECT{0, 0, 200, 100})) << "no non-client area beside skinned bars";

    CQZ_ScrollBar* v = list->GetScrollBar(true);
    CQZ_ScrollBar* h = list->GetScrollBar(false);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(::GetParent(v->m_hWnd), parent.m_hWnd);
    EXPECT_TRUE(Same(InParent(v->m_hWnd), RECT{220, 20, 235, 120})) << "15 pixels wide at the right edge";
    EXPECT_TRUE(Same(InParent(h->m_hWnd), RECT{20, 120, 220, 135})) << "15 pixels high below";
    EXPECT_NE(v->GetDlgCtrlID(), h->GetDlgCtrlID());
    // Parent and owner differ on purpose: a bar lies beside the list as a child of the same
    // parent, but its scroll messages go to the list.
    EXPECT_EQ(v->GetOwnerWindow(), list->m_hWnd);
    EXPECT_EQ(h->GetOwnerWindow(), list->m_hWnd);

    // An empty list hands its bar the range 0 to -1 with a page of 1, which
    // the bar keeps as 0 to 0.
    SCROLLINFO info = Info(v);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 0);
    EXPECT_EQ(info.nPage, 1u);

    // Row 7 is made wider than the 200 pixel client area, so that the horizontal range has to
    // exceed its page.
    for (int i = 0; i < 12; ++i) list->AddString(("row " + std::to_string(i) + (i == 7 ? " is the widest row of them all, wider than the list box" : "")).c_str());
    Erase(*list);
    info = Info(v);
    // Twelve rows are numbered 0 to 11, and the range ends at the last index, not at the count.
    EXPECT_EQ(info.nMax, 11);
    EXPECT_EQ(info.nPage, 5u) << "100 pixels of 20-pixel rows";
    EXPECT_EQ(info.nPos, 0);
    const SCROLLINFO wide = Info(h);
    EXPECT_GT(wide.nMax, 200) << "the widest row's text";
    EXPECT_EQ(wide.nPage, 200u);

    // The skinned "more" arrow scrolls the list by a row; the next erase shows it.
    CQZ_UniButton* more = v->GetButton(false);
    ASSERT_NE(more, nullptr);
    // Press and release at (3, 3) fall inside the 15 pixel button and make one click, which is
    // worth one row. Messages the click leaves in the queue are dispatched by Pump before the top
    // row is read.
    more->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    more->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    Pump();
    EXPECT_EQ(list->SendMessage(LB_GETTOPINDEX), 1);
    Erase(*list);
    EXPECT_EQ(Info(v).nPos, 1);

    // Resizing moves both bars along.
    ::MoveWindow(list->m_hWnd, 10, 10, 150, 80, TRUE);
    // The list now covers 10 to 160 across and 10 to 90 down. The vertical bar therefore starts at
    // 160 and ends at 175, the horizontal one starts at 90 and ends at 105.
    EXPECT_TRUE(Same(InParent(v->m_hWnd), RECT{160, 10, 175, 90}));
    EXPECT_TRUE(Same(InParent(h->m_hWnd), RECT{10, 90, 160, 105}));
}

// Renders the list into a bitmap and reads single pixels back. One case leaves the colours to the
// list's defaults, the other sets them through the record.
TEST_F(ListBox, RowsAreDrawnInTheRecordsColoursOrBlackOnWhiteWithTheSystemSelection) {
    struct Case {
        bool setColors;
        COLORREF text, background, selectedText, selectedBackground;
    };
    const Case cases[] = {
        {false, RGB(0, 0, 0), RGB(255, 255, 255), ::GetSysColor(COLOR_HIGHLIGHTTEXT), ::GetSysColor(COLOR_HIGHLIGHT)},
        {true, RGB(200, 200, 0), RGB(10, 20, 30), RGB(0, 255, 0), RGB(120, 0, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setColors ? "record colours" : "defaults");
        list = std::make_unique<CQZ_ListBox>();
        // Without QZL_OPT_SETCOLOR the colours in the record are not applied, so the first case
        // reads what a new list starts with.
        QZListBoxDesign d = Record(c.setColors ? QZL_OPT_SETCOLOR : 0, 0);
        d.textColor = c.text, d.backgroundColor = c.background;
        d.selectedTextColor = c.selectedText, d.backgroundSelectedColor = c.selectedBackground;
        ASSERT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 1);
        EXPECT_EQ(list->GetTextColor(), c.text);
        EXPECT_EQ(list->GetSelectedTextColor(), c.selectedText);
        list->AddString("first");
        list->AddString("second");
        list->SetCurSel(1);
        const int rowHeight = static_cast<int>(list->SendMessage(LB_GETITEMHEIGHT));
        ASSERT_GT(rowHeight, 2);

        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 200, 100);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        // WM_PRINTCLIENT makes the list draw into the given context instead of its window, so the
        // result does not depend on what the screen shows.
        list->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // Column 150 lies to the right of the short texts, so the pixel shows the row's
        // background. The mask drops the high byte, which is not part of the colour.
        EXPECT_EQ(::GetPixel(dc, 150, rowHeight / 2) & 0xFFFFFF, c.background) << "an unselected row";
        EXPECT_EQ(::GetPixel(dc, 150, rowHeight + rowHeight / 2) & 0xFFFFFF, c.selectedBackground) << "the selection";
        EXPECT_EQ(::GetPixel(dc, 150, 90) & 0xFFFFFF, c.background) << "below the rows: the reflected colour";
        int textPixels = 0;
        // Looks through the second row only, over its first 60 pixels, and counts what is not
        // selection background. Any such pixel must come from the text.
        for (int y = rowHeight; y < 2 * rowHeight; ++y)
            for (int x = 0; x < 60; ++x) textPixels += (::GetPixel(dc, x, y) & 0xFFFFFF) != c.selectedBackground ? 1 : 0;
        EXPECT_GT(textPixels, 0) << "the selected row's text from its left edge";
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        // The next round creates its list under the same id in the same parent, so this window has
        // to be gone by then.
        list->DestroyWindow();
    }
}

TEST_F(ListBox, TheReflectedSelectionChangeUpdatesTheBarAndReachesTheParentUnlessTaken) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "passed on");
        list = std::make_unique<CQZ_ListBox>();
        parent.selectionChanges = 0;
        QZListBoxDesign d = Record(QZL_OPT_QZSCROLLBARS, QZL_FLG_QZ_VSCROLLBAR | (taken ? QZL_FLG_REFLECT_TO_PARENT : 0));
        ASSERT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 1);
        for (int i = 0; i < 3; ++i) list->AddString(("item " + std::to_string(i)).c_str());
        // SetCurSel sends no LBN_SELCHANGE, so the row is chosen by a mouse click. A point two
        // pixels below the first row's height lies in the second row, index 1.
        const int rowHeight = static_cast<int>(list->SendMessage(LB_GETITEMHEIGHT));
        // A click on the second row, as the user makes it.
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, rowHeight + 2));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, rowHeight + 2));
        EXPECT_EQ(list->GetCurSel(), 1);
        // No erase is forced between adding the items and this check. Three items give a last
        // index of 2.
        EXPECT_EQ(Info(list->GetScrollBar(true)).nMax, 2) << "the bar follows at the selection change";
        EXPECT_EQ(parent.selectionChanges, taken ? 0 : 1);
        list->DestroyWindow();
    }
}

TEST_F(ListBox, AFailedStepAnswersZeroAndKeepsTheStepsBeforeIt) {
    // A plain list box item of the parent for the subclassing cases.
    HWND item = ::CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId + 1)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    {
        QZListBoxDesign d = Record(0, 0);
        // Replaces the options from Record, so that QZL_OPT_CREATE is gone and the list has to
        // attach to an existing item.
        d.options = QZL_OPT_SUBCLASS | QZL_OPT_INIT;
        EXPECT_EQ(list->ApplyListBoxTemplate(&parent, kListId + 7, &d), 0) << "no such item";
        EXPECT_EQ(list->m_hWnd, nullptr);
        EXPECT_EQ(list->GetListFlags(), 0u) << "no later step ran";
        d.flags = QZL_FLG_REFLECT_TO_PARENT;
        // The same object is used again after its failed attempt, which left it without a window
        // and so free to attach.
        ASSERT_EQ(list->ApplyListBoxTemplate(&parent, kListId + 1, &d), 1);
        EXPECT_EQ(list->GetStyle() & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
        // A second object cannot take a window that `list` already holds.
        CQZ_ListBox other;
        EXPECT_EQ(other.ApplyListBoxTemplate(&parent, kListId + 1, &d), 0) << "the item is taken";
        d.options = QZL_OPT_CREATE;
        EXPECT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 0) << "it has its window already";
    }
    // A bar template that is missing: the list, its flags and colours stay.
    list = std::make_unique<CQZ_ListBox>();
    QZListBoxDesign d = Record(QZL_OPT_SETCOLOR | QZL_OPT_QZSCROLLBARS, QZL_FLG_QZ_VSCROLLBAR | QZL_FLG_QZ_HSCROLLBAR);
    d.textColor = RGB(1, 2, 3);
    // Both bars are asked for, but the horizontal one has no template. As it is made last, the
    // steps before it, the vertical bar included, can be checked.
    d.hScrollBar = nullptr;
    EXPECT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 0);
    EXPECT_NE(list->m_hWnd, nullptr);
    EXPECT_EQ(list->GetTextColor(), RGB(1, 2, 3));
    EXPECT_NE(list->GetScrollBar(true), nullptr) << "the vertical bar came first";
    EXPECT_EQ(list->GetScrollBar(false), nullptr);

    // Nothing to apply is answered 1 and changes nothing.
    CQZ_ListBox idle;
    EXPECT_EQ(idle.ApplyListBoxTemplate(nullptr, kListId, &d), 1);
    EXPECT_EQ(idle.ApplyListBoxTemplate(&parent, kListId, nullptr), 1);
    EXPECT_EQ(idle.m_hWnd, nullptr);
}

TEST_F(ListBox, SettingTheFontAgainAndAgainKeepsTheDrawingObjectCountStable) {
    QZListBoxDesign d = Record(QZL_OPT_SETFONT, 0);
    std::snprintf(d.font.lfFaceName, sizeof d.font.lfFaceName, "%s", "Arial");
    d.font.lfHeight = -12;
    ASSERT_EQ(list->ApplyListBoxTemplate(&parent, kListId, &d), 1);
    ASSERT_NE(list->GetListFont(), nullptr);
    // The baseline is taken with the first font already in place. Each later call makes one font
    // and deletes one, so the count has to come out equal after ten rounds.
    const size_t before = plat::gdi::LiveObjectCount();
    for (int i = 0; i < 10; ++i) {
        d.font.lfHeight = -10 - i;
        EXPECT_TRUE(list->SetListFont(d.font));
    }
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
}

}  // namespace list_box_test

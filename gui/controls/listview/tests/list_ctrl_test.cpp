// The skinned list view over a head-less "SysListView32": rows drawn into its
// layer and read back from the layer's pixels, one report per drawn page,
// the vertical skinned bar shown and the list narrowed only while rows do not
// fit, scrolling by the skinned bars and the header's separators.
#include "gui/controls/listview/list_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/valuecontrols/fader.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/update_region.h"

namespace list_ctrl_test {

// The two backgrounds differ from each other and from the row, highlight and header text colours
// the tests use, so one layer pixel tells which part was drawn there.
constexpr COLORREF kBackground = RGB(40, 50, 60);
constexpr COLORREF kHeaderBackground = RGB(10, 10, 10);
// Five columns of 60 pixels make 300, more than the 200-pixel list, so there is always something
// to scroll sideways.
constexpr int kColumns = 5;
constexpr int kColumnWidth = 60;

// One solid colour stays the same however the picture is stretched or cut, which lets the tests
// compare single pixels with a constant.
CQZ_DIB Plain(int w, int h, COLORREF c) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    dib.Fill(c);
    return dib;
}

// Counts the drawn reports and keeps the layer of the latest one. Make sets the count back to zero
// at its end, and tests do so again before a step whose draws they count alone.
class Counter : public CQZ_ListCtrlListener {
public:
    int drawn = 0;
    CQZDCLayer* layer = nullptr;
    void OnListCtrlDrawn(CQZ_Sender*, CQZDCLayer* l) override {
        ++drawn;
        layer = l;
    }
};

// A bar of arrow buttons, a fader and end statics, given to the list from outside.
class BarParts {
public:
    // The designs are members because the bar's description refers to them by pointer, so they
    // outlive the call to Make.
    QZUniButtonDesign button;
    QZFaderDesign fader;
    QZStaticDesign label;
    std::unique_ptr<CQZ_ScrollBar> Make(CWnd* parent, UINT id) {
        fader.options = QZF_OPT_INIT;
        QZScrollBarDesign d;
        d.options = QZSB_OPT_CREATE | QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS |
                    QZSB_OPT_BUTTONMORE | QZSB_OPT_FADERSCROLL | QZSB_OPT_STATICS;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        // The bar is 15 pixels wide, from 300 to 315, which is the width the list gives up when
        // the bar shows: 200 becomes 185.
        d.designer[1] = 300, d.designer[2] = 10, d.designer[3] = 315, d.designer[4] = 130;
        d.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_VERTICAL;
        for (int i = 0; i < 5; ++i) {
            QZChildControlSpec& e = d.parts[i];
            e.style = WS_CHILD | WS_VISIBLE;
            e.rect = i == 2 ? RECT{0, 0, 1, 1} : RECT{0, 0, 15, 15};
            // Parts 0 and 1 are the arrow buttons, 2 is the fader, 3 and 4 are the statics. The
            // casts give the three unrelated design types the common type that the conditional
            // needs.
            e.design = i < 2 ? static_cast<const void*>(&button)
                       : i == 2 ? static_cast<const void*>(&fader)
                                : static_cast<const void*>(&label);
        }
        auto bar = std::make_unique<CQZ_ScrollBar>();
        // Only a result of 1 counts as success; otherwise the caller gets null, which the
        // fixture's Make asserts against.
        if (bar->Create(parent, id, &d) != 1) return nullptr;
        return bar;
    }
};

// Owns a parent window, the list and the outside bar, and reads results back from the layer's
// pixels and the window rectangles. A test calls Make first, then acts on the list, and calls Pump
// where the list answers through queued messages.
class ListCtrl : public ::testing::Test {
protected:
    CWnd parent;
    CQZ_ListCtrl list;
    Counter counter;
    BarParts parts;
    std::unique_ptr<CQZ_ScrollBar> vertical;
    CQZ_DIB picture = Plain(64, 64, kBackground);
    CQZ_DIB headerPicture = Plain(64, 16, kHeaderBackground);
    RECT whole{0, 0, 64, 64};
    RECT headerWhole{0, 0, 64, 16};
    QZBitmapPlacement stretch;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        stretch.centerMode = QZDIB_IMG_STRETCH;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        // The list goes first because it holds a plain pointer to the outside bar; the parent of
        // both goes last.
        list.DestroyWindow();
        vertical.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    // A 200 x 120 report at (10, 10) with five 60-pixel columns, set up with a
    // skinned vertical bar from outside and its own horizontal one.
    void Make(int rows, bool backgrounds = true) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 210, 130}, &parent, 5));
        for (int k = 0; k < kColumns; ++k) list.InsertColumn(k, ("C" + std::to_string(k)).c_str(), LVCFMT_LEFT, kColumnWidth);
        vertical = parts.Make(&parent, 60);
        ASSERT_NE(vertical, nullptr);
        ASSERT_TRUE(list.Setup(QZLC_OPT_SKINNED | QZLC_OPT_OWN_VBAR, vertical.get(), nullptr));
        // Backgrounds are set before any row is added, and the layer comes into being with them.
        // Passing false leaves the list without a layer.
        if (backgrounds) {
            ASSERT_TRUE(list.SetBackground(0, &picture, &whole, &stretch));
            ASSERT_TRUE(list.SetBackground(1, &headerPicture, &headerWhole, &stretch));
        }
        list.AddListenerForEvents(&counter, CQZ_ListCtrlListener::kDrawn);
        AddRows(0, rows);
        Pump();
        // Filling the list and pumping can report pages of their own; clearing the count here lets
        // each test start from zero.
        counter.drawn = 0;
    }
    // Row 3 reads "r3", "r3c1" up to "r3c4". The texts are short, so the right end of a 60-pixel
    // cell stays free for checks of the fill colour.
    void AddRows(int from, int count) {
        for (int i = from; i < from + count; ++i) {
            const int at = list.InsertItem(i, ("r" + std::to_string(i)).c_str());
            for (int k = 1; k < kColumns; ++k) list.SetItemText(at, k, ("r" + std::to_string(i) + "c" + std::to_string(k)).c_str());
        }
    }
    static void Pump() {
        MSG msg{};
        // The limit of 1000 messages ends the loop even if a window keeps asking to be painted.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    // Gives the window rectangle in the parent's client coordinates, the same ones that Create and
    // Setup work in.
    RECT InParent(HWND hwnd) const {
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The mask keeps the three colour bytes. A failed read, CLR_INVALID, therefore comes out as
    // white, so white is a poor colour to test for.
    COLORREF LayerPixel(int x, int y) { return ::GetPixel(list.GetLayer().GetDC(), x, y) & 0xFFFFFF; }
    int RowHeight() {
        RECT r{};
        list.GetItemRect(0, &r, LVIR_BOUNDS);
        return r.bottom - r.top;
    }
    // Pixels of the cell that differ from `fill`: the text drawn on it.
    int Marked(int row, int column, COLORREF fill) {
        RECT r{};
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        int marked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + column * kColumnWidth; x < r.left + (column + 1) * kColumnWidth; ++x)
                if (LayerPixel(x, y) != fill) ++marked;
        return marked;
    }
};

TEST_F(ListCtrl, VerticalBarShowsOnlyWhileRowsDoNotFitAndTheListMakesRoomForIt) {
    Make(2);
    const RECT full{10, 10, 210, 130};
    EXPECT_EQ(InParent(list.m_hWnd).right, full.right);
    EXPECT_FALSE(vertical->IsVisible());
    CQZ_ScrollBar* horizontal = list.GetScrollBar(true);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(horizontal->IsVisible()) << "hidden whenever both bars exist";

    const int page = list.GetCountPerPage();
    // The first two rows must fit with room to spare, or the checks above would not be about a
    // list without scrolling.
    ASSERT_GT(page, 2);
    // This makes page + 2 rows. The checks that follow run without Pump, so the bar has to appear
    // while the rows are being inserted.
    AddRows(2, page);  // more than fit now
    RECT bar{};
    ::GetWindowRect(vertical->m_hWnd, &bar);
    const int barWidth = bar.right - bar.left;
    EXPECT_EQ(InParent(list.m_hWnd).right, full.right - barWidth);
    EXPECT_EQ(InParent(vertical->m_hWnd).left, full.right - barWidth);
    EXPECT_EQ(InParent(vertical->m_hWnd).top, full.top);
    EXPECT_TRUE(vertical->IsVisible());
    EXPECT_FALSE(horizontal->IsVisible());
    SCROLLINFO shown{};
    shown.cbSize = sizeof shown;
    shown.fMask = SIF_ALL;
    vertical->GetScrollInfo(&shown);
    // The range ends at the last row's index: page + 2 rows run from 0 to page + 1.
    EXPECT_EQ(shown.nMax, page + 1) << "the list's own scroll range, mirrored";

    while (list.GetItemCount() > 2) list.DeleteItem(list.GetItemCount() - 1);
    Pump();  // the list updates once the rows are gone
    EXPECT_EQ(InParent(list.m_hWnd).right, full.right);
    EXPECT_FALSE(vertical->IsVisible());
}

TEST_F(ListCtrl, APageOfRowsIsDrawnIntoTheLayerAndToldOnce) {
    Make(30);
    const int page = list.GetCountPerPage();
    list.RedrawVisible();
    EXPECT_EQ(counter.drawn, 1);
    EXPECT_EQ(counter.layer, &list.GetLayer());
    // A cell shows the background and its text in the row colour.
    EXPECT_GT(Marked(0, 1, kBackground), 0);
    RECT last{};
    list.GetItemRect(page - 1, &last, LVIR_BOUNDS);
    // Pixel 58 of column 0 lies right of the short text, so it must show the bare background.
    EXPECT_EQ(LayerPixel(kColumnWidth - 2, last.top + 1), kBackground);
    EXPECT_GT(Marked(page - 1, 0, kBackground), 0) << "the page's last row";

    // A selected row is filled with the highlight colour, its text in the highlight text colour.
    list.SetHighlightColor(RGB(255, 255, 0));
    // The yellow set above differs from the default white highlight, so the check also proves that
    // the setter took effect.
    CQZ_ListCtrl::SetItemSelected(list.m_hWnd, 2, true);
    EXPECT_TRUE(CQZ_ListCtrl::IsItemSelected(list.m_hWnd, 2));
    // Draws caused by the selection itself are left out, so that only the explicit redraw counts.
    counter.drawn = 0;
    list.RedrawVisible();
    EXPECT_EQ(counter.drawn, 1);
    RECT row{};
    list.GetItemRect(2, &row, LVIR_BOUNDS);
    // Pixel 118 is near the right end of column 1: the highlight spans the whole row, not just the
    // first cell.
    EXPECT_EQ(LayerPixel(kColumnWidth * 2 - 2, row.top + 1), RGB(255, 255, 0));
    EXPECT_GT(Marked(2, 0, RGB(255, 255, 0)), 0);
    EXPECT_EQ(LayerPixel(kColumnWidth * 2 - 2, row.top - 1), kBackground) << "the row above keeps the background";
}

TEST_F(ListCtrl, AWindowPaintRedrawsTheVisibleRowsOnce) {
    Make(50);
    ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(counter.drawn, 1);
    // A draw request of one row, as the window sends it, draws the whole page.
    counter.drawn = 0;
    // Only the type and row are filled in. Row 3 is asked for, while the check below reads row 0.
    DRAWITEMSTRUCT one{};
    one.CtlType = ODT_LISTVIEW;
    one.itemID = 3;
    list.DrawItem(&one);
    EXPECT_EQ(counter.drawn, 1);
    EXPECT_GT(Marked(0, 0, kBackground), 0);
}

TEST_F(ListCtrl, TheSkinnedBarsScrollTheRows) {
    Make(30);
    // The thumb moved to row 10.
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), reinterpret_cast<LPARAM>(vertical->m_hWnd));
    // The position is a row index, so 10 becomes the top row. The count is not cleared between the
    // two messages, which is how the repeat is seen to draw nothing.
    EXPECT_EQ(list.GetTopIndex(), 10);
    EXPECT_EQ(counter.drawn, 1);
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), reinterpret_cast<LPARAM>(vertical->m_hWnd));
    EXPECT_EQ(counter.drawn, 1) << "the same position scrolls nothing";
    // A line down through the window's own scrolling, the bar following.
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(vertical->m_hWnd));
    // One line from 10 gives 11, and the bar must then show the same position though no one set it
    // directly.
    EXPECT_EQ(list.GetTopIndex(), 11);
    SCROLLINFO shown{};
    shown.cbSize = sizeof shown;
    shown.fMask = SIF_ALL;
    vertical->GetScrollInfo(&shown);
    EXPECT_EQ(shown.nPos, 11);
}

TEST_F(ListCtrl, KeysAndClicksThatMoveTheFocusRedrawThePage) {
    Make(30);
    list.SetFocus();
    // Taking the focus may redraw the list; that is drained and cleared before the key is sent.
    Pump();
    counter.drawn = 0;
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(counter.drawn, 1);
    const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    // Which row gets the focus is left open; only that some row has it matters here.
    EXPECT_GE(focused, 0);
    counter.drawn = 0;
    list.SendMessage(WM_KEYDOWN, VK_SHIFT, 0);  // neither focus nor position moves
    EXPECT_EQ(counter.drawn, 0);
    // A click on the third row focuses it and redraws.
    RECT row{};
    list.GetItemRect(2, &row, LVIR_BOUNDS);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row.top + 2));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    // A click may change both focus and selection, so more than one redraw is accepted.
    EXPECT_GE(counter.drawn, 1);
}

TEST_F(ListCtrl, ScrollingRightStopsOnceAllColumnsShow) {
    Make(30);  // narrowed for the vertical bar: 185 of 300 pixels of columns show
    const int client = [&] {
        RECT c{};
        list.GetClientRect(&c);
        return static_cast<int>(c.right);
    }();
    const auto right = [&](int position) {
        ::SendMessage(list.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    };
    right(5);
    // One position step is 10 pixels, and the header moves left by it: 5 gives -50.
    EXPECT_EQ(list.GetHeader().GetScrollOffset(), -50);
    EXPECT_EQ(counter.drawn, 1);
    // Rounded up: (300 - 185 + 9) / 10 is 12. At 11 steps 190 pixels remain, still wider than 185;
    // at 12 only 180 do.
    const int steps = (kColumns * kColumnWidth - client + 9) / 10;  // until all columns show
    // Runs three positions beyond the limit, 13 to 15, which must leave the offset at -120.
    for (int p = 6; p <= steps + 3; ++p) right(p);
    EXPECT_EQ(list.GetHeader().GetScrollOffset(), -10 * steps);
    right(2);  // left always works
    EXPECT_EQ(list.GetHeader().GetScrollOffset(), -20);
}

TEST_F(ListCtrl, AnEmptyListTellsItsListenersWhenErased) {
    // With no rows there is no row drawing to report, so the report has to come from erasing;
    // RDW_ERASE is needed for that.
    Make(0);
    ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(counter.drawn, 1);
    const int header = [&] {
        RECT r{};
        ::GetWindowRect(list.GetHeader().m_hWnd, &r);
        return static_cast<int>(r.bottom - r.top);
    }();
    // List and header share one layer: just below the header's height lies the list's background,
    // and at y = 1 the header's own.
    EXPECT_EQ(LayerPixel(100, header + 5), kBackground);
    EXPECT_EQ(LayerPixel(100, 1), kHeaderBackground);
}

TEST_F(ListCtrl, HeaderDrawsItsSeparatorsIntoTheLayer) {
    Make(3);
    // Differs from the default white, so the pixels prove that the list passes the colour on to
    // its header.
    list.SetHeaderTextColor(RGB(250, 250, 250));
    ::RedrawWindow(list.GetHeader().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r{};
    ::GetClientRect(list.GetHeader().m_hWnd, &r);
    EXPECT_EQ(list.GetHeader().GetTotalWidth(), kColumns * kColumnWidth);
    // Each column after the first starts with a 2-pixel separator from y = 3.
    for (int x : {kColumnWidth, kColumnWidth + 1, 2 * kColumnWidth})
        EXPECT_EQ(LayerPixel(x, 4), RGB(250, 250, 250)) << x;
    EXPECT_EQ(LayerPixel(kColumnWidth, 2), kHeaderBackground);
    // x = 117 is left of the separator at 120, which belongs to the column it starts.
    EXPECT_EQ(LayerPixel(2 * kColumnWidth - 3, 4), kHeaderBackground);
    // The titles: bold text in the header colour.
    int lit = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 2; x < kColumnWidth - 2; ++x) lit += LayerPixel(x, y) == RGB(250, 250, 250) ? 1 : 0;
    EXPECT_GT(lit, 4);
}

TEST_F(ListCtrl, BackgroundsRefuseWhatTheyCannotUse) {
    Make(3, false);
    CQZ_DIB empty;
    EXPECT_FALSE(list.SetBackground(2, &picture, &whole, &stretch));
    EXPECT_FALSE(list.SetBackground(-1, &picture, &whole, &stretch));
    EXPECT_FALSE(list.SetBackground(0, nullptr, &whole, &stretch));
    EXPECT_FALSE(list.SetBackground(0, &picture, nullptr, &stretch));
    EXPECT_FALSE(list.SetBackground(0, &picture, &whole, nullptr));
    EXPECT_FALSE(list.SetBackground(0, &empty, &whole, &stretch));
    // None of the refused calls may leave a layer behind.
    EXPECT_FALSE(list.GetLayer().IsValid());
    EXPECT_FALSE(list.GetHeader().SetLayer(&list.GetLayer())) << "a header without background takes no layer";
    // Without a background nothing is drawn or counted, but the run is told.
    list.RedrawVisible();
    EXPECT_EQ(counter.drawn, 1);

    CQZ_ListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 150, 210, 250}, &parent, 6));
    // The picture and placement are the ones accepted elsewhere, so only the missing option can
    // explain the refusal.
    ASSERT_TRUE(plain.Setup(0));
    EXPECT_FALSE(plain.SetBackground(0, &picture, &whole, &stretch)) << "not skinned";
    plain.DestroyWindow();
}

}  // namespace list_ctrl_test

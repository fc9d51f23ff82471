/*
 * Tests the control classes against the desktop layer's real controls, as children of one owner
 * window. Input is simulated through plat::desktop and reaches the controls once PumpCommon has
 * dispatched the queue; painting is forced with UpdateWindow. Derived classes write the
 * notifications and draw requests they receive to g_commonLog, which the tests compare as a whole.
 * Many expectations are the previous value returned by a setter, so the order of the calls within
 * a test matters.
 */
#include "platform/afx/common_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/controls.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/module/built_in_modules.h"

namespace {

// Filled by the handlers below. SetUp clears it, and some tests clear it again just before the
// step they check, to drop entries from building the control.
std::vector<std::string> g_commonLog;

constexpr UINT kTabsId = 21;

// A control sends its notifications to its parent; ON_NOTIFY_REFLECT hands them back to the
// control's own object, so no handler is needed in the owner.
class CReflectingTabs : public CTabCtrl {
    DECLARE_MESSAGE_MAP()
public:
    void OnSelChange(NMHDR* hdr, LRESULT* result) {
        g_commonLog.push_back("tabs changed to " + std::to_string(GetCurSel()) + " from " +
                              std::to_string(hdr->idFrom));
        *result = 0;
    }
};

// Hears its own item changes and draws its own rows. Both write to the log, so a test can see
// which came first. m_ownHeader stays unattached until a test subclasses the list's header with
// it.
class CDrawnList : public CListCtrl {
    DECLARE_MESSAGE_MAP()
public:
    CHeaderCtrl m_ownHeader;
    void DrawItem(DRAWITEMSTRUCT* item) override {
        g_commonLog.push_back("draw row " + std::to_string(item->itemID) + " data " + std::to_string(item->itemData));
    }
    void OnItemChanged(NMHDR* hdr, LRESULT* result) {
        // An item change arrives with an NMLISTVIEW, whose first member is the NMHDR, so the
        // pointer may be cast to the larger record.
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
        g_commonLog.push_back("row " + std::to_string(nm->iItem) + " state " + std::to_string(nm->uNewState));
        *result = 0;
    }
};

// Reads the selection back from the tree inside the handler, which shows that the new item is
// already selected when the notification arrives.
class CWatchedTree : public CTreeCtrl {
    DECLARE_MESSAGE_MAP()
public:
    void OnSelChanged(NMHDR*, LRESULT* result) {
        g_commonLog.push_back("tree selected " + std::string(GetItemText(GetSelectedItem())));
        *result = 0;
    }
};

// Overrides a virtual method and so needs no message map; the same holds for CDrawnHeader.
class CDrawnStatus : public CStatusBarCtrl {
public:
    void DrawItem(DRAWITEMSTRUCT* item) override {
        g_commonLog.push_back("draw part " + std::to_string(item->itemID) + " data " + std::to_string(item->itemData));
    }
};

class CDrawnHeader : public CHeaderCtrl {
public:
    void DrawItem(DRAWITEMSTRUCT* item) override {
        g_commonLog.push_back("draw column " + std::to_string(item->itemID) + " data " +
                              std::to_string(item->itemData));
    }
};

// Dispatches what is waiting and returns when the queue is empty. The limit of 1000 messages keeps
// a control that posts without end from hanging the test.
void PumpCommon() {
    MSG m;
    for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

// Gives each test a visible 400 by 300 owner, standard controls, a virtual clock and an input
// state without held keys. TearDown destroys the owner before it drops the temporary objects, then
// resets the input and the clock so that nothing leaks into the next test.
class AfxCommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        g_commonLog.clear();
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        CWnd::DeleteTempMap();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    CWnd owner_;
};

}  // namespace

BEGIN_MESSAGE_MAP(CDrawnList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CWatchedTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReflectingTabs, CTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

TEST_F(AfxCommonControlsTest, SliderSpinAndProgressObjectsDriveTheirControls) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), &owner_, 11));
    EXPECT_TRUE(slider.IsKindOf(RUNTIME_CLASS(CSliderCtrl)));
    slider.SetRange(-1000, 100000);  // beyond 16 bits
    int min = 0, max = 0;
    slider.GetRange(min, max);
    EXPECT_EQ(min, -1000);
    EXPECT_EQ(max, 100000);
    // Beyond the upper end, so the position is held at 100000.
    slider.SetPos(200000);
    EXPECT_EQ(slider.GetPos(), 100000);
    // Returns the page size that was set before, 20, and the next line reads back the new one.
    EXPECT_EQ(slider.SetPageSize(500), 20);
    EXPECT_EQ(slider.GetPageSize(), 500);
    slider.SetRange(0, 100);
    EXPECT_TRUE(slider.SetTic(50));
    // The end of the range carries a tick of its own, so adding one there fails. GetNumTics counts
    // both ends, 2 + 1 = 3, while GetTic(0) is the first tick between them.
    EXPECT_FALSE(slider.SetTic(100));
    EXPECT_EQ(slider.GetNumTics(), 3u);
    EXPECT_EQ(slider.GetTic(0), 50);
    EXPECT_GT(slider.GetTicPos(0), 0);
    slider.ClearTics();
    EXPECT_EQ(slider.GetNumTics(), 2u);
    // Back to the wide range, with the position at its end, so that the thumb must lie in the
    // right half of the 200 pixel control.
    slider.SetRange(-1000, 100000);
    slider.SetPos(200000);
    CRect thumb;
    slider.GetThumbRect(&thumb);
    EXPECT_GT(thumb.left, 100);  // at the far end

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 40, 80, 60), &owner_, 12));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the control write its position into the buddy as text, which is why
    // the edit reads "7" after SetPos(7).
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 20), &owner_, 13));
    // Returns the buddy from before, and there was none.
    EXPECT_EQ(spin.SetBuddy(&edit), nullptr);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    spin.SetRange(0, 10);
    int lower = -1, upper = -1;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 10);
    EXPECT_EQ(spin.SetPos(7), 0);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "7");
    EXPECT_EQ(spin.GetPos(), 7);
    // Text that is no number cannot be read back. GetPos32 then returns the last good position, 7,
    // and reports the failure through its argument.
    edit.SetWindowText("seven");
    BOOL failed = FALSE;
    EXPECT_EQ(spin.GetPos32(&failed), 7);
    EXPECT_TRUE(failed);
    EXPECT_NE(spin.GetPos() >> 16, 0);  // the high word tells the failed read

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 70, 200, 90), &owner_, 14));
    progress.SetRange32(0, 1000);
    // Each of these calls returns the value from before it. The step was 10; the position goes 0,
    // 250, 350, 900.
    EXPECT_EQ(progress.SetStep(250), 10);
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(progress.OffsetPos(100), 250);
    EXPECT_EQ(progress.SetPos(900), 350);
    // 900 + 250 = 1150 is past 1000, so the bar goes on from the start with the remaining 150.
    EXPECT_EQ(progress.StepIt(), 900);
    EXPECT_EQ(progress.GetPos(), 150);  // past the end it starts again
    progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 1000);
}

TEST_F(AfxCommonControlsTest, TabsReflectTheirSelectionChangeAndHeadersDrawTheirOwnItems) {
    CReflectingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &owner_, kTabsId));
    EXPECT_EQ(tabs.InsertItem(0, "Video"), 0);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Audio", 0, 55), 1);
    // Asks for the parameter alone; the mask tells GetItem which members to fill.
    TCITEM item{};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(item.lParam, 55);
    // No such tab: the answer is -1, and the log below shows no change for it.
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    CRect second;
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    // The rectangle is in the control's client coordinates but the simulated mouse works on the
    // screen, so the point is converted first.
    CPoint at = second.CenterPoint();
    ::ClientToScreen(tabs.m_hWnd, &at);
    plat::desktop::MouseMove(at.x, at.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    PumpCommon();
    // One entry for the whole click. The 21 is kTabsId, carried in the notification as the
    // sender's id.
    EXPECT_EQ(g_commonLog, (std::vector<std::string>{"tabs changed to 1 from 21"}));
    CRect page(0, 0, 290, 190);
    // FALSE turns the rectangle of the whole control into the area left for a page, which must
    // begin no higher than the bottom of the tabs.
    tabs.AdjustRect(FALSE, &page);
    EXPECT_GT(page.top, second.bottom - 1);

    g_commonLog.clear();
    CDrawnHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(10, 220, 300, 240), &owner_, 22));
    HDITEM column{};
    column.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
    column.cxy = 80;
    column.fmt = HDF_OWNERDRAW;
    column.lParam = 9;
    EXPECT_EQ(header.InsertItem(0, &column), 0);
    // The second column keeps the parameter 9 but is an ordinary text column, so the header paints
    // it itself and a single draw entry is expected.
    column.fmt = HDF_STRING;
    EXPECT_EQ(header.InsertItem(1, &column), 1);
    EXPECT_EQ(header.GetItemCount(), 2);
    header.UpdateWindow();
    EXPECT_EQ(g_commonLog, (std::vector<std::string>{"draw column 0 data 9"}));
    // The array lists column indexes from left to right: column 1 stands first, so OrderToIndex(0)
    // gives 1.
    int order[2] = {1, 0};
    EXPECT_TRUE(header.SetOrderArray(2, order));
    EXPECT_EQ(header.OrderToIndex(0), 1);
    EXPECT_FALSE(header.DeleteItem(2));
}

TEST_F(AfxCommonControlsTest, ListObjectsKeepItemsDrawRowsAndLendTheirHeader) {
    CListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &owner_, 31));
    EXPECT_EQ(plain.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(plain.InsertColumn(1, "Length"), 1);
    EXPECT_EQ(plain.GetColumnWidth(1), 0);  // no width given
    CHeaderCtrl* header = plain.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    EXPECT_EQ(plain.InsertItem(0, "clip.avi"), 0);
    EXPECT_EQ(plain.InsertItem(LVIF_TEXT | LVIF_PARAM, 1, "title", 0, 0, 0, 88), 1);
    const std::string longText(700, 'x');  // longer than the first buffer
    EXPECT_TRUE(plain.SetItemText(0, 1, longText.c_str()));
    EXPECT_EQ(std::string(plain.GetItemText(0, 1)), longText);
    EXPECT_EQ(plain.GetItemText(1, 0), "title");
    EXPECT_TRUE(plain.GetItemText(5, 0).IsEmpty());
    EXPECT_FALSE(plain.SetItemText(5, 0, "x"));
    EXPECT_EQ(plain.GetItemData(1), 88u);
    // A row that does not exist reads as 0, the same as a row whose data is 0; SetItemData does
    // tell the difference by returning FALSE.
    EXPECT_EQ(plain.GetItemData(7), 0u);
    EXPECT_FALSE(plain.SetItemData(7, 1));
    EXPECT_TRUE(plain.SetItemData(0, 99));
    EXPECT_EQ(plain.GetItemData(0), 99u);

    // Selected items one by one, in order.
    EXPECT_EQ(plain.GetFirstSelectedItemPosition(), nullptr);
    // The third argument is the mask of state bits to change, so other bits of the row stay as
    // they are.
    plain.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    plain.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the row at p and moves p to the next selected one, or to null
    // after the last.
    for (POSITION p = plain.GetFirstSelectedItemPosition(); p;) selected.push_back(plain.GetNextSelectedItem(p));
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    CRect row;
    EXPECT_TRUE(plain.GetItemRect(1, &row, LVIR_BOUNDS));
    EXPECT_EQ(plain.HitTest(row.CenterPoint()), 1);
    EXPECT_FALSE(plain.GetItemRect(2, &row, LVIR_BOUNDS));
    // The next list takes the same rectangle of the owner, so this one is removed first.
    plain.DestroyWindow();

    // A list whose rows its object draws, whose header an object of its own took over.
    CDrawnList drawn;
    ASSERT_TRUE(drawn.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &owner_, 32));
    // Once an object of its own is attached to the header window, GetHeaderCtrl returns that
    // object and no longer a temporary one.
    ASSERT_TRUE(drawn.m_ownHeader.SubclassWindow(drawn.GetHeaderCtrl()->m_hWnd));
    EXPECT_EQ(drawn.GetHeaderCtrl(), &drawn.m_ownHeader);
    drawn.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    drawn.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, "a", 0, 0, 0, 5);
    g_commonLog.clear();
    // The change is notified during this call, while drawing waits for UpdateWindow, hence the
    // order of the two entries. State 2 is LVIS_SELECTED.
    drawn.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    drawn.UpdateWindow();
    EXPECT_EQ(g_commonLog, (std::vector<std::string>{"row 0 state 2", "draw row 0 data 5"}));
}

TEST_F(AfxCommonControlsTest, TreeObjectsBuildBranchesAndHearTheirSelection) {
    CWatchedTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 200, 200), &owner_, 41));
    const HTREEITEM effects = tree.InsertItem("Effects");
    // The two images, the state and its mask are 0 and not named in the mask; 17 is the item's
    // data. The result is a child of `effects`.
    const HTREEITEM blur = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Blur", 0, 0, 0, 0, 17, effects, TVI_LAST);
    const std::string longName(600, 'n');
    // Long enough that the text must be read back whole from a buffer larger than a short label
    // needs.
    const HTREEITEM named = tree.InsertItem(longName.c_str(), effects);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetRootItem(), effects);
    EXPECT_EQ(tree.GetChildItem(effects), blur);
    EXPECT_EQ(tree.GetNextSiblingItem(blur), named);
    EXPECT_EQ(tree.GetParentItem(blur), effects);
    EXPECT_TRUE(tree.ItemHasChildren(effects));
    EXPECT_FALSE(tree.ItemHasChildren(blur));
    EXPECT_EQ(std::string(tree.GetItemText(named)), longName);
    EXPECT_EQ(tree.GetItemData(blur), 17u);
    EXPECT_TRUE(tree.SetItemData(blur, 18));
    EXPECT_EQ(tree.GetItemData(blur), 18u);
    EXPECT_TRUE(tree.SetItemImage(blur, 2, 3));
    int image = 0, selected = 0;
    EXPECT_TRUE(tree.GetItemImage(blur, image, selected));
    EXPECT_EQ(image, 2);
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(tree.SetItemState(effects, TVIS_BOLD, TVIS_BOLD));
    EXPECT_EQ(tree.GetItemState(effects, TVIS_BOLD), TVIS_BOLD);

    // Selecting inside a closed branch opens it; the object hears the change reflected.
    EXPECT_TRUE(tree.SelectItem(blur));
    EXPECT_EQ(g_commonLog, (std::vector<std::string>{"tree selected Blur"}));
    EXPECT_EQ(tree.GetItemState(effects, TVIS_EXPANDED), TVIS_EXPANDED);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(effects, &label, TRUE));
    EXPECT_EQ(tree.HitTest(label.CenterPoint()), effects);
    // Closing a branch that holds the selected item moves the selection to the branch itself, as
    // the next line checks.
    EXPECT_TRUE(tree.Expand(effects, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), effects);

    // A deleted item's handle answers nothing.
    EXPECT_TRUE(tree.DeleteItem(blur));
    EXPECT_EQ(tree.GetItemData(blur), 0u);
    EXPECT_TRUE(tree.GetItemText(blur).IsEmpty());
    EXPECT_FALSE(tree.SetItemText(blur, "x"));
    EXPECT_FALSE(tree.GetItemRect(blur, &label, TRUE));
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(AfxCommonControlsTest, StatusBarObjectsKeepPartsAndDrawTheirOwn) {
    CDrawnStatus bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &owner_, 51));
    // Right edges of the parts: the first ends at 120, and -1 lets the last run to the border of
    // the bar. That is 400, the width of the owner, as GetRect shows below.
    int edges[2] = {120, -1};
    EXPECT_TRUE(bar.SetParts(2, edges));
    // With no array to fill, the call just returns the number of parts.
    EXPECT_EQ(bar.GetParts(0, nullptr), 2);
    EXPECT_TRUE(bar.SetText("Ready", 0, 0));
    // For an owner-drawn part the pointer is a plain value handed on as itemData. 99 is no
    // address, so it must never be read as text; GetText gives an empty string for such a part.
    EXPECT_TRUE(bar.SetText(reinterpret_cast<const char*>(static_cast<intptr_t>(99)), 1, SBT_OWNERDRAW));
    int type = -1;
    EXPECT_EQ(bar.GetText(0, &type), "Ready");
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(bar.GetText(1, &type).IsEmpty());
    EXPECT_EQ(type, static_cast<int>(SBT_OWNERDRAW));
    EXPECT_TRUE(bar.GetText(5).IsEmpty());
    int across = -1, upDown = -1, between = -1;
    EXPECT_TRUE(bar.GetBorders(across, upDown, between));
    EXPECT_GE(between, 0);
    CRect part;
    EXPECT_TRUE(bar.GetRect(1, &part));
    EXPECT_EQ(part.right, 400);
    g_commonLog.clear();
    // Part 0 has ordinary text and is painted by the bar, so DrawItem is called for part 1 alone.
    bar.UpdateWindow();
    EXPECT_EQ(g_commonLog, (std::vector<std::string>{"draw part 1 data 99"}));
}

TEST_F(AfxCommonControlsTest, DateTimeObjectsSetAndReadTheirValue) {
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_UPDOWN, CRect(10, 10, 130, 30), &owner_, 52));
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 2;
    t.wDay = 29;
    t.wHour = 17;
    EXPECT_TRUE(picker.SetTime(&t));
    SYSTEMTIME back{};
    EXPECT_EQ(picker.GetTime(&back), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wHour, 17);
    // The day of the week was left at 0 in `t`; the control works it out from the date.
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    t.wYear = 2023;  // no February 29
    // An impossible date is refused as a whole, and the control keeps the date of 2024.
    EXPECT_FALSE(picker.SetTime(&t));
    EXPECT_EQ(picker.GetTime(&back), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(picker.GetTime(nullptr), static_cast<DWORD>(GDT_ERROR));
}

TEST_F(AfxCommonControlsTest, BitmapButtonsShowTheBitmapOfTheirState) {
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 60), &owner_, 61));
    // Pixels are 0x00RRGGBB here, while GetPixel answers in the RGB() order with red in the lowest
    // byte; the comparisons below use RGB() for that reason.
    std::vector<uint32_t> red(20 * 10, 0x00FF0000u), green(20 * 10, 0x0000FF00u);
    ASSERT_TRUE(button.m_bitmap.CreateBitmap(20, 10, 1, 32, red.data()));
    ASSERT_TRUE(button.m_bitmapSel.CreateBitmap(20, 10, 1, 32, green.data()));
    // Shrinks the 50 by 50 button to the 20 by 10 bitmap. The point (5, 5), used for the click and
    // for reading the colour, lies inside both.
    button.SizeToContent();
    CRect r;
    button.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 10);
    // Opens a new device context for each reading, so it sees what the button shows at that
    // moment.
    auto pixel = [&] {
        CClientDC dc(&button);
        return ::GetPixel(dc.m_hDC, 5, 5);
    };
    button.UpdateWindow();
    EXPECT_EQ(pixel(), RGB(255, 0, 0));
    // Held down: the pressed bitmap.
    plat::desktop::MouseMove(r.left + 5, r.top + 5);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    PumpCommon();
    EXPECT_EQ(pixel(), RGB(0, 255, 0));
    plat::desktop::MouseButton(VK_LBUTTON, false);
    PumpCommon();
    // A focused button without a focus bitmap shows the normal one.
    EXPECT_EQ(pixel(), RGB(255, 0, 0));

    // Missing resources: FALSE, and a button without bitmaps draws nothing.
    EXPECT_FALSE(button.LoadBitmaps(0xBEEF));
    // The failed load has also dropped the bitmaps set before, so the button is left with none.
    EXPECT_EQ(button.m_bitmap.GetSafeHandle(), nullptr);
    EXPECT_EQ(button.m_bitmapSel.GetSafeHandle(), nullptr);
    button.Invalidate();
    // Painting without a bitmap must pass without a crash; the test makes no further check.
    button.UpdateWindow();
}

TEST_F(AfxCommonControlsTest, HotKeyObjectsHandBackKeyAndModifiers) {
    CHotKeyCtrl hot;
    ASSERT_TRUE(hot.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &owner_, 71));
    // Both start at 1, so the zeros below prove that GetHotKey wrote them.
    WORD key = 1, modifiers = 1;
    hot.GetHotKey(key, modifiers);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(modifiers, 0);
    EXPECT_EQ(hot.GetHotKeyName(), "None");
    // Simulated keys go to the window with the focus.
    hot.SetFocus();
    plat::desktop::Key(VK_CONTROL, true);
    plat::desktop::Key('S', true);
    // The combination is read after both keys are up again, so the control must keep it beyond the
    // release.
    plat::desktop::Key('S', false);
    plat::desktop::Key(VK_CONTROL, false);
    PumpCommon();
    hot.GetHotKey(key, modifiers);
    EXPECT_EQ(key, 'S');
    EXPECT_EQ(modifiers, HOTKEYF_CONTROL);
    EXPECT_EQ(hot.GetHotKeyName(), "Ctrl + S");
    // The function keys have consecutive codes, so VK_F1 + 1 is F2.
    hot.SetHotKey(VK_F1 + 1, HOTKEYF_SHIFT);
    EXPECT_EQ(hot.GetHotKeyName(), "Shift + F2");
}

namespace {

// A stream over a string: in from `text`, out into it.
struct StringStream {
    std::string text;
    // How far ReadString has got; WriteString appends and does not use it.
    size_t at = 0;
};
// Stream callback for reading: the cookie is the address of a StringStream, which must outlive the
// call. It copies at most cb bytes; once the text is used up n is 0, which tells the control that
// the stream has ended. The result 0 means no error, not "no bytes".
DWORD ReadString(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* s = reinterpret_cast<StringStream*>(cookie);
    const size_t n = std::min(static_cast<size_t>(cb), s->text.size() - s->at);
    std::copy_n(s->text.data() + s->at, n, buffer);
    s->at += n;
    *pcb = static_cast<LONG>(n);
    return 0;
}
// Takes every byte offered and reports them all as written; a smaller count would tell the control
// that the stream fell short.
DWORD WriteString(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<StringStream*>(cookie)->text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
}

}  // namespace

TEST_F(AfxCommonControlsTest, RichEditInitialisationFollowsTheBuiltInModule) {
    EXPECT_TRUE(AfxInitRichEdit2());
    plat::SetBuiltInAbsent("RICHED20.DLL", "", true);
    EXPECT_FALSE(AfxInitRichEdit2());
    EXPECT_FALSE(AfxInitRichEdit2());  // asked again, still absent
    // Puts the module back, both for the check below and because the setting lies outside this
    // fixture and would reach later tests.
    plat::SetBuiltInAbsent("RICHED20.DLL", "", false);
    EXPECT_TRUE(AfxInitRichEdit2());  // a later call succeeds once it is there
    CRichEditCtrl rich;
    EXPECT_TRUE(rich.Create(WS_CHILD, CRect(0, 0, 50, 20), &owner_, 82));
}

TEST_F(AfxCommonControlsTest, RichEditWindowsStreamFormatAndTakeTypedText) {
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), &owner_, 81));
    // The space after a control word belongs to the word, so the text is "Plain bold end", a
    // paragraph end, and "second": two lines. "bold" covers positions 6 to 10.
    StringStream in{"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Plain {\\b bold} end\\par second}"};
    CRichEditCtrl::EDITSTREAM stream{reinterpret_cast<uintptr_t>(&in), 0, &ReadString};
    EXPECT_GT(rich.StreamIn(plat::richtext::SF_RTF, stream), 0);
    EXPECT_EQ(rich.GetLineCount(), 2);
    rich.SetSel(6, 10);
    EXPECT_EQ(rich.GetSelText(), "bold");
    CRichEditCtrl::CHARFORMAT2 cf{};
    cf.dwMask = plat::richtext::CFM_BOLD;
    // The returned mask tells which attributes are the same over the whole selection, and
    // dwEffects tells whether they are on. Both are needed to know that all of "bold" is bold.
    EXPECT_TRUE(rich.GetSelectionCharFormat(cf) & plat::richtext::CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & plat::richtext::CFE_BOLD);
    CString range;
    EXPECT_EQ(rich.GetTextRange(0, 5, range), 5);
    EXPECT_EQ(range, "Plain");
    EXPECT_EQ(rich.GetTextRange(-3, 2, range), 0);  // a bad start: nothing

    // Typed text goes in at the caret and is told with EN_CHANGE when asked for.
    rich.SetEventMask(ENM_CHANGE);
    rich.SetSel(0, 0);
    rich.SetFocus();
    plat::desktop::Key(VK_SHIFT, true);
    plat::desktop::Key('A', true);
    plat::desktop::Key('A', false);
    plat::desktop::Key(VK_SHIFT, false);
    PumpCommon();
    EXPECT_EQ(rich.GetTextRange(0, 6, range), 6);
    EXPECT_EQ(range, "APlain");
    // Beyond ASCII: a unit of the basic plane, then a pair of surrogates, become UTF-8.
    rich.SetSel(1, 1);
    // 0xE4 becomes the two bytes C3 A4, and D83D with DE00 becomes the four bytes F0 9F 98 80. The
    // second DE00 has no first half before it and is dropped.
    for (WPARAM unit : {WPARAM{0xE4}, WPARAM{0xD83D}, WPARAM{0xDE00}, WPARAM{0xDE00}}) rich.SendMessage(WM_CHAR, unit);
    // Positions count characters but the result counts bytes: four characters, A, the two typed
    // ones and P, make 1 + 2 + 4 + 1 = 8.
    EXPECT_EQ(rich.GetTextRange(0, 4, range), 1 + 2 + 4 + 1);
    EXPECT_EQ(range, "A\xC3\xA4\xF0\x9F\x98\x80P");  // the lone second half typed nothing
    // Selects the two characters typed above; one backspace deletes the whole selection and leaves
    // "APlain" again.
    rich.SetSel(1, 3);
    rich.SendMessage(WM_CHAR, VK_BACK);
    rich.SetSel(0, 0);
    // Set after the backspace, which would have no effect on a read-only control.
    rich.SetReadOnly();
    plat::desktop::Key('B', true);
    plat::desktop::Key('B', false);
    PumpCommon();
    EXPECT_EQ(rich.GetTextRange(0, 2, range), 2);
    EXPECT_EQ(range, "AP");  // read-only: nothing typed

    // Out again as RTF: the bold run survives.
    StringStream out;
    CRichEditCtrl::EDITSTREAM back{reinterpret_cast<uintptr_t>(&out), 0, &WriteString};
    EXPECT_GT(rich.StreamOut(plat::richtext::SF_RTF, back), 0);
    // Checks for the bold mark and the edited text, not for exact output, so the writer may lay
    // out its RTF differently.
    EXPECT_NE(out.text.find("\\b"), std::string::npos);
    EXPECT_NE(out.text.find("APlain"), std::string::npos);

    // The text is drawn: dark pixels in the first line.
    rich.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    rich.UpdateWindow();
    CClientDC dc(&rich);
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 20; ++y)
            if (::GetPixel(dc.m_hDC, x, y) == RGB(0, 0, 0)) ++dark;
    EXPECT_GT(dark, 10);

    // Bad input: null records answer 0 and change nothing.
    EXPECT_EQ(rich.SendMessage(EM_STREAMIN, plat::richtext::SF_RTF, 0), 0);
    EXPECT_EQ(rich.SendMessage(EM_SETCHARFORMAT, 0, 0), 0);
    EXPECT_EQ(rich.SendMessage(EM_GETTEXTRANGE, 0, 0), 0);
    // Still the two lines of the loaded text: the null stream has not emptied the control.
    EXPECT_EQ(rich.GetLineCount(), 2);
}

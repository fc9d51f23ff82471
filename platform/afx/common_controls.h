// Objects for the common controls: CSliderCtrl (the track bar), CSpinButtonCtrl
// (up-down), CProgressCtrl, CTabCtrl, CHeaderCtrl, CListCtrl, CTreeCtrl, CStatusBarCtrl, CHotKeyCtrl and CRichEditCtrl. Each Create makes its
// class's window and each member sends the control's own message; an object
// can also take over an existing control (SubclassDlgItem, DDX_Control).
#pragma once

#include "platform/afx/collections.h"
#include "platform/afx/geometry.h"
#include "platform/afx/text.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/common_controls/richedit_window.h"

// A track bar. The object keeps no range, position or tick of its own: each member asks or tells
// the window, so a window must have been created or taken over first. The other wrappers here work
// the same way.
class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    // Fixes the window class and gives an empty title. Nothing is added to `style` here, so the
    // caller passes the window styles as well as the track bar's own.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(TRACKBAR_CLASS, "", style, rect, parent, id);
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    // Two separate messages, one for each end.
    void GetRange(int& min, int& max) const {
        min = GetRangeMin();
        max = GetRangeMax();
    }
    // Full int range (the packed TBM_SETRANGE form holds 16 bits only).
    void SetRange(int min, int max, BOOL redraw = FALSE) {
        // The first message never asks for a repaint and the second does so if wanted, so moving
        // both ends costs one repaint at most.
        SendMessage(TBM_SETRANGEMIN, FALSE, min);
        SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), max);
    }
    // Moves one end only; wParam carries the repaint flag and lParam the value.
    void SetRangeMin(int min, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), min); }
    void SetRangeMax(int max, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), max); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // TRUE asks for a repaint, so the thumb shows the new position.
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    // Answers the former page size, which lets a caller put it back later. SetLineSize does the
    // same for the arrow-key step.
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    // `position` is a value within the range and not a pixel.
    BOOL SetTic(int position) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, position)); }
    // Matters for a track bar with TBS_AUTOTICKS: over the range 0 to 20 a frequency of 5 leaves a
    // tick at every fifth value.
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(redraw)); }
    UINT GetNumTics() const { return static_cast<UINT>(SendMessage(TBM_GETNUMTICS)); }
    // Answers the tick's value in the range, while GetTicPos answers its place in the window in
    // pixels.
    int GetTic(int index) const { return static_cast<int>(SendMessage(TBM_GETTIC, static_cast<WPARAM>(index))); }
    int GetTicPos(int index) const { return static_cast<int>(SendMessage(TBM_GETTICPOS, static_cast<WPARAM>(index))); }
    // The rectangle is in the track bar's client coordinates, as is that of GetChannelRect.
    void GetThumbRect(RECT* rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetChannelRect(RECT* rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
};

// An up-down control, usually paired with a buddy window that shows its value. SetRange and SetPos
// use 16-bit messages; numbers outside -32768 to 32767 need SetRange32 and SetPos32.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(UPDOWN_CLASS, "", style, rect, parent, id);
    }
    // The upper end goes in the low word and the lower end in the high word: 0 to 100 is sent as
    // low word 100, high word 0. The progress bar packs them the other way round.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // Uses the 32-bit message, so a range set by SetRange32 comes back whole.
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const {
        // The control writes straight into the caller's two variables through their addresses.
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The old value.
    int SetPos(int pos) { return static_cast<short>(LOWORD(static_cast<uintptr_t>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(pos, 0))))); }
    // The value in the low word, non-zero in the high word when the buddy's text is no number.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // Takes and returns full 32-bit values, the old position being the answer.
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    // `error` may be left null; otherwise it is set to non-zero when no valid value could be read,
    // for instance because the buddy's text is no number.
    int GetPos32(BOOL* error = nullptr) const {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    // The previous buddy.
    CWnd* SetBuddy(CWnd* buddy) {
        // A null `buddy` sends a null handle, which leaves the control without one. The returned
        // object may be a temporary that FromHandle made, so its pointer should not be stored.
        return FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    // The same caution holds for this pointer: use it now and do not keep it.
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // The base is 10 or 16, and the answer is the former one.
    int SetBase(int base) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base))); }
    UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
    // `accel` must point to at least `count` entries, each pairing a time in seconds with the step
    // used from then on.
    BOOL SetAccel(int count, UDACCEL* accel) {
        return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
    // `count` is the room in `accel`, so no more than that many entries are copied into it.
    UINT GetAccel(int count, UDACCEL* accel) const {
        return static_cast<UINT>(SendMessage(UDM_GETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
};

// A progress bar. Its changing members answer the value from before the change, so a caller can
// restore it without asking first.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
    }
    // Lower end in the low word, upper end in the high word, 16 bits each; SetRange32 is for
    // larger numbers.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const {
        // One message fills both ends. The structure starts zeroed, so the outputs are 0 and 0 if
        // the control writes nothing.
        PBRANGE r{};
        SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
        lower = r.iLow;
        upper = r.iHigh;
    }
    // Each of these answers the old value (the old step for SetStep).
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // Moves relative to the present position: at 30, OffsetPos(20) answers 30 and leaves the bar
    // at 50.
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the amount given to SetStep: at 20 with a step of 10 it answers 20 and leaves
    // 30.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    // Answers the former bar colour; SetBkColor does so for the background.
    COLORREF SetBarColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, colour)); }
    COLORREF SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, colour)); }
};

// A row of tabs. The control shows tabs only: the page windows belong to the caller, who sizes
// them with AdjustRect and shows the right one when the selection changes. Tabs are named by
// zero-based index, so inserting or deleting one renumbers those behind it.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TABCONTROL, "", style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    // The caller sets item->mask first to say which fields are wanted; for the text it also
    // supplies a buffer and its size.
    BOOL GetItem(int index, TCITEM* item) const {
        return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // Only the fields named in item->mask change.
    BOOL SetItem(int index, TCITEM* item) {
        return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // The new tab's index, -1 on failure.
    LONG InsertItem(int index, TCITEM* item) {
        return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // The mask names the text alone, so the zeros for image and data are not stored as values.
    LONG InsertItem(int index, const char* text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }
    LONG InsertItem(int index, const char* text, int image) {
        return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0);
    }
    LONG InsertItem(UINT mask, int index, const char* text, int image, LPARAM data);
    // Later tabs move down by one, so when deleting several, go from the highest index to the
    // lowest.
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    // The rectangle comes back in the tab control's client coordinates.
    BOOL GetItemRect(int index, RECT* rect) const {
        return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // -1 when no tab is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // The previous selection, -1 for an index outside the tabs.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    // The focused tab can differ from the selected one in a control with the TCS_BUTTONS style.
    int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
    void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
    // The caller fills in the point; the control writes the flags and answers the tab's index, or
    // -1 when the point hits none.
    int HitTest(TCHITTESTINFO* info) const {
        return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // larger: from a page area to the control around it; else the other way.
    void AdjustRect(BOOL larger, RECT* rect) {
        // The rectangle is changed in place. With FALSE, a control's window rectangle goes in and
        // the area left for a page comes out.
        SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect));
    }
    CSize SetItemSize(CSize size) {
        // Width and height travel as 16-bit halves in both directions: an old size answered as
        // 0x00140050 becomes CSize(80, 20).
        const auto old = static_cast<uintptr_t>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
        return CSize(LOWORD(old), HIWORD(old));
    }
    // More than 1 is possible only with the TCS_MULTILINE style.
    int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
};

// A row of column headings, either a window of its own or the one inside a list control, reached
// by CListCtrl::GetHeaderCtrl. An item has an index, which is its identity, and an order, which is
// its place from left to right; the two part ways once columns are rearranged.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_HEADER, "", style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    // item->mask tells which fields are filled in. The answer is the new item's index, or -1 on
    // failure.
    int InsertItem(int index, HDITEM* item) {
        return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // The items behind the deleted one move down by one index.
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL GetItem(int index, HDITEM* item) const {
        return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, HDITEM* item) {
        return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItemRect(int index, RECT* rect) const {
        return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // Works out where the header belongs within the rectangle the structure points to. It moves
    // nothing itself; the caller applies the resulting position.
    BOOL Layout(HDLAYOUT* layout) { return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout))); }
    // The caller sets the point. The flags in the structure tell a hit on an item from one on a
    // divider.
    int HitTest(HDHITTESTINFO* info) { return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // If the item with index 2 has been moved to the far left, OrderToIndex(0) answers 2.
    int OrderToIndex(int order) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(order))); }
    // `order` must have room for `count` numbers, normally GetItemCount of them. It receives item
    // indexes from left to right.
    BOOL GetOrderArray(int* order, int count) const {
        return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
    }
    // The array lists every item index once: {2, 0, 1} shows item 2 first, then 0, then 1. Note
    // that the arguments stand the other way round than in GetOrderArray.
    BOOL SetOrderArray(int count, int* order) {
        return static_cast<BOOL>(SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
    }
    // Draws an HDF_OWNERDRAW item: the parent's WM_DRAWITEM comes back here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    // Catches the reflected draw request and passes it to DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A list of rows with sub-items, shown as columns in report view. Rows are named by zero-based
// index, which shifts with inserts, deletes and sorting, so lasting identity belongs in the item
// data. Short forms of InsertItem build an LVITEM and end in the one that takes it.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    // Takes the borrowed header handle out of header_ before that member is destroyed.
    ~CListCtrl() override;
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
    }
    // Columns. A width of -1 leaves the column 0 wide until set; the column
    // shows sub-item `subItem`, its own index when -1.
    int InsertColumn(int index, const LVCOLUMN* column) {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    // A width or sub-item of -1 is left out of the request, so the control's own default applies.
    int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    // The columns to the right move down by one index.
    BOOL DeleteColumn(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))); }
    // column->mask must name the wanted fields beforehand.
    BOOL GetColumn(int index, LVCOLUMN* column) const {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    BOOL SetColumn(int index, const LVCOLUMN* column) {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
    }
    int GetColumnWidth(int index) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index))); }
    BOOL SetColumnWidth(int index, int width) {
        // The width travels in the low word, so it is limited to 16 bits.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)));
    }
    // The list's own header (the object that took it over, or one lent for the call).
    CHeaderCtrl* GetHeaderCtrl();

    // Items. InsertItem answers the new index, -1 on failure.
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // The structure itself says where to insert, in iItem; its sub-item must be 0, since sub-items
    // are filled afterwards with SetItemText.
    int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // The mask names the text alone, so the zeros behind it are not applied.
    int InsertItem(int index, const char* text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
    int InsertItem(int index, const char* text, int image) {
        return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
    }
    int InsertItem(UINT mask, int index, const char* text, UINT state, UINT stateMask, int image, LPARAM data);
    // The rows below move up by one index; deleting several is simplest from the last to the
    // first.
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // Row, sub-item and mask are all read from the structure, unlike in the members that take an
    // index.
    BOOL GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Empty for an item or sub-item without text.
    CString GetItemText(int index, int subItem) const;
    // `size` counts the terminator, so at most size - 1 characters arrive and a longer text is
    // cut. The CString form repeats the call until nothing is cut.
    int GetItemText(int index, int subItem, char* text, int size) const;
    // For sub-item 0 this is the row's own label.
    BOOL SetItemText(int index, int subItem, const char* text);
    DWORD_PTR GetItemData(int index) const;  // 0 for an index outside the list
    // The value is not interpreted here. If it is a pointer, the caller still owns what it points
    // to.
    BOOL SetItemData(int index, DWORD_PTR data);
    // Answers only the bits asked for: with mask LVIS_SELECTED the result is non-zero exactly when
    // the row is selected.
    UINT GetItemState(int index, UINT mask) const {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The search starts behind `index`, so -1 covers the whole list and passing the last answer
    // continues. It answers -1 when no further row matches `flags`.
    int GetNextItem(int index, int flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), flags));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    // The selected items in order: a position for the first (null without
    // selection), then each call hands back an index and moves on.
    POSITION GetFirstSelectedItemPosition() const;
    // Call it only while the position is not null. It returns the row the position stands for and
    // moves the position to the next selected one, or to null after the last.
    int GetNextSelectedItem(POSITION& position) const;
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    // The mark is where a range selection starts. Setting it selects nothing; the former mark is
    // the answer.
    int SetSelectionMark(int index) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index)); }
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR sortValue) {
        // `compare` is given the item data of two rows and not their indexes, with sortValue as
        // its third argument. Rows therefore need telling data, set by SetItemData, before
        // sorting.
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(sortValue), reinterpret_cast<LPARAM>(compare)));
    }

    // Places and scrolling.
    BOOL GetItemRect(int index, RECT* rect, UINT part) const;
    // The caller sets the point; the control fills in the flags and the row and answers the row's
    // index, or -1.
    int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    // With partialOk TRUE a row that is already partly in view is not scrolled.
    BOOL EnsureVisible(int index, BOOL partialOk) {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
    }
    // Amounts to scroll by, across and down, and not a target position.
    BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
    // Together with GetCountPerPage it bounds the rows on screen: top 40 and 10 per page means
    // rows 40 to 49.
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }

    // Looks.
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // The zero wParam means no mask, so the whole extended style is replaced. To add one style,
    // pass GetExtendedStyle() combined with it; the answer is the former style.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, c)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, c)); }
    // The colour behind the text only; GetBkColor is that of the list's own area.
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, c)); }
    // Draws a row of an LVS_OWNERDRAWFIXED report: the parent's WM_DRAWITEM comes back here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    // Catches the reflected draw request and passes it to DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CHeaderCtrl header_;  // lent by GetHeaderCtrl when no object holds the header
};

// A tree of items named by handles. A handle stays good when other items come and go but must not
// be used after its own item is deleted. Moving about goes through GetNextItem and selecting goes
// through Select; the named members only supply the code.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TREEVIEW, "", style, rect, parent, id);
    }
    // The new item, null on failure (a parent that is no item).
    HTREEITEM InsertItem(const TVINSERTSTRUCT* insert) {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
    }
    // By default the item becomes the last one at the top level.
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
        return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
    }
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST) {
        return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
    }
    HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after);
    // The item's whole subtree goes with it, so handles of its descendants are dead as well.
    BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Deleting the invisible root removes every item.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    // `code` is one of the TVE_ actions, such as TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    // Counts every item, including those under collapsed parents.
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
    // How many items fit in the window by its height, and not how many are expanded.
    UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }

    // Null means there is no such neighbour. To visit all children, start with GetChildItem and
    // follow GetNextSiblingItem until null.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // The first top-level item, null for an empty tree. There may be more: the others are its
    // following siblings.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    // The next item as displayed, which skips anything under a collapsed parent and may be at
    // another depth.
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    // The caret code stands for the selected item; null when nothing is selected.
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // The item marked as a drop target, which is separate from the selection.
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL ItemHasChildren(HTREEITEM item) const;

    // One message for three jobs; `code` decides whether the item is selected, marked as drop
    // target or scrolled to the top.
    BOOL Select(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    // Changes only the highlight and leaves the selection alone. Pass null to remove the highlight
    // when a drag ends.
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
    // Expands collapsed parents where needed and scrolls the item into view.
    BOOL EnsureVisible(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
    }

    // Both hItem and mask must be set beforehand; for the text a buffer and its size are needed
    // too.
    BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Empty for a handle that is no item.
    CString GetItemText(HTREEITEM item) const;
    // The text is only read, although the structure behind it holds a non-const pointer.
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;  // 0 for a handle that is no item
    // The tree keeps the bare value; memory it may point to remains the caller's to free.
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // `mask` names the wanted TVIS_ bits, for example TVIS_EXPANDED to ask whether the item is
    // open.
    UINT GetItemState(HTREEITEM item, UINT mask) const {
        return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    // Bits outside `mask` stay as they are.
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // An item has one image for its normal state and one for when it is selected; both come from a
    // single request.
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // With textOnly TRUE the rectangle covers the label, otherwise the whole line. FALSE also
    // comes back for an item hidden under a collapsed parent, and the rectangle is then not
    // usable.
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    // The caller sets the point; the control writes flags and item and answers the item, or null
    // when the point hits none.
    HTREEITEM HitTest(TVHITTESTINFO* info) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // Sorts the direct children of `item` by their text; deeper levels need calls of their own.
    BOOL SortChildren(HTREEITEM item) {
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The structure names the parent whose children are sorted and the comparison, which is given
    // the item data of two children. Set that data before sorting.
    BOOL SortChildrenCB(const TVSORTCB* sort) {
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
    }
    SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
    // The answer is the former height in pixels.
    SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height))); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
    // Answers the former colour; SetTextColor does the same.
    COLORREF SetBkColor(COLORREF c) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, c)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
    COLORREF SetTextColor(COLORREF c) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, c)); }
};

// The date and time picker; its month calendar and fields are the window's own.
class CDateTimeCtrl : public CWnd {
    // The object holds no date of its own, so both members below need a live window.
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(DATETIMEPICK_CLASS, "", style, rect, parent, id);
    }
    // GDT_VALID with the value in `time`; GDT_ERROR for a null `time`.
    DWORD GetTime(SYSTEMTIME* time) const {
        // Look at the answer first: the structure holds a usable value only with GDT_VALID.
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    // FALSE, the value unchanged, for a date or time the control cannot hold.
    BOOL SetTime(const SYSTEMTIME* time) {
        // GDT_VALID is sent every time, so this member sets a value but offers no way to switch
        // the control to "no date".
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(time)));
    }
};

// A status bar split into zero-based parts. Each part has a text and SBT_ flags for its look, and
// the part number and flags travel together in one word.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(STATUSCLASSNAME, "", style, rect, parent, id);
    }
    BOOL SetText(const char* text, int part, int type) {
        // The part takes the low byte and the flags the bits above it: part 2 with SBT_POPOUT
        // (0x0200) is sent as 0x0202. With SBT_OWNERDRAW the pointer need not be text; it is the
        // value that DrawItem later finds in itemData.
        return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text)));
    }
    // The part's text (empty for an owner-drawn part or no such part); `type` gets the SBT_ flags.
    CString GetText(int part, int* type = nullptr) const;
    // Only the low word of the answer is the length; the high word goes to `type` when one is
    // given.
    int GetTextLength(int part, int* type = nullptr) const;
    // `edges` are right edges and not widths: {100, 250, -1} makes parts from 0 to 100, from 100
    // to 250, and from there to the end of the bar.
    BOOL SetParts(int count, int* edges) {
        return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
    }
    // Fills in at most `count` right edges and answers how many parts the bar has, which may be
    // more.
    int GetParts(int count, int* edges) const {
        return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges)));
    }
    // `borders` must have room for three numbers: the horizontal border, the vertical border and
    // the gap between parts.
    BOOL GetBorders(int* borders) const { return static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders))); }
    BOOL GetBorders(int& across, int& upDown, int& between) const;
    void SetMinHeight(int height) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height)); }
    // Simple mode shows one text across the whole bar; FALSE brings the parts back.
    BOOL SetSimple(BOOL simple = TRUE) { return static_cast<BOOL>(SendMessage(SB_SIMPLE, static_cast<WPARAM>(simple))); }
    BOOL IsSimple() const { return static_cast<BOOL>(SendMessage(SB_ISSIMPLE)); }
    // FALSE when there is no such part; the rectangle is in the bar's client coordinates.
    BOOL GetRect(int part, RECT* rect) const {
        return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(rect)));
    }
    COLORREF SetBkColor(COLORREF c) { return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, c)); }
    // Draws an SBT_OWNERDRAW part: the parent's WM_DRAWITEM comes back here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    // Catches the reflected draw request and passes it to DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// An input field for a key combination. Key and modifiers are packed into one word with the key in
// the low byte, and the setter and both getters must agree on that layout.
class CHotKeyCtrl : public CWnd {
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    using CWnd::Create;  // the base forms stay callable beside this class's own
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(HOTKEY_CLASS, "", style, rect, parent, id);
    }
    // The key and its HOTKEYF_ modifiers; key 0 when empty.
    void SetHotKey(WORD key, WORD modifiers) { SendMessage(HKM_SETHOTKEY, static_cast<WPARAM>((key & 0xFF) | ((modifiers & 0xFF) << 8))); }
    // The packed form; the other overload takes it apart.
    DWORD GetHotKey() const { return static_cast<DWORD>(SendMessage(HKM_GETHOTKEY)); }
    void GetHotKey(WORD& key, WORD& modifiers) const {
        const DWORD both = GetHotKey();
        // 0x0241 splits into key 0x41, the letter A, and modifiers 0x02, which is HOTKEYF_CONTROL.
        key = static_cast<WORD>(both & 0xFF);
        modifiers = static_cast<WORD>((both >> 8) & 0xFF);
    }
    // When the user types one of the HKCOMB_ combinations in the first argument, the control uses
    // `modifiers` in its place.
    void SetRules(WORD invalidCombinations, WORD modifiers) {
        SendMessage(HKM_SETRULES, invalidCombinations, static_cast<LPARAM>(modifiers));
    }
    // "Ctrl + Shift + A", "None" when empty.
    CString GetHotKeyName() const;
};

// The framework's rich edit set-up: TRUE when "RICHED20.DLL" (answered as
// built in by the window layer, which registers "RichEdit20A") is present,
// FALSE while it is absent; asking again tries again.
BOOL AfxInitRichEdit2();

// The rich edit window ("RichEdit20A"): formats, streams and lines of the text.
class CRichEditCtrl : public CWnd {
    // Positions in this class count characters from 0, and a range runs from its first character
    // up to but not including its last.
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    using CHARRANGE = plat::richtext::CHARRANGE;
    using CHARFORMAT2 = plat::richtext::CHARFORMAT2;
    using PARAFORMAT2 = plat::richtext::PARAFORMAT2;
    using EDITSTREAM = plat::richtext::EDITSTREAM;
    using FORMATRANGE = plat::richtext::FORMATRANGE;

    using CWnd::Create;  // the base forms stay callable beside this class's own
    // The window class must be registered by then, otherwise no window comes into being;
    // AfxInitRichEdit2 can be asked beforehand.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(RICHEDIT_CLASS, "", style, rect, parent, id);
    }
    // Answers the characters read (in) or bytes delivered (out).
    long StreamIn(int format, EDITSTREAM& stream) {
        // The control calls the stream's callback repeatedly until the data ends, all within this
        // call. `stream` is not const because the control reports an error by writing into it.
        return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    // The same exchange in the other direction: the callback is handed the text piece by piece.
    long StreamOut(int format, EDITSTREAM& stream) {
        return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    // SetSel(0, -1) selects the whole text, and equal ends only place the caret.
    void SetSel(long first, long last) {
        CHARRANGE r{static_cast<LONG>(first), static_cast<LONG>(last)};
        SetSel(r);
    }
    // The EX message carries full 32-bit positions in a structure instead of packing them into one
    // parameter.
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& first, long& last) const {
        // Equal ends in the answer mean that nothing is selected and give the caret's position.
        CHARRANGE r{0, 0};
        GetSel(r);
        first = r.cpMin;
        last = r.cpMax;
    }
    void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
        // With nothing selected the text is inserted at the caret. By default the user cannot undo
        // the change.
        SendMessage(0x00C2 /* EM_REPLACESEL */, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
    }
    CString GetSelText() const;
    // The text from `first` to `last` (-1: the end) into `text`; answers its length in bytes.
    int GetTextRange(int first, int last, CString& text) const;
    // GetTextRange takes this as the end when it is given -1.
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // The format for new text where nothing else is set; the selection variant reads that of the
    // selected text. All four of these members go through CharFormat and differ only in message
    // and scope.
    DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const { return CharFormat(EM_GETCHARFORMAT, plat::richtext::SCF_DEFAULT, cf); }
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const { return CharFormat(EM_GETCHARFORMAT, plat::richtext::SCF_SELECTION, cf); }
    // The mask in `cf` names the attributes to change; the others stay as they are.
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf) { return static_cast<BOOL>(CharFormat(EM_SETCHARFORMAT, plat::richtext::SCF_DEFAULT, cf)); }
    // Without a selection the format applies to what is typed next at the caret.
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf) { return static_cast<BOOL>(CharFormat(EM_SETCHARFORMAT, plat::richtext::SCF_SELECTION, cf)); }
    // Describes the paragraphs the selection touches.
    DWORD GetParaFormat(PARAFORMAT2& pf) const {
        return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
    }
    // Applies to every paragraph the selection touches, even one selected only in part; the mask
    // in `pf` names what changes.
    BOOL SetParaFormat(PARAFORMAT2& pf) { return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf))); }
    // With systemColour TRUE the window's standard colour is used and `colour` is ignored. The
    // answer is the former colour.
    COLORREF SetBackgroundColor(BOOL systemColour, COLORREF colour) {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(systemColour), colour));
    }
    // The control sends its parent only the notifications whose ENM_ bits are set. The answer is
    // the former mask, so a caller can set 0 during a large change and then put the old mask back.
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, mask)); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    // 0 asks for the control's default limit and does not mean an empty text.
    void LimitText(long limit = 0) { SendMessage(EM_EXLIMITTEXT, 0, limit); }
    long GetLimitText() const { return static_cast<long>(SendMessage(0x00D5 /* EM_GETLIMITTEXT */)); }
    // Answers the first character that did not fit; null frees what formatting kept.
    long FormatRange(FORMATRANGE* range, BOOL display = TRUE) {
        // To print page by page, put the answer into the range's first character and call again
        // until the end of the text is reached, then call once with null. `display` FALSE only
        // measures.
        return static_cast<long>(SendMessage(EM_FORMATRANGE, static_cast<WPARAM>(display), reinterpret_cast<LPARAM>(range)));
    }
    // Wraps lines as they would fall on the device `dc` at `lineWidth`, given in twips (1440 to
    // the inch).
    BOOL SetTargetDevice(HDC dc, long lineWidth) {
        return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), lineWidth));
    }
    // Counts lines as displayed, so a wrapped paragraph counts more than once; an empty text has
    // 1.
    int GetLineCount() const { return static_cast<int>(SendMessage(0x00BA /* EM_GETLINECOUNT */)); }
    // The position of a line's first character; -1 means the line with the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(0x00BB /* EM_LINEINDEX */, static_cast<WPARAM>(line))); }
    // Takes a character position and not a line number: the length of the third line is
    // LineLength(LineIndex(2)).
    int LineLength(int position = -1) const {
        return static_cast<int>(SendMessage(0x00C1 /* EM_LINELENGTH */, static_cast<WPARAM>(position)));
    }
    // The counterpart of LineIndex: from a character position to the zero-based line holding it.
    long LineFromChar(long position) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, position)); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(0x00CE /* EM_GETFIRSTVISIBLELINE */)); }
    // The lines come first here, while the message wants the characters in wParam, hence the swap.
    // Both are amounts to move by.
    void LineScroll(int lines, int chars = 0) { SendMessage(0x00B6 /* EM_LINESCROLL */, static_cast<WPARAM>(chars), lines); }
    // Stops the user from editing; the program can still change the text.
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(0x00CF /* EM_SETREADONLY */, static_cast<WPARAM>(readOnly))); }
    // Found links are reported to the parent only when the event mask includes ENM_LINK.
    BOOL SetAutoURLDetect(BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(on))); }

private:
    // `cf` is input for the setters and output for the getters. The member is const so that the
    // getters can use it too, even though a set message changes the window's text.
    DWORD CharFormat(UINT message, UINT which, CHARFORMAT2& cf) const {
        return static_cast<DWORD>(SendMessage(message, which, reinterpret_cast<LPARAM>(&cf)));
    }
};

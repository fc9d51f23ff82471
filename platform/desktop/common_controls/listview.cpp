// The list view "SysListView32" in report and list modes: items with
// sub-item texts, states and values, a column header, selection by mouse and
// keys, sorting by the caller's comparison.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

using namespace plat::desktop::ctl;

namespace {

// Keeps a list of items in memory and draws it as a table or as wrapped columns, with scrolling,
// selection and notifications to the parent. ListViewProc turns messages into calls on one
// ListState per window, living from WM_NCCREATE to WM_NCDESTROY. Painting and hit testing share
// the same geometry, built up from RowHeight, ItemsArea and Bounds, so they agree on where an item
// lies. Selection and focus changes run through SetState, which asks and tells the parent. As a
// notification may destroy the window and its state with it, IsWindow is tested before the state
// is used again.
constexpr int kTextInset = 4;
constexpr int kDefaultListColumn = 100;

// One row's content. The LVIS_ bits in `state` hold selection and focus as well as the number of
// the state picture.
struct Item {
    std::vector<std::string> texts;  // by sub-item; 0 the item's own text
    // The caller's own value: it goes out with item notifications, and LVM_SORTITEMS hands it, not
    // the texts, to the comparison.
    LPARAM data = 0;
    UINT state = 0;
    // Below 0 the item has no picture of its own, though its slot stays reserved while a list is
    // set.
    int image = -1;
    int indent = 0;
};

// A column of report mode. `subItem` names the text it shows and may differ from its position, so
// texts keep their numbers when columns are inserted or deleted.
struct ListColumn {
    std::string text;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subItem = 0;
};

struct ListState {
    std::vector<Item> items;
    // Kept in the same order as the header control's items: an index from the header is used here
    // directly.
    std::vector<ListColumn> columns;
    HWND header = nullptr;
    // Its unit depends on the view, so code that needs an item index in list mode multiplies it by
    // RowsPerColumn.
    int top = 0;         // report: first visible row; list: first visible column
    int xOffset = 0;     // report: pixels scrolled to the right
    int listWidth = kDefaultListColumn;
    int mark = -1;       // the selection mark, where Shift ranges start
    DWORD exStyle = 0;
    // CLR_DEFAULT stands for "not set"; the system colour is then looked up at each use, so a
    // changed colour scheme is followed.
    COLORREF back = CLR_DEFAULT, text = CLR_DEFAULT, textBack = CLR_DEFAULT;
    bool focused = false;
    bool painting = false;  // state changes made while painting repaint nothing
    HFONT font = nullptr;
    HIMAGELIST images[3] = {};  // by LVSIL_ kind
};

DWORD View(HWND hwnd) { return StyleOf(hwnd) & LVS_TYPEMASK; }
bool Report(HWND hwnd) { return View(hwnd) == LVS_REPORT; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
// Also turns away -1, which stands for "no item" in the mark, in hit tests and in searches.
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

// A size that cannot be read counts as 0, so a list that was not set takes up no room in rows or
// slots.
int PictureSize(HIMAGELIST list, bool height) {
    int cx = 0;
    int cy = 0;
    return ImageList_GetIconSize(list, &cx, &cy) ? (height ? cy : cx) : 0;
}

// The list of the items' own pictures in the current view.
HIMAGELIST ItemImages(HWND hwnd, const ListState& s) {
    // Icon view takes the large pictures; the other views take the small ones.
    return s.images[(StyleOf(hwnd) & LVS_TYPEMASK) == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
}

// The tallest of the text line plus 4 and the pictures of the three lists: a line of 16 gives 20,
// and a list of 32-pixel pictures raises that to 32. Positions are divided by this height, so it
// has to stay above 0.
int RowHeight(const ListState& s) {
    int pictures = 0;
    for (HIMAGELIST list : s.images) pictures = std::max(pictures, PictureSize(list, true));
    return std::max(LineHeight(s.font) + 4, pictures);
}

// An item's slots from the left of its first cell: the state picture, its
// own picture, then the text. Slots exist for every item while a list is set.
struct Slots {
    int state = 0;   // width of the state picture's slot
    int image = 0;   // width of the picture's slot
    int Text() const { return state + image; }
};
Slots SlotsOf(HWND hwnd, const ListState& s) {
    return Slots{PictureSize(s.images[LVSIL_STATE], false), PictureSize(ItemImages(hwnd, s), false)};
}
// The number sits in bits 12 to 15 of the state: 0x2000 gives 2. With 0 no state picture is drawn.
int StateImage(const Item& it) { return static_cast<int>((it.state & LVIS_STATEIMAGEMASK) >> 12); }

// The header shows in report mode without LVS_NOCOLUMNHEADER (the style is
// read each time: a style changed later counts at once).
bool ShowsHeader(HWND hwnd) { return View(hwnd) == LVS_REPORT && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER); }

// The 6 pixels added here must match those in PlaceHeader, or the first row would slide under the
// header or leave a gap.
int HeaderHeight(HWND hwnd, const ListState& s) {
    return s.header && ShowsHeader(hwnd) ? LineHeight(s.font) + 6 : 0;
}

// The client area less the header. Item positions start from its top edge.
RECT ItemsArea(HWND hwnd, const ListState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    if (Report(hwnd)) c.top += HeaderHeight(hwnd, s);
    return c;
}

// At least 1 even in a window lower than one row, because callers divide by it and take
// remainders.
int RowsPerColumn(HWND hwnd, const ListState& s) {
    const RECT a = ItemsArea(hwnd, s);
    return std::max(1, static_cast<int>(a.bottom - a.top) / RowHeight(s));
}

int TotalWidth(const ListState& s) {
    int w = 0;
    for (const ListColumn& c : s.columns) w += c.width;
    return w;
}

// The whole item (all columns in report mode).
RECT Bounds(HWND hwnd, const ListState& s, int i) {
    const RECT a = ItemsArea(hwnd, s);
    const int h = RowHeight(s);
    if (Report(hwnd)) {
        const int y = a.top + (i - s.top) * h;
        // A width of at least 1 keeps items of a list without columns from counting as outside the
        // area in PaintList, which skips empty ones.
        return RECT{-s.xOffset, y, -s.xOffset + std::max(TotalWidth(s), 1), y + h};
    }
    const int rows = RowsPerColumn(hwnd, s);
    // Items run down a column, then on to the next. With 10 rows, top 1 and a width of 100, item
    // 23 is in column 2, row 3: x = 100, y = 60 for rows of 20.
    const int x = (i / rows - s.top) * s.listWidth, y = a.top + (i % rows) * h;
    return RECT{x, y, x + s.listWidth, y + h};
}

// The first cell of an item (its own text and pictures).
RECT FirstCell(HWND hwnd, const ListState& s, int i) {
    RECT r = Bounds(hwnd, s, i);
    if (Report(hwnd) && !s.columns.empty()) r.right = r.left + s.columns[0].width;
    return r;
}

RECT Label(HWND hwnd, const ListState& s, int i) {
    RECT r = FirstCell(hwnd, s, i);
    // A column narrower than the picture slots gives an empty label at its right edge instead of a
    // reversed rectangle.
    r.left = std::min(r.left + SlotsOf(hwnd, s).Text(), r.right);
    return r;
}

// Counts whole rows only, so a row cut off at the bottom is not on the page. In report mode the
// result can be 0, and callers that step by pages raise it to 1.
int CountPerPage(HWND hwnd, const ListState& s) {
    const RECT a = ItemsArea(hwnd, s);
    if (Report(hwnd)) return std::max(0, static_cast<int>(a.bottom - a.top) / RowHeight(s));
    const int columns = std::max(1, static_cast<int>(a.right - a.left) / std::max(s.listWidth, 1));
    return RowsPerColumn(hwnd, s) * columns;
}

// The largest `top` that still fills the window, in rows for report mode and in columns for list
// mode: 30 items with 10 to a page give 20.
int LastTop(HWND hwnd, const ListState& s) {
    if (Report(hwnd)) return std::max(0, Count(s) - CountPerPage(hwnd, s));
    const int rows = RowsPerColumn(hwnd, s);
    // Rounds up, so a partly filled column counts: 23 items in 10 rows make 3 columns. With 2 of
    // them visible the last top is 1.
    const int columns = (Count(s) + rows - 1) / rows;
    const RECT a = ItemsArea(hwnd, s);
    const int visible = std::max(1, static_cast<int>(a.right - a.left) / std::max(s.listWidth, 1));
    return std::max(0, columns - visible);
}

// Has to follow a change of item count, top row, row height or window size, since the bar keeps
// its own copy of these numbers.
void UpdateScrollBar(HWND hwnd, const ListState& s) {
    if (!Report(hwnd)) return;
    // The range ends at the last item, and the page size takes the rest off: 30 items give 0 to
    // 29, and with a page of 10 the thumb stops at 20, the same as LastTop.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Count(s) - 1, 0),
                  static_cast<UINT>(CountPerPage(hwnd, s)), s.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The common way to scroll up or down. Callers may pass values out of range, as they are clamped
// here, and an unchanged top costs no repaint.
void SetTop(HWND hwnd, ListState& s, int top) {
    top = std::clamp(top, 0, LastTop(hwnd, s));
    if (top == s.top) return;
    s.top = top;
    UpdateScrollBar(hwnd, s);
    Repaint(hwnd);
}

// Scrolls as little as needed: an item above the view becomes the first row, one below it the last
// whole row. With top 0 and a page of 10, item 12 gives top 3, showing 3 to 12.
void EnsureVisible(HWND hwnd, ListState& s, int i) {
    if (!Valid(s, i)) return;
    if (Report(hwnd)) {
        const int page = std::max(CountPerPage(hwnd, s), 1);
        if (i < s.top) SetTop(hwnd, s, i);
        else if (i >= s.top + page) SetTop(hwnd, s, i - page + 1);
        return;
    }
    // In list mode whole columns scroll, so the same test is made with the item's column instead
    // of its row.
    const int column = i / RowsPerColumn(hwnd, s);
    const RECT a = ItemsArea(hwnd, s);
    const int visible = std::max(1, static_cast<int>(a.right - a.left) / std::max(s.listWidth, 1));
    if (column < s.top) SetTop(hwnd, s, column);
    else if (column >= s.top + visible) SetTop(hwnd, s, column - visible + 1);
}

// The reverse of Bounds: the item under a point, or -1. `flags` is written in both cases and tells
// which part of the item was hit.
int ItemAt(HWND hwnd, const ListState& s, POINT pt, UINT* flags) {
    const RECT a = ItemsArea(hwnd, s);
    *flags = LVHT_NOWHERE;
    if (!Contains(a, pt.x, pt.y)) {
        if (pt.y >= a.bottom) *flags = LVHT_BELOW;
        return -1;
    }
    const int h = RowHeight(s);
    int i;
    if (Report(hwnd)) {
        i = s.top + (pt.y - a.top) / h;
        // The space to the right of the last column belongs to no item.
        if (pt.x >= -s.xOffset + TotalWidth(s)) return -1;
    } else {
        const int row = (pt.y - a.top) / h;
        // The strip left under the last whole row has no item. With 10 rows of 20 in a height of
        // 210, y = 205 gives row 10, which would otherwise be taken for the first item of the next
        // column.
        if (row >= RowsPerColumn(hwnd, s)) return -1;
        i = (s.top + pt.x / std::max(s.listWidth, 1)) * RowsPerColumn(hwnd, s) + row;
    }
    if (!Valid(s, i)) return -1;
    const Slots slots = SlotsOf(hwnd, s);
    const int x = pt.x - FirstCell(hwnd, s, i).left;
    *flags = x < slots.state ? LVHT_ONITEMSTATEICON : x < slots.Text() ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    return i;
}

// Sends an item notification and returns the parent's answer, which callers use where it can
// refuse or silence something. `it` may be null when the message concerns no single item; its
// value is then sent as 0.
LRESULT TellItem(HWND hwnd, UINT code, int item, const Item* it, UINT oldState = 0, UINT newState = 0,
                 UINT changed = 0) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = changed;
    nm.lParam = it ? it->data : 0;
    return NotifyParent(hwnd, code, &nm.hdr);
}

// Changes the masked state bits of one item, asking the parent first; the
// focus leaves the item that had it, and LVS_SINGLESEL keeps one selected.
bool SetState(HWND hwnd, ListState& s, int i, UINT state, UINT mask) {
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;  // the parent may have destroyed the list
    const UINT old = s.items[static_cast<size_t>(i)].state;
    // Bits outside the mask keep their value: with the mask LVIS_SELECTED, a focused item stays
    // focused.
    const UINT now = (old & ~mask) | (state & mask);
    // Nothing to change counts as success and sends no notifications.
    if (now == old) return true;
    // The old holder gives up the focus before the new one takes it. The nested call goes no
    // deeper, because it only clears a bit and these two blocks run only when one is being set.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (int j = 0; j < Count(s); ++j)
            if (j != i && (s.items[static_cast<size_t>(j)].state & LVIS_FOCUSED)) SetState(hwnd, s, j, 0, LVIS_FOCUSED);
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))
        for (int j = 0; j < Count(s); ++j)
            if (j != i && (s.items[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetState(hwnd, s, j, 0, LVIS_SELECTED);
    // The nested calls told the parent about other items, so the window and the index are checked
    // again before the item is touched.
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;
    Item& it = s.items[static_cast<size_t>(i)];
    // A nonzero answer to LVN_ITEMCHANGING refuses the change, and this item's state stays as it
    // was.
    if (TellItem(hwnd, LVN_ITEMCHANGING, i, &it, old, now, LVIF_STATE)) return false;
    if (!IsWindow(hwnd) || !Valid(s, i)) return false;
    s.items[static_cast<size_t>(i)].state = now;
    // A parent changing states from its custom drawing would otherwise paint for ever.
    if (!s.painting) {
        const RECT r = Bounds(hwnd, s, i);
        InvalidateRect(hwnd, &r, TRUE);
    }
    // Sent after the new state is stored, so a parent asking for the state from its handler gets
    // the new one.
    TellItem(hwnd, LVN_ITEMCHANGED, i, &s.items[static_cast<size_t>(i)], old, now, LVIF_STATE);
    return true;
}

// Clears the selection of the items other than `keep`; -1 clears them all. `keep` itself is not
// selected here, which is left to the caller.
void SelectOnly(HWND hwnd, ListState& s, int keep) {
    // IsWindow comes first in the condition: once the window is gone, `s` must not be read even
    // for its count.
    for (int j = 0; IsWindow(hwnd) && j < Count(s); ++j)
        if (j != keep && (s.items[static_cast<size_t>(j)].state & LVIS_SELECTED)) SetState(hwnd, s, j, 0, LVIS_SELECTED);
}

// A user's choice of item `i`: Ctrl toggles it, Shift selects the range
// from the mark, otherwise it becomes the only selected one.
void Choose(HWND hwnd, ListState& s, int i, bool control, bool shift) {
    // Each state change may end with the parent having destroyed the list.
    const bool multi = !(StyleOf(hwnd) & LVS_SINGLESEL);
    // Without a valid mark there is no range to span, so Shift falls through to the Ctrl case or
    // to a plain choice.
    if (multi && shift && Valid(s, s.mark)) {
        const int a = std::min(s.mark, i), b = std::max(s.mark, i);
        // Items outside the range are cleared in the same pass. With the mark at 5 and a click on
        // 2, items 2 to 5 end up selected and the rest not.
        for (int j = 0; IsWindow(hwnd) && j < Count(s); ++j)
            SetState(hwnd, s, j, j >= a && j <= b ? LVIS_SELECTED : 0, LVIS_SELECTED);
        // The mark stays where it was, so a further Shift choice spans a new range from the same
        // starting item.
        SetState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (multi && control) {
        const bool on = !(s.items[static_cast<size_t>(i)].state & LVIS_SELECTED);
        // Selection and focus change in one call, giving the parent one pair of notifications for
        // this item instead of two.
        SetState(hwnd, s, i, (on ? LVIS_SELECTED : 0) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (IsWindow(hwnd)) s.mark = i;
    } else {
        SelectOnly(hwnd, s, i);
        SetState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (IsWindow(hwnd)) s.mark = i;
    }
    if (IsWindow(hwnd)) EnsureVisible(hwnd, s, i);
}

int Focused(const ListState& s) {
    for (int i = 0; i < Count(s); ++i)
        if (s.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
    return -1;
}

// Finds the next item after `start` that has the asked states, or -1. `start` itself is not
// considered, and -1 as start searches from the first item. With no state flags the next item in
// line fits.
int NextItem(HWND hwnd, const ListState& s, int start, UINT flags) {
    const UINT need = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    auto fits = [&](int i) { return Valid(s, i) && (s.items[static_cast<size_t>(i)].state & need) == need; };
    const int rows = Report(hwnd) ? 1 : RowsPerColumn(hwnd, s);
    int step = 0;
    if (flags & LVNI_ABOVE) step = Report(hwnd) ? -1 : -1;
    if (flags & LVNI_BELOW) step = 1;
    // In list mode a step sideways is a whole column: with 10 rows, left of item 12 is item 2.
    // Report mode has nothing beside an item, so the step stays 0 and the search fails.
    if (flags & LVNI_TOLEFT) step = Report(hwnd) ? 0 : -rows;
    if (flags & LVNI_TORIGHT) step = Report(hwnd) ? 0 : rows;
    if (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        if (!Valid(s, start) || step == 0) return -1;
        // Keeps going in the same direction past items that do not fit, until it leaves the list.
        for (int i = start + step; Valid(s, i); i += step)
            if (fits(i)) return i;
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < Count(s); ++i)
        if (fits(i)) return i;
    return -1;
}

// An item holds only the texts set so far, so a missing one reads as empty. The static string
// gives the returned reference something that outlives the call.
const std::string& TextOfSub(const Item& it, int sub) {
    static const std::string empty;
    return sub >= 0 && sub < static_cast<int>(it.texts.size()) ? it.texts[static_cast<size_t>(sub)] : empty;
}

void SetSubText(Item& it, int sub, const char* text) {
    if (sub < 0) return;
    // Grows the texts up to the wanted one, with empty strings between: setting sub-item 3 on an
    // item with one text leaves it with four.
    if (static_cast<int>(it.texts.size()) <= sub) it.texts.resize(static_cast<size_t>(sub) + 1);
    it.texts[static_cast<size_t>(sub)] = text ? text : "";
}

// Fills in only the fields named in the mask. The index comes from the structure itself, and a
// null pointer or bad index returns false with nothing written.
bool ItemOut(const ListState& s, LVITEM* out) {
    if (!out || !Valid(s, out->iItem)) return false;
    const Item& it = s.items[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_TEXT)
        CopyText(TextOfSub(it, out->iSubItem), static_cast<WPARAM>(std::max(out->cchTextMax, 0)),
                 reinterpret_cast<LPARAM>(out->pszText));
    if (out->mask & LVIF_PARAM) out->lParam = it.data;
    // Only the bits asked for in `stateMask` are reported; the others come back as 0.
    if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
    if (out->mask & LVIF_IMAGE) out->iImage = it.image;
    if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
    return true;
}

// Where a new item goes with LVS_SORTASCENDING / LVS_SORTDESCENDING.
int SortedPlace(HWND hwnd, const ListState& s, const std::string& text, int asked) {
    const DWORD style = StyleOf(hwnd);
    // Without a sort style the asked place is used, moved into the list: 1000 in a list of 5
    // appends at 5. With one, the asked place is ignored.
    if (!(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) return std::clamp(asked, 0, Count(s));
    const bool up = (style & LVS_SORTASCENDING) != 0;
    int i = 0;
    while (i < Count(s)) {
        const int c = text.compare(TextOfSub(s.items[static_cast<size_t>(i)], 0));
        // Stops at the first item that must come after the new text. Equal texts do not stop it:
        // "b" put into a, b, c in ascending order lands at 2, behind the older "b".
        if (up ? c < 0 : c > 0) break;
        ++i;
    }
    return i;
}

void HeaderInsert(const ListState& s, int at, const ListColumn& c) {
    if (!s.header) return;
    HDITEM h{};
    h.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    h.pszText = const_cast<char*>(c.text.c_str());
    h.cxy = c.width;
    // The low two bits hold the alignment, and their values are the same for LVCFMT_ and HDF_, so
    // they can be passed on directly.
    h.fmt = (c.format & 3) | HDF_STRING;
    SendMessage(s.header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&h));
}

// Sends a column's text, width and alignment to the header again after they changed here. Without
// it the header would show the old values over the new cells.
void HeaderUpdate(const ListState& s, int at) {
    if (!s.header || at < 0 || at >= static_cast<int>(s.columns.size())) return;
    const ListColumn& c = s.columns[static_cast<size_t>(at)];
    HDITEM h{};
    h.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    h.pszText = const_cast<char*>(c.text.c_str());
    h.cxy = c.width;
    h.fmt = (c.format & 3) | HDF_STRING;
    SendMessage(s.header, HDM_SETITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&h));
}

// Fits the header to the window, the scroll offset, the columns and the font, so it has to run
// after a change to one of these.
void PlaceHeader(HWND hwnd, ListState& s) {
    if (!s.header) return;
    RECT c{};
    GetClientRect(hwnd, &c);
    const bool show = ShowsHeader(hwnd);
    const int h = LineHeight(s.font) + 6;
    // The header is moved left with the cells and widened by the same amount to still reach the
    // right edge. In a client width of 300 with an offset of 50 and columns of 320, it starts at
    // -50 and is 350 wide, ending at 300.
    MoveWindow(s.header, -s.xOffset, 0, std::max(static_cast<int>(c.right) + s.xOffset, TotalWidth(s)), h, TRUE);
    // SW_SHOWNA shows the header without activating it.
    ShowWindow(s.header, show ? SW_SHOWNA : SW_HIDE);
}

// Measures in a temporary memory device context, so it works outside painting. The font must be
// the one PaintList selects, or measured and drawn widths would differ.
int TextWidthIn(const ListState& s, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back in before the context is deleted, so the list's font is not left
    // selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(size.cx);
}

// The widest text of the column plus the inset on both sides: 60 pixels of text give 60 + 2 * 4 =
// 68. `column` must be valid, as it is not checked here.
int AutoWidth(const ListState& s, int column, bool useHeader) {
    const int sub = s.columns[static_cast<size_t>(column)].subItem;
    int w = useHeader ? TextWidthIn(s, s.columns[static_cast<size_t>(column)].text) : 0;
    for (const Item& it : s.items) w = std::max(w, TextWidthIn(s, TextOfSub(it, sub)));
    return w + 2 * kTextInset;
}

COLORREF Or(COLORREF c, int sys) { return c == CLR_DEFAULT ? GetSysColor(sys) : c; }

// Asks the parent at one stage of drawing. It may change the colours in `cd`, and PaintList passes
// on what it finds there afterwards.
LRESULT CustomDraw(HWND hwnd, NMLVCUSTOMDRAW& cd, DWORD stage) {
    cd.nmcd.dwDrawStage = stage;
    return NotifyParent(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
}

// Draws one item with the colours settled by the caller; selected parts use the system highlight
// instead. The font and the transparent text mode must already be set in `dc`.
void PaintItem(HWND hwnd, HDC dc, const ListState& s, int i, const RECT& bounds, COLORREF text, COLORREF back) {
    const Item& it = s.items[static_cast<size_t>(i)];
    // The selection stays stored but is not shown while the list lacks the focus, unless
    // LVS_SHOWSELALWAYS is set.
    const bool selected = (it.state & LVIS_SELECTED) && (s.focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
    const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    auto fill = [&](const RECT& r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    };
    const Slots slots = SlotsOf(hwnd, s);
    // The pictures at the left of the first cell, the item's own one blended
    // with the highlight while selected.
    auto pictures = [&](int left) {
        // Pictures are centred on the row: one 16 high in a row from 100 to 120 starts at 110 - 8
        // = 102.
        const int midY = (bounds.top + bounds.bottom) / 2;
        if (HIMAGELIST list = s.images[LVSIL_STATE]; list && StateImage(it) > 0)
            ImageList_Draw(list, StateImage(it), dc, left, midY - PictureSize(list, true) / 2, ILD_TRANSPARENT);
        if (HIMAGELIST list = ItemImages(hwnd, s); list && it.image >= 0)
            ImageList_Draw(list, it.image, dc, left + slots.state, midY - PictureSize(list, true) / 2,
                           selected ? ILD_SELECTED : ILD_TRANSPARENT);
    };
    if (!Report(hwnd)) {
        // The highlight begins behind the pictures, which keep their plain background.
        if (selected) fill(RECT{bounds.left + slots.Text(), bounds.top, bounds.right, bounds.bottom},
                           GetSysColor(COLOR_HIGHLIGHT));
        pictures(bounds.left);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT t{bounds.left + slots.Text() + kTextInset, bounds.top, bounds.right - kTextInset, bounds.bottom};
        DrawText(dc, it.texts.empty() ? "" : it.texts[0].c_str(), -1, &t,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        return;
    }
    int x = bounds.left;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        const ListColumn& col = s.columns[c];
        const RECT cell{x, bounds.top, x + col.width, bounds.bottom};
        // Without full-row selection the highlight covers the first column only.
        const bool marked = selected && (c == 0 || fullRow);
        const int own = c == 0 ? slots.Text() : 0;  // the pictures' room in the first cell
        fill(cell, back);
        // The start is held at the cell's right edge, so a column narrower than its pictures gets
        // no reversed rectangle.
        if (marked) fill(RECT{std::min(cell.left + (fullRow ? 0 : own), cell.right), cell.top, cell.right, cell.bottom},
                         GetSysColor(COLOR_HIGHLIGHT));
        if (c == 0) pictures(cell.left);
        SetTextColor(dc, marked ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT t{cell.left + own + kTextInset, cell.top, cell.right - kTextInset, cell.bottom};
        // Comparing whole values works because formats were cut down to their alignment bits when
        // stored.
        const UINT align = col.format == LVCFMT_RIGHT ? DT_RIGHT : col.format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        const std::string& str = TextOfSub(it, col.subItem);
        DrawText(dc, str.c_str(), static_cast<int>(str.size()), &t,
                 align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The line takes the last pixel of the cell itself; the next cell is filled from the pixel
        // after it, so it is not painted over.
        if (s.exStyle & LVS_EX_GRIDLINES) FillSys(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, COLOR_BTNFACE);
        x += col.width;
    }
    if (s.exStyle & LVS_EX_GRIDLINES)
        FillSys(dc, RECT{bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom}, COLOR_BTNFACE);
}

// Draws background, items and focus rectangle, asking the parent between the steps where it wished
// to be asked. It takes `s` as changeable because PlaceHeader may have to run first.
void PaintList(HWND hwnd, HDC dc, ListState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const COLORREF back = Or(s.back, COLOR_WINDOW);
    FillColourOr(dc, c, s.back, COLOR_WINDOW);
    // A change of style reaches this control without a message handled here, so the header is
    // brought in line with it at the next paint.
    if (s.header && (IsWindowVisible(s.header) != 0) != ShowsHeader(hwnd)) PlaceHeader(hwnd, s);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = c;
    // The answer decides whether the parent is asked again for items and at the end.
    const LRESULT asked = CustomDraw(hwnd, cd, CDDS_PREPAINT);
    const RECT area = ItemsArea(hwnd, s);
    const bool ownerDraw = Report(hwnd) && (StyleOf(hwnd) & LVS_OWNERDRAWFIXED);
    for (int i = 0; IsWindow(hwnd) && i < Count(s); ++i) {
        const RECT r = Bounds(hwnd, s, i);
        // Skips items that lie wholly outside the area; those partly inside are still drawn.
        if (r.bottom <= area.top || r.top >= area.bottom || r.right <= area.left || r.left >= area.right) continue;
        const Item& it = s.items[static_cast<size_t>(i)];
        // With owner drawing the parent draws the whole item, so custom drawing and the focus
        // rectangle are passed over.
        if (ownerDraw) {
            UINT state = 0;
            if (it.state & LVIS_SELECTED) state |= ODS_SELECTED;
            if ((it.state & LVIS_FOCUSED) && s.focused) state |= ODS_FOCUS;
            SendDrawItem(hwnd, ODT_LISTVIEW, static_cast<UINT>(i), ODA_DRAWENTIRE, state, dc, r,
                         static_cast<ULONG_PTR>(it.data));
            continue;
        }
        LRESULT itemAnswer = CDRF_DODEFAULT;
        cd.nmcd.dwItemSpec = static_cast<uintptr_t>(i);
        cd.nmcd.rc = r;
        cd.nmcd.lItemlParam = it.data;
        cd.nmcd.uItemState = ((it.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((it.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
        // Both colours are set afresh for each item, so a colour the parent gave to one does not
        // carry over to the next.
        cd.clrText = Or(s.text, COLOR_WINDOWTEXT);
        cd.clrTextBk = s.textBack == CLR_DEFAULT ? back : s.textBack;
        if (asked & CDRF_NOTIFYITEMDRAW) itemAnswer = CustomDraw(hwnd, cd, CDDS_ITEMPREPAINT);
        // The parent has just been called and may have deleted items, which would leave `i` past
        // the end.
        if (!IsWindow(hwnd) || !Valid(s, i)) break;
        if (!(itemAnswer & CDRF_SKIPDEFAULT)) PaintItem(hwnd, dc, s, i, r, cd.clrText, cd.clrTextBk);
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) CustomDraw(hwnd, cd, CDDS_ITEMPOSTPAINT);
        if (s.focused && (it.state & LVIS_FOCUSED)) {
            // Without full-row selection the focus rectangle in report mode goes round the label,
            // like the highlight.
            const RECT f = Report(hwnd) && !(s.exStyle & LVS_EX_FULLROWSELECT) ? Label(hwnd, s, i) : r;
            DrawFocusRect(dc, &f);
        }
    }
    if (IsWindow(hwnd) && (asked & CDRF_NOTIFYPOSTPAINT)) {
        // The last round held an item's rectangle here; the closing stage is about the whole
        // client area again.
        cd.nmcd.rc = c;
        CustomDraw(hwnd, cd, CDDS_POSTPAINT);
    }
    SelectObject(dc, oldFont);
}

void DeleteAll(HWND hwnd, ListState& s) {
    // A nonzero answer to LVN_DELETEALLITEMS spares the parent the separate LVN_DELETEITEM
    // messages.
    const bool quiet = TellItem(hwnd, LVN_DELETEALLITEMS, -1, nullptr) != 0;
    if (!IsWindow(hwnd)) return;
    while (!s.items.empty()) {
        // Copied before removal because the notification still needs its value. Taking items from
        // the end makes the new count equal to the removed index: of 3 items the last goes out as
        // 2.
        const Item gone = s.items.back();
        s.items.pop_back();
        if (!quiet) TellItem(hwnd, LVN_DELETEITEM, Count(s), &gone);
        if (!IsWindow(hwnd)) return;
    }
    s.top = 0;
    s.mark = -1;
    UpdateScrollBar(hwnd, s);
    Repaint(hwnd);
}

// The parent hears of the key first, then the focus moves or the selection changes. Keys not
// listed here do nothing more.
LRESULT OnKey(HWND hwnd, ListState& s, WPARAM key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    NotifyParent(hwnd, LVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(hwnd) || s.items.empty()) return 0;
    const int focus = Focused(s);
    // Left and right move by a whole column in list mode, that is by this many items.
    const int rows = Report(hwnd) ? 1 : RowsPerColumn(hwnd, s);
    const int page = std::max(CountPerPage(hwnd, s), 1);
    int to;
    switch (key) {
        case VK_UP: to = focus - 1; break;
        case VK_DOWN: to = focus + 1; break;
        case VK_LEFT: to = Report(hwnd) ? focus : focus - rows; break;
        case VK_RIGHT: to = Report(hwnd) ? focus : focus + rows; break;
        case VK_PRIOR: to = focus - page; break;
        case VK_NEXT: to = focus + page; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = Count(s) - 1; break;
        case VK_SPACE:
            // Space chooses the focused item where it stands; with Ctrl held it toggles it.
            if (focus >= 0) Choose(hwnd, s, focus, GetKeyState(VK_CONTROL) < 0, false);
            return 0;
        default: return 0;
    }
    if (focus < 0) to = 0;
    // Moves past an end stop there: with 10 items, page down from 8 by 5 gives 13 and ends at 9.
    to = std::clamp(to, 0, Count(s) - 1);
    if (GetKeyState(VK_CONTROL) < 0 && !(StyleOf(hwnd) & LVS_SINGLESEL)) {
        // Ctrl moves the focus alone.
        SetState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
        if (IsWindow(hwnd)) EnsureVisible(hwnd, s, to);
        return 0;
    }
    // Ctrl is passed as false because moving with it was handled above, or does not count under
    // LVS_SINGLESEL. Shift extends the range from the mark.
    Choose(hwnd, s, to, false, GetKeyState(VK_SHIFT) < 0);
    return 0;
}

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* s = StateOf<ListState>(hwnd);
    // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when there is no state to
    // work on.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    const int index = static_cast<int>(wParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<ListState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<ListState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CREATE:
            // Created with no size and placed right after. As a child window it goes when the list
            // is destroyed.
            s->header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 0, 0, hwnd, nullptr,
                                       nullptr, nullptr);
            PlaceHeader(hwnd, *s);
            UpdateScrollBar(hwnd, *s);
            return 0;
        case WM_SIZE:
            PlaceHeader(hwnd, *s);
            // A new height changes how many rows fit, and so the page size of the bar.
            UpdateScrollBar(hwnd, *s);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            // The header takes the same font, since its height and the start of the first row are
            // worked out from the list's own.
            if (s->header) SendMessage(s->header, WM_SETFONT, wParam, lParam);
            PlaceHeader(hwnd, *s);
            if (lParam) Repaint(hwnd);
            return 0;
        case LVM_GETITEMCOUNT: return Count(*s);
        case LVM_SETITEMCOUNT: return TRUE;  // only a hint: items are made as they are inserted
        case LVM_INSERTITEM: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || in->iItem < 0 || in->iSubItem != 0) return -1;
            Item it;
            if (in->mask & LVIF_TEXT) SetSubText(it, 0, in->pszText);
            if (in->mask & LVIF_PARAM) it.data = in->lParam;
            if (in->mask & LVIF_IMAGE) it.image = in->iImage;
            if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
            // A new item cannot arrive focused: the focus has to be set through SetState, which
            // takes it from the item that had it.
            if (in->mask & LVIF_STATE) it.state = in->state & in->stateMask & ~LVIS_FOCUSED;
            const int at = SortedPlace(hwnd, *s, TextOfSub(it, 0), in->iItem);
            s->items.insert(s->items.begin() + at, it);
            // The mark stays on its item: at 3, an insertion at 1 moves it to 4. An unset mark of
            // -1 is below any place and stays.
            if (s->mark >= at) ++s->mark;
            UpdateScrollBar(hwnd, *s);
            Repaint(hwnd);
            // The item is looked up in the vector again, as this is the stored copy and not the
            // local one.
            TellItem(hwnd, LVN_INSERTITEM, at, &s->items[static_cast<size_t>(at)]);
            return at;
        }
        case LVM_DELETEITEM: {
            if (!Valid(*s, index)) return FALSE;
            // Told before removal, while the parent can still ask for the item and free what its
            // value refers to.
            TellItem(hwnd, LVN_DELETEITEM, index, &s->items[static_cast<size_t>(index)]);
            if (!IsWindow(hwnd) || !Valid(*s, index)) return FALSE;
            s->items.erase(s->items.begin() + index);
            if (s->mark == index) s->mark = -1;
            else if (s->mark > index) --s->mark;
            // With fewer items the old top may lie past the last useful one and leave empty rows
            // at the bottom.
            s->top = std::clamp(s->top, 0, LastTop(hwnd, *s));
            UpdateScrollBar(hwnd, *s);
            Repaint(hwnd);
            return TRUE;
        }
        case LVM_DELETEALLITEMS: DeleteAll(hwnd, *s); return TRUE;
        case LVM_GETITEM: return ItemOut(*s, reinterpret_cast<LVITEM*>(lParam)) ? TRUE : FALSE;
        case LVM_SETITEM: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || !Valid(*s, in->iItem)) return FALSE;
            Item& it = s->items[static_cast<size_t>(in->iItem)];
            if (in->mask & LVIF_TEXT) SetSubText(it, in->iSubItem, in->pszText);
            // Value, picture and indent belong to the item as a whole, so a request for a later
            // sub-item changes its text only.
            if (in->iSubItem == 0) {
                if (in->mask & LVIF_PARAM) it.data = in->lParam;
                if (in->mask & LVIF_IMAGE) it.image = in->iImage;
                if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
            }
            Repaint(hwnd);
            // The state comes last because it notifies the parent, after which neither `it` nor
            // the window can be counted on.
            if ((in->mask & LVIF_STATE) && in->iSubItem == 0) return SetState(hwnd, *s, in->iItem, in->state, in->stateMask);
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            auto* out = reinterpret_cast<LVITEM*>(lParam);
            if (!out || !Valid(*s, index)) return 0;
            return CopyText(TextOfSub(s->items[static_cast<size_t>(index)], out->iSubItem),
                            static_cast<WPARAM>(std::max(out->cchTextMax, 0)), reinterpret_cast<LPARAM>(out->pszText));
        }
        case LVM_SETITEMTEXT: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in || !Valid(*s, index) || in->iSubItem < 0) return FALSE;
            SetSubText(s->items[static_cast<size_t>(index)], in->iSubItem, in->pszText);
            Repaint(hwnd);
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            if (!in) return FALSE;
            // Index -1 means all items. SetState stands before `&& all` so that one refusal does
            // not keep the remaining items from being tried.
            if (index == -1) {
                bool all = true;
                for (int i = 0; IsWindow(hwnd) && i < Count(*s); ++i) all = SetState(hwnd, *s, i, in->state, in->stateMask) && all;
                return all ? TRUE : FALSE;
            }
            return SetState(hwnd, *s, index, in->state, in->stateMask) ? TRUE : FALSE;
        }
        case LVM_GETITEMSTATE:
            return Valid(*s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
        case LVM_GETNEXTITEM: return NextItem(hwnd, *s, index, static_cast<UINT>(lParam));
        case LVM_GETSELECTIONMARK: return s->mark;
        // Stored as given and the old mark returned. Choose checks it before use, so an index
        // outside the list simply gives no range.
        case LVM_SETSELECTIONMARK: return std::exchange(s->mark, static_cast<int>(lParam));
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || !Valid(*s, index)) return FALSE;
            // The caller passes the wanted part in `left`, so it must be read before the rectangle
            // is overwritten.
            const int part = r->left;
            *r = part == LVIR_LABEL ? Label(hwnd, *s, index) : Bounds(hwnd, *s, index);
            if (part == LVIR_ICON) {
                // The item's own picture's slot (empty without a list).
                const Slots slots = SlotsOf(hwnd, *s);
                // Only left and right change; top and bottom stay those of the whole item.
                r->left = FirstCell(hwnd, *s, index).left + slots.state;
                r->right = r->left + slots.image;
            }
            return TRUE;
        }
        case LVM_SETIMAGELIST:
        case LVM_GETIMAGELIST: {
            if (wParam > LVSIL_STATE) return 0;
            HIMAGELIST& slot = s->images[wParam];
            if (message == LVM_GETIMAGELIST) return reinterpret_cast<LRESULT>(slot);
            // The replaced list goes back to the caller and is not destroyed here.
            HIMAGELIST old = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lParam));
            // Pictures of another height change the row height, and with it the rows on a page.
            UpdateScrollBar(hwnd, *s);
            Repaint(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = ItemAt(hwnd, *s, info->pt, &info->flags);
            info->iSubItem = 0;
            return info->iItem;
        }
        case LVM_ENSUREVISIBLE: EnsureVisible(hwnd, *s, index); return Valid(*s, index) ? TRUE : FALSE;
        case LVM_SCROLL: {
            const int dx = static_cast<int>(wParam), dy = static_cast<int>(lParam);
            if (Report(hwnd)) {
                // The distance is in pixels and turned into whole rows, the rest dropped: 45 with
                // rows of 20 moves by 2.
                SetTop(hwnd, *s, s->top + dy / RowHeight(*s));
                if (dx) {
                    RECT c{};
                    GetClientRect(hwnd, &c);
                    // Held so that the last column can reach the right edge but not leave it:
                    // columns of 500 in a width of 300 allow at most 200.
                    s->xOffset = std::clamp(s->xOffset + dx, 0, std::max(0, TotalWidth(*s) - static_cast<int>(c.right)));
                    PlaceHeader(hwnd, *s);
                    Repaint(hwnd);
                }
            } else {
                SetTop(hwnd, *s, s->top + dx / std::max(s->listWidth, 1));
            }
            return TRUE;
        }
        // List mode scrolls by columns, so the first visible item is the top column times its
        // rows.
        case LVM_GETTOPINDEX: return Report(hwnd) ? s->top : s->top * RowsPerColumn(hwnd, *s);
        case LVM_GETCOUNTPERPAGE: return CountPerPage(hwnd, *s);
        case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
        case LVM_INSERTCOLUMN: {
            const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!in || index < 0) return -1;
            // An index past the end appends, and the place really used is returned.
            const int at = std::min(index, static_cast<int>(s->columns.size()));
            ListColumn c;
            if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
            if (in->mask & LVCF_WIDTH) c.width = std::max(in->cx, 0);
            if (in->mask & LVCF_FMT) c.format = in->fmt & 3;
            // Without an explicit sub-item the column shows the text with the number of its place.
            c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
            s->columns.insert(s->columns.begin() + at, c);
            HeaderInsert(*s, at, c);
            PlaceHeader(hwnd, *s);
            Repaint(hwnd);
            return at;
        }
        case LVM_DELETECOLUMN:
            if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
            // Removed here and in the header at the same index, which keeps the two in step. The
            // items keep their texts.
            s->columns.erase(s->columns.begin() + index);
            if (s->header) SendMessage(s->header, HDM_DELETEITEM, wParam, 0);
            PlaceHeader(hwnd, *s);
            Repaint(hwnd);
            return TRUE;
        case LVM_GETCOLUMN: {
            auto* out = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!out || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
            const ListColumn& c = s->columns[static_cast<size_t>(index)];
            if (out->mask & LVCF_TEXT)
                CopyText(c.text, static_cast<WPARAM>(std::max(out->cchTextMax, 0)), reinterpret_cast<LPARAM>(out->pszText));
            if (out->mask & LVCF_WIDTH) out->cx = c.width;
            if (out->mask & LVCF_FMT) out->fmt = c.format;
            if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
            return TRUE;
        }
        case LVM_SETCOLUMN: {
            const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!in || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
            ListColumn& c = s->columns[static_cast<size_t>(index)];
            if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
            if (in->mask & LVCF_WIDTH) c.width = std::max(in->cx, 0);
            if (in->mask & LVCF_FMT) c.format = in->fmt & 3;
            if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
            HeaderUpdate(*s, index);
            Repaint(hwnd);
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH:
            if (!Report(hwnd)) return s->listWidth;
            return index >= 0 && index < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(index)].width : 0;
        case LVM_SETCOLUMNWIDTH: {
            // The width is the signed low word, so 0xFFFF arrives as -1, which is LVSCW_AUTOSIZE.
            const int width = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
            if (!Report(hwnd)) {
                // List mode has one width for its columns and does no measuring, so the negative
                // special values are refused along with 0.
                if (width <= 0) return FALSE;
                s->listWidth = width;
                Repaint(hwnd);
                return TRUE;
            }
            if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
            s->columns[static_cast<size_t>(index)].width =
                width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER
                    ? AutoWidth(*s, index, width == LVSCW_AUTOSIZE_USEHEADER)
                    : std::max(width, 0);
            HeaderUpdate(*s, index);
            PlaceHeader(hwnd, *s);
            Repaint(hwnd);
            return TRUE;
        }
        case LVM_SORTITEMS: {
            auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!compare) return FALSE;
            const auto sortValue = static_cast<LPARAM>(wParam);
            // The caller's comparison sees the two items' values and `sortValue`. Being stable,
            // the sort leaves items that compare equal in their former order, so sorting by one
            // column and then another keeps the first as a second key.
            std::stable_sort(s->items.begin(), s->items.end(), [&](const Item& a, const Item& b) {
                return compare(a.data, b.data, sortValue) < 0;
            });
            Repaint(hwnd);
            return TRUE;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 means that all bits are replaced; otherwise bits outside it are kept.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : ~0u;
            const DWORD old = s->exStyle;
            s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
            Repaint(hwnd);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
        case LVM_GETBKCOLOR: return Or(s->back, COLOR_WINDOW);
        case LVM_SETBKCOLOR: s->back = static_cast<COLORREF>(lParam); Repaint(hwnd); return TRUE;
        case LVM_GETTEXTCOLOR: return Or(s->text, COLOR_WINDOWTEXT);
        case LVM_SETTEXTCOLOR: s->text = static_cast<COLORREF>(lParam); Repaint(hwnd); return TRUE;
        case LVM_GETTEXTBKCOLOR: return s->textBack == CLR_DEFAULT ? Or(s->back, COLOR_WINDOW) : s->textBack;
        case LVM_SETTEXTBKCOLOR: s->textBack = static_cast<COLORREF>(lParam); Repaint(hwnd); return TRUE;
        case WM_NOTIFY: {
            // From the header: widths follow it, clicks become column clicks.
            const auto* h = reinterpret_cast<const NMHEADER*>(lParam);
            if (!h || h->hdr.hwndFrom != s->header) return 0;
            if (h->hdr.code == HDN_ITEMCHANGED && h->pitem && (h->pitem->mask & HDI_WIDTH) && h->iItem >= 0 &&
                h->iItem < static_cast<int>(s->columns.size())) {
                // The header has already changed its own width, so it is only copied here for the
                // cells to follow.
                s->columns[static_cast<size_t>(h->iItem)].width = h->pitem->cxy;
                Repaint(hwnd);
            }
            if (h->hdr.code == HDN_ITEMCLICK && !(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
                NMLISTVIEW nm{};
                // A column click concerns no item, so the index is -1 and the column goes into
                // `iSubItem`.
                nm.iItem = -1;
                nm.iSubItem = h->iItem;
                NotifyParent(hwnd, LVN_COLUMNCLICK, &nm.hdr);
            }
            return 0;
        }
        case WM_VSCROLL: {
            if (!Report(hwnd)) return 0;
            SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
            // The thumb position is read from the scroll bar because the message itself carries
            // only 16 bits of it.
            GetScrollInfo(hwnd, SB_VERT, &si);
            SetTop(hwnd, *s, ScrolledTop(LOWORD(wParam), s->top, std::max(CountPerPage(hwnd, *s), 1), LastTop(hwnd, *s), si.nTrackPos));
            return 0;
        }
        case WM_MOUSEWHEEL:
            // One notch is 120 and moves three rows. Turning towards the user is negative: -240
            // gives -6, and top grows by 6.
            if (Report(hwnd)) SetTop(hwnd, *s, s->top - static_cast<short>(HIWORD(wParam)) / 120 * 3);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            SetFocus(hwnd);
            // Taking the focus notifies the parent, which may react by destroying the list.
            if (!IsWindow(hwnd)) return 0;
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            UINT flags = 0;
            const int at = ItemAt(hwnd, *s, pt, &flags);
            const bool control = (wParam & MK_CONTROL) != 0, shift = (wParam & MK_SHIFT) != 0;
            // The first press of a double click has already made the choice, so the second only
            // reports it.
            if (message != WM_LBUTTONDBLCLK) {
                if (at >= 0) {
                    // A right click on a selected item keeps the selection.
                    if (!(message == WM_RBUTTONDOWN && (s->items[static_cast<size_t>(at)].state & LVIS_SELECTED)))
                        Choose(hwnd, *s, at, control && message == WM_LBUTTONDOWN, shift && message == WM_LBUTTONDOWN);
                } else if (!control && !shift) {
                    // A click on empty space clears the selection, but not with Ctrl or Shift
                    // held, when the user is still building one up.
                    SelectOnly(hwnd, *s, -1);
                }
            }
            if (!IsWindow(hwnd)) return 0;
            NMITEMACTIVATE nm{};
            nm.iItem = at;
            nm.ptAction = pt;
            nm.uKeyFlags = static_cast<UINT>(wParam);
            // With no item under the pointer, the index stays -1 and the value 0; the click is
            // still reported.
            if (Valid(*s, at)) nm.lParam = s->items[static_cast<size_t>(at)].data;
            NotifyParent(hwnd, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : message == WM_RBUTTONDOWN ? NM_RCLICK : NM_CLICK,
                         &nm.hdr);
            return 0;
        }
        case WM_KEYDOWN: return OnKey(hwnd, *s, wParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            s->focused = message == WM_SETFOCUS;
            // Repaints because the highlight and the focus rectangle depend on whether the list
            // has the focus.
            Repaint(hwnd);
            NMHDR h{};
            NotifyParent(hwnd, s->focused ? NM_SETFOCUS : NM_KILLFOCUS, &h);
            return 0;
        }
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font,
            [&](HDC dc) {
                // Set for the whole of painting, so state changes the parent makes meanwhile do
                // not invalidate the list again.
                s->painting = true;
                PaintList(hwnd, dc, *s);
                // If the parent destroyed the window while it was being painted, `s` is gone and
                // the flag with it.
                if (IsWindow(hwnd)) s->painting = false;
            },
            &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

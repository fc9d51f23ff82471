// "ListBox", and "ComboBox" with its drop-down list "ComboLBox" (a pop-up
// list box that reports to its combo box instead of a parent). The combo box
// keeps its items in that list and passes the CB_ item messages on to it.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/controls_internal.h"
#include "platform/text/utf16.h"
#include "platform/desktop/input.h"
#include "platform/text/nocase.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"

// These procedures run a list box and a combo box built on top of one, each with its state behind
// the window's first extra value from WM_NCCREATE to WM_NCDESTROY. ListBoxProc first picks up
// changed owner-draw styles, then lets ListBoxMessage change the rows, selection or scroll
// position, and last brings the scroll bars in line with the result. The combo box keeps no rows
// of its own: it sends LB_ messages to its list and reads the selection back from there. In the
// other direction the list reports mouse picks and outside presses with two private messages, and
// the combo box turns them into CBN_ notifications. Rows must be measured before heights are
// fitted or parts laid out, because both calculations start from the measured height.
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

using namespace plat::desktop::ctl;

namespace {

// Private messages from a drop-down list to its combo box.
constexpr UINT kComboPicked = WM_USER + 0x7F0;     // wParam: the row clicked, lParam: twice
// Sent with SendMessage, like the pick, so the combo box has dealt with it before the list's mouse
// handler goes on.
constexpr UINT kComboCancelled = WM_USER + 0x7F1;  // a press outside the list

// One row. With strings, `text` is what is shown and `data` is a free value for the program;
// without strings, `data` is the row itself and `text` stays empty. `selected` counts in
// multiple-selection lists alone, as a single selection is held in ListState::current.
struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // LBS_OWNERDRAWVARIABLE: the owner's answer for this row
};

// The state of one list box. `current` is -1 or an existing row, and inserting and deleting shift
// it so that it stays on the same item. `caret` and `top` are 0 in an empty list, so code that
// uses them as rows must check the count first.
struct ListState {
    std::vector<ListItem> items;
    int current = -1;  // the selection of a single-selection list
    int caret = 0;     // the focus row
    int anchor = 0;    // the fixed end of a Shift range
    // The index of the first row shown; vertical scrolling changes this number and no pixel offset
    // is kept.
    int top = 0;
    // The height of all rows in a fixed-height list. In a variable one it is just the height
    // proposed to the owner, and the fallback when the owner gives none.
    int itemHeight = 13;
    bool focused = false;
    // True from a press in an ordinary list until the release or the loss of the capture; without
    // it, mouse moves select nothing there.
    bool tracking = false;
    HFONT font = nullptr;
    HWND combo = nullptr;  // set for a combo box's drop-down list
    // Remembered apart from the window style because the WS_VSCROLL bit is read as "the bar is
    // showing now", so it can't also say that the list may have a bar.
    bool scrolls = false;  // made with WS_VSCROLL: the bar comes and goes with the rows
    bool hscrolls = false;  // made with WS_HSCROLL: the bar shows while the extent is wider
    int extent = 0;         // LB_SETHORIZONTALEXTENT: the rows' width in pixels
    // Kept between 0 and LastLeft, and clamped again when the extent or the client width changes.
    int left = 0;           // the pixels scrolled off to the left
    // Compared with the window's present styles by FollowStyleChange to find out that the rows
    // must be measured anew.
    DWORD drawStyle = 0;   // the owner-draw and string styles the rows were measured for
};

int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
// Takes the full pointer width, so that a message parameter of -1 or one past the int range is
// refused before it is narrowed to an int.
bool Valid(const ListState& s, intptr_t i) { return i >= 0 && i < Count(s); }
bool MultiSel(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND hwnd) {
    return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Rows without strings (owner-drawn, no LBS_HASSTRINGS) keep only their value.
bool Strings(HWND hwnd) { return !OwnerDraw(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }
// The window the program sees: the combo box for a drop-down list.
HWND Face(HWND hwnd, const ListState& s) { return s.combo ? s.combo : hwnd; }
UINT OwnerType(const ListState& s) { return s.combo ? ODT_COMBOBOX : ODT_LISTBOX; }

bool Variable(HWND hwnd) { return (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) != 0; }

// A row's height, at least 1 so that the loops that add heights always advance. A row past the end
// of a variable list gets the common height, which RowAt relies on when it steps beyond the last
// row.
int HeightOf(HWND hwnd, const ListState& s, int row) {
    const int h =
        Variable(hwnd) && Valid(s, row) ? s.items[static_cast<size_t>(row)].height : s.itemHeight;
    return std::max(1, h);
}

// The top of a row at or below the top row, in client coordinates.
int RowTop(HWND hwnd, const ListState& s, int row) {
    // With top row 2 and rows of 13 pixels, row 5 starts at (5 - 2) * 13 = 39.
    if (!Variable(hwnd)) return (row - s.top) * std::max(1, s.itemHeight);
    int y = 0;
    for (int i = s.top; i < row; ++i) y += HeightOf(hwnd, s, i);
    return y;
}

int ClientHeight(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom;
}

// Rows that fit whole from the top row on (at least one).
int VisibleRows(HWND hwnd, const ListState& s) {
    const int height = ClientHeight(hwnd);
    // A client height of 100 with rows of 13 gives 7; the part of an eighth row is not counted.
    if (!Variable(hwnd)) return std::max(1, height / std::max(1, s.itemHeight));
    int rows = 0;
    // The height is added inside the condition, so counting stops at the first row that would pass
    // the bottom. Heights 20, 30 and 40 in a client of 60 reach 20, 50 and 90, which gives 2 rows.
    for (int i = s.top, y = 0; i < Count(s) && (y += HeightOf(hwnd, s, i)) <= height; ++i) ++rows;
    return std::max(1, rows);
}

// Scrolls as little as needed to show the row whole. A row above becomes the top row; for one
// below, the top moves down a row at a time. With rows of 13, a client of 40 and top 0, row 4 ends
// at 65, then 52, then 39, so the top becomes 2. A row taller than the client stops as the top
// row, and -1 (no selection) scrolls nothing.
void MakeVisible(HWND hwnd, ListState& s, int row) {
    if (row < 0) return;
    if (row < s.top) s.top = row;
    while (s.top < row && RowTop(hwnd, s, row) + HeightOf(hwnd, s, row) > ClientHeight(hwnd))
        ++s.top;
}

// The row at a client height (top - 1 above the rows).
int RowAt(HWND hwnd, const ListState& s, int y) {
    // However far above the point is, the answer is one row above the top. Dragging above a
    // single-selection list thus scrolls it up by one row for each mouse move, through
    // SelectSingle and MakeVisible.
    if (y < 0) return s.top - 1;
    // With top row 4 and rows of 13, height 30 gives 4 + 30 / 13 = 6. The result can lie past the
    // last row, so callers test it with Valid.
    if (!Variable(hwnd)) return s.top + y / std::max(1, s.itemHeight);
    int i = s.top;
    // `bottom` is the lower edge of row i. With heights 20 and 30, y = 25 passes the first edge at
    // 20 and stops before the second at 50, which gives the second row.
    for (int bottom = HeightOf(hwnd, s, i); bottom <= y; bottom += HeightOf(hwnd, s, ++i)) {
        // Below the last row the search ends with i equal to the count, which Valid refuses.
        if (i >= Count(s)) break;
    }
    return i;
}

void NotifyList(HWND hwnd, const ListState& s, WORD code) {
    // A drop-down list speaks to its combo box with the private messages; the combo box then
    // notifies the parent in its own name.
    if (s.combo) return;
    // Focus changes are told even without LBS_NOTIFY; selection changes and double clicks need
    // that style.
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || (StyleOf(hwnd) & LBS_NOTIFY))
        Notify(hwnd, code);
}

// Tells the owner that a row goes away so that it can free what the row's value refers to. It must
// run while the row is still in the list, since index and value are read from there.
void DeleteNotify(HWND hwnd, const ListState& s, int row) {
    const ListItem& item = s.items[static_cast<size_t>(row)];
    // A row whose value is 0 has nothing for the owner to free, so no message is sent for it.
    if (!item.data) return;
    const HWND face = Face(hwnd, s);
    DELETEITEMSTRUCT d{OwnerType(s), static_cast<UINT>(GetDlgCtrlID(face)), static_cast<UINT>(row),
                       face, item.data};
    if (HWND parent = GetParent(face))
        SendMessage(parent, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// Order of two rows for sorting: text without case, or the owner's answer.
int Compare(HWND hwnd, const ListState& s, const ListItem& a, int rowB) {
    const ListItem& b = s.items[static_cast<size_t>(rowB)];
    // Rows with strings are ordered here without asking the owner, even when the owner draws them.
    if (Strings(hwnd)) return plat::CompareNoCase(a.text, b.text);
    // The new row is not in the list yet, so it goes to the owner with index -1, and the row it is
    // compared with goes by its real index.
    const HWND face = Face(hwnd, s);
    COMPAREITEMSTRUCT c{OwnerType(s), static_cast<UINT>(GetDlgCtrlID(face)),
                        face,         static_cast<UINT>(-1),
                        a.data,       static_cast<UINT>(rowB),
                        b.data,       0};
    const HWND parent = GetParent(face);
    // Without a parent to ask, all rows count as equal, and Add then puts the new row last.
    return parent ? static_cast<int>(
                        SendMessage(parent, WM_COMPAREITEM, c.CtlID, reinterpret_cast<LPARAM>(&c)))
                  : 0;
}

// Makes a row from the message parameter: a text is copied, so the caller may reuse its buffer,
// and a null pointer gives an empty text. Without strings the parameter is the value itself and
// must not be read through as a pointer.
ListItem FromParam(HWND hwnd, LPARAM lParam) {
    ListItem item;
    if (Strings(hwnd)) {
        const auto* text = reinterpret_cast<const char*>(lParam);
        item.text = text ? text : "";
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    return item;
}

// Puts a row in at index `at`, which must lie between 0 and the count, and answers that index.
// Both LB_ADDSTRING and LB_INSERTSTRING end here, so measuring and shifting the selection happen
// in one place.
int InsertAt(HWND hwnd, ListState& s, int at, ListItem item) {
    if (Variable(hwnd)) {
        // Each row of a variable list is measured as it comes.
        const HWND face = Face(hwnd, s);
        RECT r{};
        GetClientRect(hwnd, &r);
        MEASUREITEMSTRUCT m{OwnerType(s),
                            static_cast<UINT>(GetDlgCtrlID(face)),
                            static_cast<UINT>(at),
                            static_cast<UINT>(r.right),
                            static_cast<UINT>(s.itemHeight),
                            item.data};
        // The request already holds the common height, so an owner that doesn't answer leaves a
        // usable value in it. The row is not in the list yet while the owner is asked.
        if (HWND parent = GetParent(face))
            SendMessage(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
        item.height = m.itemHeight > 0 ? static_cast<int>(m.itemHeight) : s.itemHeight;
    }
    s.items.insert(s.items.begin() + at, std::move(item));
    // The selection stays on the same item: with row 2 selected, inserting at row 1 makes it row
    // 3.
    if (s.current >= at) ++s.current;
    // The first row put into an empty list leaves the focus row at 0; moving it would point past
    // the only row.
    if (s.caret >= at && Count(s) > 1) ++s.caret;
    Repaint(hwnd);
    return at;
}

int Add(HWND hwnd, ListState& s, LPARAM lParam) {
    ListItem item = FromParam(hwnd, lParam);
    int at = Count(s);
    // Rows are compared one by one from the top. Adding "b" to "a", "B", "c" passes the first two
    // and inserts at row 2, so equal rows keep the order in which they came.
    if (StyleOf(hwnd) & LBS_SORT) {
        // After the rows that sort before or equal to it.
        at = 0;
        while (at < Count(s) && Compare(hwnd, s, item, at) >= 0) ++at;
    }
    return InsertAt(hwnd, s, at, std::move(item));
}

LRESULT Delete(HWND hwnd, ListState& s, intptr_t row) {
    if (!Valid(s, row)) return LB_ERR;
    const int r = static_cast<int>(row);
    // Before the erase, while the row's index and value can still be given to the owner.
    DeleteNotify(hwnd, s, r);
    s.items.erase(s.items.begin() + r);
    // Deleting the selected row leaves no selection rather than moving it to a neighbour; a
    // selection further down moves up with its item.
    if (s.current == r)
        s.current = -1;
    else if (s.current > r)
        --s.current;
    // The focus row follows its item up, or steps back when the last row went. With 5 rows and the
    // focus on row 4, deleting row 1 or row 4 gives 3 either way; deleting the only row leaves 0.
    if (s.caret > r || s.caret >= Count(s)) s.caret = std::max(0, s.caret - 1);
    // Keeps the top row an existing one, or 0 when the list is now empty.
    s.top = std::min(s.top, std::max(0, Count(s) - 1));
    Repaint(hwnd);
    return Count(s);
}

// Empties the list for LB_RESETCONTENT and when the window is destroyed. The owner hears of the
// rows first, since their values are gone after the clear.
void Reset(HWND hwnd, ListState& s) {
    for (int i = 0; i < Count(s); ++i) DeleteNotify(hwnd, s, i);
    s.items.clear();
    s.current = -1;
    s.caret = s.top = s.anchor = 0;
    Repaint(hwnd);
}

// Rows from `start` + 1 round to `start`, whose text starts with (or equals) `text`.
LRESULT Find(HWND hwnd, const ListState& s, intptr_t start, LPARAM lParam, bool exact) {
    const int n = Count(s);
    if (n == 0) return LB_ERR;
    // A start of -1, or one outside the list, begins at row 0. Otherwise the start row itself is
    // tried last.
    const int first = Valid(s, start) ? static_cast<int>(start) + 1 : 0;
    const auto* text = reinterpret_cast<const char*>(lParam);
    // The parameter is read as text only when the rows have strings; otherwise it may be any
    // number and reading through it could crash.
    const std::string wanted = Strings(hwnd) && text ? text : "";
    for (int k = 0; k < n; ++k) {
        // With 4 rows and start 2, the rows are tried in the order 3, 0, 1, 2.
        const int i = (first + k) % n;
        const ListItem& item = s.items[static_cast<size_t>(i)];
        if (!Strings(hwnd)) {
            // Rows without strings are matched by comparing their value with the parameter itself,
            // and the prefix and exact searches are then the same.
            if (item.data == static_cast<ULONG_PTR>(lParam)) return i;
            continue;
        }
        if (exact ? plat::CompareNoCase(item.text, wanted) == 0
                  : item.text.size() >= wanted.size() &&
                        plat::CompareNoCase(item.text.substr(0, wanted.size()), wanted) == 0)
            return i;
    }
    return LB_ERR;
}

// Makes `row` the one selection, scrolls it into view and answers whether the selection changed.
// It does not notify anyone: handlers of user input do that from the answer, while messages from
// the program ignore it. With -1 the selection is cleared but the focus row and the range anchor
// stay.
bool SelectSingle(HWND hwnd, ListState& s, int row) {
    const int before = s.current;
    s.current = row;
    if (row >= 0) s.caret = s.anchor = row;
    MakeVisible(hwnd, s, row);
    Repaint(hwnd);
    return before != row;
}

// A press or drag on row `row` with the keys of `flags`.
bool ChooseByMouse(HWND hwnd, ListState& s, int row, WPARAM flags, bool press) {
    if (!Valid(s, row)) return false;
    const DWORD style = StyleOf(hwnd);
    if (!MultiSel(hwnd)) return SelectSingle(hwnd, s, row);
    bool changed = false;
    // Sets one row and notes in `changed` whether any row really flipped, so that a click that
    // alters nothing sends no LBN_SELCHANGE.
    auto set = [&](int i, bool on) {
        ListItem& item = s.items[static_cast<size_t>(i)];
        changed |= item.selected != on;
        item.selected = on;
    };
    if (style & LBS_MULTIPLESEL) {
        // In an LBS_MULTIPLESEL list a press toggles the row and leaves the others alone; a drag
        // toggles nothing.
        if (press) set(row, !s.items[static_cast<size_t>(row)].selected);
    } else if (flags & MK_SHIFT || !press) {
        // Selects the range between the anchor and the row, and clears the rest unless Ctrl is
        // held. With anchor 2, a drag to row 5 selects 2 to 5, and going back to 3 leaves 2 and 3.
        // The anchor must not move here, or the range could not shrink again.
        for (int i = 0; i < Count(s); ++i)
            set(i, (i >= std::min(s.anchor, row) && i <= std::max(s.anchor, row)) ||
                       ((flags & MK_CONTROL) && s.items[static_cast<size_t>(i)].selected));
    } else if (flags & MK_CONTROL) {
        set(row, !s.items[static_cast<size_t>(row)].selected);
        // A Ctrl click or a plain click sets where a later Shift range starts.
        s.anchor = row;
    } else {
        for (int i = 0; i < Count(s); ++i) set(i, i == row);
        s.anchor = row;
    }
    s.caret = row;
    Repaint(hwnd);
    return changed;
}

// Paints the rows from the top one to the bottom edge, in the owner's way or as text. In a combo
// box's list the colours and the drawing are asked for in the name of the combo box, which is the
// window its parent knows.
void PaintList(HWND hwnd, HDC dc, ListState& s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    const HWND face = Face(hwnd, s);
    HBRUSH back = ControlColors(face, dc, WM_CTLCOLORLISTBOX);
    // Read after the colour request, as that may set the text colour in the context. Rows that are
    // not selected go back to this colour after a highlighted one has changed it.
    const COLORREF textColor = GetTextColor(dc);
    FillRect(dc, &r, back);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    const bool owner = OwnerDraw(hwnd);
    for (int i = s.top; i < Count(s); ++i) {
        const int top = RowTop(hwnd, s, i);
        // A row is as wide as the client or the extent, whichever is more, and moved left by the
        // scrolled pixels. A client width of 100, an extent of 250 and 40 pixels scrolled give -40
        // to 210.
        const RECT row{-s.left, top, std::max<int>(r.right, s.extent) - s.left,
                       top + HeightOf(hwnd, s, i)};
        if (row.top >= r.bottom) break;
        const ListItem& item = s.items[static_cast<size_t>(i)];
        const bool selected = MultiSel(hwnd) ? item.selected : i == s.current;
        const bool focus = s.focused && i == s.caret;
        if (owner) {
            SendDrawItem(face, OwnerType(s), static_cast<UINT>(i), ODA_DRAWENTIRE,
                         (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0), dc, row,
                         Strings(hwnd) && !item.data ? 0 : item.data);
            continue;
        }
        if (selected) FillSys(dc, row, COLOR_HIGHLIGHT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        DrawText(dc, item.text.c_str(), -1, &text,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        if (focus) DrawFocusRect(dc, &row);
    }
    // The context belongs to the caller, so it gets its old font back.
    SelectObject(dc, oldFont);
}

// Sets the common row height. Plain rows take the line height of the font, and a fixed owner-drawn
// list asks its owner once for all rows. A variable list keeps the line height as its proposal,
// because InsertAt asks for each row.
void MeasureRows(HWND hwnd, ListState& s) {
    s.itemHeight = LineHeight(s.font);
    if (!OwnerDraw(hwnd) || Variable(hwnd)) return;
    const HWND face = Face(hwnd, s);
    RECT r{};
    GetClientRect(hwnd, &r);
    MEASUREITEMSTRUCT m{OwnerType(s),
                        static_cast<UINT>(GetDlgCtrlID(face)),
                        0,
                        static_cast<UINT>(r.right),
                        static_cast<UINT>(s.itemHeight),
                        0};
    if (HWND parent = GetParent(face))
        SendMessage(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    // An answer of 0 leaves the line height in force.
    if (m.itemHeight > 0) s.itemHeight = static_cast<int>(m.itemHeight);
}

// Unless LBS_NOINTEGRALHEIGHT, a list box is made lower so that it shows
// whole rows only (at least one).
void FitWholeRows(HWND hwnd, const ListState& s) {
    if ((StyleOf(hwnd) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || s.itemHeight <= 0)
        return;
    RECT c{}, w{};
    GetClientRect(hwnd, &c);
    // A client height of 100 with rows of 13 leaves 9 over, so the window is made 9 lower and
    // shows 7 whole rows in 91.
    const int extra = static_cast<int>(c.bottom) % s.itemHeight;
    // A list lower than one row is left as it is. A zero remainder also ends the round trip:
    // resizing brings WM_SIZE, which calls this function again and then finds nothing left over.
    if (c.bottom < s.itemHeight || extra == 0) return;
    GetWindowRect(hwnd, &w);
    SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Keys of a list box: the owner may take them first (LBS_WANTKEYBOARDINPUT).
void ListKey(HWND hwnd, ListState& s, WPARAM key) {
    int target = s.caret;
    if ((StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && !s.combo) {
        const LRESULT answer =
            SendMessage(GetParent(hwnd), WM_VKEYTOITEM,
                        MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(s.caret)),
                        reinterpret_cast<LPARAM>(hwnd));
        // -2 means that the owner has handled the key completely. An answer of 0 or more is the
        // row to go to, and other negative answers let the key act as usual.
        if (answer == -2) return;
        if (answer >= 0) {
            // Key 0 picks the empty case below, so that the owner's row stays the target.
            key = 0;
            target = static_cast<int>(answer);
        }
    }
    const int page = VisibleRows(hwnd, s);
    switch (key) {
        case 0: break;
        case VK_UP: target = s.caret - 1; break;
        // With no selection yet, the first Down selects the focus row itself instead of skipping
        // it.
        case VK_DOWN: target = s.caret + (s.current < 0 && !MultiSel(hwnd) ? 0 : 1); break;
        // One less than a page, so the old row stays in view: with 7 rows fitting, Page Up from
        // row 10 goes to row 4.
        case VK_PRIOR: target = s.caret - page + 1; break;
        case VK_NEXT: target = s.caret + page - 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = Count(s) - 1; break;
        case VK_SPACE:
            if (StyleOf(hwnd) & LBS_MULTIPLESEL && ChooseByMouse(hwnd, s, s.caret, 0, true))
                NotifyList(hwnd, s, LBN_SELCHANGE);
            return;
        default: return;
    }
    // Needed before the clamp, whose upper bound would be -1 in an empty list.
    if (Count(s) == 0) return;
    target = std::clamp(target, 0, Count(s) - 1);
    bool changed;
    if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
        s.caret = target;  // moving the focus row only
        changed = false;
        Repaint(hwnd);
    } else if (MultiSel(hwnd)) {
        // Shift stretches the range from the anchor; without it the target becomes the only
        // selected row and the new anchor.
        changed =
            ChooseByMouse(hwnd, s, target, (GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0, true);
    } else {
        changed = SelectSingle(hwnd, s, target);
    }
    // SelectSingle has scrolled already, but the two multiple-selection branches have not.
    MakeVisible(hwnd, s, target);
    if (changed) NotifyList(hwnd, s, LBN_SELCHANGE);
}

}  // namespace

namespace {

LRESULT ListBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A list box made with WS_VSCROLL keeps its vertical bar's values: rows 0 to
// count - 1, a page of the rows that fit, the top row as the position. The
// bar shows while there are more rows than fit (always, disabled when there
// are not, with LBS_DISABLENOSCROLL); it is drawn again when its values change.
void SyncListScrollInfo(HWND hwnd) {
    const ListState* s = StateOf<ListState>(hwnd);
    // Without state there is nothing to show, as after WM_NCDESTROY or in a window that failed to
    // get any.
    if (!s || !s->scrolls) return;
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(*s) - 1),
                  static_cast<UINT>(VisibleRows(hwnd, *s)),
                  s->top,
                  0};
    // The present values are read back and compared because this runs after nearly every message;
    // setting them each time would redraw the bar again and again.
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &now);
    const bool shown = (StyleOf(hwnd) & WS_VSCROLL) != 0;
    // The highest row index plus one is the row count: 20 rows with a page of 7 want the bar. An
    // empty list has a highest index of 0 and a page of at least 1, so it wants none.
    const bool wanted = si.nMax + 1 > static_cast<int>(si.nPage) || (StyleOf(hwnd) & LBS_DISABLENOSCROLL);
    if (now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos &&
        shown == wanted)
        return;
    if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

int ClientWidth(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.right;
}

// The furthest the rows scroll left: the extent past the client width.
int LastLeft(HWND hwnd, const ListState& s) { return std::max(0, s.extent - ClientWidth(hwnd)); }

// A list box made with WS_HSCROLL keeps its horizontal bar's values: 0 to
// the extent, a page of the client width, the pixels scrolled as the
// position. The bar shows while the extent is wider than the client.
void SyncListHorizontalInfo(HWND hwnd) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !s->hscrolls) return;
    // A wider client or a smaller extent can leave the old offset too large, so it is brought back
    // into range before it is shown as the bar's position.
    s->left = std::clamp(s->left, 0, LastLeft(hwnd, *s));
    // The range ends at the extent minus 1 and the page is the client width, so the furthest
    // position equals LastLeft: an extent of 250 and a width of 100 give 249 - 100 + 1 = 150.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, s->extent - 1),
                  static_cast<UINT>(std::max(1, ClientWidth(hwnd))), s->left, 0};
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_HORZ, &now);
    const bool shown = (StyleOf(hwnd) & WS_HSCROLL) != 0;
    const bool wanted = s->extent > ClientWidth(hwnd);
    if (now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos &&
        shown == wanted)
        return;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

// WM_HSCROLL: the rows move sideways by an average character or a client width.
void ScrollSideways(HWND hwnd, ListState& s, WORD code, int thumb) {
    // A memory context is enough, since it is used just to measure the font and nothing is drawn.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The font is taken out before the context is deleted, as it belongs to someone else and must
    // outlive it.
    SelectObject(dc, old);
    DeleteDC(dc);
    const int left = ScrolledPixels(code, s.left, std::max<int>(1, tm.tmAveCharWidth), ClientWidth(hwnd),
                                    LastLeft(hwnd, s), thumb);
    if (left == s.left) return;
    s.left = left;
    Repaint(hwnd);
}

// WM_VSCROLL: the rows move as the bar asks.
void ScrollRows(HWND hwnd, ListState& s, WORD code, int thumb) {
    const int page = VisibleRows(hwnd, s);
    // The last top row is the one that still fills the page: 20 rows with 7 fitting give 13, which
    // shows rows 13 to 19.
    s.top = ScrolledTop(code, s.top, page, Count(s) - page, thumb);
    Repaint(hwnd);
}

constexpr DWORD kListDrawStyles = LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;

// Owner-draw styles given after creation (SetWindowLongPtr, as a subclass
// does before it is used) take effect with the next message: the rows are
// measured again.
void FollowStyleChange(HWND hwnd, ListState& s) {
    const DWORD now = StyleOf(hwnd) & kListDrawStyles;
    if (now == s.drawStyle) return;
    // Stored before measuring, because the owner may send messages to this list while it answers;
    // they come through here again and must find the change already noted.
    s.drawStyle = now;
    MeasureRows(hwnd, s);
    Repaint(hwnd);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CREATE is left out because it records the styles and measures the rows itself; around
    // WM_NCCREATE and WM_NCDESTROY the state is just coming or going.
    if (message != WM_NCCREATE && message != WM_CREATE && message != WM_NCDESTROY)
        if (ListState* s = StateOf<ListState>(hwnd)) FollowStyleChange(hwnd, *s);
    const LRESULT result = ListBoxMessage(hwnd, message, wParam, lParam);
    // PaintList changes no scroll value, so WM_PAINT needs no update. The two functions fetch the
    // state afresh instead of using the pointer from above, since the message may have ended the
    // window.
    if (message != WM_NCDESTROY && message != WM_PAINT) {
        SyncListScrollInfo(hwnd);
        SyncListHorizontalInfo(hwnd);
    }
    return result;
}

namespace {

// Handles one message. Cases that return have answered it completely; those that break go on to
// CommonMessage, which stores the font, repaints and paints, and then to DefWindowProc if that did
// not handle it.
LRESULT ListBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE: {
            s = MakeState<ListState>(hwnd);
            char cls[16] = "";
            GetClassName(hwnd, cls, sizeof cls);
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (cs && std::strcmp(cls, "ComboLBox") == 0)
                s->combo = static_cast<HWND>(cs->lpCreateParams);
            // Taken from the creation styles, the last moment when the bit still says what the
            // creator asked for.
            s->scrolls = cs && (cs->style & WS_VSCROLL);
            s->hscrolls = cs && (cs->style & WS_HSCROLL);
            break;
        }
        case WM_CREATE:
            s->drawStyle = StyleOf(hwnd) & kListDrawStyles;
            // Measured first, because fitting divides the client height by the row height.
            MeasureRows(hwnd, *s);
            FitWholeRows(hwnd, *s);
            return 0;
        // The rows go while the window and its parent still exist, so that WM_DELETEITEM can reach
        // the owner. The state itself lives on until WM_NCDESTROY, because messages still arrive
        // between the two.
        case WM_DESTROY: Reset(hwnd, *s); return 0;
        case WM_NCDESTROY: DropState<ListState>(hwnd); break;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING: return Add(hwnd, *s, lParam);
        case LB_INSERTSTRING: {
            const auto at = static_cast<intptr_t>(wParam);
            // An index outside the list, -1 among them, appends the row. The row goes where it was
            // asked for even in a sorted list.
            return InsertAt(hwnd, *s, Valid(*s, at) ? static_cast<int>(at) : Count(*s),
                            FromParam(hwnd, lParam));
        }
        case LB_DELETESTRING: return Delete(hwnd, *s, static_cast<intptr_t>(wParam));
        case LB_RESETCONTENT: Reset(hwnd, *s); return 0;
        case LB_GETCOUNT: return Count(*s);
        case LB_GETTEXT: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row) || !lParam) return LB_ERR;
            const ListItem& item = s->items[static_cast<size_t>(row)];
            if (!Strings(hwnd)) {
                std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
                return sizeof item.data;
            }
            // Writes the terminating 0 as well but does not count it in the answer, so the buffer
            // needs one byte more than LB_GETTEXTLEN says.
            std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
            return static_cast<LRESULT>(item.text.size());
        }
        case LB_GETTEXTLEN: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row)) return LB_ERR;
            return Strings(hwnd)
                       ? static_cast<LRESULT>(s->items[static_cast<size_t>(row)].text.size())
                       : static_cast<LRESULT>(sizeof(ULONG_PTR));
        }
        case LB_GETITEMDATA: {
            const auto row = static_cast<intptr_t>(wParam);
            return Valid(*s, row) ? static_cast<LRESULT>(s->items[static_cast<size_t>(row)].data)
                                  : LB_ERR;
        }
        case LB_SETITEMDATA: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row)) return LB_ERR;
            s->items[static_cast<size_t>(row)].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return Find(hwnd, *s, static_cast<intptr_t>(wParam), lParam,
                        message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            if (MultiSel(hwnd)) return LB_ERR;
            const LRESULT row = Find(hwnd, *s, static_cast<intptr_t>(wParam), lParam, false);
            // A selection made by the program scrolls and repaints but sends no LBN_SELCHANGE, as
            // the answer of SelectSingle is not used.
            if (row != LB_ERR) SelectSingle(hwnd, *s, static_cast<int>(row));
            return row;
        }
        case LB_SETCURSEL: {
            // -1 clears the selection and still answers LB_ERR.
            const auto row = static_cast<intptr_t>(wParam);
            if (MultiSel(hwnd) || (row != -1 && !Valid(*s, row))) return LB_ERR;
            SelectSingle(hwnd, *s, static_cast<int>(row));
            return row == -1 ? LB_ERR : row;
        }
        case LB_GETCURSEL:
            // A multiple-selection list has no single selected row, so it answers the focus row
            // instead.
            if (MultiSel(hwnd)) return Count(*s) ? s->caret : LB_ERR;
            return s->current;
        case LB_SETSEL: {
            const auto row = lParam;
            if (!MultiSel(hwnd) || (row != -1 && !Valid(*s, row))) return LB_ERR;
            for (int i = 0; i < Count(*s); ++i)
                if (row == -1 || i == row) s->items[static_cast<size_t>(i)].selected = wParam != 0;
            // Selecting one row moves the focus to it; row -1 means all rows and leaves the focus
            // alone.
            if (row >= 0) s->caret = static_cast<int>(row);
            Repaint(hwnd);
            return 0;
        }
        case LB_GETSEL: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row)) return LB_ERR;
            return MultiSel(hwnd) ? (s->items[static_cast<size_t>(row)].selected ? 1 : 0)
                                  : (row == s->current ? 1 : 0);
        }
        case LB_GETSELCOUNT:
            if (!MultiSel(hwnd)) return LB_ERR;
            return std::count_if(s->items.begin(), s->items.end(),
                                 [](const ListItem& i) { return i.selected; });
        case LB_GETSELITEMS: {
            if (!MultiSel(hwnd)) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // Stops when the caller's array of wParam entries is full, so the answer can be less
            // than LB_GETSELCOUNT.
            for (int i = 0; i < Count(*s) && n < static_cast<int>(wParam); ++i)
                if (s->items[static_cast<size_t>(i)].selected) out[n++] = i;
            return n;
        }
        case LB_GETTOPINDEX: return s->top;
        case LB_SETTOPINDEX: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row)) return LB_ERR;
            s->top = static_cast<int>(row);
            Repaint(hwnd);
            return 0;
        }
        case LB_SETCARETINDEX: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row)) return LB_ERR;
            s->caret = static_cast<int>(row);
            MakeVisible(hwnd, *s, s->caret);
            Repaint(hwnd);
            return 0;
        }
        case LB_GETCARETINDEX: return Count(*s) ? s->caret : LB_ERR;
        case LB_GETITEMHEIGHT:
            if (Variable(hwnd))
                return Valid(*s, static_cast<intptr_t>(wParam))
                           ? HeightOf(hwnd, *s, static_cast<int>(wParam))
                           : LB_ERR;
            return s->itemHeight;
        case LB_SETITEMHEIGHT:
            // Heights from 1 to 255 are accepted. Refusing 0 matters because the row height is
            // used as a divisor.
            if (LOWORD(static_cast<uintptr_t>(lParam)) == 0 ||
                LOWORD(static_cast<uintptr_t>(lParam)) > 255)
                return LB_ERR;
            if (Variable(hwnd)) {
                // A row's own height.
                if (!Valid(*s, static_cast<intptr_t>(wParam))) return LB_ERR;
                s->items[wParam].height = LOWORD(static_cast<uintptr_t>(lParam));
                Repaint(hwnd);
                return 0;
            }
            s->itemHeight = LOWORD(static_cast<uintptr_t>(lParam));
            FitWholeRows(hwnd, *s);
            Repaint(hwnd);
            return 0;
        case LB_GETITEMRECT: {
            const auto row = static_cast<intptr_t>(wParam);
            if (!Valid(*s, row) || !lParam) return LB_ERR;
            RECT r{};
            GetClientRect(hwnd, &r);
            // The rectangle is worked out the same way as in PaintList, so it matches what is
            // drawn; it may lie outside the client for a row that is scrolled away.
            const int top = RowTop(hwnd, *s, static_cast<int>(row));
            *reinterpret_cast<RECT*>(lParam) =
                RECT{-s->left, top, std::max<int>(r.right, s->extent) - s->left,
                     top + HeightOf(hwnd, *s, static_cast<int>(row))};
            return 1;
        }
        case LB_ITEMFROMPOINT: {
            // The nearest row; the high word is 1 when the point is outside the rows.
            RECT r{};
            GetClientRect(hwnd, &r);
            const int y = GET_Y_LPARAM(lParam), x = GET_X_LPARAM(lParam);
            const int row = RowAt(hwnd, *s, y);
            // Answered before the clamp below, which has no valid range without rows.
            if (Count(*s) == 0) return MAKELPARAM(0, 1);
            const bool outside = !Contains(r, x, y) || !Valid(*s, row);
            // Below the last of 5 rows the answer is row 4 with a high word of 1.
            return MAKELPARAM(static_cast<WORD>(std::clamp(row, 0, Count(*s) - 1)),
                              outside ? 1 : 0);
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            RECT r{};
            GetClientRect(hwnd, &r);
            if (s->combo && (StyleOf(hwnd) & WS_CHILD)) {
                // The always-shown list of a CBS_SIMPLE combo box picks at the press.
                if (Valid(*s, RowAt(hwnd, *s, y)))
                    SendMessage(s->combo, kComboPicked, static_cast<WPARAM>(RowAt(hwnd, *s, y)),
                                message == WM_LBUTTONDBLCLK);
                return 0;
            }
            if (s->combo) {
                // A press outside the dropped list closes it, but one on its own
                // scroll bar scrolls it (the list holds the capture, so the press
                // comes here), and the list takes the capture back.
                if (Contains(r, x, y)) return 0;
                // The point is in client coordinates, but the hit test expects screen coordinates.
                POINT p{x, y};
                ClientToScreen(hwnd, &p);
                if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTVSCROLL) {
                    DefWindowProc(hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTVSCROLL), MAKELPARAM(p.x, p.y));
                    // The parent may have closed or destroyed the list while it was told of the
                    // scrolling, and a hidden list must not hold the mouse.
                    if (IsWindow(hwnd) && IsWindowVisible(hwnd)) SetCapture(hwnd);
                    return 0;
                }
                SendMessage(s->combo, kComboCancelled, 0, 0);
                return 0;
            }
            SetFocus(hwnd);
            // The capture keeps moves and the release coming here when the pointer leaves the list
            // during a drag.
            SetCapture(hwnd);
            s->tracking = true;
            if (ChooseByMouse(hwnd, *s, RowAt(hwnd, *s, y), wParam, true))
                NotifyList(hwnd, *s, LBN_SELCHANGE);
            // A double click first selects like a press, so the parent hears of a changed
            // selection before LBN_DBLCLK.
            if (message == WM_LBUTTONDBLCLK && Valid(*s, RowAt(hwnd, *s, y)))
                NotifyList(hwnd, *s, LBN_DBLCLK);
            return 0;
        }
        case WM_MOUSEMOVE: {
            // A drag in an extended-selection list acts as if Shift were held and stretches the
            // range from the pressed row. An LBS_MULTIPLESEL list ignores it, as its rows change
            // at the press.
            const int row = RowAt(hwnd, *s, GET_Y_LPARAM(lParam));
            if (s->combo) {
                // A dropped list follows the pointer.
                if (!(StyleOf(hwnd) & WS_CHILD) && Valid(*s, row) && row != s->current)
                    SelectSingle(hwnd, *s, row);
            } else if (s->tracking && !(StyleOf(hwnd) & LBS_MULTIPLESEL) && Valid(*s, row) &&
                       ChooseByMouse(hwnd, *s, row, wParam | (MultiSel(hwnd) ? MK_SHIFT : 0),
                                     false)) {
                NotifyList(hwnd, *s, LBN_SELCHANGE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (s->combo && (StyleOf(hwnd) & WS_CHILD)) return 0;
            if (s->combo) {
                RECT r{};
                GetClientRect(hwnd, &r);
                const int row = RowAt(hwnd, *s, GET_Y_LPARAM(lParam));
                // A release outside the rows leaves the list open. The release of the very click
                // that dropped the list comes here too, because of the capture, and must not close
                // it again.
                if (Contains(r, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) && Valid(*s, row))
                    SendMessage(s->combo, kComboPicked, static_cast<WPARAM>(row), 0);
                return 0;
            }
            if (s->tracking) {
                // Cleared before the capture is let go, as that in turn brings WM_CAPTURECHANGED.
                s->tracking = false;
                ReleaseCapture();
            }
            return 0;
        }
        case WM_CAPTURECHANGED: s->tracking = false; return 0;
        case WM_SIZE:
            // The height is settled first, because the number of rows that fit limits the top row
            // on the next line.
            FitWholeRows(hwnd, *s);
            // A taller list must not show empty space below its last row: with 20 rows and top row
            // 13, growing from 7 to 10 visible rows moves the top to 10.
            s->top = std::clamp(s->top, 0, std::max(0, Count(*s) - VisibleRows(hwnd, *s)));
            break;
        case WM_KEYDOWN: ListKey(hwnd, *s, wParam); return 0;
        // From the list's own bar or from another window's (a bar whose owner it is).
        case WM_VSCROLL:
            ScrollRows(hwnd, *s, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return 0;
        case WM_HSCROLL:
            ScrollSideways(hwnd, *s, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return 0;
        case LB_GETHORIZONTALEXTENT: return s->extent;
        case LB_SETHORIZONTALEXTENT: {
            // Past the int range or below 1: no extent, so no bar.
            const auto asked = static_cast<intptr_t>(wParam);
            const int extent = asked > 0 && asked <= 0x7FFFFFFF ? static_cast<int>(asked) : 0;
            if (extent == s->extent) return 0;
            s->extent = extent;
            s->left = std::clamp(s->left, 0, LastLeft(hwnd, *s));
            Repaint(hwnd);
            return 0;
        }
        case WM_CHAR: {
            // The next row starting with the character (owner-drawn rows without text ask the
            // owner).
            if (!Strings(hwnd)) {
                if (StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) {
                    const LRESULT row = SendMessage(
                        GetParent(hwnd), WM_CHARTOITEM,
                        MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(s->caret)),
                        reinterpret_cast<LPARAM>(hwnd));
                    if (row >= 0 && Valid(*s, row) && !MultiSel(hwnd) &&
                        SelectSingle(hwnd, *s, static_cast<int>(row)))
                        NotifyList(hwnd, *s, LBN_SELCHANGE);
                }
                return 0;
            }
            // The typed character as UTF-8 (WM_CHAR carries a UTF-16 unit; a
            // surrogate half finds nothing on its own).
            const auto unit = static_cast<char16_t>(wParam & 0xFFFF);
            if (unit >= 0xD800 && unit < 0xE000) return 0;
            const std::string prefix = plat::Utf16ToUtf8(std::u16string(1, unit));
            // The search begins after the focus row, so typing the same letter again goes on to
            // the next match and wraps round at the end.
            const LRESULT row = Find(hwnd, *s, s->caret, reinterpret_cast<LPARAM>(prefix.c_str()), false);
            if (row != LB_ERR && !MultiSel(hwnd) && SelectSingle(hwnd, *s, static_cast<int>(row)))
                NotifyList(hwnd, *s, LBN_SELCHANGE);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // One notch of 120 moves three rows, and turning the wheel forward goes up: 120 gives
            // -3 and -240 gives 6. The division comes first, so a turn of less than a notch moves
            // nothing.
            const int steps = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
            s->top = std::clamp(s->top + steps, 0, std::max(0, Count(*s) - VisibleRows(hwnd, *s)));
            Repaint(hwnd);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            NotifyList(hwnd, *s, s->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_SETFONT:
            // Owner-drawn rows keep the height their owner gave. The case breaks so that
            // CommonMessage can store the new font and repaint.
            if (!OwnerDraw(hwnd)) s->itemHeight = LineHeight(reinterpret_cast<HFONT>(wParam));
            FitWholeRows(hwnd, *s);
            break;
        default: break;
    }
    LRESULT result = 0;
    s = StateOf<ListState>(hwnd);  // none before WM_NCCREATE and after WM_NCDESTROY
    if (s && CommonMessage(
                 hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintList(hwnd, dc, *s); },
                 &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The same list box; it never takes the focus from its combo box.
    if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
    return ListBoxProc(hwnd, message, wParam, lParam);
}

namespace {

// ---- ComboBox ----

constexpr int kEditId = 1001;
// Used for the child list of a CBS_SIMPLE combo box; the pop-up list is made without an id.
constexpr int kListId = 1000;

// The state of one combo box: its two part windows, the drop-down state and the field's measures.
// The rows and the selection are not here but in the list's ListState, so there is just one copy
// of them to keep right.
struct ComboState {
    HWND list = nullptr;
    HWND edit = nullptr;  // CBS_DROPDOWN and CBS_SIMPLE
    bool dropped = false;
    // Follows the edit's focus notifications when there is an edit, otherwise the combo box's own
    // focus messages.
    bool focused = false;
    int droppedHeight = 0;  // the height the combo box was made with
    int fieldHeight = 15;   // the selection field's row height
    // Put back into the list when the drop-down is cancelled.
    int before = -1;        // the selection when the list dropped down
    // Starts equal to `before` and follows the arrow keys. On closing it decides whether the
    // parent still has to hear CBN_SELCHANGE.
    int reported = -1;      // the selection the parent last heard of while dropped
    HFONT font = nullptr;
    DWORD drawStyle = 0;  // the owner-draw, string and sort styles the parts were made with
};

// The low two style bits hold the kind: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD ComboType(HWND hwnd) { return StyleOf(hwnd) & 3; }

LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(s.list, message, wParam, lParam);
}

int CurrentRow(const ComboState& s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

std::string RowText(const ComboState& s, int row) {
    // A row that doesn't exist answers LB_ERR, which is negative, and gives an empty text.
    const LRESULT n = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (n < 0) return {};
    // The extra bytes leave room for the terminating 0 that LB_GETTEXT writes. The text "abc" gets
    // 3 bytes plus the size of a pointer, and the resize cuts it back to 3.
    std::string text(static_cast<size_t>(n) + sizeof(ULONG_PTR), '\0');
    text.resize(
        static_cast<size_t>(std::max<LRESULT>(0, ToList(s, LB_GETTEXT, static_cast<WPARAM>(row),
                                                        reinterpret_cast<LPARAM>(text.data())))));
    return text;
}

// Shows the selected row in the field (the edit's text for CBS_DROPDOWN).
void ShowSelection(HWND hwnd, const ComboState& s) {
    if (s.edit) {
        const int row = CurrentRow(s);
        const std::string text = row >= 0 ? RowText(s, row) : std::string();
        SendMessage(s.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Selects the whole text, so that typing replaces it.
        SendMessage(s.edit, EM_SETSEL, 0, -1);
    }
    Repaint(hwnd);
}

// The selection field and the drop-down button inside the 2-pixel sunken edge.
RECT ButtonRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // For a client 100 wide and a scroll bar width of 17, the button reaches from 81 to 98 and
    // leaves the 2-pixel edge free.
    return RECT{r.right - 2 - GetSystemMetrics(SM_CXVSCROLL), r.top + 2, r.right - 2, r.bottom - 2};
}

void Layout(HWND hwnd, ComboState& s) {
    // The window is as high as the field; the list hangs below it.
    if (ComboType(hwnd) != CBS_SIMPLE) {
        RECT w{};
        GetWindowRect(hwnd, &w);
        // The 6 extra pixels are the 2-pixel edge and 1 pixel of space, above and below: a field
        // of 15 makes a window of 21. This comes before the edit is placed, as ButtonRect reads
        // the client size.
        SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, s.fieldHeight + 6,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (ComboType(hwnd) == CBS_SIMPLE) {
        // The edit across the top, the list always shown below it.
        RECT c{};
        GetClientRect(hwnd, &c);
        const int below = s.fieldHeight + 6;
        if (s.edit) MoveWindow(s.edit, 3, 3, std::max<LONG>(0, c.right - 6), s.fieldHeight, TRUE);
        // With a client height of 100 and a field of 15, the list starts at 21 and gets the 79
        // pixels below.
        MoveWindow(s.list, 0, below, c.right, std::max<LONG>(0, c.bottom - below), TRUE);
        return;
    }
    if (s.edit) {
        const RECT b = ButtonRect(hwnd);
        // The edit starts at 3 and ends 1 pixel before the button: a button at 81 gives a width of
        // 77, so the edit ends at 80.
        MoveWindow(s.edit, 3, 3, std::max<LONG>(0, b.left - 4), s.fieldHeight, TRUE);
    }
}

// Hides the dropped list and either keeps the list's present selection (`picked`) or puts the
// earlier one back. It does nothing when the list is closed, so callers such as the focus handlers
// need not check first.
void Close(HWND hwnd, ComboState& s, bool picked) {
    if (!s.dropped) return;
    // Cleared before anything is hidden or told, because the parent's handlers may lead back here
    // and must then find the list closed.
    s.dropped = false;
    ShowWindow(s.list, SW_HIDE);
    if (GetCapture() == s.list) ReleaseCapture();
    if (!picked) {
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s.before), 0);
        Notify(hwnd, CBN_SELENDCANCEL);
    } else {
        Notify(hwnd, CBN_SELENDOK);
    }
    Notify(hwnd, CBN_CLOSEUP);
    // Arrow keys in the list told each move already; a cancel is told by CBN_SELENDCANCEL.
    if (picked && CurrentRow(s) != s.reported) Notify(hwnd, CBN_SELCHANGE);
    // Last, so that the field shows the selection that stands after the cancel or the pick.
    ShowSelection(hwnd, s);
}

void Drop(HWND hwnd, ComboState& s) {
    if (s.dropped || ComboType(hwnd) == CBS_SIMPLE) return;
    // Told before the list is measured or its selection read, so the parent can fill the list at
    // this moment.
    Notify(hwnd, CBN_DROPDOWN);
    RECT w{};
    GetWindowRect(hwnd, &w);
    // The creation height covers the field and the list together: 150 with a window of 21 leaves
    // 129 for the list. It is never less than one row and the border.
    const int height = std::max<int>(static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0)) + 2,
                                     s.droppedHeight - (w.bottom - w.top));
    s.before = CurrentRow(s);
    s.reported = s.before;
    s.dropped = true;
    SetWindowPos(s.list, HWND_TOP, w.left, w.bottom, w.right - w.left, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // From the top, as far down as the selection needs.
    ToList(s, LB_SETTOPINDEX, 0, 0);
    // Moving the focus row scrolls it into view from row 0, and does not change the selection.
    if (s.before >= 0) ToList(s, LB_SETCARETINDEX, static_cast<WPARAM>(s.before), 0);
    // The list then gets presses anywhere while it is open, which is how it learns of one outside
    // and reports the cancel.
    SetCapture(s.list);
}

void MoveSelection(HWND hwnd, ComboState& s, int delta) {
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    if (count == 0) return;
    // With no selection either arrow picks row 0; otherwise the step stops at the first or last
    // row.
    const int row = std::clamp(CurrentRow(s) < 0 ? 0 : CurrentRow(s) + delta, 0, count - 1);
    // At the end of the list nothing changes, so the parent is not told.
    if (row == CurrentRow(s)) return;
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ShowSelection(hwnd, s);
    // Noted before the notification, so that Close doesn't report the same row a second time.
    if (s.dropped) s.reported = row;
    Notify(hwnd, CBN_SELCHANGE);
}

void PaintCombo(HWND hwnd, HDC dc, ComboState& s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (ComboType(hwnd) == CBS_SIMPLE) {
        // The edit and the list cover it but for the edit's sunken border.
        FillSys(dc, r, COLOR_BTNFACE);
        DrawEdge3D(dc, RECT{0, 0, r.right, s.fieldHeight + 6}, true);
        return;
    }
    DrawEdge3D(dc, r, true);
    const RECT b = ButtonRect(hwnd);
    FillSys(dc, b, COLOR_BTNFACE);
    DrawEdge3D(dc, b, false);
    // The arrow: a small triangle pointing down.
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
    // Four lines, each 2 pixels narrower than the one above: widths of 7, 5, 3 and 1.
    for (int i = 0; i < 4; ++i)
        FillSys(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, COLOR_BTNTEXT);
    // The edit paints the field itself.
    if (s.edit) return;
    const RECT field{2, 2, b.left, r.bottom - 2};
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &field, back);
    const int row = CurrentRow(s);
    const RECT inner{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
    // While the list is down the highlight is shown there and not in the field.
    const bool highlight = s.focused && !s.dropped;
    if (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // Without a selection the owner is still asked, with row -1 and value 0, so that it can
        // paint an empty field.
        SendDrawItem(hwnd, ODT_COMBOBOX, static_cast<UINT>(row), ODA_DRAWENTIRE,
                     ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0), dc, inner,
                     row >= 0 ? static_cast<ULONG_PTR>(
                                    ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(row), 0))
                              : 0);
        return;
    }
    if (highlight) {
        FillSys(dc, inner, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    // After the highlight, so that the grey of a disabled combo box wins over the highlight text
    // colour.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    RECT text{inner.left + 1, inner.top, inner.right, inner.bottom};
    if (row >= 0)
        DrawText(dc, RowText(s, row).c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (highlight) DrawFocusRect(dc, &inner);
    SelectObject(dc, oldFont);
}

constexpr DWORD kComboDrawStyles = CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT;

// The list's styles that follow the combo box's.
DWORD ListDrawStyles(DWORD comboStyle) {
    // Translated one by one because the CBS_ and LBS_ styles of the same meaning have different
    // bit values.
    DWORD listStyle = 0;
    if (comboStyle & CBS_SORT) listStyle |= LBS_SORT;
    if (comboStyle & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (comboStyle & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (comboStyle & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    return listStyle;
}

// The selection field's height, asked for with row -1 when it is owner-drawn.
void MeasureField(HWND hwnd, ComboState& s, int width) {
    if (!(StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return;
    MEASUREITEMSTRUCT m{ODT_COMBOBOX,
                        static_cast<UINT>(GetDlgCtrlID(hwnd)),
                        static_cast<UINT>(-1),
                        static_cast<UINT>(width),
                        static_cast<UINT>(s.fieldHeight),
                        0};
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    // The request went out with the present height in it, so without an answer the field stays as
    // it was.
    if (m.itemHeight > 0) s.fieldHeight = static_cast<int>(m.itemHeight);
}

void MakeParts(HWND hwnd, ComboState& s, const CREATESTRUCTA& cs) {
    const DWORD style = StyleOf(hwnd);
    // The creation height is the one for the opened combo box. It has to be kept now, because
    // Layout shrinks the window to the field.
    s.droppedHeight = cs.cy;
    s.drawStyle = style & kComboDrawStyles;
    // A combo box made with WS_VSCROLL gives its list the bar.
    DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY | ListDrawStyles(style) | (style & WS_VSCROLL);
    if (style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    if ((style & 3) == CBS_SIMPLE) {
        listStyle = (listStyle & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
        // The last argument is the creation parameter, from which the list learns its combo box in
        // WM_NCCREATE. Without it the list would act as an ordinary one.
        s.list =
            CreateWindowEx(0, "ComboLBox", "", listStyle, 0, 0, cs.cx, 10, hwnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, hwnd);
    } else {
        // A pop-up is placed in screen coordinates and can reach beyond the combo box's parent. It
        // is owned by the top-level window, so the combo box has to destroy it itself in
        // WM_DESTROY.
        s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle, 0, 0,
                                cs.cx, 10, GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, hwnd);
    }
    if ((style & 3) != CBS_DROPDOWNLIST)
        s.edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)),
                                nullptr, nullptr);
    // The field's height has to be known before the layout, which sizes the window and places the
    // edit by it.
    MeasureField(hwnd, s, cs.cx);
    Layout(hwnd, s);
}

// Owner-draw, string and sort styles given after creation (as a subclass
// does before it is used) reach the list and the selection field with the
// next message: the list takes the matching styles and measures its rows,
// the field is measured with row -1.
void FollowComboStyle(HWND hwnd, ComboState& s) {
    const DWORD now = StyleOf(hwnd) & kComboDrawStyles;
    if (now == s.drawStyle || !IsWindow(s.list)) return;
    // Stored first, since the messages below can make the parent send one to this combo box, which
    // would start the same work again.
    s.drawStyle = now;
    const auto listStyle = static_cast<DWORD>(GetWindowLongPtr(s.list, GWL_STYLE));
    const DWORD followed = LBS_SORT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE;
    // Replaces just the styles that follow the combo box; the list's border, bar and visibility
    // bits stay.
    SetWindowLongPtr(s.list, GWL_STYLE, static_cast<intptr_t>((listStyle & ~followed) | ListDrawStyles(now)));
    SendMessage(s.list, WM_NULL, 0, 0);  // the list measures its rows anew
    RECT c{};
    GetClientRect(hwnd, &c);
    MeasureField(hwnd, s, c.right);
    Layout(hwnd, s);
    Repaint(hwnd);
}

// CB_ item messages that the list answers as its LB_ twins.
UINT ListTwin(UINT message) {
    switch (message) {
        case CB_ADDSTRING: return LB_ADDSTRING;
        case CB_DELETESTRING: return LB_DELETESTRING;
        case CB_GETCOUNT: return LB_GETCOUNT;
        case CB_GETCURSEL: return LB_GETCURSEL;
        case CB_GETLBTEXT: return LB_GETTEXT;
        case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
        case CB_INSERTSTRING: return LB_INSERTSTRING;
        case CB_FINDSTRING: return LB_FINDSTRING;
        case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
        case CB_GETITEMDATA: return LB_GETITEMDATA;
        case CB_SETITEMDATA: return LB_SETITEMDATA;
        // 0 tells the caller that there is no twin. CB_SETCURSEL and CB_RESETCONTENT are left out
        // on purpose of this table, as the field must be brought up to date after them.
        default: return 0;
    }
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    // During creation and destruction the parts are not all there, so style changes are not passed
    // on then.
    if (s && message != WM_NCCREATE && message != WM_CREATE && message != WM_NCDESTROY && message != WM_DESTROY)
        FollowComboStyle(hwnd, *s);
    if (const UINT twin = ListTwin(message)) {
        // Parameters and answer go through unchanged, which works because CB_ERR and LB_ERR are
        // both -1. The state is there, since WM_NCCREATE, the one message that gets here without
        // it, has no twin.
        const LRESULT r = ToList(*s, twin, wParam, lParam);
        if (message == CB_DELETESTRING || message == CB_INSERTSTRING || message == CB_ADDSTRING)
            Repaint(hwnd);
        return r;
    }
    switch (message) {
        case WM_NCCREATE: MakeState<ComboState>(hwnd); break;
        case WM_CREATE:
            MakeParts(hwnd, *s, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
            return 0;
        case WM_DESTROY:
            // The pop-up list is no child of the combo box and would otherwise stay behind.
            if (IsWindow(s->list)) DestroyWindow(s->list);
            return 0;
        case WM_NCDESTROY: DropState<ComboState>(hwnd); break;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            // Enter and Escape belong to a dropped list.
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (s->dropped && msg && msg->message == WM_KEYDOWN &&
                (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case CB_RESETCONTENT:
            ToList(*s, LB_RESETCONTENT, 0, 0);
            ShowSelection(hwnd, *s);
            return CB_OKAY;
        case CB_SETCURSEL: {
            // A row outside the list (or -1) clears the selection and answers CB_ERR.
            const auto row = static_cast<intptr_t>(wParam);
            const ListState* list = StateOf<ListState>(s->list);
            // The list by itself would refuse a bad row and keep its old selection. Such a row is
            // therefore turned into -1, which clears the selection and answers the error.
            const LRESULT r = ToList(
                *s, LB_SETCURSEL, list && Valid(*list, row) ? wParam : static_cast<WPARAM>(-1), 0);
            ShowSelection(hwnd, *s);
            return r;
        }
        case CB_SELECTSTRING: {
            const LRESULT row = ToList(*s, LB_FINDSTRING, wParam, lParam);
            if (row == CB_ERR) return CB_ERR;
            ToList(*s, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            // A selection made by the program updates the field but sends no CBN_SELCHANGE.
            ShowSelection(hwnd, *s);
            return row;
        }
        case CB_SHOWDROPDOWN:
            if (wParam)
                Drop(hwnd, *s);
            else
                Close(hwnd, *s, false);
            return TRUE;
        case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            if (!lParam) return CB_ERR;
            RECT w{};
            // The answer covers the field and the opened list together, from the top of the combo
            // box, in screen coordinates.
            GetWindowRect(hwnd, &w);
            *reinterpret_cast<RECT*>(lParam) = RECT{
                w.left, w.top, w.right, w.top + std::max<LONG>(s->droppedHeight, w.bottom - w.top)};
            return TRUE;
        }
        case CB_GETITEMHEIGHT:
            // Row -1 stands for the selection field, and other values ask for the list's common
            // height.
            return static_cast<intptr_t>(wParam) == -1 ? s->fieldHeight
                                                       : ToList(*s, LB_GETITEMHEIGHT, 0, 0);
        case CB_SETITEMHEIGHT:
            if (static_cast<intptr_t>(wParam) == -1) {
                if (lParam <= 0 || lParam > 255) return CB_ERR;
                s->fieldHeight = static_cast<int>(lParam);
                Layout(hwnd, *s);
                return 0;
            }
            return ToList(*s, LB_SETITEMHEIGHT, wParam, lParam);
        case CB_LIMITTEXT: return s->edit ? SendMessage(s->edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
        case CB_GETEDITSEL:
            return s->edit ? SendMessage(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            if (!s->edit) return CB_ERR;
            // The two positions come packed in one parameter. They are widened as signed values,
            // so 0xFFFF arrives at the edit as -1 and not as 65535.
            SendMessage(
                s->edit, EM_SETSEL,
                static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)))),
                static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))));
            return TRUE;
        case kComboPicked:
            if (!s->dropped) {
                // The always-shown list: the choice is the edit's text at once.
                const int before = CurrentRow(*s);
                // The old selection was read just before, so clicking the row that is already
                // chosen sends no CBN_SELCHANGE, though a double click is still told.
                ToList(*s, LB_SETCURSEL, wParam, 0);
                ShowSelection(hwnd, *s);
                if (CurrentRow(*s) != before) Notify(hwnd, CBN_SELCHANGE);
                if (lParam) Notify(hwnd, CBN_DBLCLK);
                return 0;
            }
            // Must come before Close, which compares the list's selection with the last reported
            // one.
            ToList(*s, LB_SETCURSEL, wParam, 0);
            Close(hwnd, *s, true);
            return 0;
        case kComboCancelled: Close(hwnd, *s, false); return 0;
        case WM_SETTEXT: {
            if (s->edit) return SendMessage(s->edit, WM_SETTEXT, wParam, lParam);
            // Without an edit the text can only be that of a row: the matching one is selected,
            // and a text that no row has changes nothing and answers CB_ERR.
            const LRESULT row = ToList(*s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (row == LB_ERR) return CB_ERR;
            ToList(*s, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            ShowSelection(hwnd, *s);
            return TRUE;
        }
        case WM_GETTEXT:
            if (s->edit) return SendMessage(s->edit, WM_GETTEXT, wParam, lParam);
            return CopyText(CurrentRow(*s) >= 0 ? RowText(*s, CurrentRow(*s)) : std::string(),
                            wParam, lParam);
        case WM_GETTEXTLENGTH:
            if (s->edit) return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
            return CurrentRow(*s) >= 0
                       ? ToList(*s, LB_GETTEXTLEN, static_cast<WPARAM>(CurrentRow(*s)), 0)
                       : 0;
        case WM_COMMAND:
            // The edit's changes, as the combo box's.
            if (s->edit && reinterpret_cast<HWND>(lParam) == s->edit) {
                switch (HIWORD(wParam)) {
                    case EN_UPDATE: Notify(hwnd, CBN_EDITUPDATE); break;
                    case EN_CHANGE: Notify(hwnd, CBN_EDITCHANGE); break;
                    case EN_SETFOCUS:
                        s->focused = true;
                        Notify(hwnd, CBN_SETFOCUS);
                        break;
                    case EN_KILLFOCUS:
                        s->focused = false;
                        // The list closes before the loss of focus is told, so the parent gets
                        // CBN_CLOSEUP ahead of CBN_KILLFOCUS.
                        Close(hwnd, *s, false);
                        Notify(hwnd, CBN_KILLFOCUS);
                        break;
                    default: break;
                }
            }
            return 0;
        case WM_LBUTTONDOWN: {
            // The edit gets the focus when there is one, so that typing works after a click on the
            // button too.
            SetFocus(s->edit ? s->edit : hwnd);
            const RECT b = ButtonRect(hwnd);
            const bool onButton = Contains(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (s->dropped)
                Close(hwnd, *s, false);
            else if (!s->edit || onButton)
                Drop(hwnd, *s);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_F4 || (wParam == VK_DOWN && (GetKeyState(VK_MENU) & 0x8000))) {
                // F4 and Alt+Down close the list with the present row accepted, as Enter does;
                // Escape restores the earlier one.
                if (s->dropped)
                    Close(hwnd, *s, true);
                else
                    Drop(hwnd, *s);
            } else if (wParam == VK_UP || wParam == VK_DOWN) {
                // Works with the list open or closed. CBN_SELCHANGE goes out with each row that is
                // reached.
                MoveSelection(hwnd, *s, wParam == VK_UP ? -1 : 1);
            } else if (s->dropped && wParam == VK_RETURN) {
                Close(hwnd, *s, true);
            } else if (s->dropped && wParam == VK_ESCAPE) {
                Close(hwnd, *s, false);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // With an edit, the focus is the edit's, and so are the notifications.
            if (s->edit) {
                // The edit's EN_SETFOCUS then comes back through WM_COMMAND and sends
                // CBN_SETFOCUS, so sending it here would tell the parent twice.
                if (message == WM_SETFOCUS) SetFocus(s->edit);
                return 0;
            }
            s->focused = message == WM_SETFOCUS;
            if (!s->focused) Close(hwnd, *s, false);
            Repaint(hwnd);
            Notify(hwnd, s->focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
            return 0;
        case WM_SETFONT:
            s->font = reinterpret_cast<HFONT>(wParam);
            ToList(*s, WM_SETFONT, wParam, 0);
            if (s->edit) SendMessage(s->edit, WM_SETFONT, wParam, 0);
            if (!(StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
                // One pixel of space above and below the text: a line of 13 gives a field of 15.
                // The window height follows through Layout, while an owner-drawn field keeps its
                // owner's height.
                s->fieldHeight = LineHeight(s->font) + 2;
                Layout(hwnd, *s);
            }
            if (lParam) Repaint(hwnd);
            return 0;
        case WM_ENABLE:
            // The edit is a window of its own and must be switched along; the case then goes on to
            // the common handling, which repaints the rest.
            if (s->edit) EnableWindow(s->edit, wParam != 0);
            break;
        default: break;
    }
    LRESULT result = 0;
    s = StateOf<ComboState>(hwnd);  // none before WM_NCCREATE and after WM_NCDESTROY
    if (s && CommonMessage(
                 hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintCombo(hwnd, dc, *s); },
                 &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

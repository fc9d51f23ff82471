/*
 * Fills item structures, sends them to the common controls and unpacks the answers, for the
 * wrapper members too long to stand in the class. In most structures a mask names the fields that
 * count, so the others may stay zero. Text getters bring their own buffer, and those of the list
 * and the tree retry with a larger one when the text may have been cut. Drawing runs the other
 * way: a draw request reflected by the parent reaches OnChildNotify, which calls the virtual
 * DrawItem. Nearly all state stays in the control's window; the list's lent header object is the
 * exception.
 */
#include "platform/afx/common_controls.h"

#include <algorithm>

#include "platform/module/built_in_modules.h"

// Supplies the runtime class each DECLARE_DYNAMIC promises. GetHeaderCtrl depends on that of
// CHeaderCtrl for its type check.
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

LONG CTabCtrl::InsertItem(UINT mask, int index, const char* text, int image, LPARAM data) {
    TCITEM item{};
    item.mask = mask;
    // The structure serves reading and writing alike, so its text pointer is not const; inserting
    // only reads through it.
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = data;
    return InsertItem(index, &item);
}


// Draws nothing by default; a derived class overrides it to paint its items.
void CHeaderCtrl::DrawItem(DRAWITEMSTRUCT*) {}

// Takes only the draw request and leaves every other reflected message to CWnd. The request counts
// as handled even when DrawItem is not overridden.
BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}


// This body runs before header_ is destroyed, so the CWnd part of that member no longer sees a
// handle when its own destructor runs.
CListCtrl::~CListCtrl() {
    header_.m_hWnd = nullptr;  // only lent: the list's window owns it
}

void CListCtrl::DrawItem(DRAWITEMSTRUCT*) {}

// The way from the parent's draw request to a derived list's DrawItem. The structure behind lParam
// belongs to the sender and is good only during the call.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

int CListCtrl::InsertColumn(int index, const char* heading, int format, int width, int subItem) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<char*>(heading);
    column.fmt = format;
    // A mask bit is set only for a value that was given: width 80 with subItem -1 sends text,
    // format and width and leaves the sub-item to the control. A width of 0 counts as given.
    if (width >= 0) column.mask |= LVCF_WIDTH, column.cx = width;
    if (subItem >= 0) column.mask |= LVCF_SUBITEM, column.iSubItem = subItem;
    return InsertColumn(index, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    const auto h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!h) return nullptr;
    // An object that already holds the header wins, so overrides in a derived header class stay in
    // effect. The IsKindOf test must come before the cast, since the handle could be held by an
    // object of another class.
    if (CWnd* own = FromHandlePermanent(h); own && own->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)))
        return static_cast<CHeaderCtrl*>(own);
    // The handle is set without taking ownership and refreshed on each call. The returned pointer
    // is to a member, so it lives no longer than this list object.
    header_.m_hWnd = h;
    return &header_;
}

int CListCtrl::InsertItem(UINT mask, int index, const char* text, UINT state, UINT stateMask, int image, LPARAM data) {
    LVITEM item{};
    item.mask = mask;
    item.iItem = index;
    // Text, state, image and data take effect only if `mask` names them; the zeroed sub-item makes
    // this the row itself.
    item.pszText = const_cast<char*>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = data;
    return InsertItem(&item);
}

int CListCtrl::GetItemText(int index, int subItem, char* text, int size) const {
    LVITEM item{};
    // The row travels in wParam, so the structure needs only the sub-item and the buffer. The
    // answer is the number of characters copied.
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = size;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Grows the buffer until the text fits.
    CString text;
    // The sizes run 256, 1024, 4096 and so on. A length of size - 1 may mean the text was cut, so
    // a text of exactly 255 characters takes a second round.
    for (int size = 256;; size *= 4) {
        char* p = text.GetBuffer(size);
        const int n = GetItemText(index, subItem, p, size);
        // Closes the buffer with the copied length before `text` is returned or grown again.
        text.ReleaseBuffer(n);
        if (n < size - 1) return text;
    }
}

BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A stored 0 and a failed request look the same to the caller; GetItem tells them apart.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item{};
    // Naming only the data field leaves the row's text, image and state as they are.
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item{};
    // Only bits in `mask` change: state LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED
    // selects the row and takes the focus from it.
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// A position is the selected index plus one, so that the first item is not null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // Starting at -1 puts the search before row 0, so the first row can be found too.
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(position)) - 1;
    // The following row is found before this one is returned, so deselecting the returned row does
    // not lose the place. Position 4 returns row 3; if row 7 is the next selected one, the
    // position becomes 8.
    const int next = GetNextItem(index, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
    return index;
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT part) const {
    if (!rect) return FALSE;
    // The message reads the wanted part from `left` and then overwrites the whole rectangle with
    // the answer.
    rect->left = static_cast<LONG>(part);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{point, 0, -1, 0};
    // The control fills in the flags beside returning the index, so they are copied out only after
    // the call.
    const int index = HitTest(&info);
    if (flags) *flags = info.flags;
    return index;
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert{};
    // Parent and predecessor stand outside the item and always count, while the item's fields
    // count only as `mask` names them.
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM t{};
    t.mask = TVIF_CHILDREN;
    t.hItem = item;
    // False both for an item without children and for a handle the control refuses.
    return GetItem(&t) && t.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Grows the buffer until the text fits.
    CString text;
    for (int size = 256;; size *= 4) {
        TVITEM t{};
        t.mask = TVIF_TEXT;
        t.hItem = item;
        t.pszText = text.GetBuffer(size);
        t.cchTextMax = size;
        // An empty string is in place before the call, so measuring the text works even if the
        // control writes nothing.
        t.pszText[0] = 0;
        const bool ok = GetItem(&t) != FALSE;
        // This message answers success and not a length, so the buffer is closed by looking for
        // the terminator. That happens before the failure test, so both ways out leave a closed
        // buffer.
        text.ReleaseBuffer();
        if (!ok) return CString();
        if (text.GetLength() < size - 1) return text;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    TVITEM t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = const_cast<char*>(text);
    return SetItem(&t);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM t{};
    t.mask = TVIF_PARAM;
    t.hItem = item;
    // As with the list, 0 can be the stored value or a failure.
    return GetItem(&t) ? static_cast<DWORD_PTR>(t.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM t{};
    t.mask = TVIF_PARAM;
    t.hItem = item;
    t.lParam = static_cast<LPARAM>(data);
    return SetItem(&t);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM t{};
    t.mask = TVIF_STATE;
    t.hItem = item;
    t.state = state;
    // Limits the change: state 0 with mask TVIS_BOLD removes bold and touches nothing else.
    t.stateMask = mask;
    return SetItem(&t);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM t{};
    t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    // On failure both references keep their old values.
    if (!GetItem(&t)) return FALSE;
    image = t.iImage;
    selectedImage = t.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM t{};
    // Both images are always written; to change one, read the pair with GetItemImage and pass the
    // other back.
    t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    t.iImage = image;
    t.iSelectedImage = selectedImage;
    return SetItem(&t);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    // The rectangle carries the item handle in and the answer out: the handle is written over its
    // first bytes, so a null pointer has to be turned away first.
    if (!rect) return FALSE;
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    TVHITTESTINFO info{point, 0, nullptr};
    const HTREEITEM item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}

int CStatusBarCtrl::GetTextLength(int part, int* type) const {
    // Length and type share one answer: 0x02000005 means 5 characters and type 0x0200.
    const auto answer = static_cast<uintptr_t>(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(part)));
    if (type) *type = HIWORD(answer);
    return LOWORD(answer);
}

CString CStatusBarCtrl::GetText(int part, int* type) const {
    int kind = 0;
    const int n = GetTextLength(part, &kind);
    // Set before the early return, so the caller learns the flags even when the text comes back
    // empty.
    if (type) *type = kind;
    CString text;
    // An owner-drawn part holds a value of the program's own and no text to copy.
    if (n == 0 || (kind & SBT_OWNERDRAW)) return text;
    SendMessage(SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
    text.ReleaseBuffer(n);
    return text;
}

BOOL CStatusBarCtrl::GetBorders(int& across, int& upDown, int& between) const {
    int b[3] = {};
    // The three widths go to the caller only on success; otherwise the references keep their old
    // values.
    if (!GetBorders(b)) return FALSE;
    across = b[0];
    upDown = b[1];
    between = b[2];
    return TRUE;
}

void CStatusBarCtrl::DrawItem(DRAWITEMSTRUCT*) {}

// Brings the draw request for an owner-drawn part to DrawItem, as the header and list controls do.
BOOL CStatusBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

CString CHotKeyCtrl::GetHotKeyName() const {
    WORD key = 0, modifiers = 0;
    GetHotKey(key, modifiers);
    return CString(plat::desktop::HotKeyName(key, modifiers).c_str());
}

int CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
    // Bytes: a character takes up to four in UTF-8.
    const long end = last < 0 ? GetTextLength() : last;
    // Characters 2 to 10 are 8 characters, so 8 * 4 + 1 = 33 bytes with the terminator. An end
    // before the start counts as 0 and leaves room for the terminator alone.
    const int room = static_cast<int>(std::max<long>(end - first, 0)) * 4 + 1;
    TEXTRANGE range{{first, last}, text.GetBuffer(room)};
    range.lpstrText[0] = 0;
    // A negative start sends no message and gives an empty text with length 0.
    const int n = first < 0 ? 0 : static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    text.ReleaseBuffer(n);
    return n;
}

CString CRichEditCtrl::GetSelText() const {
    long first = 0, last = 0;
    GetSel(first, last);
    CString text;
    // Without a selection both ends are equal, so the result is an empty string.
    GetTextRange(static_cast<int>(first), static_cast<int>(last), text);
    return text;
}

BOOL AfxInitRichEdit2() { return plat::IsBuiltInModule("RICHED20.DLL") ? TRUE : FALSE; }

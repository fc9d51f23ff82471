// The tree view "SysTreeView32": items in branches that open and close, one
// selected item, texts and images the parent may supply on demand.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

using namespace plat::desktop::ctl;

namespace {

// Keeps a tree of items and shows its open part as a scrolling list of rows. Each message that
// concerns an item first turns the handle into a Node through Find, which checks it against the
// set of live items; changes then go through Select, Expand or Delete, which keep the selection,
// the scroll position and the parent's notifications in step. Rows are not stored: VisibleRows
// walks the open branches whenever a row number is needed, so painting, hit testing and the keys
// share one order. Notifying the parent runs its code, which may delete items or the window, so
// both are checked again before further use.
constexpr int kVkAdd = 0x6B;  // the number pad's + and -
constexpr int kVkSubtract = 0x6D;
constexpr int kButton = 9;    // the +/- box

// A node owns its children and points back to its parent without owning it. The parent pointer is
// null for the root alone, which is no item and is not shown.
struct Node {
    std::string text;
    // While this is set the text is left empty and ShownText asks the parent for it each time.
    bool textCallback = false;
    LPARAM data = 0;
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
    int children = 0;  // TVIF_CHILDREN: 1 (or the callback) shows a button without children
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> kids;
};

// A handle is the node's address. Nodes are allocated one by one, so a handle stays good when the
// vector that holds them grows or is sorted.
HTREEITEM Handle(const Node* n) { return reinterpret_cast<HTREEITEM>(const_cast<Node*>(n)); }

struct TreeState {
    Node root;
    // Holds the address of each item in the tree, without the root. Insertion adds to it and
    // Forget removes from it; it must match the tree, since Find and the checks after
    // notifications rely on it.
    std::unordered_set<const Node*> live;
    // The selected item, or null. Select keeps TVIS_SELECTED in step with it, and CopyIn does not
    // let a caller set that bit.
    Node* caret = nullptr;
    Node* dropHilite = nullptr;
    int top = 0;  // the first visible row
    int indent = 19;
    int itemHeight = 0;  // 0: from the font
    COLORREF back = CLR_DEFAULT, text = CLR_DEFAULT;
    bool focused = false;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;       // TVSIL_NORMAL
    HIMAGELIST stateImages = nullptr;  // TVSIL_STATE
};

// The node of a handle, null for a handle no item has (TVI_ROOT only when allowed).
Node* Find(TreeState& s, HTREEITEM h, bool rootOk = false) {
    if (rootOk && (h == TVI_ROOT || h == nullptr)) return &s.root;
    auto* n = reinterpret_cast<Node*>(h);
    // The pointer is looked up before it is ever followed, so a handle of a deleted item gives
    // null without reading freed memory.
    return s.live.count(n) ? n : nullptr;
}

// The width of a list's pictures, 0 without a list.
int PictureWidth(HIMAGELIST list) {
    int cx = 0;
    int cy = 0;
    return ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}
int PictureHeight(HIMAGELIST list) {
    int cx = 0;
    int cy = 0;
    return ImageList_GetIconSize(list, &cx, &cy) ? cy : 0;
}

int RowHeight(const TreeState& s) {
    // A height of 0 or less falls back to the largest of font and pictures. The result must stay
    // above 0, because VisibleCount and HitTest divide by it.
    if (s.itemHeight > 0) return s.itemHeight;
    return std::max({LineHeight(s.font) + 2, PictureHeight(s.images), PictureHeight(s.stateImages)});
}

// A parent can announce children it has not inserted yet; such an item gets a button and may be
// opened while it has no kids.
bool HasChildren(const Node& n) { return !n.kids.empty() || n.children != 0; }
bool Expanded(const Node& n) { return (n.state & TVIS_EXPANDED) != 0; }

int Depth(const Node* n) {
    // Counting from -1 makes the root -1, an item at the top level 0 and its child 1.
    int d = -1;
    for (; n && n->parent; n = n->parent) ++d;
    return d;
}

// The items shown, top to bottom.
void Visible(const Node& n, std::vector<Node*>& out) {
    for (const auto& k : n.kids) {
        out.push_back(k.get());
        if (Expanded(*k)) Visible(*k, out);
    }
}
std::vector<Node*> VisibleRows(const TreeState& s) {
    // The position in this list is what the rest of the code calls a row. The pointers hold until
    // the tree changes, so the list must be built anew after the parent has had a chance to edit
    // it.
    std::vector<Node*> rows;
    Visible(s.root, rows);
    return rows;
}

int RowOf(const TreeState& s, const Node* n) {
    const std::vector<Node*> rows = VisibleRows(s);
    const auto it = std::find(rows.begin(), rows.end(), n);
    // The result is -1 for null and for an item inside a closed branch.
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int VisibleCount(HWND hwnd, const TreeState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    // Whole rows alone count: 100 pixels at 18 per row give 5. A very low window gives 0, which is
    // why callers that need a page raise it to 1.
    return std::max(0, static_cast<int>(c.bottom) / RowHeight(s));
}

void UpdateScrollBar(HWND hwnd, const TreeState& s) {
    const int rows = static_cast<int>(VisibleRows(s).size());
    // The range ends at the last row and the page is the visible count. With 20 rows and a page of
    // 5 the bar runs from 0 to 19 and stops at 15, the same limit SetTop uses.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(rows - 1, 0),
                  static_cast<UINT>(VisibleCount(hwnd, s)), s.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void SetTop(HWND hwnd, TreeState& s, int top) {
    const int rows = static_cast<int>(VisibleRows(s).size());
    // The upper bound is held at 0 or more, since std::clamp needs its bounds in order and a short
    // tree has fewer rows than the window.
    top = std::clamp(top, 0, std::max(0, rows - VisibleCount(hwnd, s)));
    if (top != s.top) {
        s.top = top;
        Repaint(hwnd);
    }
    // The bar is updated even when the top stays, because callers pass the current top after the
    // number of rows or the window's size has changed.
    UpdateScrollBar(hwnd, s);
}

// Left of the text: the indent of each level, one more with lines at the root.
// Where the item's pictures start: right of its indent (and its button).
int PicturesLeft(HWND hwnd, const TreeState& s, const Node* n) {
    const bool atRoot = (StyleOf(hwnd) & (TVS_LINESATROOT)) != 0;
    // At an indent of 19, a top level item starts at 2 and its child at 21; with TVS_LINESATROOT
    // they start at 21 and 40, which leaves room for a button at the top level.
    return (Depth(n) + (atRoot ? 1 : 0)) * s.indent + 2;
}

int TextLeft(HWND hwnd, const TreeState& s, const Node* n) {
    // Both picture columns are reserved for each item as soon as the list is set, even if the item
    // has no state picture, so texts of one level line up.
    return PicturesLeft(hwnd, s, n) + PictureWidth(s.stateImages) + PictureWidth(s.images);
}

// The state image index of an item (0: none).
int StateImage(const Node& n) { return static_cast<int>((n.state & TVIS_STATEIMAGEMASK) >> 12); }

std::string ShownText(HWND hwnd, Node* n) {
    if (!n->textCallback) return n->text;
    // The parent may write up to 260 bytes here, its 0 included.
    char buffer[260] = "";
    NMTVDISPINFO info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = Handle(n);
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof buffer;
    info.item.lParam = n->data;
    NotifyParent(hwnd, TVN_GETDISPINFO, &info.hdr);
    // The parent may hand back a text of its own instead of filling the buffer.
    const char* text = info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK ? info.item.pszText : "";
    // The length is cut at 259 in case no 0 is found, and the text is copied before the buffer
    // goes out of scope. The node is not read after the call, as the parent may have deleted it.
    return std::string(text, strnlen(text, sizeof buffer - 1));
}

int TextWidth(const TreeState& s, const std::string& text) {
    // Measuring needs a DC but can happen outside of painting, so a memory DC is made and the old
    // font put back before it is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(size.cx);
}

// The picture an item shows: its selected image while selected, asked of
// the parent for I_IMAGECALLBACK.
int ShownImage(HWND hwnd, Node* n) {
    // Read before the parent is asked, so that the last line need not touch a node that may be
    // gone by then.
    const bool selected = (n->state & TVIS_SELECTED) != 0;
    const int image = selected ? n->selectedImage : n->image;
    if (image != I_IMAGECALLBACK) return image;
    NMTVDISPINFO info{};
    info.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
    info.item.hItem = Handle(n);
    info.item.lParam = n->data;
    info.item.state = n->state;
    NotifyParent(hwnd, TVN_GETDISPINFO, &info.hdr);
    return selected ? info.item.iSelectedImage : info.item.iImage;
}

RECT RowRect(HWND hwnd, const TreeState& s, int row) {
    RECT c{};
    GetClientRect(hwnd, &c);
    // Rows above the first shown one get a negative y. With the top at 5 and rows of 18 pixels,
    // row 7 spans y 36 to 54.
    const int y = (row - s.top) * RowHeight(s);
    return RECT{0, y, c.right, y + RowHeight(s)};
}

RECT TextRect(HWND hwnd, TreeState& s, Node* n, int row) {
    RECT r = RowRect(hwnd, s, row);
    r.left = TextLeft(hwnd, s, n);
    // The 4 extra pixels are a margin around the text, which PaintTree starts 2 pixels in. A
    // callback text makes this call run the parent's code.
    r.right = r.left + TextWidth(s, ShownText(hwnd, n)) + 4;
    return r;
}

TVITEM Describe(const Node* n) {
    TVITEM t{};
    // No item is described by a zeroed structure, so its handle is null and its mask is 0.
    if (!n) return t;
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    t.hItem = Handle(n);
    t.state = n->state;
    t.lParam = n->data;
    return t;
}

LRESULT TellTree(HWND hwnd, UINT code, UINT action, const Node* before, const Node* after, POINT pt = {}) {
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld = Describe(before);
    nm.itemNew = Describe(after);
    nm.ptDrag = pt;
    // The parent's answer is passed back; for the notifications sent ahead of a selection or an
    // expansion, nonzero means refusal.
    return NotifyParent(hwnd, code, &nm.hdr);
}

// Declared early because Select, Expand and EnsureVisible call one another. The circle ends since
// EnsureVisible just opens branches, and Expand calls Select just when it closes one.
void EnsureVisible(HWND hwnd, TreeState& s, Node* n);

// The caret moves to `n` (null: none) after asking the parent.
bool Select(HWND hwnd, TreeState& s, Node* n, UINT action) {
    // Choosing the selected item again scrolls it into view without telling the parent.
    if (n == s.caret) {
        if (n) EnsureVisible(hwnd, s, n);
        return true;
    }
    Node* old = s.caret;
    // A nonzero answer refuses the change, and after the parent has destroyed the window the state
    // must not be touched.
    if (TellTree(hwnd, TVN_SELCHANGING, action, old, n) || !IsWindow(hwnd)) return false;
    // The parent may have deleted either item while it was asked. A lost old item is dropped and
    // the change goes on; a lost new one ends it.
    if (old && !s.live.count(old)) old = nullptr;
    if (n && !s.live.count(n)) return false;
    if (old) old->state &= ~TVIS_SELECTED;
    s.caret = n;
    if (n) {
        n->state |= TVIS_SELECTED;
        // This opens closed branches above the item, which is why a selection made by the program
        // can expand the tree.
        EnsureVisible(hwnd, s, n);
    }
    Repaint(hwnd);
    // Sent once the new state is in place, so the parent sees the new caret when it asks for it.
    TellTree(hwnd, TVN_SELCHANGED, action, old, n);
    return true;
}

bool Inside(const Node* n, const Node* branch) {
    // The walk starts at the parent, so an item is not inside itself, and null is inside nothing.
    for (const Node* p = n ? n->parent : nullptr; p; p = p->parent)
        if (p == branch) return true;
    return false;
}

// Opens or closes a branch; `user` asks and tells the parent around it.
bool Expand(HWND hwnd, TreeState& s, Node* n, UINT code, bool user) {
    // TVE_COLLAPSE is 1, TVE_EXPAND 2 and TVE_TOGGLE 3, so the mask keeps the action and drops
    // further flags; a collapse with extra flags is a plain collapse here.
    code &= TVE_TOGGLE;
    if (code == TVE_TOGGLE) code = Expanded(*n) ? TVE_COLLAPSE : TVE_EXPAND;
    if (code != TVE_EXPAND && code != TVE_COLLAPSE) return false;
    const bool open = code == TVE_EXPAND;
    // A branch already in the wanted state counts as success, with no notification and no repaint.
    if (open == Expanded(*n)) return true;
    if (open && !HasChildren(*n)) return false;
    // A parent that fills branches on demand can insert the children during this call. Afterwards
    // the item is looked up again, since the parent may have deleted it instead.
    if (user && (TellTree(hwnd, TVN_ITEMEXPANDING, code, nullptr, n) || !IsWindow(hwnd) || !s.live.count(n)))
        return false;
    // TVIS_EXPANDEDONCE stays set when the branch is closed again.
    if (open) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else n->state &= ~TVIS_EXPANDED;
    // The number of rows has changed, so the top is clamped again and the scroll bar gets its new
    // range.
    SetTop(hwnd, s, s.top);
    Repaint(hwnd);
    // From here on the item may be gone, hence the new checks before the selection is moved.
    if (user) TellTree(hwnd, TVN_ITEMEXPANDED, code, nullptr, n);
    // A closed branch cannot hold the selection: its item takes it.
    if (!open && IsWindow(hwnd) && s.live.count(n) && Inside(s.caret, n)) Select(hwnd, s, n, TVC_UNKNOWN);
    return true;
}

void EnsureVisible(HWND hwnd, TreeState& s, Node* n) {
    // The closed branches are opened from the item upwards and without asking the parent. All must
    // be open before RowOf can find the row.
    for (Node* p = n->parent; p && p != &s.root; p = p->parent)
        if (!Expanded(*p)) Expand(hwnd, s, p, TVE_EXPAND, false);
    const int row = RowOf(s, n);
    const int page = std::max(VisibleCount(hwnd, s), 1);
    // The view moves as little as possible: a row above becomes the first one, a row below the
    // last. Row 12 with a page of 5 gives top 8, showing 8 to 12.
    if (row < s.top) SetTop(hwnd, s, row);
    else if (row >= s.top + page) SetTop(hwnd, s, row - page + 1);
}

void Forget(TreeState& s, Node* n) {
    // Takes the whole branch out of the records but frees nothing; the caller erases the owning
    // pointer afterwards. The selection is cleared without a notification.
    for (auto& k : n->kids) Forget(s, k.get());
    s.live.erase(n);
    if (s.caret == n) s.caret = nullptr;
    if (s.dropHilite == n) s.dropHilite = nullptr;
}

// Children before their parent.
void PostOrder(Node* n, std::vector<Node*>& out) {
    for (auto& k : n->kids) PostOrder(k.get(), out);
    if (n->parent) out.push_back(n);  // the root is no item
}

void Delete(HWND hwnd, TreeState& s, Node* n) {
    // The parent hears of each item first; it may delete items or the whole
    // tree meanwhile, so every item is looked up again before it is told of.
    std::vector<Node*> going;
    // The list is collected up front because the parent may change the tree while it is being
    // told, which would upset a walk over the nodes themselves.
    PostOrder(n, going);
    for (Node* g : going) {
        // The window is checked before the live set, as the set belongs to the window's state.
        if (!IsWindow(hwnd)) return;
        if (s.live.count(g)) TellTree(hwnd, TVN_DELETEITEM, 0, g, nullptr);
    }
    // The branch itself may have been deleted by the parent meanwhile. The root has no entry in
    // the live set and so skips that test.
    if (!IsWindow(hwnd) || (n != &s.root && !s.live.count(n))) return;
    if (n == &s.root) {
        // The children are forgotten one by one and the root stays, so the tree can be filled
        // again.
        for (auto& k : s.root.kids) Forget(s, k.get());
        s.root.kids.clear();
    } else {
        // Must come before the erase, which frees the nodes that Forget walks through.
        Forget(s, n);
        auto& siblings = n->parent->kids;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == n; }));
    }
    // Fewer rows may leave the old top past the end, so it is clamped again.
    SetTop(hwnd, s, s.top);
    Repaint(hwnd);
}

void CopyIn(const TVITEM& in, Node* n) {
    if (in.mask & TVIF_TEXT) {
        // The callback value is a marker and not a string, so it is compared first and never read
        // as text.
        n->textCallback = in.pszText == LPSTR_TEXTCALLBACK;
        n->text = !n->textCallback && in.pszText ? in.pszText : "";
    }
    if (in.mask & TVIF_PARAM) n->data = in.lParam;
    if (in.mask & TVIF_IMAGE) n->image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) n->selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_CHILDREN) n->children = in.cChildren;
    // The selection is the caret's: it is not set through the item's state.
    if (in.mask & TVIF_STATE) {
        const UINT mask = in.stateMask & ~TVIS_SELECTED;
        // Bits outside the mask keep their value. TVIS_EXPANDED can be changed this way without
        // Expand, so TVM_SETITEM updates the scroll range itself.
        n->state = (n->state & ~mask) | (in.state & mask);
    }
}

bool CopyOut(HWND hwnd, TreeState& s, TVITEM* out) {
    // The handle in the caller's structure is the input; the mask chooses which fields are filled
    // in.
    Node* n = out ? Find(s, out->hItem) : nullptr;
    if (!n) return false;
    if (out->mask & TVIF_TEXT)
        CopyText(ShownText(hwnd, n), static_cast<WPARAM>(std::max(out->cchTextMax, 0)),
                 reinterpret_cast<LPARAM>(out->pszText));
    // Fetching the text may have run the parent's code, so the window and the item are checked
    // before the item is read again.
    if (!IsWindow(hwnd) || !s.live.count(n)) return false;
    if (out->mask & TVIF_PARAM) out->lParam = n->data;
    if (out->mask & TVIF_STATE) out->state = n->state & out->stateMask;
    // Asking for either picture fills in both, and one notification fetches whichever of them the
    // parent supplies.
    if (out->mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        NMTVDISPINFO info{};
        info.item.hItem = Handle(n);
        info.item.lParam = n->data;
        if (n->image == I_IMAGECALLBACK) info.item.mask |= TVIF_IMAGE;
        if (n->selectedImage == I_IMAGECALLBACK) info.item.mask |= TVIF_SELECTEDIMAGE;
        if (info.item.mask) NotifyParent(hwnd, TVN_GETDISPINFO, &info.hdr);
        out->iImage = n->image == I_IMAGECALLBACK ? info.item.iImage : n->image;
        out->iSelectedImage = n->selectedImage == I_IMAGECALLBACK ? info.item.iSelectedImage : n->selectedImage;
    }
    // Real children count as 1 whatever was stored; without them any nonzero value, the callback
    // marker included, is reported as 1.
    if (out->mask & TVIF_CHILDREN) out->cChildren = n->kids.empty() ? (n->children ? 1 : 0) : 1;
    return true;
}

Node* Next(TreeState& s, Node* n, UINT code) {
    const std::vector<Node*> rows = VisibleRows(s);
    // For an item in a closed branch this gives the number of rows and not -1, which is what the
    // test before its use looks for.
    auto row = [&](Node* m) { return static_cast<int>(std::find(rows.begin(), rows.end(), m) - rows.begin()); };
    switch (code) {
        case TVGN_ROOT: return s.root.kids.empty() ? nullptr : s.root.kids.front().get();
        case TVGN_CARET: return s.caret;
        case TVGN_DROPHILITE: return s.dropHilite;
        case TVGN_FIRSTVISIBLE: return s.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(s.top)] : nullptr;
        // The last row of the whole open tree, not the last one that fits the window.
        case TVGN_LASTVISIBLE: return rows.empty() ? nullptr : rows.back();
        default: break;
    }
    // The codes above need no item; those below start from one.
    if (!n) return nullptr;
    switch (code) {
        case TVGN_CHILD: return n->kids.empty() ? nullptr : n->kids.front().get();
        // The root is no item, so a top level item reports no parent.
        case TVGN_PARENT: return n->parent == &s.root ? nullptr : n->parent;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n->parent) return nullptr;
            auto& sib = n->parent->kids;
            const auto it = std::find_if(sib.begin(), sib.end(), [&](const auto& p) { return p.get() == n; });
            if (code == TVGN_NEXT) return it + 1 == sib.end() ? nullptr : (it + 1)->get();
            return it == sib.begin() ? nullptr : (it - 1)->get();
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const int r = row(n);
            if (r >= static_cast<int>(rows.size())) return nullptr;
            const int to = r + (code == TVGN_NEXTVISIBLE ? 1 : -1);
            // Stepping off either end gives null: row 0 has no previous row and the last one no
            // next.
            return to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(to)] : nullptr;
        }
        default: return nullptr;
    }
}

// Where a point is: the row's item and which part of it.
Node* HitTest(HWND hwnd, TreeState& s, POINT pt, UINT* flags) {
    RECT c{};
    GetClientRect(hwnd, &c);
    *flags = 0;
    // A point above or below the client area ends the search with that flag alone; x is not
    // limited in this way.
    if (pt.y < 0) *flags = TVHT_ABOVE;
    if (pt.y >= c.bottom) *flags = TVHT_BELOW;
    if (*flags) return nullptr;
    const std::vector<Node*> rows = VisibleRows(s);
    // With the top at 5 and rows of 18 pixels, y 40 is 2 rows down and so hits row 7.
    const int row = s.top + pt.y / RowHeight(s);
    if (row >= static_cast<int>(rows.size())) {
        *flags = TVHT_NOWHERE;
        return nullptr;
    }
    Node* n = rows[static_cast<size_t>(row)];
    const RECT text = TextRect(hwnd, s, n, row);
    // The same conditions as in PaintTree decide here, so a click counts as a button hit just
    // where a button is drawn.
    const bool buttons = (StyleOf(hwnd) & TVS_HASBUTTONS) && HasChildren(*n) &&
                         (n->parent != &s.root || (StyleOf(hwnd) & TVS_LINESATROOT));
    const int pictures = PicturesLeft(hwnd, s, n);
    const int stateRight = pictures + PictureWidth(s.stateImages);
    // The zones are tested from right to left, so each test needs its left border alone. The
    // button's zone is one indent wide and ends where the pictures start.
    if (pt.x >= text.right) *flags = TVHT_ONITEMRIGHT;
    else if (pt.x >= text.left) *flags = TVHT_ONITEMLABEL;
    else if (pt.x >= stateRight) *flags = TVHT_ONITEMICON;
    else if (pt.x >= pictures) *flags = TVHT_ONITEMSTATEICON;
    else if (buttons && pt.x >= pictures - s.indent) *flags = TVHT_ONITEMBUTTON;
    else *flags = TVHT_ONITEMINDENT;
    return n;
}

void SortBranch(Node* n, bool recurse, const std::function<bool(const Node&, const Node&)>& before) {
    // The owning pointers move, not the nodes, so handles, the caret and the live set stay valid.
    // Being stable, the sort keeps equal items in their old order; the comparison must be a strict
    // less-than.
    std::stable_sort(n->kids.begin(), n->kids.end(), [&](const auto& a, const auto& b) { return before(*a, *b); });
    if (recurse)
        for (auto& k : n->kids) SortBranch(k.get(), true, before);
}

COLORREF OrColour(COLORREF c, int sys) { return c == CLR_DEFAULT ? GetSysColor(sys) : c; }

void PaintTree(HWND hwnd, HDC dc, TreeState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillColourOr(dc, c, s.back, COLOR_WINDOW);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    const DWORD style = StyleOf(hwnd);
    const std::vector<Node*> rows = VisibleRows(s);
    const int h = RowHeight(s);
    // The pixel test lets a partly visible last row be painted too, which VisibleCount does not
    // count.
    for (int row = s.top; row < static_cast<int>(rows.size()) && (row - s.top) * h < c.bottom; ++row) {
        Node* n = rows[static_cast<size_t>(row)];
        const RECT text = TextRect(hwnd, s, n, row);
        // Measuring a callback text asks the parent, and the window may be gone afterwards.
        if (!IsWindow(hwnd)) return;
        const int midY = (text.top + text.bottom) / 2;
        const bool atRoot = n->parent == &s.root;
        const int pictures = PicturesLeft(hwnd, s, n);
        // The short line runs from the middle of the item's own indent to its pictures; top level
        // items have one just with TVS_LINESATROOT.
        if ((style & TVS_HASLINES) && (!atRoot || (style & TVS_LINESATROOT)))
            FillSys(dc, RECT{pictures - s.indent / 2, midY, pictures - 1, midY + 1}, COLOR_GRAYTEXT);
        if ((style & TVS_HASBUTTONS) && HasChildren(*n) && (!atRoot || (style & TVS_LINESATROOT))) {
            // The box is centred in the indent: with pictures at 21 and an indent of 19 it covers
            // x 8 to 16 around the middle pixel 12. The odd size leaves 4 pixels on each side.
            const int bx = pictures - s.indent / 2 - kButton / 2, by = midY - kButton / 2;
            const RECT box{bx, by, bx + kButton, by + kButton};
            FillSys(dc, box, COLOR_GRAYTEXT);
            FillSys(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, COLOR_WINDOW);
            FillSys(dc, RECT{box.left + 2, midY, box.right - 2, midY + 1}, COLOR_WINDOWTEXT);
            // The horizontal stroke alone is a minus; a closed branch gets this vertical one as
            // well, which makes it a plus.
            if (!Expanded(*n)) FillSys(dc, RECT{bx + kButton / 2, box.top + 2, bx + kButton / 2 + 1, box.bottom - 2}, COLOR_WINDOWTEXT);
        }
        // Index 0 means no state picture, so nothing is drawn for it although its column stays
        // reserved.
        if (s.stateImages && StateImage(*n) > 0)
            ImageList_Draw(s.stateImages, StateImage(*n), dc, pictures, midY - PictureHeight(s.stateImages) / 2,
                           ILD_TRANSPARENT);
        if (s.images) {
            const int image = ShownImage(hwnd, n);
            // ShownImage may have asked the parent, so both the window and the item have to be
            // still there before painting goes on.
            if (!IsWindow(hwnd) || !s.live.count(n)) return;
            ImageList_Draw(s.images, image, dc, pictures + PictureWidth(s.stateImages),
                           midY - PictureHeight(s.images) / 2, ILD_TRANSPARENT);
        }
        // A selection is hidden while the tree lacks the focus, unless TVS_SHOWSELALWAYS is set; a
        // drop target is marked either way.
        const bool marked = ((n->state & TVIS_SELECTED) && (s.focused || (style & TVS_SHOWSELALWAYS))) ||
                            (n->state & TVIS_DROPHILITED);
        // A selection without the focus is filled in the button colour, while a drop target keeps
        // the highlight colour.
        if (marked) FillSys(dc, text, s.focused || (n->state & TVIS_DROPHILITED) ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        SetTextColor(dc, marked && s.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : OrColour(s.text, COLOR_WINDOWTEXT));
        const std::string str = ShownText(hwnd, n);
        RECT t{text.left + 2, text.top, text.right, text.bottom};
        DrawText(dc, str.c_str(), static_cast<int>(str.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (s.focused && n == s.caret) DrawFocusRect(dc, &text);
    }
    SelectObject(dc, oldFont);
}

void OnClick(HWND hwnd, TreeState& s, UINT message, LPARAM lParam) {
    // The focus is taken first, for the right button too. This can run other code, hence the check
    // before the state is used.
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = 0;
    Node* n = HitTest(hwnd, s, pt, &flags);
    // The right button neither opens a branch nor moves the selection; it just leads to NM_RCLICK
    // below.
    if (n && (flags & TVHT_ONITEMBUTTON) && message != WM_RBUTTONDOWN) {
        Expand(hwnd, s, n, TVE_TOGGLE, true);
    } else if (n && message != WM_RBUTTONDOWN && (flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) {
        Select(hwnd, s, n, TVC_BYMOUSE);
    }
    if (!IsWindow(hwnd)) return;
    NMHDR h{};
    const UINT code = message == WM_LBUTTONDBLCLK ? NM_DBLCLK : message == WM_RBUTTONDOWN ? NM_RCLICK : NM_CLICK;
    // The click is reported after the expansion or selection it caused, so the parent sees the
    // result.
    const LRESULT handled = NotifyParent(hwnd, code, &h);
    // A double click on an item's label opens or closes its branch unless the parent took it.
    if (IsWindow(hwnd) && !handled && code == NM_DBLCLK && n && s.live.count(n) && (flags & TVHT_ONITEM))
        Expand(hwnd, s, n, TVE_TOGGLE, true);
}

void OnKey(HWND hwnd, TreeState& s, WPARAM key) {
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    NotifyParent(hwnd, TVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(hwnd)) return;
    // The rows are listed after the notification, because the parent may have changed the tree in
    // it.
    const std::vector<Node*> rows = VisibleRows(s);
    if (rows.empty()) return;
    Node* n = s.caret;
    // Without a selection the row is -1, so the down key reaches row 0.
    const int row = n ? RowOf(s, n) : -1;
    const int page = std::max(VisibleCount(hwnd, s), 1);
    // Clamping makes the keys stop at the first and last row; it needs at least one row, which the
    // check above ensures.
    auto at = [&](int r) { return rows[static_cast<size_t>(std::clamp(r, 0, static_cast<int>(rows.size()) - 1))]; };
    switch (key) {
        case VK_UP: Select(hwnd, s, row < 0 ? at(0) : at(row - 1), TVC_BYKEYBOARD); break;
        case VK_DOWN: Select(hwnd, s, at(row + 1), TVC_BYKEYBOARD); break;
        // A page step keeps one row in common: from row 10 with a page of 5, page up goes to 6 and
        // page down to 14.
        case VK_PRIOR: Select(hwnd, s, at(row - page + 1), TVC_BYKEYBOARD); break;
        case VK_NEXT: Select(hwnd, s, at(row + page - 1), TVC_BYKEYBOARD); break;
        case VK_HOME: Select(hwnd, s, at(0), TVC_BYKEYBOARD); break;
        case VK_END: Select(hwnd, s, at(static_cast<int>(rows.size()) - 1), TVC_BYKEYBOARD); break;
        case VK_LEFT:
            if (!n) break;
            // The first press closes an open branch; on a closed item or one without children the
            // key moves to the parent item instead.
            if (Expanded(*n)) Expand(hwnd, s, n, TVE_COLLAPSE, true);
            else if (n->parent != &s.root) Select(hwnd, s, n->parent, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            if (!n) break;
            // The first press opens the branch and the next one moves to its first child.
            if (!Expanded(*n)) Expand(hwnd, s, n, TVE_EXPAND, true);
            else if (!n->kids.empty()) Select(hwnd, s, n->kids.front().get(), TVC_BYKEYBOARD);
            break;
        case kVkAdd:
            if (n) Expand(hwnd, s, n, TVE_EXPAND, true);
            break;
        case kVkSubtract:
            if (n) Expand(hwnd, s, n, TVE_COLLAPSE, true);
            break;
        default: break;
    }
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeState* s = StateOf<TreeState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<TreeState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<TreeState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        // The items are deleted here because the state still exists; WM_NCDESTROY drops it later.
        case WM_DESTROY:
            // The parent hears of every item going.
            if (!s->root.kids.empty()) Delete(hwnd, *s, &s->root);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        // A taller window may show rows past the end, so the top is clamped and the bar's page
        // size renewed.
        case WM_SIZE: SetTop(hwnd, *s, s->top); return 0;
        case TVM_INSERTITEM: {
            const auto* in = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
            // A null parent handle and TVI_ROOT both mean the top level; an unknown handle makes
            // the insertion fail with 0.
            Node* parent = in ? Find(*s, in->hParent, true) : nullptr;
            if (!parent) return 0;
            auto node = std::make_unique<Node>();
            node->parent = parent;
            CopyIn(in->item, node.get());
            auto& kids = parent->kids;
            auto where = kids.end();
            // TVI_SORT inserts before the first sibling with a greater text, so equal texts stay
            // in order of arrival. It expects siblings that are already sorted, and an item with a
            // callback text compares as empty.
            if (in->hInsertAfter == TVI_FIRST) {
                where = kids.begin();
            } else if (in->hInsertAfter == TVI_SORT) {
                where = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k->text > node->text; });
            } else if (in->hInsertAfter && in->hInsertAfter != TVI_LAST && in->hInsertAfter != TVI_ROOT) {
                // The handle is compared with the siblings' addresses and never followed, so a
                // stale one does no harm.
                const auto after = std::find_if(kids.begin(), kids.end(),
                                                [&](const auto& k) { return Handle(k.get()) == in->hInsertAfter; });
                if (after != kids.end()) where = after + 1;  // a sibling of another parent: the end
            }
            // Taken before the move below, which leaves the owning pointer empty.
            Node* added = node.get();
            kids.insert(where, std::move(node));
            // Until this line Find would refuse the new handle, so it has to be done before the
            // handle is returned.
            s->live.insert(added);
            SetTop(hwnd, *s, s->top);
            Repaint(hwnd);
            return reinterpret_cast<LRESULT>(Handle(added));
        }
        case TVM_DELETEITEM: {
            // Null and TVI_ROOT stand for the root here, and deleting that empties the whole tree.
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(lParam), true);
            if (!n) return FALSE;
            Delete(hwnd, *s, n);
            return TRUE;
        }
        case TVM_EXPAND: {
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(lParam));
            // Expansion by message does not notify the parent, unlike a click or a key.
            return n && Expand(hwnd, *s, n, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
        }
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            // The caller passes the item's handle in the first bytes of the rectangle, so it has
            // to be read before the result is written over it.
            Node* n = Find(*s, *reinterpret_cast<HTREEITEM*>(r));
            const int row = n ? RowOf(*s, n) : -1;
            if (row < 0) return FALSE;  // no item, or inside a closed branch
            *r = wParam ? TextRect(hwnd, *s, n, row) : RowRect(hwnd, *s, row);
            return TRUE;
        }
        case TVM_GETCOUNT: return static_cast<LRESULT>(s->live.size());
        case TVM_GETINDENT: return s->indent;
        case TVM_SETINDENT:
            s->indent = std::max(static_cast<int>(wParam), 0);
            Repaint(hwnd);
            return 0;
        case TVM_GETNEXTITEM: {
            const auto h = reinterpret_cast<HTREEITEM>(lParam);
            Node* n = h == TVI_ROOT ? nullptr : Find(*s, h);
            // The root is not an item, so its first child is fetched as TVGN_ROOT.
            if (h == TVI_ROOT && wParam == TVGN_CHILD) return reinterpret_cast<LRESULT>(Next(*s, nullptr, TVGN_ROOT));
            return reinterpret_cast<LRESULT>(Next(*s, n, static_cast<UINT>(wParam)));
        }
        case TVM_SELECTITEM: {
            const auto h = reinterpret_cast<HTREEITEM>(lParam);
            Node* n = Find(*s, h);
            // Null is a valid request and clears the selection or the drop mark; a handle that no
            // item has is refused.
            if (h && !n) return FALSE;
            if (wParam == TVGN_CARET) return Select(hwnd, *s, n, TVC_UNKNOWN) ? TRUE : FALSE;
            if (wParam == TVGN_DROPHILITE) {
                if (s->dropHilite) s->dropHilite->state &= ~TVIS_DROPHILITED;
                s->dropHilite = n;
                if (n) n->state |= TVIS_DROPHILITED;
                Repaint(hwnd);
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE && n) {
                // Opens the branches above the item so that RowOf finds it. Near the end of the
                // tree SetTop clamps, and the item then stands lower than the first row.
                EnsureVisible(hwnd, *s, n);
                SetTop(hwnd, *s, RowOf(*s, n));
                return TRUE;
            }
            return FALSE;
        }
        case TVM_GETITEM: return CopyOut(hwnd, *s, reinterpret_cast<TVITEM*>(lParam)) ? TRUE : FALSE;
        case TVM_SETITEM: {
            const auto* in = reinterpret_cast<const TVITEM*>(lParam);
            Node* n = in ? Find(*s, in->hItem) : nullptr;
            if (!n) return FALSE;
            CopyIn(*in, n);
            SetTop(hwnd, *s, s->top);
            Repaint(hwnd);
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(wParam));
            return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_GETVISIBLECOUNT: return VisibleCount(hwnd, *s);
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            info->hItem = Handle(HitTest(hwnd, *s, info->pt, &info->flags));
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_ENSUREVISIBLE: {
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(lParam));
            if (!n) return FALSE;
            EnsureVisible(hwnd, *s, n);
            return TRUE;
        }
        case TVM_SORTCHILDREN: {
            Node* n = Find(*s, reinterpret_cast<HTREEITEM>(lParam), true);
            if (!n) return FALSE;
            // Compares the stored texts, so items whose text comes from the parent count as empty
            // and keep their order among themselves. A nonzero wParam sorts the deeper levels too.
            SortBranch(n, wParam != 0, [](const Node& a, const Node& b) { return a.text < b.text; });
            Repaint(hwnd);
            return TRUE;
        }
        case TVM_SORTCHILDRENCB: {
            const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            Node* n = sort && sort->lpfnCompare ? Find(*s, sort->hParent, true) : nullptr;
            if (!n) return FALSE;
            // The caller's function gets the two items' data values and not their handles; a
            // negative answer puts the first one ahead. Just one level is sorted.
            SortBranch(n, false, [&](const Node& a, const Node& b) { return sort->lpfnCompare(a.data, b.data, sort->lParam) < 0; });
            Repaint(hwnd);
            return TRUE;
        }
        case TVM_SETITEMHEIGHT: {
            const int old = RowHeight(*s);
            // The word is read as signed, so 0xFFFF becomes -1 and brings back the height from
            // font and pictures.
            s->itemHeight = static_cast<int>(static_cast<short>(LOWORD(wParam)));
            SetTop(hwnd, *s, s->top);
            Repaint(hwnd);
            return old;
        }
        case TVM_GETITEMHEIGHT: return RowHeight(*s);
        case TVM_SETIMAGELIST:
        case TVM_GETIMAGELIST: {
            HIMAGELIST* slot = wParam == TVSIL_NORMAL ? &s->images : wParam == TVSIL_STATE ? &s->stateImages : nullptr;
            if (!slot) return 0;
            if (message == TVM_GETIMAGELIST) return reinterpret_cast<LRESULT>(*slot);
            // The previous list is handed back to the caller and not destroyed here.
            HIMAGELIST old = std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam));
            Repaint(hwnd);
            return reinterpret_cast<LRESULT>(old);
        }
        case TVM_SETBKCOLOR: {
            const COLORREF old = std::exchange(s->back, static_cast<COLORREF>(lParam));
            Repaint(hwnd);
            // The default colour is reported as -1, so the caller can tell it from a colour that
            // was set.
            return static_cast<LRESULT>(old == CLR_DEFAULT ? static_cast<COLORREF>(-1) : old);
        }
        case TVM_GETBKCOLOR: return static_cast<LRESULT>(s->back == CLR_DEFAULT ? static_cast<COLORREF>(-1) : s->back);
        case TVM_SETTEXTCOLOR: {
            const COLORREF old = std::exchange(s->text, static_cast<COLORREF>(lParam));
            Repaint(hwnd);
            return static_cast<LRESULT>(old == CLR_DEFAULT ? static_cast<COLORREF>(-1) : old);
        }
        case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(s->text == CLR_DEFAULT ? static_cast<COLORREF>(-1) : s->text);
        case WM_VSCROLL: {
            SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
            // Read for the thumb's position while it is dragged, because the message itself
            // carries just 16 bits of it.
            GetScrollInfo(hwnd, SB_VERT, &si);
            const int rows = static_cast<int>(VisibleRows(*s).size());
            SetTop(hwnd, *s, ScrolledTop(LOWORD(wParam), s->top, std::max(VisibleCount(hwnd, *s), 1),
                                         std::max(0, rows - VisibleCount(hwnd, *s)), si.nTrackPos));
            return 0;
        }
        // One wheel notch is 120 and moves 3 rows: turning it away from the user goes from top 10
        // to 7, the other way to 13. SetTop stops it at both ends.
        case WM_MOUSEWHEEL: SetTop(hwnd, *s, s->top - static_cast<short>(HIWORD(wParam)) / 120 * 3); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: OnClick(hwnd, *s, message, lParam); return 0;
        case WM_KEYDOWN: OnKey(hwnd, *s, wParam); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // Stored before the repaint and the notification, since the colour of the selection
            // depends on it.
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            NMHDR h{};
            NotifyParent(hwnd, s->focused ? NM_SETFOCUS : NM_KILLFOCUS, &h);
            return 0;
        }
        default: break;
    }
    LRESULT result = 0;
    // Messages not handled above are offered to the shared handler, which gets the painting as a
    // function; what it declines goes to DefWindowProc.
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintTree(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

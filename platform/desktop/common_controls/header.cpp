// The column header "SysHeader32": titled items side by side whose widths the
// user drags at their dividers.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"

using namespace plat::desktop::ctl;

namespace {

// A divider at x = 100 takes presses from 96 to 104, so the first pixels of an item belong to the
// divider on its left.
constexpr int kGrip = 4;  // pixels either side of a divider that take a drag

struct Column {
    std::string text;
    // CopyIn and Resize raise a negative width to 0. An item of width 0 is not drawn but keeps its
    // place in the order.
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    // The caller's own value: it is handed back on request and passed along for owner drawing, but
    // not interpreted here.
    LPARAM data = 0;
    int image = -1;
    HBITMAP bitmap = nullptr;
};

// Two numberings are in use: an item number is a position in items, a display place a position in
// order. tracking, pressed and dragFrom hold item numbers, with -1 for none.
struct HeaderState {
    std::vector<Column> items;
    // Between messages this is a permutation of 0 to items.size() - 1. Inserting, deleting and
    // reordering each have to keep it so, since painting and hit testing index items through it.
    std::vector<int> order;  // display place -> item
    int tracking = -1;       // the item whose divider is dragged
    int trackOffset = 0;     // from the press to the divider
    int pressed = -1;
    int dragFrom = -1;       // the item pressed where a drag may start
    bool dragging = false;   // it follows the pointer
    POINT pressAt{0, 0};
    int dragX = 0;           // the pointer's x while dragging
    // Goes up for deletions too, so a deletion followed by an insertion is noticed although the
    // number of items is the same again.
    unsigned edits = 0;      // items inserted and deleted so far
    HFONT font = nullptr;
};

// Ends every press, track and drag (an item went away, or the capture).
void EndPointerWork(HWND hwnd, HeaderState& s) {
    // Worked out before the fields are cleared. A tracked divider alone has no special look, so
    // ending it needs no repaint.
    const bool shown = s.pressed >= 0 || s.dragging;
    s.pressed = s.tracking = s.dragFrom = -1;
    s.dragging = false;
    // The fields are already clear, so the WM_CAPTURECHANGED that follows the release finds
    // nothing left to end.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (shown) Repaint(hwnd);
}

// Adds up the widths in display order until it reaches the item: with widths 50, 60 and 40 and the
// order 2, 0, 1, item 0 spans 40 to 90. An item that is not in the order gets an empty rectangle.
RECT ItemRect(HWND hwnd, const HeaderState& s, int item) {
    RECT c{};
    GetClientRect(hwnd, &c);
    int x = 0;
    for (int i : s.order) {
        const int w = std::max(s.items[static_cast<size_t>(i)].width, 0);
        if (i == item) return RECT{x, 0, x + w, c.bottom};
        x += w;
    }
    return RECT{};
}

// The item under a point and whether it is on the item's right divider.
int HitTest(HWND hwnd, const HeaderState& s, POINT pt, UINT* flags) {
    RECT c{};
    GetClientRect(hwnd, &c);
    *flags = 0;
    if (pt.y < 0) *flags |= HHT_ABOVE;
    if (pt.y >= c.bottom) *flags |= HHT_BELOW;
    if (pt.x < 0) *flags |= HHT_TOLEFT;
    if (pt.x >= c.right) *flags |= HHT_TORIGHT;
    // Outside the client area there is no item, only the direction flags; off a corner two of them
    // are set.
    if (*flags) return -1;
    // Dividers first, last place to first, so a zero-width item's divider wins.
    for (auto place = s.order.rbegin(); place != s.order.rend(); ++place) {
        const RECT r = ItemRect(hwnd, s, *place);
        if (std::abs(pt.x - r.right) <= kGrip) {
            // A zero-width item's divider: dragging it opens the hidden item.
            *flags = r.right == r.left ? HHT_ONDIVOPENED : HHT_ONDIVIDER;
            return *place;
        }
    }
    // Reached only when no divider is within reach, so this gives the middle part of an item.
    for (int i : s.order) {
        const RECT r = ItemRect(hwnd, s, i);
        if (Contains(r, pt.x, pt.y)) {
            *flags = HHT_ONHEADER;
            return i;
        }
    }
    *flags = HHT_NOWHERE;
    return -1;
}

// The parent sees record only during the call, as it lives in the caller's frame; what the parent
// writes there, the caller can read back. For the codes that ask, such as HDN_BEGINTRACK, a result
// other than 0 is a refusal.
LRESULT Tell(HWND hwnd, UINT code, int item, HDITEM* record) {
    NMHEADER nm{};
    nm.iItem = item;
    nm.iButton = 0;
    nm.pitem = record;
    return NotifyParent(hwnd, code, &nm.hdr);
}

// A width change the parent may refuse; reported when made.
void Resize(HWND hwnd, HeaderState& s, int item, int width) {
    width = std::max(width, 0);
    Column& col = s.items[static_cast<size_t>(item)];
    // Without a change the parent hears nothing; dragging further left once the width is 0 ends
    // here.
    if (col.width == width) return;
    HDITEM record{};
    record.mask = HDI_WIDTH;
    record.cxy = width;
    if (Tell(hwnd, HDN_ITEMCHANGING, item, &record) || !IsWindow(hwnd)) return;
    s.items[static_cast<size_t>(item)].width = width;
    Repaint(hwnd);
    Tell(hwnd, HDN_ITEMCHANGED, item, &record);
}

// Fills in only the members that the mask asks for. The display place is not part of a Column, so
// the caller has to supply it.
bool CopyOut(const Column& c, int place, HDITEM* out) {
    if (!out) return false;
    if (out->mask & HDI_WIDTH) out->cxy = c.width;
    // A negative cchTextMax would become a huge size when converted to the unsigned WPARAM, so it
    // is raised to 0.
    if (out->mask & HDI_TEXT)
        CopyText(c.text, static_cast<WPARAM>(std::max(out->cchTextMax, 0)), reinterpret_cast<LPARAM>(out->pszText));
    if (out->mask & HDI_FORMAT) out->fmt = c.format;
    if (out->mask & HDI_LPARAM) out->lParam = c.data;
    if (out->mask & HDI_IMAGE) out->iImage = c.image;
    if (out->mask & HDI_BITMAP) out->hbm = c.bitmap;
    if (out->mask & HDI_ORDER) out->iOrder = place;
    return true;
}

// Members outside the mask are left alone, so a new Column keeps its defaults. HDI_ORDER is the
// caller's business, because the place is kept in HeaderState::order.
void CopyIn(const HDITEM& in, Column* c) {
    if (in.mask & HDI_WIDTH) c->width = std::max(in.cxy, 0);
    // A std::string must not be assigned from a null pointer, so null text becomes empty text.
    if (in.mask & HDI_TEXT) c->text = in.pszText ? in.pszText : "";
    if (in.mask & HDI_FORMAT) c->format = in.fmt;
    if (in.mask & HDI_LPARAM) c->data = in.lParam;
    if (in.mask & HDI_IMAGE) c->image = in.iImage;
    if (in.mask & HDI_BITMAP) c->bitmap = in.hbm;
}

// The item is taken out first, so place means its final position and is clamped to the shortened
// list. Moving item 0 of 0, 1, 2 to place 2 leaves 1, 2 and then gives 1, 2, 0.
void MoveToPlace(HeaderState& s, int item, int place) {
    auto at = std::find(s.order.begin(), s.order.end(), item);
    if (at == s.order.end()) return;
    s.order.erase(at);
    place = std::clamp(place, 0, static_cast<int>(s.order.size()));
    s.order.insert(s.order.begin() + place, item);
}

// The display place a dragged item released at `x` takes: the place of the
// item under the pointer, the first left of all items, the last right of them.
int DropPlace(HWND hwnd, const HeaderState& s, int x) {
    // With no items this is -1; the loop does not run and the result is raised to 0.
    const int last = static_cast<int>(s.order.size()) - 1;
    for (int place = 0; place <= last; ++place) {
        const RECT r = ItemRect(hwnd, s, s.order[static_cast<size_t>(place)]);
        // With widths 50, 60 and 40, x = 120 lies past the right edges 50 and 110 but before 150,
        // so the place is 2.
        if (x < r.right) return place;
    }
    return std::max(last, 0);
}

// An item that is not in the order would give order.size(), one past the last place.
int PlaceOf(const HeaderState& s, int item) {
    return static_cast<int>(std::find(s.order.begin(), s.order.end(), item) - s.order.begin());
}

void PaintItem(HWND hwnd, HDC dc, const HeaderState& s, int i, RECT r, bool pressed) {
    const Column& col = s.items[static_cast<size_t>(i)];
    // The parent draws the whole item, background and edge included, so nothing is painted here
    // first.
    if (col.format & HDF_OWNERDRAW) {
        SendDrawItem(hwnd, ODT_HEADER, static_cast<UINT>(i), ODA_DRAWENTIRE, pressed ? ODS_SELECTED : 0, dc, r,
                     static_cast<ULONG_PTR>(col.data));
        return;
    }
    FillSys(dc, r, COLOR_BTNFACE);
    DrawEdge3D(dc, r, pressed);
    RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
    const int justify = col.format & HDF_JUSTIFYMASK;
    // A justification other than right or centre falls back to left.
    const UINT align = justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
    DrawText(dc, col.text.c_str(), static_cast<int>(col.text.size()), &text,
             align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void PaintHeader(HWND hwnd, HDC dc, const HeaderState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    // Also covers the strip to the right of the last item, which no item paints.
    FillSys(dc, c, COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i : s.order) {
        const RECT r = ItemRect(hwnd, s, i);
        if (r.right > r.left) PaintItem(hwnd, dc, s, i, r, i == s.pressed);
    }
    // A dragged item follows the pointer, drawn over the others.
    if (s.dragging && s.dragFrom >= 0) {
        RECT r = ItemRect(hwnd, s, s.dragFrom);
        // The item moves as far as the pointer has since the press, so it stays held at the same
        // spot. The loop above has painted it at its own place as well.
        const int dx = s.dragX - s.pressAt.x;
        r.left += dx;
        r.right += dx;
        if (r.right > r.left) PaintItem(hwnd, dc, s, s.dragFrom, r, true);
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HeaderState* s = StateOf<HeaderState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    // Worked out for each message, but index and valid matter only where wParam carries an item
    // number, a display place or a count.
    const int count = s ? static_cast<int>(s->items.size()) : 0;
    const int index = static_cast<int>(wParam);
    const bool valid = index >= 0 && index < count;
    switch (message) {
        case WM_NCCREATE:
            MakeState<HeaderState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<HeaderState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case HDM_GETITEMCOUNT: return count;
        case HDM_INSERTITEM: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            if (!in || index < 0) return -1;
            // An index past the end appends the item.
            const int at = std::min(index, count);
            Column col;
            CopyIn(*in, &col);
            s->items.insert(s->items.begin() + at, col);
            ++s->edits;
            // Items from at on have moved up by one, so their numbers in the order follow before
            // the new one goes in. Inserting at 1 with the order 1, 0 makes it 2, 0 and then,
            // without HDI_ORDER, 2, 1, 0.
            for (int& i : s->order)
                if (i >= at) ++i;
            const int place = (in->mask & HDI_ORDER) ? in->iOrder : at;
            s->order.insert(s->order.begin() + std::clamp(place, 0, static_cast<int>(s->order.size())), at);
            Repaint(hwnd);
            return at;
        }
        case HDM_DELETEITEM:
            if (!valid) return FALSE;
            EndPointerWork(hwnd, *s);  // the item pressed, tracked or dragged may be the one going
            if (!IsWindow(hwnd)) return FALSE;
            s->items.erase(s->items.begin() + index);
            ++s->edits;
            // Taken out before the renumbering, while the number still means the deleted item.
            // Deleting item 0 from the order 2, 0, 1 leaves 2, 1, which then becomes 1, 0.
            s->order.erase(std::find(s->order.begin(), s->order.end(), index));
            for (int& i : s->order)
                if (i > index) --i;
            Repaint(hwnd);
            return TRUE;
        case HDM_GETITEM: {
            if (!valid) return FALSE;
            const int place = static_cast<int>(std::find(s->order.begin(), s->order.end(), index) - s->order.begin());
            return CopyOut(s->items[static_cast<size_t>(index)], place, reinterpret_cast<HDITEM*>(lParam)) ? TRUE : FALSE;
        }
        case HDM_SETITEM: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            if (!valid || !in) return FALSE;
            // The parent gets a copy, so it cannot write into the caller's record; CopyIn below
            // reads the original, so edits to the copy do not reach the item.
            HDITEM record = *in;
            if (Tell(hwnd, HDN_ITEMCHANGING, index, &record) || !IsWindow(hwnd)) return FALSE;
            CopyIn(*in, &s->items[static_cast<size_t>(index)]);
            if (in->mask & HDI_ORDER) MoveToPlace(*s, index, in->iOrder);
            Repaint(hwnd);
            Tell(hwnd, HDN_ITEMCHANGED, index, &record);
            return TRUE;
        }
        case HDM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!valid || !r) return FALSE;
            *r = ItemRect(hwnd, *s, index);
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = HitTest(hwnd, *s, info->pt, &info->flags);
            return info->iItem;
        }
        // A place out of range is handed back unchanged.
        case HDM_ORDERTOINDEX: return valid ? s->order[static_cast<size_t>(index)] : index;
        case HDM_GETORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lParam);
            // wParam has to state the exact number of items, because that many ints are written to
            // the caller's array.
            if (!out || index != count) return FALSE;
            std::copy(s->order.begin(), s->order.end(), out);
            return TRUE;
        }
        case HDM_SETORDERARRAY: {
            const auto* in = reinterpret_cast<const int*>(lParam);
            if (!in || index != count) return FALSE;
            std::vector<int> order(in, in + count);
            std::vector<int> sorted = order;
            // Once sorted, a permutation reads 0, 1, 2 and so on. A duplicate as in 0, 2, 2 fails
            // at position 1, and a number out of range fails too. The stored order is replaced
            // only after the whole array has passed.
            std::sort(sorted.begin(), sorted.end());
            for (int i = 0; i < count; ++i)
                if (sorted[static_cast<size_t>(i)] != i) return FALSE;  // not a permutation
            s->order = std::move(order);
            Repaint(hwnd);
            return TRUE;
        }
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            RECT& area = *layout->prc;
            // A hidden header asks for a height of 0, which leaves the parent's whole area free.
            const int h = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : LineHeight(s->font) + 6;
            *layout->pwpos = WINDOWPOS{hwnd, nullptr, area.left, area.top, area.right - area.left, h, 0};
            // Comes after the position is filled in, which needs the old top. What remains of the
            // area is for the content below the header; the window itself is not moved here.
            area.top += h;
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            UINT flags = 0;
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int item = HitTest(hwnd, *s, pt, &flags);
            if (item < 0) return 0;
            if (flags & HHT_ONDIVIDER) {
                if (message == WM_LBUTTONDBLCLK) {
                    Tell(hwnd, HDN_DIVIDERDBLCLICK, item, nullptr);
                    return 0;
                }
                HDITEM record{};
                record.mask = HDI_WIDTH;
                record.cxy = s->items[static_cast<size_t>(item)].width;
                if (Tell(hwnd, HDN_BEGINTRACK, item, &record) || !IsWindow(hwnd)) return 0;
                s->tracking = item;
                // Negative for a press left of the divider: pressing at 97 with the divider at 100
                // gives -3.
                s->trackOffset = pt.x - ItemRect(hwnd, *s, item).right;
                SetCapture(hwnd);
                return 0;
            }
            if (message == WM_LBUTTONDBLCLK) {
                Tell(hwnd, HDN_ITEMDBLCLICK, item, nullptr);
                return 0;
            }
            // With both styles set, one press is a possible click and a possible drag at once;
            // WM_MOUSEMOVE decides by the distance moved.
            if (StyleOf(hwnd) & HDS_DRAGDROP) {
                s->dragFrom = item;
                s->pressAt = pt;
                SetCapture(hwnd);
            }
            if (StyleOf(hwnd) & HDS_BUTTONS) {
                s->pressed = item;
                SetCapture(hwnd);
                Repaint(hwnd);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking >= 0) {
                // Taking the offset off keeps the divider from jumping to the pointer. With an
                // offset of -3 and the pointer at 117 the divider goes to 120, and an item that
                // starts at 40 becomes 80 wide.
                const int x = GET_X_LPARAM(lParam) - s->trackOffset;
                const int width = x - ItemRect(hwnd, *s, s->tracking).left;
                HDITEM record{};
                record.mask = HDI_WIDTH;
                record.cxy = std::max(width, 0);
                if (Tell(hwnd, HDN_TRACK, s->tracking, &record) || !IsWindow(hwnd)) return 0;
                // Tested again because the parent may have deleted an item while it handled
                // HDN_TRACK, which ends the tracking through EndPointerWork.
                if (s->tracking >= 0) Resize(hwnd, *s, s->tracking, width);
                return 0;
            }
            if (s->dragFrom >= 0) {
                const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (!s->dragging) {
                    // Until the pointer has moved further than the system's drag distance in one
                    // direction, the press may still become a click.
                    if (std::abs(pt.x - s->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
                        std::abs(pt.y - s->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
                        return 0;
                    const int item = s->dragFrom;
                    HDITEM record{};
                    record.mask = HDI_ORDER;
                    record.iOrder = PlaceOf(*s, item);
                    const LRESULT refused = Tell(hwnd, HDN_BEGINDRAG, item, &record);
                    // A deletion or a lost capture during the notification clears dragFrom, and
                    // then no drag may start.
                    if (!IsWindow(hwnd) || s->dragFrom != item) return 0;
                    if (refused) {
                        s->dragFrom = -1;  // the press stays a press
                        // A press shown under HDS_BUTTONS still needs the capture to see its
                        // release; without one nothing is left to wait for.
                        if (s->pressed < 0 && GetCapture() == hwnd) ReleaseCapture();
                        return 0;
                    }
                    s->dragging = true;
                    s->pressed = -1;  // a drag is no click
                }
                s->dragX = pt.x;
                Repaint(hwnd);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (s->tracking >= 0) {
                // Taken out before the capture is released, because WM_CAPTURECHANGED resets the
                // field.
                const int item = std::exchange(s->tracking, -1);
                if (GetCapture() == hwnd) ReleaseCapture();
                HDITEM record{};
                record.mask = HDI_WIDTH;
                // The width was already applied step by step during the tracking, so this only
                // reports the final one.
                record.cxy = s->items[static_cast<size_t>(item)].width;
                Tell(hwnd, HDN_ENDTRACK, item, &record);
                return 0;
            }
            if (s->dragging) {
                const int item = std::exchange(s->dragFrom, -1);
                s->dragging = false;
                if (GetCapture() == hwnd) ReleaseCapture();
                Repaint(hwnd);
                HDITEM record{};
                record.mask = HDI_ORDER;
                // The proposed place is read back from the record after the call, so the parent
                // can put another one there.
                record.iOrder = DropPlace(hwnd, *s, GET_X_LPARAM(lParam));
                // After an insertion or deletion the item number could mean another column, so the
                // move is then given up.
                const unsigned edits = s->edits;
                const LRESULT refused = Tell(hwnd, HDN_ENDDRAG, item, &record);
                // The parent may have changed the items while it was asked.
                if (!IsWindow(hwnd) || refused || s->edits != edits) return 0;
                MoveToPlace(*s, item, record.iOrder);
                Repaint(hwnd);
                return 0;
            }
            s->dragFrom = -1;
            // No item is shown as pressed, for instance with HDS_DRAGDROP but not HDS_BUTTONS, so
            // the release is not a click.
            if (s->pressed < 0) {
                if (GetCapture() == hwnd) ReleaseCapture();
                return 0;
            }
            const int item = std::exchange(s->pressed, -1);
            if (GetCapture() == hwnd) ReleaseCapture();
            Repaint(hwnd);
            // Released over its own divider, the item is still the one found, but without
            // HHT_ONHEADER, so no click is reported.
            UINT flags = 0;
            // Reported only when released over the pressed item.
            if (HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags) == item &&
                (flags & HHT_ONHEADER))
                Tell(hwnd, HDN_ITEMCLICK, item, nullptr);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The repaint is asked for only if an item looked pressed or dragged. Losing the
            // capture sends the parent no notification, and widths applied while tracking stay.
            if (s->pressed >= 0 || s->dragging) Repaint(hwnd);
            s->pressed = s->tracking = s->dragFrom = -1;
            s->dragging = false;
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintHeader(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

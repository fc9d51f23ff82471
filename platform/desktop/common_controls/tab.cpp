// The tab control "SysTabControl32": one row of tabs over a page area.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"

using namespace plat::desktop::ctl;

namespace {

// Holds a list of labelled tabs, lays them out in one row and lets the user pick one by mouse or
// arrow key. TabRects computes the layout afresh from the TabState on each call, and painting, hit
// testing and the rectangle query share it, so they agree on where a tab is. Choices by the user
// go through Choose, which asks the parent before and tells it after; the TCM_ messages change the
// selection without either notification. Inserting and deleting must shift the stored indices so
// that they stay with their tabs.
constexpr int kPadding = 6;  // left and right of a tab's text
constexpr int kLift = 2;     // the selected tab stands this much above the others

struct Tab {
    std::string text;
    LPARAM data = 0;
    int image = -1;
    DWORD state = 0;
};

struct TabState {
    std::vector<Tab> tabs;
    // The selected and focus values are indices into the tabs, or -1 for none.
    int selected = -1;
    int focus = -1;
    int fixedWidth = 0;  // TCM_SETITEMSIZE, 0 for the text's width
    int fixedHeight = 0;
    bool focused = false;
    HFONT font = nullptr;
};

// A fixed height of 0 means the font decides, so a line height of 16 gives a row of 22.
int RowHeight(const TabState& s) { return s.fixedHeight > 0 ? s.fixedHeight : LineHeight(s.font) + 6; }

int TextWidth(const TabState& s, const std::string& text) {
    // A memory DC allows measuring outside of painting, for example for a hit test; the old font
    // goes back in before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(size.cx);
}

// The tabs' rectangles, left to right from the control's left edge, below the lift.
std::vector<RECT> TabRects(HWND hwnd, const TabState& s) {
    std::vector<RECT> rects;
    // The row starts kLift in from the left because PaintTabs widens the selected tab by that much
    // on each side.
    int x = kLift;
    const int h = RowHeight(s);
    const bool fixed = (StyleOf(hwnd) & TCS_FIXEDWIDTH) && s.fixedWidth > 0;
    for (const Tab& t : s.tabs) {
        // Texts 30 and 40 wide give tabs of 42 and 52 pixels, spanning x 2 to 44 and 44 to 96.
        const int w = fixed ? s.fixedWidth : TextWidth(s, t.text) + 2 * kPadding;
        rects.push_back(RECT{x, kLift, x + w, kLift + h});
        x += w;
    }
    return rects;
}

int TabAt(HWND hwnd, const TabState& s, int x, int y) {
    const std::vector<RECT> rects = TabRects(hwnd, s);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        // The strip above the row belongs to the selected tab alone: a click at y 1 hits it but
        // misses its neighbours.
        if (static_cast<int>(i) == s.selected) r.top -= kLift;
        if (Contains(r, x, y)) return static_cast<int>(i);
    }
    return -1;
}

// The page area of a control occupying `r`, or (larger) the control around a page area.
void Adjust(const TabState& s, bool larger, RECT* r) {
    // With a row height of 22 this is 24, so a control of 0, 0, 200, 100 has the page 2, 26, 198,
    // 98, and the larger direction turns that page back into the same control.
    const int top = kLift + RowHeight(s);
    if (larger) {
        r->left -= 2, r->top -= top + 2, r->right += 2, r->bottom += 2;
    } else {
        r->left += 2, r->top += top + 2, r->right -= 2, r->bottom -= 2;
    }
}

// A user's choice: asks the parent, selects, reports.
void Choose(HWND hwnd, TabState& s, int index) {
    // Choosing the selected tab again sends the parent nothing. The range check also lets the
    // arrow keys pass an index off either end.
    if (index < 0 || index >= static_cast<int>(s.tabs.size()) || index == s.selected) return;
    NMHDR h{};
    // A nonzero answer from the parent refuses the change.
    if (NotifyParent(hwnd, TCN_SELCHANGING, &h)) return;
    // The parent may have destroyed the window while it was asked, and the state must not be
    // touched then.
    if (!IsWindow(hwnd)) return;
    // The selection is stored before TCN_SELCHANGE goes out, so a parent that asks for
    // TCM_GETCURSEL in its handler gets the new tab.
    s.selected = s.focus = index;
    Repaint(hwnd);
    NotifyParent(hwnd, TCN_SELCHANGE, &h);
}

bool CopyItemOut(const Tab& t, TCITEM* item) {
    if (!item) return false;
    // A negative buffer size becomes 0, as the cast to the unsigned WPARAM would turn it into a
    // huge one.
    if (item->mask & TCIF_TEXT) CopyText(t.text, static_cast<WPARAM>(std::max(item->cchTextMax, 0)), reinterpret_cast<LPARAM>(item->pszText));
    if (item->mask & TCIF_PARAM) item->lParam = t.data;
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
    return true;
}

void CopyItemIn(const TCITEM& item, Tab* t) {
    if (item.mask & TCIF_TEXT) t->text = item.pszText ? item.pszText : "";
    if (item.mask & TCIF_PARAM) t->data = item.lParam;
    if (item.mask & TCIF_IMAGE) t->image = item.iImage;
    // Bits outside the mask survive: state 5 with mask 3 and new bits 2 becomes 4 | 2 = 6.
    if (item.mask & TCIF_STATE) t->state = (t->state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void PaintTabs(HWND hwnd, HDC dc, const TabState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, ControlColors(hwnd, dc, WM_CTLCOLORSTATIC));
    RECT page = c;
    // The page's frame is drawn before the tabs so that the selected one can cover part of its top
    // line.
    page.top = kLift + RowHeight(s);
    DrawEdge3D(dc, page, false);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    const std::vector<RECT> rects = TabRects(hwnd, s);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        const bool selected = static_cast<int>(i) == s.selected;
        // The extra pixel at the bottom overlaps the page's edge and makes the selected tab look
        // joined to its page.
        if (selected) r.top -= kLift, r.left -= kLift, r.right += kLift, r.bottom += 1;
        FillSys(dc, r, COLOR_BTNFACE);
        FillSys(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
        FillSys(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
        FillSys(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
        RECT text = r;
        DrawText(dc, s.tabs[i].text.c_str(), static_cast<int>(s.tabs[i].text.size()), &text,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && s.focused) {
            RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dc, &f);
        }
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TabState* s = StateOf<TabState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    const int count = s ? static_cast<int>(s->tabs.size()) : 0;
    const int index = static_cast<int>(wParam);
    // Index and valid have a meaning just for the messages whose wParam is a tab index; the other
    // cases ignore them.
    const bool valid = index >= 0 && index < count;
    switch (message) {
        case WM_NCCREATE:
            MakeState<TabState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<TabState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        // This keeps a dialog from using the arrow keys to move between its controls, so that they
        // reach WM_KEYDOWN.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case TCM_GETITEMCOUNT: return count;
        case TCM_INSERTITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item || index < 0) return -1;
            // An index past the end appends the tab.
            const int at = std::min(index, count);
            Tab t;
            CopyItemIn(*item, &t);
            s->tabs.insert(s->tabs.begin() + at, t);
            // With tab 1 selected, an insertion at 1 moves the selection to 2, which is still the
            // same tab.
            if (s->selected >= at) ++s->selected;
            if (s->focus >= at) ++s->focus;
            // The first tab becomes the selected one.
            if (s->selected < 0 && s->tabs.size() == 1) s->selected = s->focus = 0;
            Repaint(hwnd);
            return at;
        }
        case TCM_GETITEM: return valid && CopyItemOut(s->tabs[static_cast<size_t>(index)], reinterpret_cast<TCITEM*>(lParam)) ? TRUE : FALSE;
        case TCM_SETITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!valid || !item) return FALSE;
            CopyItemIn(*item, &s->tabs[static_cast<size_t>(index)]);
            Repaint(hwnd);
            return TRUE;
        }
        case TCM_DELETEITEM:
            if (!valid) return FALSE;
            s->tabs.erase(s->tabs.begin() + index);
            // Deleting the selected tab leaves none selected; no neighbour takes over. A selection
            // to the right of the gap moves down by one.
            if (s->selected == index) s->selected = -1;
            else if (s->selected > index) --s->selected;
            if (s->focus == index) s->focus = -1;
            else if (s->focus > index) --s->focus;
            Repaint(hwnd);
            return TRUE;
        case TCM_DELETEALLITEMS:
            s->tabs.clear();
            s->selected = s->focus = -1;
            Repaint(hwnd);
            return TRUE;
        case TCM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!valid || !r) return FALSE;
            *r = TabRects(hwnd, *s)[static_cast<size_t>(index)];
            return TRUE;
        }
        case TCM_GETCURSEL: return s->selected;
        case TCM_SETCURSEL: {
            if (!valid) return -1;
            const int old = s->selected;
            s->selected = s->focus = index;
            // The parent is not notified here, as the change came from the program and not from
            // the user.
            if (old != index) Repaint(hwnd);
            return old;
        }
        case TCM_GETCURFOCUS: return s->focus;
        case TCM_SETCURFOCUS:
            if (valid) s->focus = s->selected = index, Repaint(hwnd);
            return 0;
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int at = TabAt(hwnd, *s, info->pt.x, info->pt.y);
            info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return at;
        }
        case TCM_ADJUSTRECT:
            if (lParam) Adjust(*s, wParam != 0, reinterpret_cast<RECT*>(lParam));
            return 0;
        case TCM_SETITEMSIZE: {
            // The old height is the one in effect, even when the font decided it, while an unset
            // width is reported as 0.
            const LRESULT old = MAKELPARAM(static_cast<WORD>(s->fixedWidth), static_cast<WORD>(RowHeight(*s)));
            // The width takes effect with TCS_FIXEDWIDTH; a 0 in either half goes back to
            // measuring.
            s->fixedWidth = LOWORD(static_cast<uintptr_t>(lParam));
            s->fixedHeight = HIWORD(static_cast<uintptr_t>(lParam));
            Repaint(hwnd);
            return old;
        }
        case TCM_GETROWCOUNT: return 1;
        case WM_LBUTTONDOWN: {
            const int at = TabAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (at >= 0 && !(StyleOf(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
            NMHDR h{};
            if (at >= 0) Choose(hwnd, *s, at);
            // NM_CLICK follows the selection notifications and is sent for a click beside the tabs
            // too.
            if (IsWindow(hwnd)) NotifyParent(hwnd, NM_CLICK, &h);
            return 0;
        }
        case WM_KEYDOWN: {
            NMTCKEYDOWN key{};
            key.wVKey = static_cast<WORD>(wParam);
            NotifyParent(hwnd, TCN_KEYDOWN, &key.hdr);
            if (!IsWindow(hwnd)) return 0;
            if (wParam == VK_LEFT) Choose(hwnd, *s, s->selected - 1);
            // With no tab selected the index is -1, so the right key picks tab 0, while the left
            // key asks for -2 and is refused.
            if (wParam == VK_RIGHT) Choose(hwnd, *s, s->selected + 1);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintTabs(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

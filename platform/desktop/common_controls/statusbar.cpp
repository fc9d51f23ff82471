// The status bar "msctls_statusbar32": parts with texts along the parent's bottom edge.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"

using namespace plat::desktop::ctl;

namespace {

// Keeps a row of text fields and draws them in a strip along an edge of the parent window.
// StatusBarProc changes the StatusState kept for its window and asks for a repaint; PaintStatus
// later turns that state into pixels through PartRect and PaintPart. The right edges and the parts
// are two lists read with the same index, so they must keep the same length. Simple mode shows one
// separate text in place of the row and leaves the row's contents untouched.
constexpr int kMaxParts = 256;
constexpr int kBorderX = 0, kBorderY = 2, kSpacing = 2;

struct Part {
    std::string text;
    UINT type = 0;  // SBT_ flags
    LPARAM data = 0;  // the owner-drawn part's value
};

struct StatusState {
    // An edge is the x where a part ends; a negative one lets the part run to the window's right
    // side, so a new bar is one part of full width.
    std::vector<int> edges{-1};
    std::vector<Part> parts{1};
    Part simpleText;
    bool simple = false;
    int minHeight = 0;
    COLORREF back = CLR_DEFAULT;
    HFONT font = nullptr;
};

// With a line height of 16 the font asks for 22 pixels and a minimum height of 20 asks for 20 + 2
// * 2 = 24, so the bar becomes 24 high.
int BarHeight(const StatusState& s) { return std::max(LineHeight(s.font) + 6, s.minHeight + 2 * kBorderY); }

RECT PartRect(HWND hwnd, const StatusState& s, int i) {
    RECT c{};
    GetClientRect(hwnd, &c);
    if (s.simple) return RECT{kBorderX, kBorderY, c.right - kBorderX, c.bottom};
    // Edges 100, 200 and -1 in a window 300 wide give the spans 0 to 100, 102 to 200 and 202 to
    // 300.
    const int left = i == 0 ? kBorderX : std::min(s.edges[static_cast<size_t>(i) - 1], static_cast<int>(c.right)) + kSpacing;
    const int edge = s.edges[static_cast<size_t>(i)];
    const int right = edge < 0 ? c.right - kBorderX : std::min(edge, static_cast<int>(c.right));
    // A part that starts beyond a narrow window gets zero width, not a negative one.
    return RECT{left, kBorderY, std::max(left, right), c.bottom};
}

// Along the parent's bottom (or top) edge, the parent's width.
void Place(HWND hwnd, const StatusState& s) {
    const DWORD style = StyleOf(hwnd);
    const HWND parent = GetParent(hwnd);
    if (!parent || (style & CCS_NOPARENTALIGN) || (style & CCS_NORESIZE)) return;
    RECT p{};
    GetClientRect(parent, &p);
    const int h = BarHeight(s);
    // CCS_TOP is one of the two bits in CCS_BOTTOM, so both bits are masked and compared; a style
    // with neither bit lands at the bottom.
    const bool top = (style & CCS_BOTTOM) == CCS_TOP;
    MoveWindow(hwnd, 0, top ? 0 : p.bottom - h, p.right, h, TRUE);
}

// The pointer leads into the state's own vector, so it must not be kept across SB_SETPARTS, which
// may move the parts.
Part* PartAt(StatusState& s, int i) {
    if (i == SB_SIMPLEID) return &s.simpleText;
    return i >= 0 && i < static_cast<int>(s.parts.size()) ? &s.parts[static_cast<size_t>(i)] : nullptr;
}

void PaintPart(HWND hwnd, HDC dc, const Part& part, int index, const RECT& r) {
    if (!(part.type & SBT_NOBORDERS)) DrawEdge3D(dc, r, !(part.type & SBT_POPOUT));
    if (part.type & SBT_OWNERDRAW) {
        // The parent's code runs in this call and may change the parts or destroy the window, so
        // nothing of the part is read afterwards.
        SendDrawItem(hwnd, 0, static_cast<UINT>(index), ODA_DRAWENTIRE, 0, dc, r, static_cast<ULONG_PTR>(part.data));
        return;
    }
    // Leading tabs: one centres the text, two right-align it.
    size_t tabs = 0;
    while (tabs < part.text.size() && tabs < 2 && part.text[tabs] == '\t') ++tabs;
    const UINT align = tabs == 0 ? DT_LEFT : tabs == 1 ? DT_CENTER : DT_RIGHT;
    RECT t{r.left + 4, r.top, r.right - 4, r.bottom};
    const std::string shown = part.text.substr(tabs);
    DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &t,
             align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintStatus(HWND hwnd, HDC dc, StatusState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillColourOr(dc, c, s.back, COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (s.simple) {
        PaintPart(hwnd, dc, s.simpleText, SB_SIMPLEID, PartRect(hwnd, s, 0));
    } else {
        // IsWindow comes first because an owner-drawn part may have cost the window its life, and
        // the state with it; the size is read again each round for the same reason.
        for (size_t i = 0; IsWindow(hwnd) && i < s.parts.size(); ++i)
            PaintPart(hwnd, dc, s.parts[i], static_cast<int>(i), PartRect(hwnd, s, static_cast<int>(i)));
    }
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusState* s = StateOf<StatusState>(hwnd);
    // Without state only WM_NCCREATE is handled here; messages before it or after WM_NCDESTROY
    // take the default path.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<StatusState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<StatusState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CREATE: Place(hwnd, *s); return 0;
        // The parent passes its own WM_SIZE on so that the bar follows.
        case WM_SIZE: Place(hwnd, *s); return 0;
        case WM_SETTEXT: {
            // The window text is the first part's.
            const char* text = reinterpret_cast<const char*>(lParam);
            // Index 0 is valid here because SB_SETPARTS refuses a count below 1.
            s->parts[0].text = text ? text : "";
            DefWindowProc(hwnd, message, wParam, lParam);
            Repaint(hwnd);
            return TRUE;
        }
        case SB_SETTEXT: {
            // The low byte picks the part and the next byte holds its flags: 0x0102 is part 2 with
            // SBT_NOBORDERS.
            Part* part = PartAt(*s, static_cast<int>(wParam & 0xFF));
            if (!part) return FALSE;
            part->type = static_cast<UINT>(wParam) & 0xFF00;
            if (part->type & SBT_OWNERDRAW) {
                part->text.clear();
                part->data = lParam;
            } else {
                const char* text = reinterpret_cast<const char*>(lParam);
                part->text = text ? text : "";
            }
            Repaint(hwnd);
            return TRUE;
        }
        case SB_GETTEXT:
        case SB_GETTEXTLENGTH: {
            Part* part = PartAt(*s, static_cast<int>(wParam));
            if (!part) return 0;
            // An owner-drawn part has no text, so its length is reported as 0 beside its flags.
            if (part->type & SBT_OWNERDRAW)
                return message == SB_GETTEXT ? part->data : MAKELPARAM(0, static_cast<int>(part->type));
            if (message == SB_GETTEXT && lParam) {
                // The caller's buffer holds the whole text.
                std::copy(part->text.begin(), part->text.end(), reinterpret_cast<char*>(lParam));
                reinterpret_cast<char*>(lParam)[part->text.size()] = 0;
            }
            // The length goes into the low word and the flags into the high word.
            return MAKELPARAM(static_cast<int>(part->text.size()), static_cast<int>(part->type));
        }
        case SB_SETPARTS: {
            const auto* edges = reinterpret_cast<const int*>(lParam);
            const int n = static_cast<int>(wParam);
            if (!edges || n < 1 || n > kMaxParts) return FALSE;
            s->edges.assign(edges, edges + n);
            // Parts below the new count keep their texts, added ones start empty, and the list
            // again matches the edges.
            s->parts.resize(static_cast<size_t>(n));
            Repaint(hwnd);
            return TRUE;
        }
        case SB_GETPARTS: {
            auto* out = reinterpret_cast<int*>(lParam);
            // At most wParam edges are written, while the answer is the full count, so a caller
            // can ask for the count with a null pointer first.
            if (out) std::copy_n(s->edges.begin(), std::min<size_t>(wParam, s->edges.size()), out);
            return static_cast<LRESULT>(s->edges.size());
        }
        case SB_GETBORDERS:
            if (auto* out = reinterpret_cast<int*>(lParam)) out[0] = kBorderX, out[1] = kBorderY, out[2] = kSpacing;
            return lParam ? TRUE : FALSE;
        // Nothing moves yet: the new height is used when Place next runs, on WM_SIZE.
        case SB_SETMINHEIGHT: s->minHeight = static_cast<int>(wParam); return 0;
        case SB_SIMPLE:
            s->simple = wParam != 0;
            Repaint(hwnd);
            return 0;
        case SB_ISSIMPLE: return s->simple ? TRUE : FALSE;
        case SB_GETRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            const int i = static_cast<int>(wParam);
            // In simple mode the index is not checked, since PartRect then ignores it.
            if (!r || (!s->simple && (i < 0 || i >= static_cast<int>(s->parts.size())))) return FALSE;
            *r = PartRect(hwnd, *s, i);
            return TRUE;
        }
        case SB_SETBKCOLOR: return SwapColour(hwnd, s->back, lParam);
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintStatus(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

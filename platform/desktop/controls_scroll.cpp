// "ScrollBar" and the track bar "msctls_trackbar32": a position on a range,
// moved by the arrows, the track and the thumb. A scroll bar only reports
// what the user asks for (its owner sets the position); a track bar moves
// its thumb itself and reports the new position. Both report to their
// parent with WM_HSCROLL or WM_VSCROLL (code in the low word, a thumb
// position in the high word, the control as lParam).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/controls_internal.h"
#include "platform/desktop/scroll_bars_internal.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/update_region.h"

using namespace plat::desktop::ctl;

namespace plat::desktop::ctl {

// Forces a range into a consistent state, so that the layout and step functions can divide by its
// span. An inverted range collapses to the single value min, the page is cut to the number of
// values, and pos stops where the last page begins. With 0..100 and a page of 10 the last position
// is 100 - 9 = 91, so a pos of 95 becomes 91; with page 0 it is max itself. The sums are 64-bit
// because max - min + 1 can exceed an int.
void ClampScroll(RangeInfo& r) {
    if (r.max < r.min) r.max = r.min;
    const int64_t span = static_cast<int64_t>(r.max) - r.min + 1;
    if (static_cast<int64_t>(r.page) > span) r.page = static_cast<UINT>(span);
    const int64_t last = std::max<int64_t>(r.min, r.max - std::max<int64_t>(static_cast<int64_t>(r.page) - 1, 0));
    r.pos = static_cast<int>(std::clamp<int64_t>(r.pos, r.min, last));
}

// The number of positions the thumb can move through: 0..100 with page 10 gives 91. The result is
// 0 when the page covers the whole range, which callers take as nothing to scroll.
int64_t ScrollSteps(const RangeInfo& r) {
    return std::max<int64_t>(
        0, static_cast<int64_t>(r.max) - r.min - std::max<int64_t>(static_cast<int64_t>(r.page) - 1, 0));
}

// Divides the bar, in pixels along its length, into arrow, track, thumb, track and arrow for the
// position `at`. Needs max >= min, as ClampScroll leaves it, because the span is a divisor. Length
// 200, thickness 16, range 0..100 and page 10 give arrows of 16, a track of 168 and a thumb of 168
// * 10 / 101 = 16; position 45 puts the thumb at 16 + 45 * 152 / 91 = 91.
BarLayout LayoutScrollBar(int length, int thickness, const RangeInfo& r, int at) {
    BarLayout l{};
    l.length = std::max(0, length);
    l.thickness = std::max(0, thickness);
    // Arrows are square until the bar is shorter than two of them, then they share the length:
    // length 20 with thickness 16 gives two arrows of 10 and no track.
    l.arrow = std::min(l.thickness, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    const int64_t span = static_cast<int64_t>(r.max) - r.min + 1;
    // A proportional thumb keeps at least 8 pixels so that it can still be grabbed; without a page
    // it is as long as the bar is thick. The next line then cuts it to the track, so a short bar
    // may end up with no thumb.
    l.thumbLength = r.page ? static_cast<int>(std::max<int64_t>(8, static_cast<int64_t>(track) * r.page / span))
                           : l.thickness;
    l.thumbLength = std::max(0, std::min(l.thumbLength, track));
    const int64_t steps = ScrollSteps(r);
    // `at` may lie outside the reachable positions, so it is held to them here; at the last step
    // the thumb ends exactly where the far arrow begins.
    const int64_t offset = std::clamp<int64_t>(static_cast<int64_t>(at) - r.min, 0, steps);
    l.thumbStart = l.arrow + (steps > 0 ? static_cast<int>(offset * (track - l.thumbLength) / steps) : 0);
    return l;
}

// Hit test against a layout. The parts are half-open, so with a thumb from 91 to 107 the pixel 91
// is thumb and 107 is the track after it. The arrows are tested before the thumb, and a thumb of
// length 0 is never hit.
ScrollPart ScrollPartAt(const BarLayout& l, int at) {
    if (at < 0 || at >= l.length) return kNowhere;
    if (at < l.arrow) return kLessArrow;
    if (at >= l.length - l.arrow) return kMoreArrow;
    if (at < l.thumbStart) return kLessTrack;
    if (at < l.thumbStart + l.thumbLength) return kThumb;
    return kMoreTrack;
}

// The up and down codes also serve horizontal bars, where the left and right codes have the same
// values. The thumb and kNowhere have no step code and fall to SB_ENDSCROLL, so callers deal with
// them first.
WORD ScrollCodeOf(ScrollPart part) {
    switch (part) {
        case kLessArrow: return SB_LINEUP;
        case kMoreArrow: return SB_LINEDOWN;
        case kLessTrack: return SB_PAGEUP;
        case kMoreTrack: return SB_PAGEDOWN;
        default: return SB_ENDSCROLL;
    }
}

// The inverse of the thumb placement in LayoutScrollBar: turns a thumb start in pixels into a
// position, rounded to the nearest. In the layout with 152 pixels of room and 91 steps, start 91
// gives (75 * 91 + 76) / 152 = 45, the position that was drawn there. Starts beyond the track give
// the first or last position, and a thumb that cannot move gives min.
int PositionOfThumb(const BarLayout& l, const RangeInfo& r, int start) {
    const int room = l.length - 2 * l.arrow - l.thumbLength;
    const int64_t steps = ScrollSteps(r);
    if (room <= 0 || steps <= 0) return r.min;
    const int offset = std::clamp(start - l.arrow, 0, room);
    return static_cast<int>(r.min + (static_cast<int64_t>(offset) * steps + room / 2) / room);
}

namespace {

void PaintArrow(HDC dc, const RECT& r, bool vertical, bool less, bool enabled, bool pressed) {
    FillSys(dc, r, COLOR_BTNFACE);
    DrawEdge3D(dc, r, pressed);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The triangle is built from four lines, 1, 3, 5 and 7 pixels wide. For the lesser arrow d
    // runs from -2 to 1, for the other from 1 down to -2, so the wide side faces the middle of the
    // bar in both.
    for (int i = 0; i < 4; ++i) {
        const int d = less ? i - 2 : 1 - i;  // the point towards the arrow's end
        const RECT line = vertical ? RECT{cx - i, cy + d, cx + i + 1, cy + d + 1}
                                   : RECT{cx + d, cy - i, cx + d + 1, cy + i + 1};
        FillSys(dc, line, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    }
}

}  // namespace

// Draws from a finished layout; `l` must have been computed from the same `r`, which is consulted
// here just to see whether there is anything to scroll.
void PaintScrollBar(HDC dc, const RECT& whole, bool vertical, const BarLayout& l, const RangeInfo& r,
                    HBRUSH track, bool enabled, UINT disabledArrows, ScrollPart pressed) {
    // Turns a stretch along the bar into a rectangle across its full thickness, so the rest of the
    // painting need not care about the direction.
    auto span = [&](int from, int to) {
        return vertical ? RECT{whole.left, whole.top + from, whole.right, whole.top + to}
                        : RECT{whole.left + from, whole.top, whole.left + to, whole.bottom};
    };
    const RECT middle = span(l.arrow, l.length - l.arrow);
    FillRect(dc, &middle, track);
    PaintArrow(dc, span(0, l.arrow), vertical, true, enabled && !(disabledArrows & ESB_DISABLE_LTUP),
               pressed == kLessArrow);
    PaintArrow(dc, span(l.length - l.arrow, l.length), vertical, false,
               enabled && !(disabledArrows & ESB_DISABLE_RTDN), pressed == kMoreArrow);
    // The thumb disappears when the bar is disabled, when both arrows are disabled or when the
    // page covers the range. One disabled arrow alone leaves it in place, matching PressBar, which
    // then still accepts the thumb and the track.
    if (enabled && (disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH && ScrollSteps(r) > 0 &&
        l.thumbLength > 0) {
        const RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLength);
        FillSys(dc, thumb, COLOR_BTNFACE);
        DrawEdge3D(dc, thumb, false);
    }
}

}  // namespace plat::desktop::ctl

namespace {

// Id of the repeat timer. WM_TIMER compares against it, so a timer with another id set on the same
// window goes on to the default handling.
constexpr uintptr_t kControlRepeatTimer = 0xFFFF5C02u;

// State of one "ScrollBar" window, made at WM_NCCREATE and dropped at WM_NCDESTROY. While
// `dragging` is set, info.trackPos holds the position under the pointer and info.pos still holds
// the one the owner set last.
struct BarState {
    RangeInfo info;
    bool dragging = false;
    // The part being held; kNowhere means no press is in progress, which is how the timer and the
    // button release know that there is nothing left to do.
    ScrollPart pressed = kNowhere;
    UINT disabled = 0;  // ESB_ flags
    int grabOffset = 0;  // pointer to thumb start, along the bar
    int along = 0;       // the pointer along the bar while it is held
    bool focused = false;
    HFONT font = nullptr;
};

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }
// The coordinates are read as signed values: during capture the pointer can be left of or above
// the bar, and then they are negative.
int Along(HWND hwnd, LPARAM lParam) {
    return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

// During a drag the layout follows trackPos, so the thumb stays with the pointer even if the owner
// does not set the position until the drag ends.
BarLayout LayoutOf(HWND hwnd, const BarState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const bool v = Vertical(hwnd);
    return LayoutScrollBar(v ? c.bottom : c.right, v ? c.right : c.bottom, s.info,
                           s.dragging ? s.info.trackPos : s.info.pos);
}

// Reports to the owner window if there is one, else to the parent. The position is cut to its low
// 16 bits, so 70000 arrives as 4464; a receiver with larger ranges reads the full value through
// GetScrollInfo with SIF_TRACKPOS. The call is synchronous, and the receiver may change or destroy
// the bar before it returns.
void SendScroll(HWND hwnd, bool vertical, WORD code, int pos) {
    HWND to = GetWindow(hwnd, GW_OWNER);
    if (!to) to = GetParent(hwnd);
    if (to)
        SendMessage(to, vertical ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void PaintBar(HWND hwnd, HDC dc, BarState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    HBRUSH track = ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR);
    PaintScrollBar(dc, c, Vertical(hwnd), LayoutOf(hwnd, s), s.info, track, IsWindowEnabled(hwnd) != FALSE,
                   s.disabled, s.pressed);
}

// Scroll information for SB_CTL (the bar's own) or a window's standard bar.
BarState* ControlState(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    // The class is checked before the state is fetched, so a handle to some other kind of window
    // gives null instead of being treated as a BarState. A longer class name is cut to 15
    // characters and still cannot equal "ScrollBar".
    char cls[16] = "";
    GetClassName(hwnd, cls, sizeof cls);
    return std::string(cls) == "ScrollBar" ? StateOf<BarState>(hwnd) : nullptr;
}

// The single way in to the range data for the scroll functions below, whether it belongs to a
// control or to a window's own bar. For SB_CTL, false means `use` did not run, so callers must
// give their results a value beforehand.
bool WithInfo(HWND hwnd, int bar, const std::function<void(RangeInfo&)>& use) {
    if (bar == SB_CTL) {
        BarState* s = ControlState(hwnd);
        if (!s) return false;
        use(s->info);
        return true;
    }
    return WithWindowBar(hwnd, bar, [&](WindowBar& b) { use(b.info); });
}

// Starts a press: finds the part under the pointer, then either begins a drag or sends the first
// step and starts the repeat timer.
void PressBar(HWND hwnd, BarState& s, LPARAM lParam) {
    const bool v = Vertical(hwnd);
    const BarLayout l = LayoutOf(hwnd, s);
    const int at = Along(hwnd, lParam);
    const ScrollPart part = ScrollPartAt(l, at);
    // With both arrows disabled the whole bar ignores the press, thumb and track included; with
    // one disabled, just a press on that arrow is dropped.
    if ((s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return;
    if ((part == kLessArrow && (s.disabled & ESB_DISABLE_LTUP)) ||
        (part == kMoreArrow && (s.disabled & ESB_DISABLE_RTDN)))
        return;
    s.pressed = part;
    s.along = at;
    SetCapture(hwnd);
    if (part == kNowhere) return;
    if (part == kThumb) {
        // LayoutOf switches to trackPos as soon as `dragging` is set, so trackPos must start at
        // pos or the thumb would jump. Keeping the grab offset holds the grabbed pixel under the
        // pointer: a thumb at 91 pressed at 97 has offset 6, and moving to 110 asks for a thumb
        // start of 104.
        s.dragging = true;
        s.grabOffset = at - l.thumbStart;
        s.info.trackPos = s.info.pos;
        return;
    }
    // The first step goes out at once. Its receiver may destroy the bar, and the state with it, so
    // the window is checked before the timer is set and `s` is not touched again.
    SendScroll(hwnd, v, ScrollCodeOf(part), 0);
    if (IsWindow(hwnd)) SetTimer(hwnd, kControlRepeatTimer, kScrollFirstRepeatMs, nullptr);
}

}  // namespace

// The window procedure of the bar. Input changes the press state and is reported through
// SendScroll; `info.pos` changes through SBM_ messages and the scroll functions, not through the
// mouse or keys.
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* s = StateOf<BarState>(hwnd);
    // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when there is no state. Past
    // this line `s` is null for WM_NCCREATE alone, so the other cases use it without a check.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    const bool v = s && Vertical(hwnd);
    switch (message) {
        case WM_NCCREATE:
            MakeState<BarState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<BarState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CREATE: {
            // The aligned styles give the bar the standard thickness at one side of its rectangle.
            const DWORD style = StyleOf(hwnd);
            // SBS_LEFTALIGN and SBS_RIGHTALIGN share their bits with the top and bottom styles, so
            // this one test covers both directions.
            if (!(style & (SBS_TOPALIGN | SBS_BOTTOMALIGN))) return 0;
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (!cs) return 0;
            if (v) {
                const int w = GetSystemMetrics(SM_CXVSCROLL);
                // Without the left bit the right edge is the one kept: x 10, width 100 and a
                // standard thickness of 17 place the bar at 93.
                const int x = (style & SBS_LEFTALIGN) ? cs->x : cs->x + cs->cx - w;
                SetWindowPos(hwnd, nullptr, x, cs->y, w, cs->cy, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                const int h = GetSystemMetrics(SM_CYHSCROLL);
                const int y = (style & SBS_TOPALIGN) ? cs->y : cs->y + cs->cy - h;
                SetWindowPos(hwnd, nullptr, cs->x, y, cs->cx, h, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        }
        // Asks for the arrow keys, so that IsDialogMessage delivers them here instead of moving
        // the focus within the group.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case SBM_ENABLE_ARROWS: {
            const UINT arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
            // The answer tells whether anything changed; EnableScrollBar passes it on as its own
            // result.
            if (arrows == s->disabled) return FALSE;
            s->disabled = arrows;
            Repaint(hwnd);
            return TRUE;
        }
        // Sets pos and leaves trackPos alone, so an owner that answers SB_THUMBTRACK with this
        // message does not disturb the running drag. The answer is the position before the change.
        case SBM_SETPOS: {
            const int old = s->info.pos;
            s->info.pos = static_cast<int>(wParam);
            ClampScroll(s->info);
            if (lParam) Repaint(hwnd);
            return old;
        }
        case SBM_GETPOS: return s->info.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW:
            s->info.min = static_cast<int>(wParam);
            s->info.max = static_cast<int>(lParam);
            // Position and page are fitted to the new range: with no page, position 50 becomes 20
            // when the range shrinks to 0..20.
            ClampScroll(s->info);
            if (message == SBM_SETRANGEREDRAW) Repaint(hwnd);
            return s->info.pos;
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = s->info.min;
            if (lParam) *reinterpret_cast<int*>(lParam) = s->info.max;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A click takes the focus just for bars that are tab stops; others leave it where the
            // user was working.
            if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
            PressBar(hwnd, *s, lParam);
            return 0;
        case WM_TIMER:
            // A held arrow or track repeats while the pointer stays on it.
            if (wParam != kControlRepeatTimer) break;
            // The press has ended or is a drag, neither of which repeats, so a late tick stops the
            // timer.
            if (s->pressed == kNowhere || s->dragging) {
                KillTimer(hwnd, kControlRepeatTimer);
                return 0;
            }
            // Setting the same id again replaces the first delay with the repeat interval. This
            // comes before the report, because the receiver may destroy the window.
            SetTimer(hwnd, kControlRepeatTimer, kScrollRepeatMs, nullptr);
            // The layout is computed afresh at each tick, since the owner may have moved the
            // thumb. Once the thumb reaches a pointer held on the track, the part there is kThumb
            // and paging stops; the timer runs on, so steps resume if the pointer returns to the
            // pressed part.
            if (ScrollPartAt(LayoutOf(hwnd, *s), s->along) == s->pressed)
                SendScroll(hwnd, v, ScrollCodeOf(s->pressed), 0);
            return 0;
        case WM_MOUSEMOVE:
            s->along = Along(hwnd, lParam);
            if (s->dragging) {
                // This layout places the thumb by trackPos, but PositionOfThumb uses just the
                // lengths in it, so the old thumb place does not influence the new position.
                const BarLayout l = LayoutOf(hwnd, *s);
                const int pos = PositionOfThumb(l, s->info, Along(hwnd, lParam) - s->grabOffset);
                // Several pixels can map to one position; the owner hears about a change of
                // position, not about each mouse move.
                if (pos != s->info.trackPos) {
                    // Stored before the report, so that a receiver calling GetScrollInfo for
                    // SIF_TRACKPOS sees the new value.
                    s->info.trackPos = pos;
                    SendScroll(hwnd, v, SB_THUMBTRACK, pos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->pressed == kNowhere) return 0;
            // A drag reports its final position first; SB_ENDSCROLL follows for every kind of
            // press once the state is cleared.
            if (s->dragging) SendScroll(hwnd, v, SB_THUMBPOSITION, s->info.trackPos);
            s->dragging = false;
            s->pressed = kNowhere;
            KillTimer(hwnd, kControlRepeatTimer);
            // ReleaseCapture brings WM_CAPTURECHANGED back into this procedure. The press state is
            // already cleared by then, so that case finds nothing to undo.
            if (GetCapture() == hwnd) ReleaseCapture();
            SendScroll(hwnd, v, SB_ENDSCROLL, 0);
            return 0;
        // Losing the capture to another window cancels the press without a report. The layout
        // returns to info.pos, and a later button release finds kNowhere and does nothing.
        case WM_CAPTURECHANGED:
            s->dragging = false;
            s->pressed = kNowhere;
            KillTimer(hwnd, kControlRepeatTimer);
            return 0;
        case WM_KEYDOWN: {
            WORD code;
            // Both arrow pairs work in either direction of the bar, as up and left share a code.
            // Each key press is a complete action: the code and then SB_ENDSCROLL, so the release
            // needs no handling.
            switch (wParam) {
                case VK_UP:
                case VK_LEFT: code = SB_LINEUP; break;
                case VK_DOWN:
                case VK_RIGHT: code = SB_LINEDOWN; break;
                case VK_PRIOR: code = SB_PAGEUP; break;
                case VK_NEXT: code = SB_PAGEDOWN; break;
                case VK_HOME: code = SB_TOP; break;
                case VK_END: code = SB_BOTTOM; break;
                default: return 0;
            }
            SendScroll(hwnd, v, code, 0);
            SendScroll(hwnd, v, SB_ENDSCROLL, 0);
            return 0;
        }
        default: break;
    }
    LRESULT result = 0;
    // Messages not answered above go to the handling shared by the controls, which gets this bar's
    // painting as a callback; what it declines goes to DefWindowProc.
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintBar(hwnd, dc, *s); },
            &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

// After a change of values: a window bar is shown, hidden or drawn again, a
// "ScrollBar" repainted.
void AfterChange(HWND hwnd, int bar, bool rangeChanged, bool keepDisabled, BOOL redraw) {
    if (bar == SB_CTL) {
        if (redraw) Repaint(hwnd);
    } else if (rangeChanged) {
        // Called even when no redraw is wanted, because a new range or page can decide whether the
        // bar is shown at all; the redraw wish is handed on.
        ShowWindowBarForRange(hwnd, bar, keepDisabled, redraw != FALSE);
    } else if (redraw) {
        RedrawWindowBars(hwnd);
    }
}

}  // namespace

// Writes the fields chosen by fMask and clamps once at the end, so a new position is judged by the
// new range and page in the same call. Range 0..100, page 10 and position 95 set together return
// 91. The result is the position after clamping, or 0 on failure, which a caller cannot tell from
// position 0.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    int pos = 0;
    if (!info || !WithInfo(hwnd, bar, [&](RangeInfo& r) {
            if (info->fMask & SIF_RANGE) {
                r.min = info->nMin;
                r.max = info->nMax;
            }
            if (info->fMask & SIF_PAGE) r.page = info->nPage;
            if (info->fMask & SIF_POS) r.pos = info->nPos;
            ClampScroll(r);
            pos = r.pos;
        }))
        return 0;
    AfterChange(hwnd, bar, (info->fMask & (SIF_RANGE | SIF_PAGE)) != 0, (info->fMask & SIF_DISABLENOSCROLL) != 0,
                redraw);
    return pos;
}

// Fills in the fields named in fMask and leaves the rest of the structure as it was; a mask naming
// none of them fails. nTrackPos comes at full width, unlike the 16 bits in the scroll messages.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info || !(info->fMask & (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS))) return FALSE;
    return WithInfo(hwnd, bar,
                    [&](RangeInfo& r) {
                        if (info->fMask & SIF_RANGE) {
                            info->nMin = r.min;
                            info->nMax = r.max;
                        }
                        if (info->fMask & SIF_PAGE) info->nPage = r.page;
                        if (info->fMask & SIF_POS) info->nPos = r.pos;
                        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = r.trackPos;
                    })
               ? TRUE
               : FALSE;
}

// Returns the position before the change, or 0 if the bar does not exist. The new one is clamped,
// so a later GetScrollPos can differ from what was passed.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int old = 0;
    if (!WithInfo(hwnd, bar, [&](RangeInfo& r) {
            old = r.pos;
            r.pos = pos;
            ClampScroll(r);
        }))
        return 0;
    AfterChange(hwnd, bar, false, false, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    int pos = 0;
    WithInfo(hwnd, bar, [&](RangeInfo& r) { pos = r.pos; });
    return pos;
}

// Counts as a range change even if the values are the same, so a window bar is reconsidered for
// showing or hiding on each call.
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (!WithInfo(hwnd, bar, [&](RangeInfo& r) {
            r.min = min;
            r.max = max;
            ClampScroll(r);
        }))
        return FALSE;
    AfterChange(hwnd, bar, true, false, redraw);
    return TRUE;
}

// Either pointer may be null when the caller wants one end of the range.
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    return WithInfo(hwnd, bar,
                    [&](RangeInfo& r) {
                        if (min) *min = r.min;
                        if (max) *max = r.max;
                    })
               ? TRUE
               : FALSE;
}

// Returns TRUE when the disabled arrows really changed. A control is asked by message, so it
// stores the flags and repaints itself; for window bars the flags are written here.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    arrows &= ESB_DISABLE_BOTH;
    if (bar == SB_CTL) return ControlState(hwnd) ? static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0)) : FALSE;
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
    bool changed = false;
    for (const int b : {SB_HORZ, SB_VERT})
        if (bar == SB_BOTH || static_cast<int>(bar) == b)
            WithWindowBar(hwnd, b, [&](WindowBar& w) {
                // Gathers changes over both bars, so that SB_BOTH leads to one redraw after the
                // loop.
                changed |= w.disabled != arrows;
                w.disabled = arrows;
            });
    if (changed) RedrawWindowBars(hwnd);
    return changed ? TRUE : FALSE;
}

// A control is shown or hidden as a window, while a window's own bars are switched through its
// WS_HSCROLL and WS_VSCROLL bits. A `bar` value that is none of the known ones fails.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        if (!ControlState(hwnd)) return FALSE;
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    if (!bits) return FALSE;
    const DWORD style = StyleOf(hwnd);
    const DWORD wanted = show ? (style | bits) : (style & ~bits);
    if (wanted != style) {
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<intptr_t>(wanted));
        // SWP_FRAMECHANGED makes the window work out its frame again, so the client area gives up
        // or regains the room of the bar. The zero place and size are ignored because of the other
        // flags.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

// ---- Track bar ----

namespace {

// Odd, so the thumb has a middle pixel with five on each side; with the inset of 8 a thumb at the
// first position covers pixels 3 to 13 and stays inside the client area.
constexpr int kThumbWidth = 11;  // along the bar
constexpr int kInset = 8;        // from the ends to the channel's usable part

// State of one track bar. The ends can be set one at a time, so min may for a while be greater
// than max; the functions below treat that as a range with one place.
struct TrackState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int page = 20;
    int line = 1;
    // A press on the thumb sets `dragging`, one beside it `paging`; the release needs either to
    // know that a press began here.
    bool dragging = false;
    bool paging = false;
    bool focused = false;
    HFONT font = nullptr;
    std::vector<int> ticks;  // added by TBM_SETTIC, sorted
    int tickFrequency = 1;
    // Kept in the state because TBM_GETPTICS returns a pointer into it. That pointer holds until
    // the next TBM_GETPTICS or the end of the control.
    std::vector<int> between;  // what TBM_GETPTICS hands out
};

bool TrackVertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

// The usable length of the channel, where the thumb centre can be.
void ChannelSpan(HWND hwnd, int* from, int* to) {
    // The far end is never before the near one, so a tiny control gets a span of 0, which the
    // callers handle. A client length of 216 gives 8 to 208.
    RECT c{};
    GetClientRect(hwnd, &c);
    *from = kInset;
    *to = std::max(*from, static_cast<int>(TrackVertical(hwnd) ? c.bottom : c.right) - kInset);
}

RECT ThumbRect(HWND hwnd, const TrackState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    int from = 0, to = 0;
    ChannelSpan(hwnd, &from, &to);
    const int centre =
        from + (s.max > s.min ? static_cast<int>(static_cast<int64_t>(s.pos - s.min) * (to - from) /
                                                 (s.max - s.min))
                              : 0);
    const int across = TrackVertical(hwnd) ? c.right : c.bottom;
    const int a = centre - kThumbWidth / 2, b = a + kThumbWidth;
    return TrackVertical(hwnd) ? RECT{2, a, across - 2, b} : RECT{a, 2, b, across - 2};
}

// The inverse of ThumbRect, rounded to the nearest value: in a span of 8 to 208 over 0..100, pixel
// 59 is 51 pixels in, or 25.5, and gives 26. A pointer beyond the channel gives min or max, so a
// drag can run past the ends.
int ValueAt(HWND hwnd, const TrackState& s, int at) {
    int from = 0, to = 0;
    ChannelSpan(hwnd, &from, &to);
    if (to <= from || s.max <= s.min) return s.min;
    const int offset = std::clamp(at - from, 0, to - from);
    return s.min +
           static_cast<int>((static_cast<int64_t>(offset) * (s.max - s.min) + (to - from) / 2) /
                            (to - from));
}

// Clamps, stores and repaints, but does not notify: a position set with TBM_SETPOS stays silent,
// and input handlers call TrackNotify themselves.
void SetTrackPos(HWND hwnd, TrackState& s, int pos) {
    pos = s.max >= s.min ? std::clamp(pos, s.min, s.max) : s.min;
    if (pos == s.pos) return;
    s.pos = pos;
    Repaint(hwnd);
}

// Sends the current position with each code, so callers must update it first.
void TrackNotify(HWND hwnd, const TrackState& s, WORD code) {
    SendScroll(hwnd, TrackVertical(hwnd), code, s.pos);
}

// The ticks between the ends, in order.
std::vector<int> TicksBetween(HWND hwnd, const TrackState& s) {
    std::vector<int> out;
    if (StyleOf(hwnd) & TBS_NOTICKS) return out;
    // Ticks set earlier can fall outside a range set later. They stay stored and are filtered
    // here, so they come back if the range grows again.
    for (int t : s.ticks)
        if (t > s.min && t < s.max) out.push_back(t);
    if ((StyleOf(hwnd) & TBS_AUTOTICKS) && s.tickFrequency > 0)
        for (int64_t t = static_cast<int64_t>(s.min) + s.tickFrequency; t < s.max; t += s.tickFrequency)
            out.push_back(static_cast<int>(t));
    // Sorted, because unique removes just neighbouring equals: a set tick at 50 and an automatic
    // one at 50 become one.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Where a value's tick stands along the channel (client coordinates).
int TickAt(HWND hwnd, const TrackState& s, int value) {
    // Uses the same formula as the thumb centre in ThumbRect, so a tick lines up with the thumb
    // when the position equals its value.
    int from = 0, to = 0;
    ChannelSpan(hwnd, &from, &to);
    if (s.max <= s.min) return from;
    return from + static_cast<int>(static_cast<int64_t>(value - s.min) * (to - from) / (s.max - s.min));
}

void PaintTrack(HWND hwnd, HDC dc, TrackState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, ControlColors(hwnd, dc, WM_CTLCOLORSTATIC));
    int from = 0, to = 0;
    ChannelSpan(hwnd, &from, &to);
    const bool v = TrackVertical(hwnd);
    const int mid = (v ? c.right : c.bottom) / 2;
    // Must match the rectangle that TBM_GETCHANNELRECT returns.
    const RECT channel =
        v ? RECT{mid - 2, from - 2, mid + 2, to + 2} : RECT{from - 2, mid - 2, to + 2, mid + 2};
    FillSys(dc, channel, COLOR_WINDOW);
    DrawEdge3D(dc, channel, true);
    if (!(StyleOf(hwnd) & TBS_NOTICKS)) {
        // Below (or right of) the thumb; the ends' ticks are longer.
        std::vector<int> ticks = TicksBetween(hwnd, s);
        // The ends are added after the sorted inner ticks, so the first and last entries are min
        // and max; the loop relies on that to draw them longer.
        ticks.insert(ticks.begin(), s.min);
        ticks.push_back(s.max);
        const int base = (v ? c.right : c.bottom) - 4;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const int at = TickAt(hwnd, s, ticks[i]);
            const int len = i == 0 || i + 1 == ticks.size() ? 3 : 2;
            FillSys(dc, v ? RECT{base - len, at, base, at + 1} : RECT{at, base - len, at + 1, base}, COLOR_BTNTEXT);
        }
    }
    if (StyleOf(hwnd) & TBS_NOTHUMB) return;
    const RECT thumb = ThumbRect(hwnd, s);
    FillSys(dc, thumb, COLOR_BTNFACE);
    DrawEdge3D(dc, thumb, false);
    if (s.focused) DrawFocusRect(dc, &c);
}

}  // namespace

// The window procedure of the track bar. Mouse and keys move the position through SetTrackPos and
// then tell the parent through TrackNotify; the TBM_ messages change or read the state without
// telling it.
LRESULT TrackBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TrackState* s = StateOf<TrackState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<TrackState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<TrackState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case TBM_GETPOS: return s->pos;
        case TBM_GETRANGEMIN: return s->min;
        case TBM_GETRANGEMAX: return s->max;
        case TBM_SETPOS: SetTrackPos(hwnd, *s, static_cast<int>(lParam)); return 0;
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX:
            if (message == TBM_SETRANGE) {
                // TBM_SETRANGE packs both ends into lParam as 16-bit values; going through short
                // keeps the sign, so 0xFFFF becomes -1. The two single-end messages carry a full
                // int instead.
                s->min = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
                s->max = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
            } else {
                (message == TBM_SETRANGEMIN ? s->min : s->max) = static_cast<int>(lParam);
            }
            // The position stays inside the new range.
            if (s->max >= s->min) s->pos = std::clamp(s->pos, s->min, s->max);
            if (wParam) Repaint(hwnd);
            return 0;
        case TBM_SETTIC: {
            const int at = static_cast<int>(lParam);
            // The ends have their ticks without being asked for and are refused here.
            if (at <= s->min || at >= s->max) return FALSE;
            // Inserting at the upper bound keeps the list sorted; a repeated value is stored again
            // and merged by TicksBetween.
            s->ticks.insert(std::upper_bound(s->ticks.begin(), s->ticks.end(), at), at);
            Repaint(hwnd);
            return TRUE;
        }
        case TBM_CLEARTICS:
            s->ticks.clear();
            if (wParam) Repaint(hwnd);
            return 0;
        case TBM_SETTICFREQ:
            s->tickFrequency = static_cast<int>(wParam);
            Repaint(hwnd);
            return 0;
        case TBM_GETNUMTICS:
            // The two added are the ends, which TicksBetween leaves out.
            return (StyleOf(hwnd) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(TicksBetween(hwnd, *s).size()) + 2;
        case TBM_GETTIC:
        case TBM_GETTICPOS: {
            const std::vector<int> ticks = TicksBetween(hwnd, *s);
            // The index counts the inner ticks alone, so 0 is the first tick after min; an index
            // past the last answers -1.
            const auto i = static_cast<size_t>(wParam);
            if (i >= ticks.size()) return -1;
            return message == TBM_GETTIC ? ticks[i] : TickAt(hwnd, *s, ticks[i]);
        }
        case TBM_GETPTICS:
            s->between = TicksBetween(hwnd, *s);
            return s->between.empty() ? 0 : reinterpret_cast<LRESULT>(s->between.data());
        case TBM_SETPAGESIZE: return std::exchange(s->page, static_cast<int>(lParam));
        case TBM_GETPAGESIZE: return s->page;
        case TBM_SETLINESIZE: return std::exchange(s->line, static_cast<int>(lParam));
        case TBM_GETLINESIZE: return s->line;
        case TBM_GETTHUMBRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(hwnd, *s);
            return 0;
        case TBM_GETCHANNELRECT: {
            if (!lParam) return 0;
            int from = 0, to = 0;
            ChannelSpan(hwnd, &from, &to);
            RECT c{};
            GetClientRect(hwnd, &c);
            const int mid = (TrackVertical(hwnd) ? c.right : c.bottom) / 2;
            *reinterpret_cast<RECT*>(lParam) = TrackVertical(hwnd)
                                                   ? RECT{mid - 2, from - 2, mid + 2, to + 2}
                                                   : RECT{from - 2, mid - 2, to + 2, mid + 2};
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd);
            SetCapture(hwnd);
            const RECT thumb = ThumbRect(hwnd, *s);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // A drag changes nothing until the pointer moves. From then on the thumb centre goes
            // to the pointer, as no grab offset is kept here.
            if (Contains(thumb, x, y)) {
                s->dragging = true;
            } else {
                // A press beside the thumb pages towards the press.
                const int at = TrackVertical(hwnd) ? y : x;
                const int thumbAt = TrackVertical(hwnd) ? thumb.top : thumb.left;
                const bool less = at < thumbAt;
                s->paging = true;
                // One page per press, as no timer repeats it: position 25 with page 20 moves to
                // 45. The move comes before the notification, which carries the new position.
                SetTrackPos(hwnd, *s, s->pos + (less ? -s->page : s->page));
                TrackNotify(hwnd, *s, less ? TB_PAGEUP : TB_PAGEDOWN);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->dragging) {
                // SetTrackPos does not tell whether it moved anything, so the old position is
                // compared to avoid reporting moves within one value.
                const int before = s->pos;
                SetTrackPos(
                    hwnd, *s,
                    ValueAt(hwnd, *s,
                            TrackVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)));
                if (s->pos != before) TrackNotify(hwnd, *s, TB_THUMBTRACK);
            }
            return 0;
        case WM_LBUTTONUP:
            if (!s->dragging && !s->paging) return 0;
            if (s->dragging) TrackNotify(hwnd, *s, TB_THUMBPOSITION);
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this procedure.
            // TB_ENDTRACK goes last and closes both drags and page presses.
            s->dragging = s->paging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            TrackNotify(hwnd, *s, TB_ENDTRACK);
            return 0;
        case WM_CAPTURECHANGED: s->dragging = s->paging = false; return 0;
        case WM_KEYDOWN: {
            WORD code;
            int to;
            switch (wParam) {
                case VK_LEFT:
                case VK_UP: code = TB_LINEUP, to = s->pos - s->line; break;
                case VK_RIGHT:
                case VK_DOWN: code = TB_LINEDOWN, to = s->pos + s->line; break;
                case VK_PRIOR: code = TB_PAGEUP, to = s->pos - s->page; break;
                case VK_NEXT: code = TB_PAGEDOWN, to = s->pos + s->page; break;
                case VK_HOME: code = TB_TOP, to = s->min; break;
                case VK_END: code = TB_BOTTOM, to = s->max; break;
                default: return 0;
            }
            // The target may lie outside the range and is clamped here. The notification follows
            // even if the position did not move, as at an end of the range.
            SetTrackPos(hwnd, *s, to);
            TrackNotify(hwnd, *s, code);
            return 0;
        }
        case WM_KEYUP:
            // The end of a key action is reported on release, so a held key sends many steps and
            // one TB_ENDTRACK. The keys must be the same as in WM_KEYDOWN.
            if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN ||
                wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
                TrackNotify(hwnd, *s, TB_ENDTRACK);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintTrack(hwnd, dc, *s); },
            &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

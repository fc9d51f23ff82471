// The up-down control "msctls_updown32": a value stepped by two arrow buttons,
// optionally shown in a buddy window.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

using namespace plat::desktop::ctl;

namespace {

constexpr uintptr_t kRepeatTimer = 1;
// The first repeat waits longer than the later ones, so a short click makes one step. Held down,
// the button steps at about 0, 400, 500, 600 ms and so on.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

enum Half { kNone, kUp, kDown };

// One per up-down window, made in WM_NCCREATE and dropped in WM_NCDESTROY.
struct UpDownState {
    // `lower` may be greater than `upper`, and is by default: the up arrow then counts down, from
    // 100 towards 0. Compare against Low() and High(), never against these fields directly.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    Half pressed = kNone;
    // Tick count at which the current press began; AccelStep measures the holding time from it.
    DWORD pressedAt = 0;
    std::vector<UDACCEL> accel{{0, 1}};
    HFONT font = nullptr;
};

bool Horizontal(HWND hwnd) { return (StyleOf(hwnd) & UDS_HORZ) != 0; }

// With UDS_ARROWKEYS the buddy's own arrow keys step the value: the buddy's
// procedure is taken over while it is the buddy (buddy -> its up-down and old procedure).
constexpr UINT kBuddyKey = WM_USER + 0x7F0;  // private: wParam the key
// `updown` becomes null when the up-down has let go but BuddyProc is still being called through a
// later procedure; the entry then lives on only for `old`.
struct BuddyHook {
    HWND updown;
    WNDPROC old;
};
std::map<HWND, BuddyHook>& BuddyHooks() {
    static std::map<HWND, BuddyHook> hooks;  // the UI thread's
    return hooks;
}

LRESULT BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto it = BuddyHooks().find(hwnd);
    if (it == BuddyHooks().end()) return DefWindowProc(hwnd, message, wParam, lParam);
    // A copy, because WM_NCDESTROY erases the entry before `old` is called, and the messages sent
    // below may change the map too.
    const BuddyHook hook = it->second;
    // Up and down are used up here and don't reach the buddy's own procedure; all other keys do.
    // The last argument tells a press (0) from a release (1).
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(hook.updown))
        return SendMessage(hook.updown, kBuddyKey, wParam, 0);
    if (message == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(hook.updown))
        return SendMessage(hook.updown, kBuddyKey, wParam, 1);
    if (message == WM_NCDESTROY) BuddyHooks().erase(hwnd);
    return CallWindowProc(hook.old, hwnd, message, wParam, lParam);
}

void HookBuddy(HWND updown, HWND buddy) {
    // A buddy that already has an entry is left alone. Hooking it twice would store BuddyProc as
    // its own old procedure, and CallWindowProc would then recurse without end.
    if (!buddy || !IsWindow(buddy) || !(StyleOf(updown) & UDS_ARROWKEYS) || BuddyHooks().count(buddy)) return;
    const auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWLP_WNDPROC));
    if (!old) return;  // a procedure that cannot be taken over
    // The entry goes in before the procedure is switched, since BuddyProc without an entry falls
    // back to DefWindowProc and bypasses the buddy's own procedure.
    BuddyHooks()[buddy] = BuddyHook{updown, old};
    SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&BuddyProc));
}

// Gives the buddy its procedure back when it is still ours to give.
void UnhookBuddy(HWND updown, HWND buddy) {
    // Only the up-down that holds the hook may remove it.
    const auto it = BuddyHooks().find(buddy);
    if (it == BuddyHooks().end() || it->second.updown != updown) return;
    if (IsWindow(buddy) && GetWindowLongPtr(buddy, GWLP_WNDPROC) == reinterpret_cast<intptr_t>(&BuddyProc))
        SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<intptr_t>(it->second.old));
    else
        it->second.updown = nullptr;  // taken over again since: only stop stepping
    // False after the branch that cleared `updown`, so that entry stays and BuddyProc can still
    // pass messages on to `old`.
    if (it->second.updown == updown) BuddyHooks().erase(it);
}

// The up half is the top (or right) one; the top half of an odd height is
// the smaller.
Half HalfAt(HWND hwnd, int x, int y) {
    RECT c{};
    GetClientRect(hwnd, &c);
    if (!Contains(c, x, y)) return kNone;
    // A width of 21 splits at 10: x from 0 to 9 is down, 10 to 20 is up. PaintUpDown halves the
    // client area the same way, and the two must agree or clicks land on the wrong arrow.
    if (Horizontal(hwnd)) return x >= c.right / 2 ? kUp : kDown;
    return y < c.bottom / 2 ? kUp : kDown;
}

int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }

// Hexadecimal shows the low 16 bits in at least four digits, so 255 gives 0x00FF. Decimal widens a
// negative value to 64 bits before negating it, because the lowest int has no positive
// counterpart.
std::string Formatted(HWND hwnd, const UpDownState& s) {
    if (s.base == 16) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(s.pos) & 0xFFFFu);
        return text;
    }
    // Built front to back by appending: g++ 12 at -O3 takes an insert in front
    // of a string for an overlapping copy of unbounded size and warns.
    const std::string digits = std::to_string(s.pos < 0 ? -static_cast<int64_t>(s.pos) : s.pos);
    const bool grouped = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
    std::string text = s.pos < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one with
        // six left and one with three left, giving 1,234,567. The sign is not in `digits`, so it
        // doesn't upset the count.
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && s.buddy && IsWindow(s.buddy))
        SetWindowText(s.buddy, Formatted(hwnd, s).c_str());
}

// Reads the value back from the buddy's text; false when it is no number on
// the range.
bool ReadBuddy(HWND hwnd, UpDownState& s) {
    // With no buddy text to read, the stored position stands, and that counts as success.
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !s.buddy || !IsWindow(s.buddy)) return true;
    std::string text;
    for (char c : TextOf(s.buddy))
        if (c != ',' && c != ' ') text += c;
    // Needed because strtol would turn an empty text into a valid 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but doesn't clear it on success.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, s.base == 16 ? 16 : 10);
    // `*end` rejects trailing characters such as in "12a". On any failure `pos` keeps its last
    // good value, which callers rely on; the range check also means the cast to int loses nothing.
    if (errno || *end || value < Low(s) || value > High(s)) return false;
    s.pos = static_cast<int>(value);
    return true;
}

// Clamps rather than rejects, and returns the previous stored position. It doesn't notify the
// parent; Step does that itself.
int SetPos(HWND hwnd, UpDownState& s, int pos) {
    const int old = s.pos;
    s.pos = std::clamp(pos, Low(s), High(s));
    ShowInBuddy(hwnd, s);
    return old;
}

// Puts the control beside its buddy (UDS_ALIGNRIGHT/LEFT), taking its room.
void AlignToBuddy(HWND hwnd, const UpDownState& s) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !s.buddy || !IsWindow(s.buddy)) return;
    // Both rectangles come in screen coordinates, but MoveWindow wants the parent's. Only `b` is
    // mapped, as `me` serves just for its width.
    RECT b{}, me{};
    GetWindowRect(s.buddy, &b);
    GetWindowRect(hwnd, &me);
    const HWND parent = GetParent(hwnd);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
    const int w = std::min<int>(me.right - me.left, b.right - b.left);
    const int h = b.bottom - b.top;
    // The buddy gives up the width the control takes. With a buddy from 100 to 200 and a control
    // 16 wide, the buddy ends at 184 and the control covers 184 to 200.
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(s.buddy, b.left, b.top, b.right - b.left - w, h, TRUE);
        MoveWindow(hwnd, b.right - w, b.top, w, h, TRUE);
    } else {
        MoveWindow(s.buddy, b.left + w, b.top, b.right - b.left - w, h, TRUE);
        MoveWindow(hwnd, b.left, b.top, w, h, TRUE);
    }
}

// The last entry whose time has been reached wins, so the list has to be in ascending nSec order.
// With {0,1}, {2,5}, {5,20} and 3 seconds held, the step is 5. If no entry applies, it is 1.
int AccelStep(const UpDownState& s) {
    const DWORD held = (plat::clock::TickCount() - s.pressedAt) / 1000;
    int step = 1;
    for (const UDACCEL& a : s.accel)
        if (a.nSec <= held) step = static_cast<int>(a.nInc);
    return step;
}

// One step towards `upper` (up) or `lower`, after asking the parent.
void Step(HWND hwnd, UpDownState& s, Half half) {
    // Picks up what the user typed before stepping. The result can be ignored, since a failed read
    // leaves `pos` as it was.
    ReadBuddy(hwnd, s);
    // With lower 100 and upper 0 this is -1, so the up arrow gives a negative delta.
    const int towardsUpper = s.upper >= s.lower ? 1 : -1;
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    nm.iDelta = AccelStep(s) * towardsUpper * (half == kUp ? 1 : -1);
    // A nonzero answer from the parent cancels the step. The handler may also have destroyed this
    // window, and the state `s` with it, hence the IsWindow test before `s` is used again.
    if (NotifyParent(hwnd, UDN_DELTAPOS, &nm.hdr) || !IsWindow(hwnd)) return;
    // iDelta is read back from the structure, so a change made by the parent takes effect.
    int to = s.pos + nm.iDelta;
    // Wrapping goes to the opposite end and drops the excess: on 0 to 100, a step of 5 from 98
    // gives 0 with UDS_WRAP and 100 without.
    if (to < Low(s) || to > High(s)) {
        if (StyleOf(hwnd) & UDS_WRAP)
            to = to < Low(s) ? High(s) : Low(s);
        else
            to = std::clamp(to, Low(s), High(s));
    }
    // At the end of the range neither the buddy nor the parent hears of a step that changed
    // nothing.
    if (to == s.pos) return;
    SetPos(hwnd, s, to);
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                    MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
}

void EndScroll(HWND hwnd) {
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                    reinterpret_cast<LPARAM>(hwnd));
}

// Can be called twice for one press: by the button release, and by the WM_CAPTURECHANGED that
// giving up the capture brings.
void Release(HWND hwnd, UpDownState& s) {
    if (s.pressed == kNone) return;
    s.pressed = kNone;
    KillTimer(hwnd, kRepeatTimer);
    Repaint(hwnd);
}

void PaintArrowButton(HDC dc, const RECT& r, bool pressed, bool horizontal, bool up) {
    FillSys(dc, r, COLOR_BTNFACE);
    DrawEdge3D(dc, r, pressed);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 3; ++i) {
        // A small triangle pointing up/down (or right/left).
        const int d = up ? i : 2 - i;
        if (horizontal)
            FillSys(dc, RECT{cx - 1 + i, cy - d, cx + i, cy + d + 1}, COLOR_BTNTEXT);
        else
            FillSys(dc, RECT{cx - d, cy - 1 + i, cx + d + 1, cy + i}, COLOR_BTNTEXT);
    }
}

void PaintUpDown(HWND hwnd, HDC dc, const UpDownState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const bool h = Horizontal(hwnd);
    const RECT less = h ? RECT{0, 0, c.right / 2, c.bottom} : RECT{0, c.bottom / 2, c.right, c.bottom};
    const RECT more = h ? RECT{c.right / 2, 0, c.right, c.bottom} : RECT{0, 0, c.right, c.bottom / 2};
    PaintArrowButton(dc, more, s.pressed == kUp, h, true);
    PaintArrowButton(dc, less, s.pressed == kDown, h, false);
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UpDownState* s = StateOf<UpDownState>(hwnd);
    // State exists only between WM_NCCREATE and WM_NCDESTROY; messages outside that span get
    // default handling.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<UpDownState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            // Must come before DropState, which ends the life of `s` and its `buddy`.
            UnhookBuddy(hwnd, s->buddy);
            DropState<UpDownState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CREATE:
            // The automatic buddy is the sibling just before this window in z-order, so it has to
            // be created first.
            if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
                s->buddy = GetWindow(hwnd, GW_HWNDPREV);
                AlignToBuddy(hwnd, *s);
                HookBuddy(hwnd, s->buddy);
            }
            return 0;
        case kBuddyKey:
            // An arrow key in the buddy: as the control's own.
            return UpDownProc(hwnd, lParam ? WM_KEYUP : WM_KEYDOWN, wParam, 0);
        // Keeps a dialog from using the arrow keys to move the focus.
        case WM_GETDLGCODE: return (StyleOf(hwnd) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
        case UDM_SETRANGE:
            // Upper is in the low word and lower in the high word. The casts to short restore the
            // sign, so 0xFFFF becomes -1.
            s->upper = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
            s->lower = static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)));
            // The position is pulled into the new range, but the buddy's text is not rewritten
            // here.
            s->pos = std::clamp(s->pos, Low(*s), High(*s));
            return 0;
        case UDM_GETRANGE: return MAKELPARAM(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
        case UDM_SETRANGE32:
            s->lower = static_cast<int>(wParam);
            s->upper = static_cast<int>(lParam);
            s->pos = std::clamp(s->pos, Low(*s), High(*s));
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
            if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
            return 0;
        case UDM_SETPOS: return SetPos(hwnd, *s, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
        case UDM_SETPOS32: return SetPos(hwnd, *s, static_cast<int>(lParam));
        case UDM_GETPOS: {
            const bool ok = ReadBuddy(hwnd, *s);
            // The high word is 1 when the buddy's text is no valid value; the low word then holds
            // the last good position.
            return MAKELPARAM(static_cast<WORD>(s->pos), ok ? 0 : 1);
        }
        case UDM_GETPOS32: {
            const bool ok = ReadBuddy(hwnd, *s);
            // The flag reports an error, so it is the inverse of `ok`.
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            return s->pos;
        }
        case UDM_SETBUDDY: {
            // The old buddy is kept for unhooking and is also the return value. Setting the same
            // buddy again leaves its hook in place.
            const HWND old = std::exchange(s->buddy, reinterpret_cast<HWND>(wParam));
            if (old != s->buddy) {
                UnhookBuddy(hwnd, old);
                HookBuddy(hwnd, s->buddy);
            }
            AlignToBuddy(hwnd, *s);
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy && IsWindow(s->buddy) ? s->buddy : nullptr);
        case UDM_SETBASE:
            // Any other base is refused with 0, which can't be mistaken for a previous base of 10
            // or 16.
            if (wParam != 10 && wParam != 16) return 0;
            return std::exchange(s->base, static_cast<int>(wParam));
        case UDM_GETBASE: return s->base;
        case UDM_SETACCEL: {
            const auto* a = reinterpret_cast<const UDACCEL*>(lParam);
            if (!a || wParam == 0) return FALSE;
            s->accel.assign(a, a + wParam);
            return TRUE;
        }
        case UDM_GETACCEL: {
            auto* out = reinterpret_cast<UDACCEL*>(lParam);
            // Copies no more than the caller has room for but returns the full count, so a caller
            // can ask for the size first.
            const size_t n = std::min<size_t>(wParam, s->accel.size());
            if (out) std::copy_n(s->accel.begin(), n, out);
            return static_cast<LRESULT>(s->accel.size());
        }
        case WM_LBUTTONDOWN:
        // A quick second click can arrive as a double click and has to step like the first.
        case WM_LBUTTONDBLCLK: {
            const Half half = HalfAt(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (half == kNone || !IsWindowEnabled(hwnd)) return 0;
            SetCapture(hwnd);
            s->pressed = half;
            s->pressedAt = plat::clock::TickCount();
            Repaint(hwnd);
            Step(hwnd, *s, half);
            SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
            return 0;
        }
        case WM_TIMER:
            // A tick may still arrive after the press has ended, and must not step then.
            if (wParam != kRepeatTimer || s->pressed == kNone) return 0;
            Step(hwnd, *s, s->pressed);
            // Setting the timer again under the same id replaces the longer first delay with the
            // short one.
            SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
            return 0;
        case WM_LBUTTONUP:
            if (s->pressed == kNone) return 0;
            // Comes before ReleaseCapture, so the WM_CAPTURECHANGED that follows finds nothing
            // pressed and does nothing.
            Release(hwnd, *s);
            if (GetCapture() == hwnd) ReleaseCapture();
            EndScroll(hwnd);
            return 0;
        case WM_CAPTURECHANGED: Release(hwnd, *s); return 0;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            if (!(StyleOf(hwnd) & UDS_ARROWKEYS)) break;
            const bool h = Horizontal(hwnd);
            const bool up = wParam == static_cast<WPARAM>(h ? VK_RIGHT : VK_UP);
            const bool down = wParam == static_cast<WPARAM>(h ? VK_LEFT : VK_DOWN);
            if (!up && !down) break;
            if (message == WM_KEYUP) {
                EndScroll(hwnd);
            } else {
                // Restarted on each key message, auto-repeat included, so the keyboard steps at
                // the rate for zero seconds held, however long the key stays down.
                s->pressedAt = plat::clock::TickCount();
                Step(hwnd, *s, up ? kUp : kDown);
            }
            return 0;
        }
        default: break;
    }
    LRESULT result = 0;
    // Reached by messages not handled above, including arrow keys when UDS_ARROWKEYS is not set.
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintUpDown(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The progress bar "msctls_progress32": a value on a range shown as a filled part.
#include <algorithm>
#include <utility>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"

using namespace plat::desktop::ctl;

namespace {

// One per window, made at WM_NCCREATE and freed at WM_NCDESTROY. `min` may be greater than `max`;
// `pos` stays between the two whichever way round they are.
struct ProgressState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT;
    COLORREF back = CLR_DEFAULT;
    HFONT font = nullptr;
};

// Returns the position from before the call, which PBM_SETPOS and PBM_DELTAPOS pass on as their
// answer.
int SetPos(HWND hwnd, ProgressState& s, int pos) {
    const int old = s.pos;
    // std::clamp needs its low bound first, so the ends are sorted: on a range of 100 to 0, a
    // position of 150 becomes 100.
    s.pos = std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
    if (s.pos != old) Repaint(hwnd);
    return old;
}

void SetRange(HWND hwnd, ProgressState& s, int min, int max) {
    s.min = min;
    s.max = max;
    // A position left outside the new range moves to its nearer end: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    s.pos = std::clamp(s.pos, std::min(min, max), std::max(min, max));
    Repaint(hwnd);
}

void PaintProgress(HWND hwnd, HDC dc, const ProgressState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillColourOr(dc, c, s.back, COLOR_BTNFACE);
    DrawEdge3D(dc, c, true);
    RECT inner{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
    // Equal ends would make `span` zero and the divisions below fail.
    if (inner.right <= inner.left || inner.bottom <= inner.top || s.max == s.min) return;
    // 64 bits keep the pixel size times `done` from overflowing. With 200 pixels and 25 on 0 to
    // 100, 200 * 25 / 100 fills 50. On a reversed range both differences are negative, so the
    // quotient is still positive.
    const int64_t done = s.pos - s.min, span = s.max - s.min;
    if (StyleOf(hwnd) & PBS_VERTICAL)
        inner.top = inner.bottom - static_cast<int>((inner.bottom - inner.top) * done / span);
    else
        inner.right = inner.left + static_cast<int>((inner.right - inner.left) * done / span);
    if (inner.right > inner.left && inner.bottom > inner.top) FillColourOr(dc, inner, s.bar, COLOR_HIGHLIGHT);
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState* s = StateOf<ProgressState>(hwnd);
    // Messages can arrive before the state is made or after it is dropped; they get the default
    // handling.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            MakeState<ProgressState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            DropState<ProgressState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case PBM_SETRANGE: {
            // The answer holds the low 16 bits of each end, taken before SetRange overwrites them.
            const LRESULT old = MAKELPARAM(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
            SetRange(hwnd, *s, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
            return old;
        }
        case PBM_SETRANGE32: {
            const LRESULT old = MAKELPARAM(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
            SetRange(hwnd, *s, static_cast<int>(wParam), static_cast<int>(lParam));
            return old;
        }
        case PBM_GETRANGE:
            if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{s->min, s->max};
            return wParam ? s->min : s->max;
        case PBM_SETPOS: return SetPos(hwnd, *s, static_cast<int>(wParam));
        case PBM_DELTAPOS: return SetPos(hwnd, *s, s->pos + static_cast<int>(wParam));
        case PBM_GETPOS: return s->pos;
        case PBM_SETSTEP: return std::exchange(s->step, static_cast<int>(wParam));
        case PBM_STEPIT: {
            // Past either end the bar starts again from the other.
            const int old = s->pos;
            int to = s->pos + s->step;
            const int span = s->max - s->min;
            // Wraps by the remainder: on 0 to 100, 105 becomes 5 and -5 becomes 95. Adding `span`
            // before the second remainder makes a negative one positive. Landing exactly on an end
            // does not wrap.
            if (span > 0 && (to > s->max || to < s->min)) to = s->min + (((to - s->min) % span) + span) % span;
            SetPos(hwnd, *s, to);
            return old;
        }
        case PBM_SETBARCOLOR: return SwapColour(hwnd, s->bar, lParam);
        case PBM_SETBKCOLOR: return SwapColour(hwnd, s->back, lParam);
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintProgress(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

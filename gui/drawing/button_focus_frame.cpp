/*
 * Paints a focus frame in one of three styles straight into the caller's device context, measured
 * from the button's rectangle less its insets. Dots exclude the other styles and end the call.
 * Solid bars and pen brackets are tested separately, so one style can have both, with the pen
 * lines drawn over the bars.
 */
#include "gui/drawing/button_focus_frame.h"

namespace {

void Bar(HDC dc, int x, int y, int w, int h, HBRUSH brush) {
    if (w <= 0 || h <= 0) return;
    const RECT r{x, y, x + w, y + h};
    ::FillRect(dc, &r, brush);
}

void Bracket(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::LineTo(dc, x2, y2);
}

}  // namespace

void DrawButtonFocusFrame(HDC dc, const tagsQZBBorderStyle& style, int width, int height, COLORREF colour) {
    if (dc == nullptr) return;
    const int l = style.inset.left, t0 = style.inset.top;
    const int r = width - style.inset.right, b = height - style.inset.bottom;
    if (r <= l || b <= t0) return;

    if ((style.flags & QZB_BST_DOTTED) != 0) {
        for (int x = l; x < r; ++x) {
            // Dots sit where x + y is even on all four sides, so the sides agree at their shared
            // corner pixels: from 0, 0 the top gets x = 0, 2, 4.
            if (((x + t0) & 1) == 0) ::SetPixelV(dc, x, t0, colour);
            if (((x + b - 1) & 1) == 0) ::SetPixelV(dc, x, b - 1, colour);
        }
        for (int y = t0; y < b; ++y) {
            if (((l + y) & 1) == 0) ::SetPixelV(dc, l, y, colour);
            if (((r - 1 + y) & 1) == 0) ::SetPixelV(dc, r - 1, y, colour);
        }
        return;
    }

    int cw = r - l, ch = b - t0;
    if ((style.flags & QZB_BST_RELATIVE) != 0) {
        cw /= style.cornerWidth > 0 ? style.cornerWidth : 1;
        ch /= style.cornerHeight > 0 ? style.cornerHeight : 1;
    }
    // Tested after the relative flag, so the plain lengths win when both are set.
    if ((style.flags & QZB_BST_ABSOLUTE) != 0) {
        cw = style.cornerWidth;
        ch = style.cornerHeight;
    }
    const bool complete = (style.flags & QZB_BST_COMPLETE) != 0;
    const int t = style.thickness;

    if ((style.flags & QZB_BST_FILLSOLID) != 0) {
        HBRUSH brush = ::CreateSolidBrush(colour);
        if (!complete) {
            Bar(dc, l, b - t, cw, t, brush);
            Bar(dc, l, b - ch, t, ch, brush);
        }
        Bar(dc, r - cw, b - t, cw, t, brush);
        Bar(dc, r - t, b - ch, t, ch, brush);
        if (!complete) {
            Bar(dc, r - cw, t0, cw, t, brush);
            Bar(dc, r - t, t0, t, ch, brush);
        }
        Bar(dc, l, t0, cw, t, brush);
        Bar(dc, l, t0, t, ch, brush);
        ::DeleteObject(brush);
    }

    if ((style.flags & QZB_BST_PENLINES) != 0) {
        if (complete) {
            // Half a side rounded up lets opposite brackets meet: 101 pixels give 51 each.
            cw = (r - l + 1) / 2;
            ch = (b - t0 + 1) / 2;
        }
        HPEN pen = ::CreatePen(static_cast<int>(style.penStyle), t, style.penColor);
        HGDIOBJ old = ::SelectObject(dc, pen);
        // A pen draws centred on its path, so the path moves in by half the thickness, rounded up:
        // 3 gives 2.
        const int e = (t + 1) / 2;
        Bracket(dc, l + cw + e, b - e, l + e, b - e, l + e, b - e - ch);
        Bracket(dc, r - e - cw, b - e, r - e, b - e, r - e, b - e - ch);
        Bracket(dc, r - e, t0 + e + ch, r - e, t0 + e, r - e - cw, t0 + e);
        Bracket(dc, l + cw + e, t0 + e, l + e, t0 + e, l + e, t0 + e + ch);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
}

#include "app/widgets/classic/colored_frame.h"

#include "app/widgets/classic/solid_line.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNearBlack = RGB(1, 1, 1);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);


}  // namespace

int CColoredFrame::Attach(int id, CWnd* parent, int style) {
    if (parent == nullptr || !SubclassDlgItem(static_cast<UINT>(id), parent)) return 0;
    parent_ = parent;
    style_ = style;
    return 1;
}

void CColoredFrame::Paint(CDC* dc, const RECT& c, int style) {
    const int l = c.left, t = c.top, r = c.right, b = c.bottom;
    if ((style & kEtchedLine) != 0) {
        if (r - l > b - t) {
            DrawSolidLine(dc, l, t, r + 1, t, kWhite);
            DrawSolidLine(dc, l - 1, t - 1, r, t - 1, kNearBlack);
        } else {
            DrawSolidLine(dc, l, t, l, b, kWhite);
            DrawSolidLine(dc, l - 1, t - 1, l - 1, b, kNearBlack);
        }
    } else if ((style & kRaisedPanel) != 0) {
        DrawSolidLine(dc, l, t + 6, r - 2, t + 6, kLightGrey);
        DrawSolidLine(dc, l, t + 6, l, b - 2, kLightGrey);
        DrawSolidLine(dc, l, b - 2, r - 2, b - 2, kLightGrey);
        DrawSolidLine(dc, r - 2, t + 6, r - 2, b - 1, kLightGrey);
        DrawSolidLine(dc, l - 1, t + 5, r - 1, t + 5, kWhite);
        DrawSolidLine(dc, l - 1, t + 5, l - 1, b - 1, kWhite);
        DrawSolidLine(dc, l - 1, b - 1, r - 1, b - 1, kGrey);
        DrawSolidLine(dc, r - 1, t + 5, r - 1, b, kGrey);
        DrawSolidLine(dc, l - 2, t + 4, r, t + 4, kLightGrey);
        DrawSolidLine(dc, l - 2, t + 4, l - 2, b, kLightGrey);
        DrawSolidLine(dc, l - 2, b, r, b, kBlack);
        DrawSolidLine(dc, r, t + 4, r, b + 1, kBlack);
    } else if ((style & kEtchedFrame) != 0) {
        DrawSolidLine(dc, l + 1, t + 7, r - 1, t + 7, kWhite);
        DrawSolidLine(dc, l + 1, t + 7, l + 1, b - 2, kWhite);
        DrawSolidLine(dc, l, b - 1, r, b - 1, kWhite);
        DrawSolidLine(dc, r - 1, t + 7, r - 1, b - 1, kWhite);
        DrawSolidLine(dc, l, t + 6, r - 2, t + 6, kNearBlack);
        DrawSolidLine(dc, l, t + 6, l, b - 2, kNearBlack);
        DrawSolidLine(dc, l, b - 2, r - 1, b - 2, kNearBlack);
        DrawSolidLine(dc, r - 2, t + 6, r - 2, b - 2, kNearBlack);
    }
}

LRESULT CColoredFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC hdc = ::BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        Paint(CDC::FromHandle(hdc), client, style_);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

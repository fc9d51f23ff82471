/*
 * Widens where a press takes the thumb and repaints the fader as soon as it is enabled or
 * disabled. HitThumb tries the marked range first and leaves other points to RV_Fader; WindowProc
 * adds its steps to WM_ENABLE alone.
 */
#include "app/preview/ui/transport_value_fader.h"

#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

namespace {
constexpr int kMarkWidening = 3;
}

bool CMyBigClickAreaThumbFader::HitThumb(int x, int y) {
    if (MarksShown() && m_hWnd != nullptr) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        // Marks centred at x 40 and 100 take presses from 37 to 103, both ends included.
        const int from = CentreOf(GetAreaStart()) - kMarkWidening;
        const int to = CentreOf(GetAreaEnd()) + kMarkWidening;
        if (x >= from && x <= to && y >= client.top && y < client.bottom) return true;
    }
    return RV_Fader::HitThumb(x, y);
}

LRESULT CMyBigClickAreaThumbFader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ENABLE) return RV_Fader::WindowProc(message, wParam, lParam);
    // The base handles the change first, so the redraw below comes after it.
    const LRESULT result = RV_Fader::WindowProc(message, wParam, lParam);
    // Disabled during a drag: the mouse is let go, which ends the drag.
    if (wParam == FALSE && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return result;
}

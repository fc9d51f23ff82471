/*
 * Paints an owner-drawn button with an image and a wrapped caption, and keeps a latch that a left
 * press or the space key flips. PreSubclassWindow sets the owner-draw style that brings painting
 * to DrawItem; WindowProc changes only the latch and invalidates, leaving the new look to the next
 * painting. DrawItem works from back to front: outline, face and edge, sunken face, image,
 * caption, focus frame. It also stores the client rectangle that CenterRect falls back on and the
 * item state that the next focus decision compares with.
 */
#include "app/widgets/classic/bit_button.h"

#include <algorithm>
#include <string>

#include "platform/afx/gdi_objects.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

// Text beyond 511 characters is cut; a null window gives an empty caption.
std::string BitButtonText(HWND hwnd) {
    if (hwnd == nullptr) return {};
    char text[512] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Light grey with every second pixel white, shifted by one from row to row.
void FillLatchChecker(HDC dc, const RECT& r) {
    HBRUSH grey = CreateSolidBrush(0xC0C0C0);
    FillRect(dc, &r, grey);
    DeleteObject(grey);
    // The shift counts from r.top and r.left, so the pattern moves with the rectangle: with left 2
    // and top 5, row 5 gets pixels 2, 4, 6 and row 6 gets 3, 5, 7.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixel(dc, x, y, 0xFFFFFF);
}

}  // namespace

CBitButton::CBitButton() : m_edgeWidth(GetSystemMetrics(SM_CXEDGE)) {}

// Each handle is deleted separately, so the two bitmap fields must not share one handle. Assigning
// a new handle to a field does not free the old one.
CBitButton::~CBitButton() {
    if (m_icon != nullptr) DestroyIcon(m_icon);
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    if (m_disabledBitmap != nullptr) DeleteObject(m_disabledBitmap);
}

// The other style bits are kept. Without BS_OWNERDRAW the parent gets no WM_DRAWITEM for the
// button and DrawItem would not run.
void CBitButton::PreSubclassWindow() {
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, ::GetWindowLongPtr(m_hWnd, GWL_STYLE) | BS_OWNERDRAW);
}

// Any coordinate other than -1 comes back unchanged. A 32 pixel image in a 100 pixel client area
// lands at (100 - 32) >> 1 = 34; an item larger than the area gets a negative start. Without a
// window the area of the last drawing is used.
POINT CBitButton::CenterRect(POINT position, int width, int height) const {
    RECT client = client_;
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    if (position.x == -1) position.x = (client.right - client.left - width) >> 1;
    if (position.y == -1) position.y = (client.bottom - client.top - height) >> 1;
    return position;
}

LRESULT CBitButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // The latch flips on the press, not on the release. m_latchDisabled freezes only the
            // latch; the press still reaches the base class and clicks as usual.
            if (!m_latchDisabled) m_latched = !m_latched;
            Invalidate(TRUE);
            break;
        case WM_KEYDOWN:
            // The space key acts as a press; every other key is swallowed.
            if (wParam == VK_SPACE) return WindowProc(WM_LBUTTONDOWN, MK_LBUTTON, 0);
            return 0;
        default:
            break;
    }
    return CColorButton::WindowProc(message, wParam, lParam);
}

// The face filled again (with the checker when latched), a one-pixel sunken
// frame, and the contents one pixel further right and down.
void CBitButton::Sink(HDC dc, const RECT& r, int& shift) const {
    CDC* cdc = CDC::FromHandle(dc);
    cdc->FillSolidRect(&r, m_faceColor);
    if (m_latched) FillLatchChecker(dc, r);
    CColorButton::DrawBorder(cdc, r, -1);
    ++shift;
}

void CBitButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    CDC* cdc = CDC::FromHandle(dc);
    const UINT state = item->itemState, action = item->itemAction;
    const bool pressed = (state & ODS_SELECTED) != 0, disabled = (state & ODS_DISABLED) != 0;
    const bool focusOnly = action == ODA_FOCUS;
    RECT r = item->rcItem;
    // Leaves a one-pixel ring free, so that the face does not cover the black outline drawn on the
    // full item rectangle.
    if (m_flat) r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    RECT client = item->rcItem;
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    client_ = client;
    const int clientW = client.right - client.left, clientH = client.bottom - client.top;
    // A pure focus change leaves face, image and caption standing and touches only the focus frame
    // below.
    if (!focusOnly) {
        if (m_flat) {
            // The hollow brush makes Rectangle draw the outline alone.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            Rectangle(dc, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        }
        cdc->FillSolidRect(&r, m_faceColor);
        CColorButton::DrawBorder(cdc, r, m_edgeWidth);
        int shift = 0;
        if (pressed && (state & ODS_FOCUS) != 0) Sink(dc, r, shift);
        // Both Sink calls can apply: a pressed, focused and latched button has shift 2 and press
        // 1, so its contents move 3 pixels right and down.
        if (m_latched) Sink(dc, r, shift);
        const int press = pressed ? 1 : 0;
        const std::string caption = BitButtonText(m_hWnd);
        const bool hasImage = m_icon != nullptr || m_bitmap != nullptr;
        if (hasImage) {
            POINT at = m_imagePosition;
            // Automatic layout centres a lone image both ways; with a caption the image stands at
            // the left margin and is centred only vertically.
            if (m_autoLayout)
                at = caption.empty() ? CenterRect(POINT{-1, -1}, m_imageWidth, m_imageHeight)
                                     : CenterRect(POINT{r.left + m_leftMargin, -1}, m_imageWidth, m_imageHeight);
            at.x += press + shift;
            at.y += press + shift;
            const UINT stateFlag = disabled ? DSS_DISABLED : DSS_NORMAL;
            // The icon wins when both an icon and a bitmap are set.
            if (m_icon != nullptr) {
                DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_icon), 0, at.x, at.y, m_imageWidth,
                          m_imageHeight, DST_ICON | stateFlag);
            } else if (HBITMAP bitmap = disabled ? m_disabledBitmap : m_bitmap) {
                DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, m_imageWidth,
                          m_imageHeight, DST_BITMAP | stateFlag);
            }
        }
        if (!caption.empty()) {
            constexpr UINT kFormat = DT_WORDBREAK | DT_CENTER;
            RECT measured{0, 0, clientW, clientH};
            // DT_CALCRECT draws nothing; it shrinks or extends the rectangle to the wrapped text,
            // whose size the layout needs first.
            DrawText(dc, caption.c_str(), -1, &measured, kFormat | DT_CALCRECT);
            const int captionW = measured.right - measured.left, captionH = measured.bottom - measured.top;
            POINT at = m_captionPosition;
            if (m_autoLayout) {
                // Centres the caption in the space right of margin, image and gap. With client
                // width 120, margin 4, image 32, gap 8 and caption 40, 36 pixels remain, half of
                // them 18, so x = 8 + 18 + 32 + 4 = 62. The max keeps a wide caption from sliding
                // left over the image.
                at.x = hasImage ? m_gap + std::max(0, clientW - m_gap - m_imageWidth - m_leftMargin - captionW) / 2 +
                                      m_imageWidth + m_leftMargin
                                : (clientW - captionW) / 2;
                at.y = (clientH - captionH) / 2 - 1;
            }
            at.x += press + shift;
            at.y += press + shift;
            SetBkMode(dc, TRANSPARENT);
            const COLORREF old = ::SetTextColor(dc, TextColor());
            // The measured block placed at the point (lines centred within it):
            // a client-wide rectangle from the point would centre the caption
            // half a client further right than the layout placed it.
            RECT placed{at.x, at.y, at.x + captionW, at.y + captionH};
            DrawText(dc, caption.c_str(), -1, &placed, kFormat);
            ::SetTextColor(dc, old);
        }
    }
    const bool focused = (state & ODS_FOCUS) != 0;
    // DrawFocusRect inverts pixels, so a second call at the same place removes the frame. A
    // focus-only drawing therefore calls it just when the focus differs from the last state, while
    // a full drawing of a focused button puts it on the fresh face.
    if (!disabled && (focused != ((lastState_ & ODS_FOCUS) != 0) || (focused && !focusOnly))) {
        const int side = std::min(r.right - r.left, r.bottom - r.top);
        // Small buttons get a proportional inset: a shorter side of 8 gives 2, and from 16 on it
        // is 3.
        const int inset = side < 16 ? side / 4 : 3;
        const RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        DrawFocusRect(dc, &focus);
    }
    lastAction_ = action;
    // Stored after focus-only drawings too, or the next call would misjudge whether the frame is
    // on screen.
    lastState_ = state;
}

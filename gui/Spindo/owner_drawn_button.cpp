/*
 * Paints a push button entirely from its members: DrawItem fills the face, lays the icon over it
 * and draws the frame last, so the frame stays on top. The constructor takes the three colours
 * from the system's button colours, and they stay in force until the owner assigns others.
 */
#include "gui/Spindo/owner_drawn_button.h"

#include "platform/desktop/controls.h"

IMPLEMENT_DYNAMIC(COwnerDrawnButton, CButton)

COwnerDrawnButton::COwnerDrawnButton()
    : m_faceColor(GetSysColor(COLOR_BTNFACE)),
      m_shadowColor(GetSysColor(COLOR_BTNSHADOW)),
      m_highlightColor(GetSysColor(COLOR_BTNHIGHLIGHT)) {}

COwnerDrawnButton::~COwnerDrawnButton() {
    if (m_icon != nullptr) DestroyIcon(m_icon);
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void COwnerDrawnButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    const RECT r = item->rcItem;
    HBRUSH face = CreateSolidBrush(m_faceColor);
    if (face != nullptr) {
        FillRect(dc, &r, face);
        DeleteObject(face);
    }
    if ((m_drawFlags & kDrawIcon) != 0 && m_icon != nullptr) {
        // The 15 in place of the icon's 16 puts an odd spare pixel on the near side: a button 25
        // wide gives x = 5 and leaves 4 pixels to the right.
        const int x = (r.right - r.left - 15) / 2;
        const int y = (r.bottom - r.top - 15) / 2;
        DrawIconEx(dc, x, y, m_icon, 16, 16, 0, nullptr, DI_NORMAL);
    }
    if ((m_drawFlags & kDrawFrame) == 0) return;
    const bool pressed = m_frameMode == kFrameAlwaysPressed ||
                         (m_frameMode == kFrameFollowsState && (item->itemState & ODS_SELECTED) != 0);
    HPEN shadow = CreatePen(PS_SOLID, 1, m_shadowColor);
    HPEN light = CreatePen(PS_SOLID, 1, m_highlightColor);
    // The frame needs both pens, so one failed pen leaves it out. The old pen goes back before the
    // deletes below, since a pen still selected must not be deleted.
    HGDIOBJ old = shadow != nullptr && light != nullptr ? SelectObject(dc, shadow) : nullptr;
    if (old != nullptr) {
        if (pressed) {
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right - 1, r.top);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.left, r.bottom - 1);
        } else {
            MoveToEx(dc, r.left, r.bottom - 1, nullptr);
            LineTo(dc, r.right, r.bottom - 1);
            MoveToEx(dc, r.right - 1, r.top, nullptr);
            LineTo(dc, r.right - 1, r.bottom);
            SelectObject(dc, light);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right - 1, r.top);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.left, r.bottom - 1);
        }
        SelectObject(dc, old);
    }
    if (shadow != nullptr) DeleteObject(shadow);
    if (light != nullptr) DeleteObject(light);
}

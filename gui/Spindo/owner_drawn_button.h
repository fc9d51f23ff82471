#pragma once
// The player kit's plain owner-drawn push button: a face colour, an
// optional 16 x 16 icon and a one-pixel frame that follows the pressed
// state or stays pressed or raised. The owner sets the members before the
// button is first drawn.

#include <cstdint>

#include "platform/afx/controls.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"

class COwnerDrawnButton : public CButton {
    DECLARE_DYNAMIC(COwnerDrawnButton)
public:
    enum : uint32_t { kDrawFrame = 0x1, kDrawIcon = 0x2 };
    enum : uint32_t { kFrameFollowsState = 0, kFrameAlwaysPressed = 1, kFrameAlwaysRaised = 2 };

    COwnerDrawnButton();
    ~COwnerDrawnButton() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    COLORREF m_faceColor;
    COLORREF m_shadowColor;
    COLORREF m_highlightColor;
    uint32_t m_drawFlags = 0;
    HICON m_icon = nullptr;  // owned
    uint32_t m_frameMode = kFrameFollowsState;
};

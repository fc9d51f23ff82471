// The two kinds of scroll bar the tree-list control lays out: CQZ_ScrollBar,
// until the skinned scroll bar is built the framework scroll bar window
// keeping its scroll information, and the library's fader.
#pragma once

#include <cstdint>

#include "gui/valuecontrols/fader.h"
#include "platform/afx/controls.h"

class CQZ_ScrollBar : public CScrollBar {
public:
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const { return CScrollBar::GetScrollInfo(info, mask); }
    void SetScrollInfo(SCROLLINFO* info, BOOL redraw) { CScrollBar::SetScrollInfo(info, redraw); }
    int SetScrollPos(int pos, BOOL redraw) { return CScrollBar::SetScrollPos(pos, redraw); }
    bool IsVisible() const { return m_hWnd != nullptr && IsWindowVisible(); }
    // The previous visibility.
    bool Show(int command);
};

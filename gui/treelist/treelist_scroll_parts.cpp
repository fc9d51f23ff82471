/*
 * Shows or hides a scroll bar, returning its previous visibility.
 */
#include "gui/treelist/treelist_scroll_parts.h"

bool CQZ_ScrollBar::Show(int command) {
    const bool before = IsVisible();
    if (m_hWnd != nullptr) ShowWindow(command);
    return before;
}

/*
 * Applies command-update results to control windows and paints a bitmap stretched over a control.
 * UpdateCommandUIFromParents wraps the window in a CWem4CmdUI and offers it to the parents'
 * handlers; a handler calls back into Enable or SetCheck, which choose the control's operation by
 * its kind. When no parent handles the update it can go on through the installed services to the
 * frame.
 */
#include "model/views/ui_utilities_cmd_ui.h"

#include "model/views/ui_utilities_services.h"

void CWem4CmdUI::Enable(bool on) {
    ICmdUIControl* w = m_pOther;
    // An ordinary control already in the wanted state is left alone; for a menu update the
    // framework's enable runs regardless of the state.
    if (w == nullptr || m_bForMenu || w->IsEnabled() != on) {
        if (w != nullptr && !m_bForMenu && w->Kind() == CmdUIControlKind::SkinnedFader) {
            w->FaderEnable(on);
        } else if (w != nullptr) {
            w->FrameworkEnable(on);
        }
    }
    // The framework's enable marks the state as handled as well.
    m_bEnableChanged = true;
}

void CWem4CmdUI::SetCheck(int state) {
    ICmdUIControl* w = m_pOther;
    if (w == nullptr) return;
    switch (w->Kind()) {
        case CmdUIControlKind::SkinnedUniButton:
            if (state == 0) {
                w->SetButtonChecked(false);
                w->RedrawButton(false);
            } else if (state == 1) {
                w->SetButtonChecked(true);
            } else if (state == 2) {
                // State 2 leaves the checked flag as it was and only draws the third look.
                w->RedrawButton(true);
            }
            break;
        case CmdUIControlKind::OwnerDrawnButton: {
            const bool checked = state == 1 || state == 2;
            if (w->OwnerDrawnChecked() != checked) {
                w->SetOwnerDrawnChecked(checked);
                w->RedrawNow();
            }
            break;
        }
        case CmdUIControlKind::UniButton:
            w->SetUniButtonCheck(state);
            break;
        default:
            w->FrameworkSetCheck(state);
            break;
    }
}

bool UpdateCommandUIFromParents(ICmdUIControl* window, bool walkAll, bool routeToFrame,
                                bool disableIfNoHandler,
                                ICmdUIHandler* (*handlerOf)(ICmdUIControl* parent)) {
    if (window == nullptr || !window->HasHandle()) return false;
    CWem4CmdUI cmdUI(window, window->ControlId());
    for (ICmdUIControl* parent = window->Parent(); parent != nullptr; parent = parent->Parent()) {
        // Without a handlerOf function no parent handles anything, and only the frame route is
        // left.
        ICmdUIHandler* handler = handlerOf != nullptr ? handlerOf(parent) : nullptr;
        if (handler != nullptr && handler->OnUpdateCommandUI(cmdUI)) return true;
        if (!walkAll) break;
    }
    if (routeToFrame)
        return UiUtilityServices().RouteCommandUIThroughFrame(cmdUI, disableIfNoHandler);
    return false;
}

bool CStretchBmpStatic::Draw(IStretchPainter& painter) {
    int width = 0, height = 0;
    // Without a bitmap it still answers true, and the context's modes are not touched.
    if (!painter.GetBitmapSize(width, height)) return true;
    const DrawingRect client = painter.ClientRect();
    const int oldStretch = painter.SetStretchMode(kStretchModeHalftone);
    const int oldMap = painter.SetMapMode(kMapModeText);
    painter.StretchBitmap(client, width, height);
    painter.SetMapMode(oldMap);
    painter.SetStretchMode(oldStretch);
    return true;
}

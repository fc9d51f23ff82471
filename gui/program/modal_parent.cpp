#include "gui/program/modal_parent.h"

#include "core/log/logger.h"
#include "gui/program/layout_window_services.h"
#include "platform/afx/app.h"
#include "platform/afx/dialog.h"

CWnd* ProspectiveModalOwner() {
    if (HWND active = ::GetActiveWindow(); active != nullptr && ::IsWindow(active)) {
        if (HWND top = ::GetAncestor(active, GA_ROOT); top != nullptr) return CWnd::FromHandle(top);
    }
    CWinThread* thread = AfxGetThread();
    return thread != nullptr ? thread->GetMainWnd() : nullptr;
}

bool ReparentModalDialog(CDialog& dialog, const char* sourceFile, long line) {
    if (dialog.m_pParentWnd != nullptr) return false;
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread != nullptr ? thread->GetMainWnd() : nullptr;
    CWnd* owner = ProspectiveModalOwner();
    if (main == nullptr || owner == nullptr) return false;
    if (owner->GetSafeHwnd() == main->GetSafeHwnd() || !LayoutWindowServices().IsLayoutWindow(owner)) return false;
    TraceLine("%s(%ld): INFO: Set parent to main window to avoid open modal dialog not centered to main window.",
              sourceFile, line);
    dialog.m_pParentWnd = main;
    return true;
}

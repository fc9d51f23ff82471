/*
 * Puts an existing window inside a child window of its own and relays the host's size and show
 * messages to it. The pointer to the hosted window is not owned, so its handle is tested before
 * each use.
 */
#include "gui/windows/enclosing_window.h"

BEGIN_MESSAGE_MAP(CWndEnclosingCWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

bool HasWindow(const CWnd* w) { return w != nullptr && ::IsWindow(w->GetSafeHwnd()); }

}  // namespace

BOOL CWndEnclosingCWnd::Create(CWnd* parent, CWnd* enclosed, UINT id) {
    if (parent == nullptr || enclosed == nullptr) return FALSE;
    RECT rect{0, 0, 10, 10};
    if (HasWindow(enclosed)) enclosed->GetClientRect(&rect);
    if (!CreateEx(WS_EX_CONTROLPARENT, AFX_WND_CLASS, "QZ CWnd Enclosing Wnd", WS_CHILD, rect, parent, id)) {
        return FALSE;
    }
    enclosed_ = enclosed;
    // A window without a handle is only remembered; SetEnclosed must be called again once it has
    // one.
    if (HasWindow(enclosed_)) Adopt();
    return TRUE;
}

bool CWndEnclosingCWnd::SetEnclosed(CWnd* enclosed) {
    enclosed_ = enclosed;
    if (!HasWindow(enclosed_) || !::IsWindow(m_hWnd)) return false;  // no host yet: nothing to adopt into
    return Adopt();
}

bool CWndEnclosingCWnd::Adopt() {
    ::SetParent(enclosed_->GetSafeHwnd(), m_hWnd);
    // Stays hidden until the host itself receives a show message.
    enclosed_->ShowWindow(SW_HIDE);
    return true;
}

void CWndEnclosingCWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (HasWindow(enclosed_)) ::MoveWindow(enclosed_->GetSafeHwnd(), 0, 0, cx, cy, TRUE);
}

void CWndEnclosingCWnd::OnShowWindow(BOOL show, UINT status) {
    if (HasWindow(enclosed_)) enclosed_->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    CWnd::OnShowWindow(show, status);
}

#include "platform/afx/controlbar.h"

#include "platform/afx/app.h"
#include "platform/resources/resources.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CFrameWnd* CControlBar::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, FromHandlePermanent(h))) return frame;
    return nullptr;
}

int CControlBar::FixedHeight() const { return height_; }

void CControlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    UpdateDialogControls(target ? static_cast<CCmdTarget*>(target) : this, disableIfNoHandler);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    OnUpdateCmdUI(GetParentFrame(), static_cast<BOOL>(wParam));
    return 0;
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnWndMsg(message, wParam, lParam, result)) return TRUE;
    if (message != WM_COMMAND && message != WM_NOTIFY) return FALSE;
    // The bar's own controls report to it; the frame's route handles them.
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    *result = frame->SendMessage(message, wParam, lParam);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, DWORD barStyle, UINT id) {
    if (!parent || m_hWnd) return FALSE;
    const HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(templateId), RT_DIALOG);
    if (!found) return FALSE;
    plat::desktop::DialogSource source;
    source.dialog = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
    source.size = SizeofResource(module, found);
    if (!source.dialog || !(source.dialog->style & WS_CHILD)) return FALSE;  // a bar lives inside its frame
    if (HRSRC init = FindResource(module, MAKEINTRESOURCE(templateId), RT_DLGINIT)) {
        source.init = LockResource(LoadResource(module, init));
        source.initSize = SizeofResource(module, init);
    }
    const HWND hwnd = plat::desktop::CreateDialogFrom(module, source, parent->m_hWnd, &CDialogBar::BarProc, 0);
    if (!hwnd) return FALSE;
    if (!SubclassWindow(hwnd)) {
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    ::SetWindowLongPtr(hwnd, GWLP_ID, static_cast<intptr_t>(id));
    m_dwStyle = barStyle & (CBRS_TOP | CBRS_BOTTOM) ? barStyle : barStyle | CBRS_TOP;
    CRect r;
    GetWindowRect(&r);
    height_ = r.Height();
    ShowWindow(SW_SHOW);
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
    return TRUE;
}

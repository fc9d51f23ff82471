// The message hooks of a layout window: size limits from the layout,
// maximising and restoring inside the layout, caption buttons and the
// control names of a skinned window, and reporting the window's place.
#include <cstdlib>

#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "layout/layout_services.h"
#include "layout/windows/layout_wnd.h"
#include "layout/windows/layout_wnd_tmpl.h"
#include "layout/windows/window_frame.h"
#include "platform/desktop/input.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// The window size of a client size, by the window's own frame.
POINT WindowSizeOf(HWND hwnd, const LayoutSize& client) {
    RECT r{0, 0, client.cx, client.cy};
    AddWindowFrame(hwnd, &r);
    return POINT{r.right - r.left, r.bottom - r.top};
}

// The hint line's text over a sizing border of a docking layout.
constexpr long kDockingHintString = 8987;

}  // namespace

void ShowDockingHint(HWND hwnd) {
    LayoutServices().SetMainFrameHintText(LoadStringTemp(kDockingHintString));
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, hwnd, 0};
    if (!TrackMouseEvent(&track))
        TraceLine("%s(%ld): _TrackMouseEvent failed, GetLastError() returned: 0x%08lx\n", "layout_wnds",
                  static_cast<long>(__LINE__), static_cast<unsigned long>(plat::GetLastError()));
}

LRESULT CLayoutWnd::PreSizing(WPARAM edge, RECT* proposed) {
    // A docking layout snaps the edge and pushes the neighbours; the loop
    // goes on with the rectangle as changed.
    if (ILayoutDock* dock = GetLayoutDock()) dock->OnSizing(this, edge, proposed);
    return 0;
}

LRESULT CLayoutWnd::PreMoving(WPARAM wParam, RECT* proposed) {
    ILayoutDock* dock = GetLayoutDock();
    return dock != nullptr ? dock->OnMoving(this, wParam, proposed) : 0;
}

void CLayoutWnd::PostEnterSizeMove(WPARAM wParam, LPARAM lParam) {
    if (ILayoutDock* dock = GetLayoutDock()) dock->BeginDrag(this, wParam, lParam);
}

void CLayoutWnd::PostExitSizeMove(WPARAM wParam, LPARAM lParam) {
    if (ILayoutDock* dock = GetLayoutDock()) dock->EndDrag(this, wParam, lParam);
}

LRESULT CLayoutWnd::PreGetMinMaxInfo(WPARAM, MINMAXINFO* info) {
    const HWND hwnd = GetLayoutHwnd();
    LayoutSize minimum;
    if (info != nullptr && hwnd != nullptr && m_manager != nullptr && m_manager->GetCurrentLayout() != nullptr &&
        m_manager->GetCurrentMinSize(m_id, &minimum, 0))
        info->ptMinTrackSize = WindowSizeOf(hwnd, minimum);
    return 1;
}

LRESULT CLayoutWnd::PreWindowPosChanging(WPARAM, WINDOWPOS* pos) {
    const HWND hwnd = GetLayoutHwnd();
    _tLayoutWindowInfo record;
    LayoutSize maximum;
    if (pos == nullptr || hwnd == nullptr || m_manager == nullptr || m_manager->GetCurrentLayout() == nullptr ||
        !m_manager->GetCurrentWindowInfo(m_id, &record) || !m_manager->GetCurrentMaxSize(m_id, &maximum, 0) ||
        (pos->flags & SWP_NOSIZE))
        return 1;
    const POINT most = WindowSizeOf(hwnd, maximum);
    if (pos->cx > most.x) pos->cx = most.x;
    if (pos->cy > most.y) pos->cy = most.y;
    return 0;
}

LRESULT CLayoutWnd::PreSysCommand(WPARAM wParam, LPARAM) {
    if (m_manager == nullptr || m_manager->GetCurrentLayout() == nullptr) return 1;
    const WPARAM command = wParam & 0xFFF0;
    const bool maximized = IsMaximized();
    if (command == SC_MAXIMIZE && !maximized) {
        m_manager->ApplyLayoutWindows(m_manager->GetCurrentVisibleWindows(), m_manager->GetCurrentOptions(), 1, m_id, 0);
        return 0;
    }
    if (command == SC_RESTORE && maximized) {
        m_manager->ApplyLayoutWindows(m_manager->GetCurrentVisibleWindows(), m_manager->GetCurrentOptions(), 1, 0, m_id);
        return 0;
    }
    return 1;
}

LRESULT CLayoutWnd::PreDestroy(WPARAM, LPARAM) {
    Unregister();
    return 1;
}

LRESULT CLayoutWnd::PreCreate(WPARAM, LPARAM) {
    if (auto* designer = dynamic_cast<CQZ_BeautyDialogDesigner*>(this)) {
        designer->RegisterControlName("ID_MAIN_MAXIMIZE", ID_MAIN_MAXIMIZE, nullptr, nullptr);
        designer->RegisterControlName("ID_MAIN_RESTORE", ID_MAIN_RESTORE, nullptr, nullptr);
        designer->RegisterControlName("IDC_ACTIVE_FRAME", IDC_ACTIVE_FRAME, nullptr, nullptr);
        designer->RegisterControlName("ID_MAIN_CLOSE", ID_MAIN_CLOSE, nullptr, nullptr);
        designer->RegisterControlName("IDC_MAIN_CAPTION", IDC_MAIN_CAPTION, nullptr, nullptr);
    }
    return 0;
}

LRESULT CLayoutWnd::PreShowWindow(WPARAM show, LPARAM) {
    if (!show || m_id == 0 || m_manager == nullptr || m_manager->GetCurrentLayout() == nullptr) return 1;
    return (m_manager->GetCurrentVisibleWindows() & m_id) != 0 ? 1 : 0;
}

void CLayoutWnd::PostCreate(WPARAM, LPARAM) {
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd == nullptr) return;
    for (const int id : {ID_MAIN_MAXIMIZE, ID_MAIN_RESTORE, ID_MAIN_CLOSE})
        if (const HWND item = GetDlgItem(hwnd, id)) LayoutServices().AddCaptionButtonWindow(item);
}

void CLayoutWnd::PostInitDialog(WPARAM wParam, LPARAM lParam) { PostCreate(wParam, lParam); }

void CLayoutWnd::ReportClientRect(bool onlyWhenVisible) {
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd == nullptr || (onlyWhenVisible && !IsWindowVisible(hwnd))) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    ReportRect(r, 0);
}

void CLayoutWnd::PostMove(WPARAM wParam, LPARAM lParam) {
    ReportClientRect(true);
    if (ILayoutDock* dock = GetLayoutDock()) dock->OnWindowMoved(this, wParam, lParam);
}

void CLayoutWnd::PostSize(WPARAM wParam, LPARAM lParam) {
    ReportClientRect(true);
    if (ILayoutDock* dock = GetLayoutDock()) dock->OnWindowSized(this, wParam, lParam);
}

void CLayoutWnd::PostDestroy(WPARAM, LPARAM) { ReportClientRect(false); }

void CLayoutWnd::TellDockingParent() {
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd == nullptr || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) == 0) return;
    auto* parent = dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(GetParent(hwnd)));
    if (parent != nullptr && parent != this) parent->OnDockedWindowChanged(this);
}

void CLayoutWnd::PostDisplayChange(WPARAM, LPARAM) {
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd == nullptr || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr) return;
    KeepRectOnMonitor(r);
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace layout

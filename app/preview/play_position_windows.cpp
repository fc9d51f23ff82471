#include "app/preview/play_position_windows.h"

#include <map>

#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/ui/hooks.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

std::map<HWND, HWND>& Windows() {
    static std::map<HWND, HWND> windows;
    return windows;
}
HHOOK g_destroyHook = nullptr;

// Installed with the first window and kept for the thread's life.
LRESULT WatchDestroyed(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND) Windows().erase(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(g_destroyHook, code, wParam, lParam);
}

// The window's command update offered to its parents, nearest first, then to
// the main window; the first update handler answers.
void UpdateCommandOf(CWnd* control) {
    CCmdUI state;
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(control->m_hWnd));
    state.m_pOther = control;
    CWnd* main = AfxGetMainWnd();
    for (HWND parent = ::GetParent(control->m_hWnd); parent != nullptr; parent = ::GetParent(parent)) {
        CWnd* target = CWnd::FromHandlePermanent(parent);
        if (target != nullptr && state.DoUpdate(target, false)) return;
        if (target != nullptr && target == main) return;
    }
    if (main != nullptr) state.DoUpdate(main, false);
}

}  // namespace

bool AddPlayPositionDependentWindow(HWND window) {
    if (window == nullptr || !::IsWindow(window)) return false;
    if (g_destroyHook == nullptr) g_destroyHook = ::SetWindowsHookEx(WH_CBT, &WatchDestroyed, nullptr, 0);
    Windows()[window] = window;
    return true;
}

bool RemovePlayPositionDependentWindow(HWND window) { return Windows().erase(window) > 0; }

size_t PlayPositionDependentWindowCount() { return Windows().size(); }

size_t UpdatePlayPositionDependentWindows() {
    size_t updated = 0;
    // An update may make or destroy windows: the walk goes by key, each looked up afresh.
    HWND next = nullptr;
    for (auto it = Windows().begin(); it != Windows().end(); it = Windows().upper_bound(next)) {
        next = it->first;
        CWnd* control = CWnd::FromHandlePermanent(it->second);
        if (control == nullptr || dynamic_cast<IControlIsPlayPositionDependant*>(control) == nullptr) continue;
        UpdateCommandOf(control);
        ++updated;
    }
    return updated;
}

#include "app/preview/ui/graphics_layout_window.h"

#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/transport_graphics_window.h"

#include "core/log/logger.h"
#include "layout/manager/layout_manager.h"

IMPLEMENT_DYNCREATE(CGraphicsLayoutWnd, CWnd)

CGraphicsLayoutWnd::CGraphicsLayoutWnd() = default;

// The layout side leaves the manager before the window goes.
CGraphicsLayoutWnd::~CGraphicsLayoutWnd() = default;

int CGraphicsLayoutWnd::CreateLayoutWindow(CWnd* parent, layout::_tLayoutWndID id, const char* caption) {
    // The window's place comes from the layout; until it has one, beside the
    // main window's top right corner.
    RECT at{0, 0, 420, 340};
    if (parent != nullptr && parent->m_hWnd != nullptr) {
        RECT p{};
        ::GetWindowRect(parent->m_hWnd, &p);
        at = RECT{p.right - 440, p.top + 80, p.right - 20, p.top + 420};
    }
    if (!CreateGraphics(parent, at, caption != nullptr && *caption != '\0' ? caption : "Preview", false)) {
        TraceAtLoggerLevel("Preview window: the layout's video window could not be made");
        return 0;
    }
    RegisterWithLayout(kRegistrationName, id, m_manager, true);
    RECT placed{};
    if (GetLayoutRect(&placed, 0)) MoveToRect(&placed);
    return 1;
}

bool CGraphicsLayoutWnd::MaximizeInLayout(bool maximize, bool force) {
    if (m_hWnd == nullptr) return false;
    if (maximize == IsFullScreen() && !force) return false;
    SetFullScreen(maximize);
    return true;
}

int CGraphicsLayoutWnd::ChangeStyle(layout::_tLayoutWndID visibleWindows, int32_t options) {
    if (IsFullScreen()) return 0;
    return CChildLayoutWndTmpl::ChangeStyle(visibleWindows, options);
}

void CGraphicsLayoutWnd::ToggleFullScreen() {
    auto* manager = dynamic_cast<layout::CLayoutWndManager*>(m_manager);
    if (manager == nullptr || manager->GetCurrentLayout() == nullptr || !manager->IsWindowRegistered(this)) {
        CGraphics::ToggleFullScreen();
        return;
    }
    const bool on = !IsFullScreen();
    layout::LayoutSwitchRequest request;
    request.visibleWindows = manager->GetVisibleWindows() | m_id;
    request.options = manager->GetOptions();
    request.flags = layout::kSwitchForce;  // the same windows: the switch runs for the maximised set
    request.maximize = on ? m_id : 0;
    request.restore = on ? 0 : m_id;
    manager->SwitchLayout(request);
    // A layout that did not call back (it does not show the window): by itself.
    if (IsFullScreen() != on) CGraphics::ToggleFullScreen();
}

void RegisterGraphicsLayoutWindowClass() {
    // The "Program" and the "Source" window: both windows with roles.
    for (layout::_tLayoutWndID id : {layout::LAYOUT_WINDOW_VISIBLE_VIDEO, layout::LAYOUT_WINDOW_VISIBLE_VIDEO2}) {
        layout::CLayoutWndManager::_creationEntry entry;
        entry.runtimeClass = RUNTIME_CLASS(CTheNewVovevGraphics);
        entry.windowId = id;
        layout::CLayoutWndManager::SetCreationSlot(entry);
    }
}

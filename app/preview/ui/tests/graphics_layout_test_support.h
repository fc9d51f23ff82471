#pragma once
// The ground of the preview window tests under the real layout manager: a
// main window registered as the layout's main frame, the layout services
// that answer the manager, and a window record aligned to the main window.

#include <initializer_list>
#include <memory>

#include "app/preview/ui/graphics_layout_window.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "platform/afx/wnd.h"

namespace graphics_layout_test {

class MainWnd : public CWnd, public layout::CLayoutWndChangeStyle {
public:
    explicit MainWnd(layout::CLayoutWndManager* manager) {
        CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr, nullptr);
        RegisterWithLayout("MainFrame", layout::LAYOUT_WINDOW_VISIBLE_MAINFRAME, manager, true);
    }
};

struct Services : layout::ILayoutServices {
    layout::ILayoutWndManager* GetLayoutManager() override { return manager; }
    layout::ILayoutWndManager* manager = nullptr;
};

// A window of the layout at the offsets from the reference window's edges, sized by them.
inline layout::_tLayoutWindowInfo Record(layout::_tLayoutWndID id, layout::_tLayoutWndID reference, int left,
                                         int top, int right, int bottom) {
    using namespace layout;
    _tLayoutWindowInfo w;
    w.id = id;
    _tLayoutAlignInfo& a = w.align[0];
    a.refWindow = reference;
    a.left = layout::QZGUI_LEFT, a.top = layout::QZGUI_TOP, a.right = layout::QZGUI_RIGHT, a.bottom = layout::QZGUI_BOTTOM;
    a.options = layout::QZGUI_SIZEX | layout::QZGUI_SIZEY;
    a.offset[0] = left, a.offset[1] = top, a.offset[2] = right, a.offset[3] = bottom;
    w.alignCount = 1;
    return w;
}

// A free "Edit" layout of the main window and the given windows under a
// real manager, which makes the preview windows by their creation slots.
class LayoutGround {
public:
    explicit LayoutGround(std::initializer_list<layout::_tLayoutWindowInfo> windows) {
        using namespace layout;
        RegisterGraphicsLayoutWindowClass();
        _tLayoutDescription d;
        d.name = "Edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = LAYOUT_OPT_FREE;
        d.visibleWindows = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
        d.allowedWindows = 0xFFFF;
        d.windows[d.windowCount++] = Record(LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0, 0, 0, 0, 0);
        for (const _tLayoutWindowInfo& w : windows) d.windows[d.windowCount++] = w;
        manager = std::make_unique<CLayoutWndManager>();
        manager->Init({d}, LAYOUT_NUM_EDIT);
        services.manager = manager.get();
        InstallLayoutServices(&services);
        main = std::make_unique<MainWnd>(manager.get());
    }
    ~LayoutGround() {
        main.reset();
        manager.reset();
        layout::InstallLayoutServices(nullptr);
        layout::CLayoutWndManager::ClearCreationSlots();
    }
    LayoutGround(const LayoutGround&) = delete;
    LayoutGround& operator=(const LayoutGround&) = delete;

    std::unique_ptr<layout::CLayoutWndManager> manager;
    Services services;
    std::unique_ptr<MainWnd> main;
};

// The main window with the layout's "Program" window on its left and its
// "Source" window on its right (neither shown yet), on a 1280 x 1024 screen
// whose work area ends at 984.
inline std::unique_ptr<LayoutGround> ProgramAndSourceGround() {
    using namespace layout;
    return std::make_unique<LayoutGround>(std::initializer_list<_tLayoutWindowInfo>{
        Record(LAYOUT_WINDOW_VISIBLE_VIDEO, LAYOUT_WINDOW_VISIBLE_MAINFRAME, -10, -10, 650, 500),
        Record(LAYOUT_WINDOW_VISIBLE_VIDEO2, LAYOUT_WINDOW_VISIBLE_MAINFRAME, -660, -10, 1250, 500)});
}

}  // namespace graphics_layout_test

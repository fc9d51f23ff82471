#pragma once
// The windows the output arrangement tests hand to a real layout manager: a
// top-level window registered under a layout id, the layout services that
// answer with the manager, and an application object whose main window the
// arrangements ask for.

#include <memory>

#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"

namespace arrangement_fixture {

class LayoutFrame : public CWnd, public layout::CLayoutWndChangeStyle {
public:
    LayoutFrame(layout::CLayoutWndManager* manager, const char* name, layout::_tLayoutWndID id, RECT at) {
        CreateEx(0, nullptr, name, WS_POPUP | WS_VISIBLE, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 nullptr, nullptr);
        RegisterWithLayout(name, id, manager, true);
    }
};

struct LayoutServices : layout::ILayoutServices {
    layout::ILayoutWndManager* GetLayoutManager() override { return manager; }
    layout::ILayoutWndManager* manager = nullptr;
};

class ArrangementApp : public CWinApp {
public:
    ArrangementApp() : CWinApp("arrangements") {}
};

// A manager started on the editing screen from the preset folder as it
// stands, with the main frame and the video window registered with it and
// the main frame as the application's main window.
struct LayoutWindows {
    void Start(RECT mainAt, RECT videoAt) {
        using namespace layout;
        manager = std::make_unique<CLayoutWndManager>();
        manager->Init({}, LAYOUT_NUM_EDIT);
        services.manager = manager.get();
        InstallLayoutServices(&services);
        main = std::make_unique<LayoutFrame>(manager.get(), "MainFrame", LAYOUT_WINDOW_VISIBLE_MAINFRAME, mainAt);
        video = std::make_unique<LayoutFrame>(manager.get(), "Video", LAYOUT_WINDOW_VISIBLE_VIDEO, videoAt);
        app.m_pMainWnd = main.get();
    }
    void Release() {
        app.m_pMainWnd = nullptr;
        video.reset();
        main.reset();
        manager.reset();
        layout::InstallLayoutServices(nullptr);
        layout::CLayoutWndManager::ClearCreationSlots();
    }
    static RECT RectOf(const CWnd& w) {
        RECT r{};
        ::GetWindowRect(w.m_hWnd, &r);
        return r;
    }

    ArrangementApp app;
    std::unique_ptr<layout::CLayoutWndManager> manager;
    LayoutServices services;
    std::unique_ptr<LayoutFrame> main;
    std::unique_ptr<LayoutFrame> video;
};

}  // namespace arrangement_fixture

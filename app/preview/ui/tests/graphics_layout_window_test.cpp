// The preview graphics window under the real layout manager: made on demand
// when the layout shows the video window, placed at its layout rectangle,
// and full screen through the layout on its monitor's work area and back.
#include "app/preview/ui/graphics_layout_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "app/preview/ui/tests/graphics_layout_test_support.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"

namespace graphics_layout_window_test {

using namespace layout_test;
using namespace layout;

constexpr _tLayoutWndID kMain = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kVideo = LAYOUT_WINDOW_VISIBLE_VIDEO;

using graphics_layout_test::Record;

class GraphicsLayoutWindow : public LayoutScreenTest {
protected:
    GraphicsLayoutWindow() {
        // The second monitor's work area leaves room for a panel.
        plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984}),
                               MonitorAt({1280, 0, 2560, 1024}, false, {1280, 40, 2560, 1024})});
        ground = std::make_unique<graphics_layout_test::LayoutGround>(
            std::initializer_list<_tLayoutWindowInfo>{Record(kVideo, kMain, -10, -10, 950, 600)});
        manager = ground->manager.get();
    }
    ~GraphicsLayoutWindow() override {
        CloseGraphics();
        ground.reset();
    }
    CGraphicsLayoutWnd* Shown() {
        manager->ToggleWindow(kVideo);
        return dynamic_cast<CGraphicsLayoutWnd*>(manager->FindRegisteredWindow(kVideo));
    }
    static RECT ClientOnScreen(HWND h) {
        RECT r{};
        ::GetClientRect(h, &r);
        MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static RECT WindowRect(HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return r;
    }
    static void DoubleClickInVideo(CGraphics* g) {
        const RECT v = g->GetVideoRect();
        ::SendMessage(g->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(v.left + 10, v.top + 10));
    }

    std::unique_ptr<graphics_layout_test::LayoutGround> ground;
    CLayoutWndManager* manager = nullptr;
};

TEST_F(GraphicsLayoutWindow, TheLayoutMakesTheVideoWindowAndPlacesItAtItsRectangle) {
    CGraphicsLayoutWnd* g = Shown();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetLayoutName(), "Graphics");
    EXPECT_TRUE(g->GetAutoDelete());
    EXPECT_TRUE(::IsWindowVisible(g->m_hWnd));
    // It is the program's main preview window, for both roles.
    EXPECT_EQ(FindGraphicsWindow(kGraphicsRoleMain), g);
    EXPECT_EQ(FindGraphicsWindow(kGraphicsRoleArrangement), g);
    ASSERT_NE(g->GetMonitor(), nullptr);
    RECT placed{};
    ASSERT_TRUE(manager->GetWindowPosition(kVideo, &placed, 0));
    EXPECT_EQ(RectText(ClientOnScreen(g->m_hWnd)), RectText(placed));
    // The title names what the window shows: nothing yet.
    char title[128] = {};
    ::GetWindowText(g->m_hWnd, title, sizeof title);
    EXPECT_EQ(std::string(title), "Preview: EMPTY");
    // Hidden by the layout, then shown again: the same window.
    manager->ToggleWindow(kVideo);
    EXPECT_FALSE(::IsWindowVisible(g->m_hWnd));
    EXPECT_EQ(Shown(), g);
}

TEST_F(GraphicsLayoutWindow, FullScreenRunsThroughTheLayoutOnTheWindowsMonitorAndBack) {
    // The main window on the second monitor, the video window docked to it:
    // full screen takes that monitor's work area.
    ::SetWindowPos(ground->main->m_hWnd, nullptr, 1280, 40, 1280, 984, SWP_NOZORDER | SWP_NOACTIVATE);
    CGraphicsLayoutWnd* g = Shown();
    ASSERT_NE(g, nullptr);
    const RECT before = WindowRect(g->m_hWnd);
    ASSERT_GE(before.left, 1280);
    DoubleClickInVideo(g);
    EXPECT_TRUE(g->IsFullScreen());
    EXPECT_TRUE(g->IsMaximized());
    EXPECT_NE(manager->GetMaximizedWindows() & kVideo, 0u);
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(RECT{1280, 40, 2560, 1024}));
    EXPECT_EQ(::GetWindowLongPtr(g->m_hWnd, GWL_STYLE) & WS_CAPTION, 0);
    // No change of docking style while full screen.
    EXPECT_EQ(g->ChangeStyle(manager->GetVisibleWindows(), LAYOUT_OPT_DOCKING), 0);
    DoubleClickInVideo(g);
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_EQ(manager->GetMaximizedWindows() & kVideo, 0u);
    EXPECT_NE(::GetWindowLongPtr(g->m_hWnd, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(before));
}

// In the shipped skin the window's caption buttons maximise and restore it
// in the layout, which is full screen and back.
TEST_F(GraphicsLayoutWindow, TheCaptionButtonsSwitchFullScreenThroughTheLayout) {
    std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
    data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
    ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    InitGuiLibraryObject();
    CGraphicsLayoutWnd* g = Shown();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->IsSkinned());
    const RECT before = WindowRect(g->m_hWnd);
    const auto click = [&](int id) {
        const HWND button = ::GetDlgItem(g->m_hWnd, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(::IsWindowVisible(button)) << id;
        ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    };
    click(ID_MAIN_MAXIMIZE);
    EXPECT_TRUE(g->IsFullScreen());
    EXPECT_NE(manager->GetMaximizedWindows() & kVideo, 0u);
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(RECT{0, 0, 1280, 984}));
    click(ID_MAIN_RESTORE);
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_EQ(manager->GetMaximizedWindows() & kVideo, 0u);
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(before));
    CloseGraphics();
    ReleaseAllControlTemplateFiles();
    ShutdownGuiLibraryObject();
    ResetGuiLibrarySettings();
    ::unsetenv("VIDCRAFT_DATA_DIR");
}

// Without a manager the window switches by itself.
TEST_F(GraphicsLayoutWindow, AWindowNoLayoutHoldsGoesFullScreenByItself) {
    InstallLayoutServices(nullptr);
    CGraphics* g = OpenGraphics(nullptr, RECT{100, 100, 600, 500}, "Preview");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(manager->FindRegisteredWindow(kVideo), nullptr);
    DoubleClickInVideo(g);
    EXPECT_TRUE(g->IsFullScreen());
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(RECT{0, 0, 1280, 984}));
    DoubleClickInVideo(g);
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_EQ(RectText(WindowRect(g->m_hWnd)), RectText(RECT{100, 100, 600, 500}));
}

}  // namespace graphics_layout_window_test

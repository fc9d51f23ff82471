// The preview graphics window and its monitor over the headless window
// layer: the geometry of the frame, the mode the monitor makes after its
// creation, frames of the video engine's paint path in the monitor (and in
// the present log), black without a mode, and full screen by a double-click.
#include "app/preview/ui/graphics_window.h"

#include <gtest/gtest.h>

#include "engine/video/modes/preview_mode_adapter.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/output/output_device.h"
#include "engine/video/output/output_paint.h"
#include "platform/desktop/present.h"
#include "platform/ui/monitors.h"

namespace graphics_window_test {

using namespace mode_tests;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The window's client size becomes w x h.
void SetClientSize(CGraphics& g, int w, int h) {
    RECT window{}, client{};
    ::GetWindowRect(g.m_hWnd, &window);
    ::GetClientRect(g.m_hWnd, &client);
    const int extraW = (window.right - window.left) - client.right, extraH = (window.bottom - window.top) - client.bottom;
    ::SetWindowPos(g.m_hWnd, nullptr, 0, 0, w + extraW, h + extraH, SWP_NOMOVE | SWP_NOZORDER);
}

// The monitor's pixels as the screen composes its top-level window.
class Screen {
public:
    explicit Screen(HWND top) : top_(top) {}
    uint32_t At(HWND child, int x, int y) const {
        RECT t{}, c{};
        ::GetWindowRect(top_, &t);
        ::GetWindowRect(child, &c);
        const int w = t.right - t.left, h = t.bottom - t.top;
        plat::gdi::testing::Surface surface(w, h);
        surface.Fill(0x123456);
        plat::desktop::ComposeTopLevel(top_, surface.dc());
        const std::vector<uint32_t> pixels = surface.Pixels();
        return pixels[(c.top - t.top + y) * w + (c.left - t.left + x)] & 0xFFFFFF;
    }

private:
    HWND top_;
};

class GraphicsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        VideoModeSettingsValues().clear();
        kept_ = GetDefaultVideoModeKind();
        SetDefaultVideoModeKind(kVideoModeVfW);
        SetOutputWindowServices(&ProgramVideoModeOutputWindows());
    }
    void TearDown() override {
        CloseGraphics();
        SetOutputWindowServices(nullptr);
        SetDefaultVideoModeKind(kept_);
    }
    CGraphics* Open(int w = 400, int h = 300) {
        CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 20 + w, 20 + h}, "Preview");
        if (g != nullptr) SetClientSize(*g, w, h);
        Pump();
        return g;
    }
    int32_t kept_ = 0;
};

TEST(GraphicsGeometry, VideoAreaTitleAndTrackingMinimumFromTheMargins) {
    const GraphicsMargins m;
    struct Case {
        RECT client;
        RECT video;
        const char* title;
    } cases[] = {
        {{0, 0, 400, 300}, {9, 7, 394, 229}, "Preview (385 x 222)"},
        {{0, 0, 103, 146}, {9, 7, 97, 75}, "Preview (88 x 68)"},
        {{0, 0, 10, 10}, {9, 7, 9, 7}, "Preview (0 x 0)"},  // below the margins: empty, never negative
    };
    for (const Case& c : cases) {
        const RECT v = GraphicsVideoRect(c.client, m);
        EXPECT_TRUE(Same(v, c.video)) << c.title;
        EXPECT_EQ(GraphicsTitle("Preview", v), c.title);
    }
    const SIZE minimum = GraphicsMinimumTrackingSize(m);
    EXPECT_EQ(minimum.cx, 103);
    EXPECT_EQ(minimum.cy, 146);
}

TEST_F(GraphicsWindow, IsTheMainWindowOfBothRolesAndShowsItsVideoSize) {
    EXPECT_EQ(GetMainGraphicsWindow(), nullptr);
    RECT none{};
    EXPECT_FALSE(GetGraphicsLayoutRect(&none));
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(OpenGraphics(nullptr, RECT{0, 0, 50, 50}, "Other"), g);  // made once
    EXPECT_EQ(FindGraphicsWindow(kGraphicsRoleMain), g);
    EXPECT_EQ(FindGraphicsWindow(kGraphicsRoleArrangement), g);
    EXPECT_EQ(FindGraphicsWindow(2), nullptr);
    EXPECT_EQ(GetMainGraphicsWindow(), g->m_hWnd);
    char text[64] = {};
    ::GetWindowText(g->m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "Preview: EMPTY");  // the window names the project it shows
    EXPECT_EQ(GraphicsTitle("Preview", g->GetVideoRect()), "Preview (385 x 222)");
    RECT monitor{};
    ::GetWindowRect(g->GetMonitor()->m_hWnd, &monitor);
    RECT layout{};
    ASSERT_TRUE(GetGraphicsLayoutRect(&layout));
    EXPECT_TRUE(Same(monitor, layout));
    EXPECT_EQ(monitor.right - monitor.left, 385);

    // The window cannot be made smaller than the tracking minimum.
    MINMAXINFO info{};
    ::SendMessage(g->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 103);
    EXPECT_EQ(info.ptMinTrackSize.y, 146);

    // Resizing keeps the monitor on the video area.
    SetClientSize(*g, 300, 200);
    Pump();
    EXPECT_EQ(GraphicsTitle("Preview", g->GetVideoRect()), "Preview (285 x 122)");
    RECT client{};
    ::GetClientRect(g->GetMonitor()->m_hWnd, &client);
    EXPECT_EQ(client.right, 285);
    EXPECT_EQ(client.bottom, 122);
    CloseGraphics();
    EXPECT_EQ(GetMainGraphicsWindow(), nullptr);
}

// The mode comes after the creation message (posted), and the engine's
// paint path then reaches the monitor: its pixels and one present per frame.
TEST_F(GraphicsWindow, TheMonitorMakesItsModeAfterCreationAndShowsTheEnginesFrames) {
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    CPreviewMonitor* monitor = g->GetMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->Mode(), nullptr);  // not yet: the message is posted
    Pump();
    ASSERT_NE(monitor->Mode(), nullptr);
    EXPECT_EQ(GetCurrentVideoModeWindow(), monitor->m_hWnd);
    EXPECT_EQ(monitor->PreviewRedraws(), 1);  // the drawer mode does not ask for repaints itself

    plat::desktop::ClearPresentLog();
    for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        VideoOutputDevice* device = CreateVideoOutputDevicePtr(nullptr);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->hwnd, monitor->m_hWnd);
        IQZVideoFrame* frame = SolidFrame(64, 48, colour);
        PaintVideoDirect(device, nullptr, frame);
        ReleaseVideoOutputDevice(device);
        frame->Release();
        EXPECT_EQ(Screen(g->m_hWnd).At(monitor->m_hWnd, 100, 100), colour);
    }
    // The drawer draws into its own window inside the monitor: one present a frame.
    const std::vector<plat::desktop::PresentRecord> log = plat::desktop::PresentLog();
    ASSERT_EQ(log.size(), 3u);
    for (const plat::desktop::PresentRecord& r : log) {
        EXPECT_TRUE(r.hwnd == monitor->m_hWnd || ::GetParent(r.hwnd) == monitor->m_hWnd);
        EXPECT_EQ(r.topLevel, g->m_hWnd);
    }
}

// Without a mode (a start mode that never makes one) the monitor is black,
// and the engine finds no mode for it.
TEST_F(GraphicsWindow, AMonitorWithoutAModeIsBlack) {
    CGraphics parent;
    ASSERT_TRUE(parent.CreateGraphics(nullptr, RECT{0, 0, 200, 200}, "Host"));
    CPreviewMonitor monitor(CPreviewMonitor::kModeNever);
    ASSERT_TRUE(monitor.CreateMonitor(&parent, RECT{10, 10, 110, 90}, 1));
    ::BringWindowToTop(monitor.m_hWnd);
    Pump();
    EXPECT_EQ(monitor.Mode(), nullptr);
    ::InvalidateRect(monitor.m_hWnd, nullptr, TRUE);
    ::UpdateWindow(monitor.m_hWnd);
    EXPECT_GT(monitor.BlackPaints(), 0);
    EXPECT_EQ(Screen(parent.m_hWnd).At(monitor.m_hWnd, 50, 40), kMonitorBackground);
    EXPECT_EQ(monitor.RepaintOwner(), S_OK);
}

// A double-click in the video area goes full screen on the monitor's work
// area and back; outside it only resets the editing state.
TEST_F(GraphicsWindow, DoubleClickInTheVideoAreaTogglesFullScreen) {
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    RECT before{};
    ::GetWindowRect(g->m_hWnd, &before);
    // Through the monitor, which hands it to the window in its coordinates.
    ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    EXPECT_TRUE(g->IsFullScreen());
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(g->m_hWnd, MONITOR_DEFAULTTONEAREST), &info));
    RECT full{};
    ::GetWindowRect(g->m_hWnd, &full);
    EXPECT_TRUE(Same(full, info.rcWork));
    EXPECT_EQ(g->GetStyle() & WS_CAPTION, 0u);
    RECT monitor{};
    ::GetClientRect(g->GetMonitor()->m_hWnd, &monitor);
    EXPECT_EQ(monitor.right, (info.rcWork.right - info.rcWork.left) - 15);

    // Outside the video area (the frame's bottom band): nothing but the state.
    g->SetEditingState(4);
    RECT client{};
    ::GetClientRect(g->m_hWnd, &client);
    ::SendMessage(g->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(client.right / 2, client.bottom - 5));
    EXPECT_TRUE(g->IsFullScreen());

    ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(g->IsFullScreen());
    RECT after{};
    ::GetWindowRect(g->m_hWnd, &after);
    EXPECT_TRUE(Same(after, before));
    EXPECT_NE(g->GetStyle() & WS_CAPTION, 0u);
}

// A monitor whose mode cannot be made.
class FailingMonitor : public CPreviewMonitor {
public:
    HRESULT GetModeParams(VideoModeParams*, VideoModeGraphRecord*, int32_t) override { return E_FAIL; }
};

// A mode that cannot be made leaves the monitor black and says so in the
// log; without a mode the engine's output device is the main window's
// monitor with its window context.
TEST_F(GraphicsWindow, WithoutAModeTheMonitorIsBlackAndTheEngineFindsItsWindow) {
    SetOutputWindowServices(&ProgramGraphicsOutputWindows());
    {
        ModeLog modeLog;
        CGraphics host;
        ASSERT_TRUE(host.CreateGraphics(nullptr, RECT{0, 0, 200, 200}, "Host"));
        FailingMonitor failing;
        ASSERT_TRUE(failing.CreateMonitor(&host, RECT{10, 10, 110, 90}, 1));
        ::BringWindowToTop(failing.m_hWnd);
        Pump();
        EXPECT_EQ(failing.Mode(), nullptr);
        EXPECT_EQ(modeLog.Count("no video mode could be made"), 1);
        ::InvalidateRect(failing.m_hWnd, nullptr, TRUE);
        ::UpdateWindow(failing.m_hWnd);
        EXPECT_EQ(Screen(host.m_hWnd).At(failing.m_hWnd, 50, 40), kMonitorBackground);
    }
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    CPreviewMonitor* monitor = g->GetMonitor();
    ASSERT_EQ(monitor->ReleaseOwnerMode(), S_OK);
    EXPECT_EQ(monitor->Mode(), nullptr);
    EXPECT_EQ(OutputWindowServices().ActiveVideoMode(), nullptr);
    ::InvalidateRect(monitor->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(monitor->m_hWnd);
    EXPECT_EQ(Screen(g->m_hWnd).At(monitor->m_hWnd, 40, 40), kMonitorBackground);
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(nullptr);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->hwnd, monitor->m_hWnd);
    EXPECT_EQ(device->videoMode, nullptr);
    EXPECT_NE(device->hdc, nullptr);
    ReleaseVideoOutputDevice(device);
}

// A sibling the monitor moved over and off again shows its own pixels
// again: the move repaints what the monitor uncovered.
TEST_F(GraphicsWindow, MovingTheMonitorOverASiblingLeavesNoStalePixels) {
    static const bool registered = plat::ui::RegisterWindowClass(
        "GraphicsTestSibling", 0, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_PAINT) {
                PAINTSTRUCT ps{};
                HDC dc = ::BeginPaint(h, &ps);
                RECT r{};
                ::GetClientRect(h, &r);
                HBRUSH b = CreateSolidBrush(RGB(0xC0, 0x80, 0x10));
                FillRect(dc, &r, b);
                DeleteObject(b);
                ::EndPaint(h, &ps);
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        });
    ASSERT_TRUE(registered);
    CGraphics* g = Open();
    ASSERT_NE(g, nullptr);
    const HWND sibling = CreateWindowEx(0, "GraphicsTestSibling", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                                        240, 200, 50, g->m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(sibling, nullptr);
    Pump();
    const HWND monitor = g->GetMonitor()->m_hWnd;
    ::SetWindowPos(monitor, HWND_TOP, 0, 230, 100, 60, SWP_NOACTIVATE);
    Pump();
    ::SetWindowPos(monitor, nullptr, 9, 7, 385, 222, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    const Screen screen(g->m_hWnd);
    for (POINT p : {POINT{5, 5}, POINT{50, 20}, POINT{95, 45}}) EXPECT_EQ(screen.At(sibling, p.x, p.y), 0xC08010u);
    ::DestroyWindow(sibling);
}

}  // namespace graphics_window_test

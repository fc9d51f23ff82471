// The preview graphics window on a private X server: the video area has the
// size the client area leaves it, the monitor is black before the first frame, and a
// frame the video engine paints from a worker shows in the X window's video
// area without a repaint; a double-click goes full screen on the screen's
// work area and back.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/preview/ui/graphics_window.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_settings.h"
#include "engine/video/output/output_device.h"
#include "engine/video/output/output_paint.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib after our headers: its macros would reach them.
#include "platform/x11/tests/window_capture.h"

namespace graphics_display_test {

using namespace mode_tests;

TEST(GraphicsWindowDisplay, TheVideoAreaShowsTheEnginesFrameAndTheTitleItsSize) {
    plat::x11::testing::XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    Display* look = XOpenDisplay(server.display().c_str());
    ASSERT_NE(look, nullptr);
    VideoModeSettingsValues().clear();
    const int32_t kept = GetDefaultVideoModeKind();
    SetDefaultVideoModeKind(kVideoModeVfW);
    SetOutputWindowServices(&ProgramGraphicsOutputWindows());
    {
        CGraphics* g = OpenGraphics(nullptr, RECT{40, 40, 440, 340}, "Preview");
        ASSERT_NE(g, nullptr);
        // A client area of 400 x 300.
        RECT window{}, client{};
        ::GetWindowRect(g->m_hWnd, &window);
        ::GetClientRect(g->m_hWnd, &client);
        ::SetWindowPos(g->m_hWnd, nullptr, 0, 0, 400 + (window.right - window.left) - client.right,
                       300 + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(GraphicsTitle("Preview", g->GetVideoRect()), "Preview (385 x 222)");

        auto pump = [] {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            plat::x11::Pump();
        };
        ::GetWindowRect(g->m_hWnd, &window);
        const int w = window.right - window.left, h = window.bottom - window.top;
        RECT video = g->GetVideoRect();
        MapWindowPoints(g->m_hWnd, nullptr, reinterpret_cast<POINT*>(&video), 2);
        // The video area's centre in the X window's pixels.
        const int cx = (video.left + video.right) / 2 - window.left, cy = (video.top + video.bottom) / 2 - window.top;
        ::Window xid = 0;
        std::vector<uint32_t> shown;
        auto centre = [&] { return shown[static_cast<size_t>(cy) * w + static_cast<size_t>(cx)]; };
        const auto mapped = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < mapped) {
            pump();
            xid = plat::x11::XWindowOf(g->m_hWnd);
            shown = plat::x11::testing::ReadWindowPixels(look, xid, w, h);
            if (g->GetMonitor()->Mode() != nullptr && shown.size() == size_t(w) * h && centre() == 0u) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(g->GetMonitor()->Mode(), nullptr);
        ASSERT_EQ(shown.size(), size_t(w) * h);
        EXPECT_EQ(centre(), 0u);  // black before the first frame

        std::atomic<bool> done{false};
        std::thread worker([&] {
            VideoOutputDevice* device = CreateVideoOutputDevicePtr(nullptr);
            IQZVideoFrame* frame = SolidFrame(64, 48, 0x20C040);
            if (device != nullptr) PaintVideoDirect(device, nullptr, frame);
            ReleaseVideoOutputDevice(device);
            frame->Release();
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            shown = plat::x11::testing::ReadWindowPixels(look, xid, w, h);
            if (done && shown.size() == size_t(w) * h && centre() == 0x20C040u) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker.join();
        ASSERT_EQ(shown.size(), size_t(w) * h);
        EXPECT_EQ(centre(), 0x20C040u);

        // Full screen on the screen's work area, and back.
        ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
        pump();
        EXPECT_TRUE(g->IsFullScreen());
        RECT full{};
        ::GetWindowRect(g->m_hWnd, &full);
        EXPECT_EQ(full.right - full.left, 800);
        ::SendMessage(g->GetMonitor()->m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
        pump();
        EXPECT_FALSE(g->IsFullScreen());
        EXPECT_EQ(GraphicsTitle("Preview", g->GetVideoRect()), "Preview (385 x 222)");
        CloseGraphics();
    }
    SetOutputWindowServices(nullptr);
    SetDefaultVideoModeKind(kept);
    XCloseDisplay(look);
    plat::x11::Disconnect();
}

}  // namespace graphics_display_test

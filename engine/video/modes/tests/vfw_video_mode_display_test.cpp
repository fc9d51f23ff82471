// The DIB drawer mode on a private X server: frames painted by a worker
// through the current mode reach the X window without a repaint.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/video/modes/preview_mode_adapter.h"
#include "engine/video/modes/tests/mode_test_support.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/modes/video_mode_settings.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
// Xlib after our headers: its macros would reach them.
#include "platform/x11/tests/window_capture.h"

namespace vfw_display_test {

using namespace mode_tests;

// The picture is checked from outside the program: a second X connection reads the window's pixels
// back from the server, while this thread keeps pumping messages and a worker thread paints.
TEST(VfWVideoModeDisplay, FramesPaintedByAWorkerShowInTheXWindow) {
    plat::x11::testing::XvfbServer server(640, 480);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    Display* look = XOpenDisplay(server.display().c_str());
    ASSERT_NE(look, nullptr);
    VideoModeSettingsValues().clear();
    // The default kind outlives this test, so it is kept here and put back at the end.
    const int32_t kept = GetDefaultVideoModeKind();
    SetDefaultVideoModeKind(kVideoModeVfW);
    {
        TestWindow window(160, 120);
        // The rectangle is 84 - 20 = 64 wide and 58 - 10 = 48 high, the size of the frame painted
        // below, so a frame pixel (x, y) belongs at window pixel (20 + x, 10 + y).
        CQZWindowVideoModeOwner owner(window.hwnd(), RECT{20, 10, 84, 58});
        owner.AttachOwner(0);
        ASSERT_EQ(owner.CreateModeWithFallback(kVideoModeDefault, nullptr, true), S_OK);
        ::Window xid = 0;
        auto pump = [] {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            plat::x11::Pump();
        };
        // Mapped and painted once: the picture before any frame, black where the video sits.
        std::vector<uint32_t> shown;
        const auto mapped = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < mapped) {
            pump();
            xid = plat::x11::XWindowOf(window.hwnd());
            shown = plat::x11::testing::ReadWindowPixels(look, xid, 160, 120);
            // The size is tested first because a failed or early read may be too short to index.
            // The pixel is (40, 20), inside the video rectangle.
            if (shown.size() == 160u * 120u && shown[20 * 160 + 40] == 0u) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XWindowAttributes attributes{};
        XGetWindowAttributes(look, xid, &attributes);
        ASSERT_EQ(attributes.map_state, IsViewable);
        ASSERT_EQ(shown.size(), 160u * 120u);
        EXPECT_EQ(shown[20 * 160 + 40], 0u);

        std::atomic<bool> done{false};
        std::thread worker([&] {
            IQZVideoFrame* frame = MakeFrame(64, 48, &Quadrants);
            EXPECT_EQ(CurrentPreviewVideoMode().PaintFrame(frame), S_OK);
            frame->Release();
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reads whatever `shown` holds at the time of the call and checks no bounds, so the
        // callers test the size first.
        auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * 160 + static_cast<size_t>(x)]; };
        while (std::chrono::steady_clock::now() < end) {
            pump();
            shown = plat::x11::testing::ReadWindowPixels(look, xid, 160, 120);
            // A finished PaintFrame does not prove that the server has the pixels yet, so the loop
            // also waits for the white bottom right quadrant at (80, 54).
            if (done && shown.size() == 160u * 120u && at(20 + 60, 10 + 44) == 0xFFFFFFu) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Joined before the next ASSERT: it returns on failure, and destroying a thread that is
        // still joinable ends the process.
        worker.join();
        ASSERT_EQ(shown.size(), 160u * 120u);
        // The X window shows what the headless picture shows: the frame's quadrants in place.
        EXPECT_EQ(at(20 + 4, 10 + 4), 0xFF0000u);
        EXPECT_EQ(at(20 + 60, 10 + 4), 0x00FF00u);
        EXPECT_EQ(at(20 + 4, 10 + 44), 0x0000FFu);
        EXPECT_EQ(at(20 + 60, 10 + 44), 0xFFFFFFu);
        // The point (10, 5) lies outside the video rectangle, so it is compared with the headless
        // picture instead of a frame colour.
        EXPECT_EQ(at(10, 5), window.Picture()[5 * 160 + 10]);
    }
    SetDefaultVideoModeKind(kept);
    XCloseDisplay(look);
    plat::x11::Disconnect();
}

}  // namespace vfw_display_test

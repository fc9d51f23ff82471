// A ruler drag into the auto-scroll on a private X server: the real pointer
// of another client (XTest) presses START's label in the ruler of a view on
// the X11 back-end, leaves the view 40 pixels to the right and stays there
// for two heartbeats; the view, START and the range end up as the headless
// run of the same gesture leaves them (RulerMouse.MarkerDragScrollsPastTheViewsEdge).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/editing/snap_positions.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/frame/main_frame_timers.h"
#include "app/views/tests/view_test_support.h"
#include "platform/desktop/input.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros would reach them.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace ruler_drag_x11_test {
namespace {

using namespace mouse_test;

class RulerDragX11 : public view_test::ViewFixture {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no X server for this test: " << server_.error();
        plat::desktop::ResetInput();
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str())) << plat::x11::LastMessage();
        other_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(other_, nullptr);
        ViewFixture::SetUp();
        InstallArrangerServices();
        InstallArrangerSnapping();
        InstallRulerMouseActions();
        ForgetRulerStripSkin();
    }
    void TearDown() override {
        if (server_.display().empty()) return;
        UninstallRulerMouseActions();
        UninstallArrangerSnapping();
        UninstallArrangerServices();
        ViewFixture::TearDown();
        plat::x11::Disconnect();
        if (other_ != nullptr) XCloseDisplay(other_);
        plat::desktop::ResetInput();
    }
    static void PumpOnce() {
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
        plat::x11::Pump();
    }
    // Our loop until `done`; false after 5 s.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            PumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The other client's pointer moved to a client point of the view; true once the view has it.
    bool MoveTo(CWem4View* view, int32_t x, int32_t y) {
        POINT screen{x, y};
        ::ClientToScreen(view->m_hWnd, &screen);
        XTestFakeMotionEvent(other_, -1, screen.x, screen.y, CurrentTime);
        XSync(other_, False);
        return RunUntil([&] {
            POINT now{};
            ::GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        });
    }
    void Button(bool down) {
        XTestFakeButtonEvent(other_, 1, down ? True : False, CurrentTime);
        XSync(other_, False);
    }

    plat::x11::testing::XvfbServer server_;
    Display* other_ = nullptr;
};

TEST_F(RulerDragX11, DragOfStartIntoTheAutoScrollEndsAsTheHeadlessRunDoes) {
    CWem4View* view = ShowMovie("Ruler", 6);
    ASSERT_TRUE(RunUntil([&] { return plat::x11::XWindowOf(parent.m_hWnd) != 0; }));
    ProjektInfo* pi = view->GetProject();
    LayOut(pi);
    ASSERT_TRUE(SetUpRange(pi, 5000, 30000));
    ResetRulerDrag();

    ASSERT_TRUE(MoveTo(view, X(5000), 20));
    Button(true);
    ASSERT_TRUE(RunUntil([] { return MouseDrag().active; }));
    ASSERT_TRUE(MoveTo(view, kAreaLeft + kAreaWidth + 40, 20));
    // The move reaches the view before the heartbeats.
    ASSERT_TRUE(RunUntil([&] { return MarkerAt(pi, MARKER_START) == kVisibleEnd; }));
    IMainFrameTimerServices timers;
    for (int beat = 0; beat < 2; ++beat) {
        timers.AutoScrollMouseDrag();
        PumpOnce();
    }
    EXPECT_EQ(View0(pi).StartSample, 2 * 8000);
    EXPECT_EQ(MarkerAt(pi, MARKER_START), View0(pi).EndSample);
    Button(false);
    ASSERT_TRUE(RunUntil([] { return !MouseDrag().active; }));
    EXPECT_EQ(MarkerAt(pi, MARKER_START), View0(pi).EndSample);
    EXPECT_EQ(MarkerAt(pi, MARKER_START), 56000);
}

}  // namespace
}  // namespace ruler_drag_x11_test

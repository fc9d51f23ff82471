// The X11 screen's depth, resolution and window class as other clients and
// the program's device questions see them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/resource_dpi.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros (None, Bool, CursorShape) would reach them.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace {

// Three different components make a swapped channel visible. A COLORREF keeps red in its low byte,
// while the 24-bit X visual holds red on top, so the server's pixel is 0xC81E28.
constexpr COLORREF kFill = RGB(200, 30, 40);

LRESULT FilledWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(kFill);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

// A private server with a second client that looks at our windows.
struct Server {
    // The second connection is opened only when the server started. Otherwise other stays null,
    // and each test must look at xvfb.display() and skip before it uses it.
    explicit Server(int depth, bool withoutShm = false) : xvfb(320, 240, withoutShm, depth) {
        if (!xvfb.display().empty()) other = XOpenDisplay(xvfb.display().c_str());
    }
    // The body runs before the members are destroyed, so the second client leaves while its server
    // still runs.
    ~Server() {
        if (other) XCloseDisplay(other);
    }
    // Runs our loop until `done` holds; false after 5 s.
    template <class Done>
    bool RunUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            plat::x11::Pump();
            // The round trip makes the server finish the second client's requests before done()
            // looks at the result. Our own side has had its messages dispatched and its connection
            // pumped by then.
            XSync(other, False);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool Viewable(HWND hwnd) {
        XWindowAttributes a{};
        const ::Window xid = plat::x11::XWindowOf(hwnd);
        // The id is tested first: zero means the window has no X window yet, and asking the server
        // about it would raise an X error instead of a plain false.
        return xid && XGetWindowAttributes(other, xid, &a) && a.map_state == IsViewable;
    }
    // The raw pixel value the server holds (the visual's own format).
    unsigned long RawPixel(HWND hwnd, int x, int y) {
        XImage* image = XGetImage(other, plat::x11::XWindowOf(hwnd), x, y, 1, 1, AllPlanes, ZPixmap);
        // All bits set cannot equal an expected pixel, which has at most 24 bits, so a failed read
        // never passes for a match.
        if (!image) return ~0ul;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return p;
    }
    // Replaces the whole RESOURCE_MANAGER property of the root window, or deletes it when text is
    // null. The length leaves out the terminating zero, and XSync makes sure the property stands
    // before a following Connect reads it.
    void SetResources(const char* text) {
        const ::Window root = DefaultRootWindow(other);
        if (text)
            XChangeProperty(other, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
        else
            XDeleteProperty(other, root, XA_RESOURCE_MANAGER);
        XSync(other, False);
    }

    plat::x11::testing::XvfbServer xvfb;
    Display* other = nullptr;
};

// Asks through a fresh screen context on each call, so the answer is that of the present
// connection, or of the headless screen after Disconnect.
int ScreenCaps(int index) {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value;
}

class X11Class : public ::testing::Test {
protected:
    void SetUp() override { plat::ui::RegisterWindowClass("MainWindow_vidcraft", 0, FilledWindow); }
    void TearDown() override {
        plat::x11::Disconnect();
        plat::ui::UnregisterWindowClass("MainWindow_vidcraft");
    }
};

// 24 and 16 bits show the windows (16 converted to 5-6-5 pixels, and the
// display's contexts say 16); fewer bits are refused with the depth kept.
TEST_F(X11Class, TheDisplaysDepthIsShownConvertedOrRefusedAndKept) {
    struct Case {
        int depth;
        bool withoutShm;  // plain images, whose rows Xlib lays out for the visual
        bool connects;
        int bitsPerPixel;
        unsigned long pixel;  // of kFill as the server holds it
    };
    // 200 >> 3 is 25, 30 >> 2 is 7 and 40 >> 3 is 5, which gives 0xC800 + 0xE0 + 5 = 0xC8E5.
    const unsigned long rgb565 = ((200ul >> 3) << 11) | ((30ul >> 2) << 5) | (40ul >> 3);
    const Case cases[] = {
        {24, false, true, 32, 0xC81E28}, {16, false, true, 16, rgb565}, {16, true, true, 16, rgb565},
        {15, false, false, 32, 0},       {8, false, false, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.withoutShm ? " without shared memory" : ""));
        // Each case has its own server, since a server's depth is set when it starts. It ends with
        // the loop's turn, after the case has disconnected or been refused.
        Server server(c.depth, c.withoutShm);
        if (server.xvfb.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.xvfb.error();
        ASSERT_NE(server.other, nullptr);
        ASSERT_EQ(DefaultDepth(server.other, DefaultScreen(server.other)), c.depth);
        ASSERT_EQ(plat::x11::Connect(server.xvfb.display().c_str()), c.connects) << plat::x11::LastMessage();
        EXPECT_EQ(ScreenCaps(BITSPIXEL), c.bitsPerPixel);
        // A refused display leaves nothing connected: the contexts answer with the headless 32
        // bits, and the refused depth and a message remain to be asked for. There is no window to
        // show, so the case ends here.
        if (!c.connects) {
            EXPECT_EQ(plat::x11::RefusedDepth(), c.depth);
            EXPECT_NE(plat::x11::LastMessage().find("at least 16 bits"), std::string::npos);
            continue;
        }
        EXPECT_EQ(plat::x11::RefusedDepth(), 0);
        // The pixel tested below, 60, 40, lies near the far corner of the 64 by 48 window. A wrong
        // row length in the converted image would shift it off the fill colour.
        HWND hwnd = CreateWindowEx(0, "MainWindow_vidcraft", "frame", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48,
                                   nullptr, nullptr, nullptr, nullptr);
        HDC dc = GetDC(hwnd);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitsPerPixel);  // what the main frame records
        ReleaseDC(hwnd, dc);
        EXPECT_TRUE(server.RunUntil([&] { return server.Viewable(hwnd) && server.RawPixel(hwnd, 60, 40) == c.pixel; }))
            << std::hex << server.RawPixel(hwnd, 60, 40);
        DestroyWindow(hwnd);
        plat::x11::Disconnect();
        EXPECT_EQ(ScreenCaps(BITSPIXEL), 32);  // headless again
    }
}

TEST_F(X11Class, AMappedWindowsClassIsItsWindowClassOfTheProgram) {
    Server server(24);
    if (server.xvfb.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.xvfb.error();
    ASSERT_TRUE(plat::x11::Connect(server.xvfb.display().c_str())) << plat::x11::LastMessage();
    HWND hwnd = CreateWindowEx(0, "MainWindow_vidcraft", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(server.RunUntil([&] { return server.Viewable(hwnd); }));
    XClassHint hint{};
    // XGetClassHint allocates both strings, and the caller frees each of them. The instance name
    // is the registered window class, and the class name is the program's.
    ASSERT_TRUE(XGetClassHint(server.other, plat::x11::XWindowOf(hwnd), &hint));
    EXPECT_STREQ(hint.res_name, "MainWindow_vidcraft");
    EXPECT_STREQ(hint.res_class, "Vidcraft");
    XFree(hint.res_name);
    XFree(hint.res_class);
    DestroyWindow(hwnd);
}

// The resolution other clients set for fonts on the root window (as xrdb
// does) is the display contexts' resolution; without it, 96.
TEST_F(X11Class, TheResolutionComesFromTheXftDpiResource) {
    Server server(24);
    if (server.xvfb.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.xvfb.error();
    const struct {
        const char* resources;
        int dpi;
    } cases[] = {{"Xft.antialias:\t1\nXft.dpi:\t120\n", 120}, {nullptr, 96}, {"Xft.dpi:\tlarge\n", 96}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources ? c.resources : "(none)");
        // The property is set before Connect, and each case connects anew, so the resolution is
        // the one found at connection. A value that is no number counts like none at all and gives
        // 96.
        server.SetResources(c.resources);
        ASSERT_TRUE(plat::x11::Connect(server.xvfb.display().c_str())) << plat::x11::LastMessage();
        EXPECT_EQ(ScreenCaps(LOGPIXELSX), c.dpi);
        EXPECT_EQ(ScreenCaps(LOGPIXELSY), c.dpi);
        plat::x11::Disconnect();
    }
    EXPECT_EQ(ScreenCaps(LOGPIXELSX), 96);
}

TEST(X11Resources, XftDpiIsANumberInTheRangeOfScreens) {
    const struct {
        const char* text;
        int dpi;
    } cases[] = {
        {"Xft.dpi:\t96\n", 96},
        {"Xft.dpi: 144.6\n", 145},
        {"*dpi: 110\n", 110},  // a looser binding covers it too
        {"Xft.dpi: 120\n*dpi: 96\n", 120},  // the more particular name holds
        {"Xft*dpi: 100\nXft.dpi: 144\nXft.dpi: 168\n", 168},  // the last line of it
        {"Xft.dpi: 192 \r\n", 192},
        {"  Xft.dpi :\t72", 72},
        {"xft.dpi: 96\n", 0},  // names are exact
        {"Xft.dpiX: 96\n", 0},
        {"\xff\xff\xffXft.dpi: 96\n", 0},
        {"Xcursor.size: 24\n", 0},
        {"Xft.dpi:\n", 0},
        {"Xft.dpi: 0\n", 0},
        {"Xft.dpi: -96\n", 0},
        {"Xft.dpi: 5000\n", 0},
        {"Xft.dpi: 96dpi\n", 0},
        {"Xft.dpi: nan\n", 0},
        {"", 0},
        {nullptr, 0},
    };
    // Zero stands for no usable value: absent, empty, negative, out of range or followed by other
    // characters. Fractions are rounded, so 144.6 gives 145, and spaces or a carriage return after
    // the number do no harm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(plat::x11::DpiFromResources(c.text), c.dpi);
    }
}

}  // namespace

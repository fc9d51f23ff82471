/*
 * Drives the X11 back-end against a private Xvfb server and judges it from outside. A second
 * connection reads windows, pixels and properties, and also plays keyboard, window manager,
 * compositor, clipboard owner and drag source. The window procedures record messages in shared
 * lists that the tests compare. Neither side sees the other's work until both have run, so the
 * fixture's loop dispatches messages, pumps our connection and serves the second client until a
 * condition holds. Tests whose server state is read at connection disconnect and connect again
 * after changing it. Without a server the tests skip.
 */
#include "platform/x11/screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/dragdrop.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/gdi/tests/surface.h"
#include "platform/resources/resources.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/beep.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/keyboard_repeat.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros (None, Bool, CursorShape) would reach them.
// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#include "platform/x11/tests/window_capture.h"
// clang-format on

namespace {

// Shared by the window procedures and the test bodies, in order of arrival. SetUp empties the
// list, so its indices count from the first message of the running test.
std::vector<MSG>& Seen() {
    static std::vector<MSG> seen;
    return seen;
}
// Kept out of Seen() because several tests compare that list exactly, and a pointer that happens
// to rest over a window could add moves at any point.
std::vector<LPARAM>& Moves() {  // WM_MOUSEMOVE points, apart from the rest
    static std::vector<LPARAM> moves;
    return moves;
}
// Read at the moment of painting. A new colour therefore shows only in windows painted after the
// change; others keep their old pixels until they are invalidated.
COLORREF g_fill = RGB(200, 30, 40);
// SetUp does not reset this count, so a test either zeroes it first or compares it with a value
// taken earlier.
int g_paints = 0;  // WM_PAINT messages handled
std::vector<std::string>& Dropped() {  // names that came with WM_DROPFILES
    static std::vector<std::string> dropped;
    return dropped;
}

// Records the input messages and still hands them to DefWindowProc, because default handling must
// follow: SC_CLOSE, for example, destroys the window there. WM_PAINT is answered here with a fill
// of the whole client area. The recorded time and point are zero and carry no information.
LRESULT RecordingWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_LBUTTONDOWN ||
        msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN || msg == WM_MOUSEWHEEL ||
        msg == WM_SYSCOMMAND)
        Seen().push_back(MSG{hwnd, msg, w, l, 0, POINT{0, 0}});
    if (msg == WM_MOUSEMOVE) Moves().push_back(l);
    if (msg == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint take the update region away. Without them the window would stay
        // due for painting, and a loop that empties the queue would be handed WM_PAINT again and
        // again.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(g_fill);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

// Drops files it is given and keeps their names.
struct KeepingTarget : IDropTarget {
    std::vector<std::string> dropped;
    POINTL at{};
    // The count is kept but never deletes the object, since the target is a member of the test
    // fixture and lives as long as that does.
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // The effect goes back to the drag source's side: answering copy here and in DragOver is what
    // makes the target accept the drag before a drop happens.
    HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override { return S_OK; }
    // Asks the data object for a CF_HDROP block, reads the names out and releases the medium. When
    // GetData fails, dropped stays as it was, while the drop point is kept in either case.
    HRESULT Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        at = pt;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data->GetData(&f, &m) == S_OK) {
            // Index 0xFFFFFFFF asks DragQueryFile for the number of files instead of a name.
            const UINT n = DragQueryFile(m.hGlobal, 0xFFFFFFFFu, nullptr, 0);
            for (UINT i = 0; i < n; ++i) {
                char path[512];
                DragQueryFile(m.hGlobal, i, path, sizeof path);
                dropped.push_back(path);
            }
            ReleaseStgMedium(&m);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

// Each test gets its own server, connection and second client. The windows a test makes are noted
// in windows_, so that TearDown can destroy them even after an assertion has left the test early.
class X11Screen : public ::testing::Test {
protected:
    // A skip or a failed assertion returns from here at once, yet TearDown still runs. Whatever is
    // set up late, such as other_, must therefore be checked there before it is used.
    void SetUp() override {
        if (server_.display().empty())
            GTEST_SKIP() << "no X server for this test: " << server_.error();
        // Key and button states outlive a single test. A Shift left down by an earlier one would
        // change the messages and characters of the next.
        plat::desktop::ResetInput();
        Seen().clear();
        Moves().clear();
        g_fill = RGB(200, 30, 40);
        plat::ui::RegisterWindowClass("X11TestWindow", 0, RecordingWindow);
        ASSERT_TRUE(plat::x11::Connect(server_.display().c_str())) << plat::x11::LastMessage();
        other_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(other_, nullptr);
    }
    // Windows go first, while their class is registered and the connection is open, so that their
    // X windows can be taken down too. Only then do the connection, the second client and the
    // class follow.
    void TearDown() override {
        for (HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        plat::x11::Disconnect();
        if (other_) XCloseDisplay(other_);
        plat::ui::UnregisterWindowClass("X11TestWindow");
        plat::desktop::ResetInput();
    }

    // Without WS_VISIBLE in the style the window is made hidden. It has no X window at once in any
    // case: callers wait with RunUntil for Viewable before they look at pixels.
    HWND Make(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0) {
        HWND hwnd = CreateWindowEx(exStyle, "X11TestWindow", "vidcraft test", style, x, y, w, h,
                                   nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(hwnd);
        return hwnd;
    }
    // Runs our message loop (which pumps the connection) and serves the
    // other client's events until `done` holds; false after 5 s.
    bool RunUntil(const std::function<bool()>& done, const std::function<void(XEvent&)>& serve = {},
                  int ms = 5000) {
        // One turn dispatches all our messages, pumps our connection, waits for the server to
        // finish the second client's requests, then serves that client's events. The condition is
        // tested after all of this, so it sees a complete turn, and at least one turn runs.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                // Turns key presses into WM_CHAR messages, which the tests of typed text count on.
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            plat::x11::Pump();
            // False keeps the events that the round trip brings in, and the loop below takes them
            // from the queue.
            XSync(other_, False);
            while (XPending(other_) > 0) {
                XEvent e;
                XNextEvent(other_, &e);
                // Without a serve function the events are taken off and dropped. A test that waits
                // for an event must pass its handler to the very call during which it may arrive.
                if (serve) serve(e);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    XWindowAttributes Attributes(HWND hwnd) {
        XWindowAttributes a{};
        const ::Window xid = plat::x11::XWindowOf(hwnd);
        // A zeroed structure would read as IsUnmapped, so a window without an X window gets -1,
        // which equals none of the map states. A test waiting for an unmapped window is then not
        // satisfied by one that is gone.
        if (!xid || !XGetWindowAttributes(other_, xid, &a)) a.map_state = -1;
        return a;
    }
    bool Viewable(HWND hwnd) { return Attributes(hwnd).map_state == IsViewable; }
    // Reads one pixel through the second client, so it sees what the server holds and not our own
    // copy. The mask drops the byte above the colour. A failed read gives all bits set, which no
    // masked pixel can equal.
    unsigned long PixelAt(HWND hwnd, int x, int y) {
        XImage* image =
            XGetImage(other_, plat::x11::XWindowOf(hwnd), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    void SendToOurs(HWND hwnd, XEvent& e) {
        e.xany.window = plat::x11::XWindowOf(hwnd);
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever that client selected. The event reaches our connection like input,
        // without moving the real keyboard or pointer.
        XSendEvent(other_, e.xany.window, False, NoEventMask, &e);
        XFlush(other_);
    }
    // A key pressed and released over our window, the release a little later
    // (at the same time as the next press of the key it would be a repeat).
    void Tap(HWND hwnd, unsigned int keycode, unsigned int state = 0) {
        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.keycode = keycode;
        key.xkey.state = state;
        key.xkey.same_screen = True;
        // The clock runs on over all taps of a test: the first press is at 1010, its release at
        // 1020, the next press at 1030. No release shares its time with a following press, so none
        // is taken for a repeat.
        key.xkey.time = tapTime_ += 10;
        SendToOurs(hwnd, key);
        key.xkey.type = KeyRelease;
        key.xkey.time = tapTime_ += 10;
        SendToOurs(hwnd, key);
    }
    Time tapTime_ = 1000;
    // Answers a request for a selection the other client owns: `data` of
    // `type` in `format`-bit units (null refuses).
    void Reply(const XSelectionRequestEvent& r, Atom type, int format, const void* data,
               int units) {
        // Completes the selection handshake: the data is written to the property the requestor
        // named, and SelectionNotify follows, because the requestor reads the property as soon as
        // the event arrives. A notification with property 0 means refusal.
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = data ? r.property : 0;
        // units counts items of format bits, not bytes. For format 32 Xlib takes an array of long,
        // also where a long has 64 bits, which is why callers pass long values.
        if (data)
            XChangeProperty(other_, r.requestor, r.property, type, format, PropModeReplace,
                            static_cast<const unsigned char*>(data), units);
        XSendEvent(other_, r.requestor, False, NoEventMask, &reply);
        XFlush(other_);
    }
    // Puts text on our clipboard as a copy in the program does.
    static void CopyText(const std::string& text) {
        // A failed assertion leaves only this function, so the calling test goes on and finds the
        // text absent later.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // CF_TEXT ends with a zero byte, so the block is one byte longer than the text.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // The clipboard owns the block from here on, so it is not freed.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    // A window of the other client (selection owner, requestor, drag source).
    ::Window ClientWindow() {
        // Stays unmapped: it serves only as an identity and as a place for properties. The server
        // removes it when the second connection closes.
        return XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
    }
    // An XDND message from `source` to our X window.
    void SendDnd(::Window ours, ::Window source, const char* type, long l1, long l2, long l3,
                 long l4) {
        // XDND messages are client messages of five longs. The first names the source window,
        // which is where our side sends its answers, and the meaning of the other four depends on
        // the message type.
        XEvent m{};
        m.xclient.type = ClientMessage;
        m.xclient.window = ours;
        m.xclient.message_type = XInternAtom(other_, type, False);
        m.xclient.format = 32;
        m.xclient.data.l[0] = static_cast<long>(source);
        m.xclient.data.l[1] = l1;
        m.xclient.data.l[2] = l2;
        m.xclient.data.l[3] = l3;
        m.xclient.data.l[4] = l4;
        XSendEvent(other_, ours, False, NoEventMask, &m);
        XFlush(other_);
    }
    std::vector<UINT> SeenMessages() {
        std::vector<UINT> out;
        for (const MSG& m : Seen()) out.push_back(m.message);
        return out;
    }

    plat::x11::testing::XvfbServer server_;
    Display* other_ = nullptr;
    std::vector<HWND> windows_;
};

TEST_F(X11Screen, TopLevelWindowAppearsPaintsFollowsTheTreeAndGoes) {
    // The first fill colour RGB(200, 30, 40) appears as 0xC81E28, so this pixel shows that the
    // window was mapped, painted and sent.
    HWND hwnd = Make(50, 60, 200, 100);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd) && PixelAt(hwnd, 10, 10) == 0xC81E28; }))
        << std::hex << PixelAt(hwnd, 10, 10);
    XWindowAttributes a = Attributes(hwnd);
    EXPECT_EQ(a.x, 50);
    EXPECT_EQ(a.y, 60);
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 100);
    // XFetchName hands out an allocated string, freed here after copying. It may also give none,
    // and the title then counts as empty.
    auto title = [&] {
        char* name = nullptr;
        std::string t;
        if (XFetchName(other_, plat::x11::XWindowOf(hwnd), &name) && name) t = name;
        if (name) XFree(name);
        return t;
    };
    EXPECT_EQ(title(), "vidcraft test");
    SetWindowText(hwnd, "Schnitt 2");
    EXPECT_TRUE(RunUntil([&] { return title() == "Schnitt 2"; }));

    // A child is drawn into its top-level window's pixels, not as an X window.
    HWND child = CreateWindowEx(0, "X11TestWindow", "", WS_CHILD | WS_VISIBLE, 100, 20, 40, 40,
                                hwnd, nullptr, nullptr, nullptr);
    // Only the child is invalidated, so only it takes the new colour: point 110, 30 of the parent
    // is 10, 10 of the child and turns to 0x0ADC1E, while the parent's 10, 10 keeps the old red.
    g_fill = RGB(10, 220, 30);
    InvalidateRect(child, nullptr, TRUE);
    ASSERT_TRUE(RunUntil([&] { return PixelAt(hwnd, 110, 30) == 0x0ADC1E; }));
    EXPECT_EQ(PixelAt(hwnd, 10, 10), 0xC81E28u);
    EXPECT_EQ(plat::x11::XWindowOf(child), 0u);

    MoveWindow(hwnd, 300, 200, 120, 90, TRUE);
    ASSERT_TRUE(RunUntil([&] {
        a = Attributes(hwnd);
        return a.x == 300 && a.y == 200 && a.width == 120 && a.height == 90;
    }));
    ShowWindow(hwnd, SW_HIDE);
    // Hiding unmaps the X window but keeps it. Had it been destroyed, Attributes would give -1
    // instead.
    ASSERT_TRUE(RunUntil([&] { return Attributes(hwnd).map_state == IsUnmapped; }));
    // The id is taken before DestroyWindow, since XWindowOf gives 0 afterwards and the server
    // could no longer be asked about the old window.
    const ::Window xid = plat::x11::XWindowOf(hwnd);
    DestroyWindow(hwnd);
    ASSERT_TRUE(RunUntil([&] { return plat::x11::XWindowOf(hwnd) == 0; }));
    XSync(other_, False);
    XWindowAttributes gone{};
    EXPECT_EQ(XGetWindowAttributes(other_, xid, &gone), 0);
}

TEST_F(X11Screen, AContextFetchedOutsidePaintingShowsAtOnceAndInvertingTwiceRestores) {
    constexpr int kW = 120, kH = 80;
    HWND hwnd = Make(40, 40, kW, kH);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd) && PixelAt(hwnd, 10, 10) == 0xC81E28; }));
    const ::Window xid = plat::x11::XWindowOf(hwnd);
    // The whole client area is kept, so that the comparison at the end also finds stray pixels
    // beside the bar.
    const std::vector<uint32_t> before = plat::x11::testing::ReadWindowPixels(other_, xid, kW, kH);
    ASSERT_EQ(before.size(), static_cast<size_t>(kW * kH));
    const int paints = g_paints;
    auto invertBar = [&] {
        HDC dc = GetDC(hwnd);
        ASSERT_NE(dc, nullptr);
        // R2_NOT inverts what is there and ignores the pen's colour, so a second pass over the
        // same pixels restores them. LineTo leaves out its end point: the bar covers x from 10 to
        // 59 and y from 10 to 29.
        SetROP2(dc, R2_NOT);
        for (int y = 10; y < 30; ++y) {
            MoveToEx(dc, 10, y, nullptr);
            LineTo(dc, 60, y);
        }
        ReleaseDC(hwnd, dc);
        // No message loop runs before the pixels are read, so this flush is what has to bring the
        // drawing to the server.
        GdiFlush();
    };
    // No message is handled in between: the server shows the inversion at once.
    invertBar();
    XSync(other_, False);
    // Each component is taken from 0xFF: C8 becomes 37, 1E becomes E1 and 28 becomes D7.
    EXPECT_EQ(PixelAt(hwnd, 20, 20), 0x37E1D7u) << std::hex << PixelAt(hwnd, 20, 20);
    EXPECT_EQ(PixelAt(hwnd, 70, 20), 0xC81E28u) << "outside the bar";
    invertBar();
    XSync(other_, False);
    EXPECT_EQ(plat::x11::testing::ReadWindowPixels(other_, xid, kW, kH), before);
    EXPECT_EQ(g_paints, paints) << "no paint message was needed";
}

TEST_F(X11Screen, KeysAndClicksArriveAsWindowMessages) {
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // Shift is held (as the X event's state says) while "a" goes down and up.
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = other_;
    key.xkey.root = DefaultRootWindow(other_);
    key.xkey.keycode = XKeysymToKeycode(other_, XK_a);
    // No Shift press is sent, only the state that says it is held. Our side must derive the key
    // from it, which is the first WM_KEYDOWN expected below, ahead of the one for the letter.
    key.xkey.state = ShiftMask;
    key.xkey.same_screen = True;
    SendToOurs(hwnd, key);
    key.xkey.type = KeyRelease;
    SendToOurs(hwnd, key);
    // A click at 30, 40 of the window, then the wheel away from the user.
    XEvent click{};
    click.xbutton.type = ButtonPress;
    click.xbutton.display = other_;
    click.xbutton.button = Button1;
    click.xbutton.x = 30;
    click.xbutton.y = 40;
    click.xbutton.state = ShiftMask;
    click.xbutton.same_screen = True;
    SendToOurs(hwnd, click);
    click.xbutton.type = ButtonRelease;
    SendToOurs(hwnd, click);
    click.xbutton.type = ButtonPress;
    // X reports a wheel step as a button press. Button5 arrives as WM_MOUSEWHEEL with a negative
    // delta and leaves no button message.
    click.xbutton.button = Button5;
    SendToOurs(hwnd, click);
    ASSERT_TRUE(
        RunUntil([&] { return !Seen().empty() && Seen().back().message == WM_MOUSEWHEEL; }));
    // No WM_KEYUP for Shift is in the list, because every later event still carries ShiftMask. The
    // letter gives WM_CHAR between its press and release.
    const std::vector<UINT> expected = {WM_KEYDOWN,     WM_KEYDOWN,   WM_CHAR,      WM_KEYUP,
                                        WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL};
    ASSERT_EQ(SeenMessages(), expected);
    EXPECT_EQ(Seen()[0].wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(Seen()[1].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(Seen()[2].wParam, static_cast<WPARAM>('A'));  // the shifted character
    EXPECT_EQ(Seen()[4].lParam, MAKELPARAM(30, 40));
    EXPECT_TRUE(Seen()[4].wParam & MK_SHIFT);  // Shift still held: no release came
    // The delta is the signed high word of wParam. Without the cast to short, -120 would read as
    // 65416.
    EXPECT_EQ(static_cast<short>(HIWORD(Seen()[6].wParam)), -WHEEL_DELTA);
}

TEST_F(X11Screen, ActivationFollowsTheKeyboardBetweenPrograms) {
    HWND hwnd = Make(20, 20, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The server's focus is waited for, not just our own active window, because the focus change
    // tested next has to start from a state in which our X window really holds the keyboard.
    ASSERT_TRUE(RunUntil([&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(other_, &focus, &revert);
        return focus == plat::x11::XWindowOf(hwnd);
    }));
    ASSERT_EQ(GetActiveWindow(), hwnd);
    // Another program takes the keyboard, then a click gives it back.
    ::Window theirs =
        XCreateSimpleWindow(other_, DefaultRootWindow(other_), 400, 400, 50, 50, 0, 0, 0);
    // A window must be viewable to take the input focus. No window manager runs here, so the map
    // request is carried out directly and is done after the XSync.
    XMapWindow(other_, theirs);
    XSync(other_, False);
    XSetInputFocus(other_, theirs, RevertToParent, CurrentTime);
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([&] { return GetActiveWindow() == nullptr; }));
    XEvent click{};
    click.xbutton.type = ButtonPress;
    click.xbutton.button = Button1;
    click.xbutton.x = click.xbutton.y = 50;
    click.xbutton.same_screen = True;
    // The click is sent to our window only, and the server's focus is not touched by it. Our side
    // has to make the window active again on its own.
    SendToOurs(hwnd, click);
    EXPECT_TRUE(RunUntil([&] { return GetActiveWindow() == hwnd; }));
}

TEST_F(X11Screen, TheCaptureWindowFollowsThePointerOutsideIt) {
    HWND hwnd = Make(20, 20, 100, 100);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    SetCapture(hwnd);
    const ::Window root = DefaultRootWindow(other_);
    // Probes whether someone else holds the pointer. When the grab succeeds it is given back at
    // once, or the probe itself would keep our side from grabbing on the next turn.
    auto othersGrab = [&] {
        const int r = XGrabPointer(other_, root, False, PointerMotionMask, GrabModeAsync,
                                   GrabModeAsync, 0, 0, CurrentTime);
        if (r == GrabSuccess) XUngrabPointer(other_, CurrentTime);
        XSync(other_, False);
        return r;
    };
    ASSERT_TRUE(RunUntil([&] { return othersGrab() == AlreadyGrabbed; }));
    // A real pointer move far outside the window reaches it, in its client coordinates.
    XWarpPointer(other_, 0, root, 0, 0, 0, 0, 600, 500);
    XSync(other_, False);
    // The window stands at 20, 20, so the screen point 600, 500 is 580, 480 in its client
    // coordinates, far beyond its 100 by 100 pixels. Without the grab the server would not report
    // this move to it.
    ASSERT_TRUE(
        RunUntil([&] { return !Moves().empty() && Moves().back() == MAKELPARAM(580, 480); }));
    ReleaseCapture();
    EXPECT_TRUE(RunUntil([&] { return othersGrab() == GrabSuccess; }));
}

TEST_F(X11Screen, OnlyTheConnectingThreadTalksToTheServer) {
    HWND hwnd = Make(10, 10, 60, 60);
    // Starts as true, so only a Pump that really answers false on the worker passes. Joining the
    // thread before the read orders the two accesses to this plain variable.
    bool pumped = true;
    std::thread worker([&] {
        MSG m;
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);  // its loop polls, but does not pump
        pumped = plat::x11::Pump();
    });
    worker.join();
    EXPECT_FALSE(pumped);
    EXPECT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
}

TEST_F(X11Screen, AWaitingMessageLoopWakesForXInput) {
    HWND hwnd = Make(20, 20, 100, 100);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // The key comes while the loop already waits (sent from another thread,
    // which alone uses the other connection meanwhile); a guard ends the wait
    // should the key never wake the loop.
    const DWORD me = plat::ui::CurrentThreadId();
    std::atomic<bool> over{false};
    std::thread guard([&, me] {
        // The pause lets the main thread settle into GetMessage, so that the key has to wake a
        // wait already begun.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.keycode = XKeysymToKeycode(other_, XK_Escape);
        key.xkey.same_screen = True;
        SendToOurs(hwnd, key);
        // Waits up to 300 times 10 ms, about 3 s, for the main thread to report that it has
        // finished. WM_USER is posted in either case and ends a GetMessage that nothing else would
        // wake.
        for (int i = 0; i < 300 && !over; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PostThreadMessage(me, WM_USER, 0, 0);
    });
    MSG m{};
    bool keyFirst = false;
    while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != WM_USER) {
        DispatchMessage(&m);
        if (m.message == WM_KEYDOWN) {
            keyFirst = true;
            break;
        }
    }
    // Set before the join, or the guard would use up its full time. The loop after the join
    // removes the WM_USER that the guard posts at its end, so that it does not reach a later test.
    over = true;
    guard.join();
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(keyFirst);
}

// A server without shared memory (as a remote one is): the pixels go by XPutImage.
TEST(X11PlainImages, PaintingReachesAServerWithoutSharedMemory) {
    plat::x11::testing::XvfbServer server(640, 480, true);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(other, nullptr);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Makes sure the server really lacks the extension. Otherwise the painting below could go
    // through shared memory, and the test would say nothing about plain images.
    EXPECT_FALSE(XShmQueryVersion(other, &major, &minor, &pixmaps));
    plat::ui::RegisterWindowClass("X11PlainWindow", 0, RecordingWindow);
    g_fill = RGB(1, 2, 250);
    HWND hwnd = CreateWindowEx(0, "X11PlainWindow", "", WS_POPUP | WS_VISIBLE, 5, 5, 64, 48,
                               nullptr, nullptr, nullptr, nullptr);
    unsigned long pixel = 0;
    // At least 500 pauses of 2 ms, so it gives up after about a second. RGB(1, 2, 250) is 0x0102FA
    // on the server, and the point read lies near the far corner, so the last rows and columns
    // must have arrived as well.
    for (int i = 0; i < 500 && pixel != 0x0102FA; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        plat::x11::Pump();
        XImage* image =
            XGetImage(other, plat::x11::XWindowOf(hwnd), 60, 40, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(pixel, 0x0102FAu);
    DestroyWindow(hwnd);
    plat::x11::Disconnect();
    XCloseDisplay(other);
    plat::ui::UnregisterWindowClass("X11PlainWindow");
}

TEST_F(X11Screen, TypedCharactersComeFromTheKeyboardLayout) {
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // ".", Shift+"1" and Shift+"-": characters the key codes alone do not name.
    const struct {
        KeySym sym;
        unsigned int state;
    } keys[] = {{XK_period, 0}, {XK_1, ShiftMask}, {XK_minus, ShiftMask}, {XK_a, 0}};
    // All keys are sent before the loop runs, so they also have to come out in the order they went
    // in. The shifted ones name the same key codes as the plain ones and differ only in the state.
    for (const auto& k : keys) Tap(hwnd, XKeysymToKeycode(other_, k.sym), k.state);
    std::string typed;
    ASSERT_TRUE(RunUntil([&] {
        // The text is built anew from Seen() on each turn. Adding to it instead would count
        // earlier characters twice.
        typed.clear();
        for (const MSG& m : Seen())
            if (m.message == WM_CHAR) typed.push_back(static_cast<char>(m.wParam));
        return typed.size() >= 4;
    })) << typed;
    EXPECT_EQ(typed, ".!_a");
}

// The WM_CHAR units our windows received so far.
std::vector<WPARAM> TypedUnits() {
    // One entry for each UTF-16 unit, not for each character: one beyond the BMP takes two
    // entries.
    std::vector<WPARAM> units;
    for (const MSG& m : Seen())
        if (m.message == WM_CHAR) units.push_back(m.wParam);
    return units;
}

// Unused key codes of the test server, given the symbols the test types.
std::vector<KeyCode> MapSpareKeys(Display* dpy, const std::vector<KeySym>& syms) {
    // Looks from the highest key code downwards for codes with no symbol at all and binds one
    // symbol to each. The result is shorter than syms when too few are free, so callers compare
    // the sizes before they tap. The new mapping stays on the test's own server and ends with it.
    int lowest = 0, highest = 0, perCode = 0;
    XDisplayKeycodes(dpy, &lowest, &highest);
    // The table is flat, with perCode symbols for each key code, beginning at lowest. Symbol i of
    // a code therefore stands at (code - lowest) * perCode + i.
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
    std::vector<KeyCode> spare;
    for (int code = highest; code >= lowest && spare.size() < syms.size(); --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            if (map[(code - lowest) * perCode + i] != NoSymbol) empty = false;
        if (empty) spare.push_back(static_cast<KeyCode>(code));
    }
    XFree(map);
    for (size_t i = 0; i < spare.size(); ++i) {
        KeySym one = syms[i];
        XChangeKeyboardMapping(dpy, spare[i], 1, &one, 1);
    }
    // The server must know the new mapping before the first key is sent, as our side looks the
    // symbols up by key code.
    XSync(dpy, False);
    return spare;
}

TEST_F(X11Screen, CharactersBeyondAsciiArriveAsUtf16Units) {
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // A symbol of 0x01000000 plus a code point names that Unicode character directly. For 0x1F600
    // the offset above 0x10000 is 0xF600: its upper ten bits 0x3D give 0xD83D and its lower ten
    // bits 0x200 give 0xDE00. Six keys thus make seven units.
    const struct {
        KeySym sym;
        std::vector<WPARAM> units;
    } cases[] = {{XK_adiaeresis, {0xE4}},
                 {XK_ssharp, {0xDF}},
                 {XK_eacute, {0xE9}},
                 {XK_EuroSign, {0x20AC}},
                 {XK_Cyrillic_zhe, {0x436}},
                 {0x0101F600, {0xD83D, 0xDE00}}};  // beyond the BMP: a surrogate pair
    std::vector<KeySym> syms;
    std::vector<WPARAM> expected;
    for (const auto& c : cases) {
        syms.push_back(c.sym);
        expected.insert(expected.end(), c.units.begin(), c.units.end());
    }
    const std::vector<KeyCode> codes = MapSpareKeys(other_, syms);
    ASSERT_EQ(codes.size(), syms.size()) << "the test server has too few unused key codes";
    for (KeyCode code : codes) Tap(hwnd, code);
    std::vector<WPARAM> typed;
    ASSERT_TRUE(RunUntil([&] {
        typed = TypedUnits();
        return typed.size() >= expected.size();
    })) << typed.size();
    EXPECT_EQ(typed, expected);
}

TEST_F(X11Screen, ADeadKeyComposesWithTheNextKey) {
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    const std::vector<KeyCode> dead = MapSpareKeys(other_, {XK_dead_acute});
    ASSERT_EQ(dead.size(), 1u);
    // The dead key sends no character by itself. It waits for the "e" and the two become one unit,
    // 0xE9. The "a" after it arrives unchanged, which shows that the accent was used up.
    Tap(hwnd, dead[0]);
    Tap(hwnd, XKeysymToKeycode(other_, XK_e));
    Tap(hwnd, XKeysymToKeycode(other_, XK_a));
    std::vector<WPARAM> typed;
    ASSERT_TRUE(RunUntil([&] {
        typed = TypedUnits();
        return typed.size() >= 2;
    })) << typed.size();
    EXPECT_EQ(typed, (std::vector<WPARAM>{0xE9, 'a'}));
}

TEST(X11Keys, SymbolsWithoutAnInputMethodTypeTheirCharacters) {
    // Zero means that the symbol types nothing: Return and the dead accent have no character of
    // their own here, and 0x0111FFFF would be code point 0x11FFFF, above the last one, 0x10FFFF.
    const struct {
        unsigned long sym;
        char32_t c;
    } cases[] = {{XK_a, 'a'},          {XK_adiaeresis, 0xE4},   {XK_ydiaeresis, 0xFF},
                 {XK_EuroSign, 0x20AC}, {0x0101F600, 0x1F600}, {0x01000041, 'A'},
                 {XK_lstroke, 0x142},  {XK_Greek_alpha, 0x3B1}, {XK_Cyrillic_zhe, 0x436},
                 {XK_OE, 0x152},       {XK_Hstroke, 0x126},     {XK_kra, 0x138},
                 {XK_Return, 0},       {XK_dead_acute, 0},     {0x0111FFFF, 0},
                 {0x1A0, 0}};  // a gap in the Latin-2 symbols
    for (const auto& c : cases)
        EXPECT_EQ(plat::x11::CharacterOfKeysym(c.sym), c.c) << std::hex << c.sym;
}

TEST(X11Keys, SymbolsMapToVirtualKeys) {
    // Letters map to their capital whatever the case of the symbol, and both Enter keys share one
    // virtual key, as do left and right modifiers. F12 is eleven after VK_F1, 0x70 + 11 = 0x7B.
    // Symbols without a virtual key give 0.
    const struct {
        unsigned long sym;
        int vk;
    } cases[] = {{XK_a, 'A'},
                 {XK_Z, 'Z'},
                 {XK_7, '7'},
                 {XK_F1, VK_F1},
                 {XK_F12, 0x7B},
                 {XK_Return, VK_RETURN},
                 {XK_KP_Enter, VK_RETURN},
                 {XK_Shift_R, VK_SHIFT},
                 {XK_Control_L, VK_CONTROL},
                 {XK_Alt_L, VK_MENU},
                 {XK_Left, VK_LEFT},
                 {XK_KP_3, 0x63},
                 {XK_ISO_Left_Tab, VK_TAB},
                 {XK_comma, 0xBC},
                 {XK_Greek_alpha, 0},
                 {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::x11::VirtualKeyOf(c.sym), c.vk) << std::hex << c.sym;
}

// VkKeyScan and the key names answer from the server's keyboard mapping and
// follow it when another program remaps a key; leaving brings back the fixed layout.
TEST_F(X11Screen, KeyCharactersFollowTheServersKeyboardMapping) {
    // The low byte of the result is the virtual key and the high byte the shift state, where 1
    // means Shift. ":" is 0x1BA, so Shift with the key 0xBA that types ";" alone.
    EXPECT_EQ(VkKeyScan(';'), 0xBA);
    EXPECT_EQ(VkKeyScan(':'), 0x1BA);
    EXPECT_EQ(VkKeyScan('Z'), 0x15A);
    EXPECT_EQ(MapVirtualKey(0xBF, MAPVK_VK_TO_CHAR), static_cast<UINT>('/'));
    const KeyCode two = XKeysymToKeycode(other_, XK_2);
    ASSERT_NE(two, 0);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(other_, two, 1, &perCode);
    ASSERT_NE(old, nullptr);
    // A copy of every symbol of the key, since the list from the server is freed and the whole key
    // must be restored later.
    std::vector<KeySym> kept(old, old + perCode);
    XFree(old);
    // Shift+2 types a quotation mark, as on a German keyboard.
    std::vector<KeySym> german = kept;
    german[0] = XK_2;
    // Position 1 is the shifted symbol. A server that keeps a single symbol for each key has no
    // such place.
    if (german.size() > 1) german[1] = XK_quotedbl;
    XChangeKeyboardMapping(other_, two, perCode, german.data(), 1);
    XSync(other_, False);
    // The server announces a changed mapping by an event, which our side reads only when its
    // connection is pumped, so the answer is waited for. 0x132 is Shift with the "2" key, 0x32.
    EXPECT_TRUE(RunUntil([] { return VkKeyScan('"') == 0x132; })) << VkKeyScan('"');
    // No key types "@" now, and -1 says so. An answer left over from the old mapping would still
    // give 0x132.
    EXPECT_EQ(VkKeyScan('@'), -1);
    XChangeKeyboardMapping(other_, two, perCode, kept.data(), 1);
    XSync(other_, False);
    EXPECT_TRUE(RunUntil([] { return VkKeyScan('@') == 0x132; }));
    plat::x11::Disconnect();
    EXPECT_EQ(VkKeyScan('"'), 0x1DE);  // the fixed US layout again
}

// The pad's keys: its digits with Num Lock on (typing them), its navigation
// keys with Num Lock off, both without the extended flag; the block's own
// Home is extended. Their names tell them apart.
// The modifier bit of Num Lock on the server (0: none).
unsigned int NumLockMask(Display* dpy) {
    unsigned int numLock = 0;
    XModifierKeymap* mods = XGetModifierMapping(dpy);
    const KeyCode numLockCode = XKeysymToKeycode(dpy, XK_Num_Lock);
    // The map has eight modifiers with max_keypermod key codes each. The row in which Num Lock's
    // key code stands gives the bit: row 4, for example, gives 0x10. A server without the key
    // gives key code 0, which is ruled out first because unused places in the map hold 0 as well.
    for (int m = 0; mods && numLockCode && m < 8; ++m)
        for (int k = 0; k < mods->max_keypermod; ++k)
            if (mods->modifiermap[m * mods->max_keypermod + k] == numLockCode) numLock = 1u << m;
    if (mods) XFreeModifiermap(mods);
    return numLock;
}

TEST_F(X11Screen, PadKeysFollowNumLockAndAreNotExtended) {
    const unsigned int numLock = NumLockMask(other_);
    if (!numLock) GTEST_SKIP() << "the test server has no Num Lock modifier";
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // The pad's 7 is found by its symbol without Num Lock. The key code is the same in both
    // states, and the modifier in the event decides between the digit and Home.
    const KeyCode pad7 = XKeysymToKeycode(other_, XK_KP_Home);
    const KeyCode home = XKeysymToKeycode(other_, XK_Home);
    ASSERT_TRUE(pad7 && home);
    // Three taps give VK_NUMPAD0 + 7 with the character "7", then Home from the pad, then Home
    // from the navigation block. The last two share a virtual key and differ in lParam only.
    Tap(hwnd, pad7, numLock);
    Tap(hwnd, pad7, 0);
    Tap(hwnd, home, 0);
    std::vector<MSG> downs;
    std::string typed;
    ASSERT_TRUE(RunUntil([&] {
        downs.clear();
        typed.clear();
        for (const MSG& m : Seen()) {
            if (m.message == WM_KEYDOWN) downs.push_back(m);
            if (m.message == WM_CHAR) typed.push_back(static_cast<char>(m.wParam));
        }
        return downs.size() >= 3;
    }));
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_NUMPAD0 + 7));
    EXPECT_EQ(downs[1].wParam, static_cast<WPARAM>(VK_HOME));
    EXPECT_EQ(downs[2].wParam, static_cast<WPARAM>(VK_HOME));
    EXPECT_EQ(typed, "7");
    char name[32];
    // The name comes from the scan code and the extended flag in lParam, not from the virtual key.
    // That is why the pad's Home is still called "Num 7".
    GetKeyNameText(static_cast<LONG>(downs[0].lParam), name, sizeof name);
    EXPECT_STREQ(name, "Num 7");
    GetKeyNameText(static_cast<LONG>(downs[1].lParam), name, sizeof name);
    EXPECT_STREQ(name, "Num 7");  // the pad's Home
    GetKeyNameText(static_cast<LONG>(downs[2].lParam), name, sizeof name);
    EXPECT_STREQ(name, "Home");
}

// Insert of the navigation block is extended; the pad's Insert (Num Lock
// off) is the same key without the flag, and with Num Lock on it is the
// pad's 0. The flag travels in bit 24 of lParam, 0x100 of the key flags.
TEST_F(X11Screen, TheBlocksInsertIsExtendedAndThePadsIsNot) {
    const unsigned int numLock = NumLockMask(other_);
    if (!numLock) GTEST_SKIP() << "the test server has no Num Lock modifier";
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    const KeyCode insert = XKeysymToKeycode(other_, XK_Insert);
    const KeyCode padInsert = XKeysymToKeycode(other_, XK_KP_Insert);
    const KeyCode padEnter = XKeysymToKeycode(other_, XK_KP_Enter);
    const KeyCode enter = XKeysymToKeycode(other_, XK_Return);
    ASSERT_TRUE(insert && padInsert && padEnter && enter);
    // Enter is the other way round from Insert: the pad's Enter carries the extended flag and the
    // main one does not. Num Lock changes the pad's Insert into VK_NUMPAD0 but leaves the block's
    // Insert alone.
    const struct {
        KeyCode code;
        unsigned int state;
        WPARAM vk;
        bool extended;
    } keys[] = {
        {insert, 0, VK_INSERT, true},        {padInsert, 0, VK_INSERT, false},
        {padInsert, numLock, VK_NUMPAD0, false}, {insert, numLock, VK_INSERT, true},
        {padEnter, 0, VK_RETURN, true},      {enter, 0, VK_RETURN, false},
    };
    for (const auto& k : keys) Tap(hwnd, k.code, k.state);
    std::vector<MSG> downs, ups;
    ASSERT_TRUE(RunUntil([&] {
        downs.clear();
        ups.clear();
        for (const MSG& m : Seen()) {
            if (m.message == WM_KEYDOWN) downs.push_back(m);
            if (m.message == WM_KEYUP) ups.push_back(m);
        }
        // Counts releases, because each tap ends with one: when all have come, all presses have
        // come too, and the two lists can be compared entry by entry with the table.
        return ups.size() >= std::size(keys);
    })) << downs.size() << " presses, " << ups.size() << " releases";
    ASSERT_EQ(downs.size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(downs[i].wParam, keys[i].vk) << i;
        // HIWORD drops the lower 16 bits, so bit 24 of lParam is seen as bit 8, 0x100. The release
        // has to carry the same flag as its press.
        EXPECT_EQ((HIWORD(downs[i].lParam) & 0x100) != 0, keys[i].extended) << i;
        EXPECT_EQ((HIWORD(ups[i].lParam) & 0x100) != 0, keys[i].extended) << i;
    }
}

// A held key repeats as presses of a key already down (0x4000 of the key
// flags) and one release at the end, whether the server tells the repeat so
// or as a release and a press at the same time.
TEST_F(X11Screen, AHeldKeyRepeatsAsPressesOfAKeyAlreadyDown) {
    HWND hwnd = Make(20, 20, 200, 150);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    XEvent key{};
    key.xkey.keycode = XKeysymToKeycode(other_, XK_Right);
    key.xkey.same_screen = True;
    // Holds both forms of a repeat. The press at 1500 has no release before it; the release and
    // press at 1540 share their time, so that release is no real one. Only the release at 2000
    // ends the hold, which leaves three presses and one WM_KEYUP.
    const struct {
        int type;
        Time time;
    } events[] = {{KeyPress, 1000}, {KeyPress, 1500}, {KeyRelease, 1540}, {KeyPress, 1540}, {KeyRelease, 2000}};
    for (const auto& e : events) {
        key.xkey.type = e.type;
        key.xkey.time = e.time;
        key.xkey.window = plat::x11::XWindowOf(hwnd);
        XSendEvent(other_, key.xkey.window, False, NoEventMask, &key);
    }
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([&] { return !Seen().empty() && Seen().back().message == WM_KEYUP; }));
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP};
    ASSERT_EQ(SeenMessages(), expected);
    // 0x4000 of the high word is bit 30 of lParam, the key's state before the message: clear for
    // the first press, set for the repeats.
    EXPECT_EQ(HIWORD(Seen()[0].lParam) & 0x4000, 0);
    EXPECT_NE(HIWORD(Seen()[1].lParam) & 0x4000, 0);
    EXPECT_NE(HIWORD(Seen()[2].lParam) & 0x4000, 0);
    for (const MSG& m : Seen()) EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_RIGHT));
}

// A key held on the server's keyboard repeats at the keyboard's rate, and
// the repeats arrive as presses of a key already down with no release
// between them.
TEST_F(X11Screen, TheServersOwnRepeatsOfAHeldKeyArriveAsPresses) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(other_, &event, &error, &major, &minor)) GTEST_SKIP() << "the test server has no XTest";
    unsigned int oldDelay = 0, oldPeriod = 0;
    // The old rate is kept, so that it can be given back once the repeats have come.
    if (!XkbGetAutoRepeatRate(other_, XkbUseCoreKbd, &oldDelay, &oldPeriod))
        GTEST_SKIP() << "the test server has no keyboard extension";
    HWND hwnd = Make(300, 200, 200, 200);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // The key comes from the server's own keyboard this time, and such keys go to the window with
    // the input focus, not to a window named in the event.
    XSetInputFocus(other_, plat::x11::XWindowOf(hwnd), RevertToPointerRoot, CurrentTime);
    // Repeats start after 100 ms and follow every 20 ms. That is quicker than our side can
    // express, so KeyRepeatPeriod stops at 33. Waiting for this value also shows that the new rate
    // has been noticed before the key goes down.
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, 100, 20);
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([] { return plat::ui::KeyRepeatPeriod() == 33; })) << plat::ui::KeyRepeatPeriod();  // the fastest step
    const KeyCode right = XKeysymToKeycode(other_, XK_Right);
    XTestFakeKeyEvent(other_, right, True, CurrentTime);
    XSync(other_, False);
    auto downs = [] {
        size_t n = 0;
        for (const MSG& m : Seen()) n += m.message == WM_KEYDOWN;
        return n;
    };
    // Kept in a variable instead of asserted here: the key must be released and the rate restored
    // first, which a failed assertion would skip.
    const bool repeated = RunUntil([&] { return downs() >= 4; });
    XTestFakeKeyEvent(other_, right, False, CurrentTime);
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, oldDelay, oldPeriod);
    XSync(other_, False);
    ASSERT_TRUE(repeated) << downs();
    ASSERT_TRUE(RunUntil([] { return !Seen().empty() && Seen().back().message == WM_KEYUP; }));
    ASSERT_GE(Seen().size(), 5u);
    // The last entry is the release and is left out. All before it must be presses of the same
    // key, and just the first of them finds the key up.
    for (size_t i = 0; i + 1 < Seen().size(); ++i) {
        EXPECT_EQ(Seen()[i].message, static_cast<UINT>(WM_KEYDOWN)) << i;
        EXPECT_EQ(Seen()[i].wParam, static_cast<WPARAM>(VK_RIGHT)) << i;
        EXPECT_EQ((HIWORD(Seen()[i].lParam) & 0x4000) != 0, i > 0) << i;
    }
}

// The repeat rate is the server's keyboard's, followed when it changes, and
// forgotten with the connection.
TEST_F(X11Screen, TheKeyRepeatRateIsTheServersKeyboards) {
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(other_, &opcode, &event, &error, &major, &minor))
        GTEST_SKIP() << "the test server has no keyboard extension";
    unsigned int oldDelay = 0, oldPeriod = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(other_, XkbUseCoreKbd, &oldDelay, &oldPeriod));
    // -1 tells a refused question from a speed. The start value 99 lies outside the range of
    // speeds, so an answer that leaves the variable untouched is noticed too.
    const auto speed = [] {
        DWORD s = 99;
        return SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &s, 0) ? static_cast<int>(s) : -1;
    };
    const auto delay = [] {
        int d = 99;
        return SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &d, 0) ? d : -1;
    };
    // The speed is one of a fixed number of steps, so a period comes back as that of a near step:
    // 100 ms gives step 9 with 99 ms, and 40 ms below gives step 25 with 41 ms.
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, 250, 100);
    XSync(other_, False);
    EXPECT_TRUE(RunUntil([&] { return speed() == 9; })) << speed();
    EXPECT_EQ(delay(), 0);
    EXPECT_EQ(plat::ui::KeyRepeatPeriod(), 99);
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, 660, 40);
    XSync(other_, False);
    EXPECT_TRUE(RunUntil([&] { return speed() == 25; })) << speed();
    // Delays are told in steps of about 250 ms that start at 250 ms for 0. 660 ms is nearer to 750
    // than to 500 and gives step 2.
    EXPECT_EQ(delay(), 2);
    EXPECT_EQ(plat::ui::KeyRepeatPeriod(), 41);
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, oldDelay, oldPeriod);
    XSync(other_, False);
    // Without a connection there is no keyboard to ask: the speed question fails, and the repeat
    // period falls back to its fixed 35 ms.
    plat::x11::Disconnect();
    EXPECT_EQ(speed(), -1);
    EXPECT_EQ(plat::ui::KeyRepeatPeriod(), 35);
    ASSERT_TRUE(plat::x11::Connect(server_.display().c_str()));
}

// MessageBeep rings the server's bell (another client hears of it) and is recorded.
TEST_F(X11Screen, MessageBeepRingsTheServersBell) {
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(other_, &opcode, &event, &error, &major, &minor))
        GTEST_SKIP() << "the test server has no keyboard extension to hear the bell";
    // The second client has to ask for bell events before the beep, as the server reports a bell
    // only to those who have already selected it.
    ASSERT_TRUE(XkbSelectEvents(other_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
    XSync(other_, False);
    // TakeBeeps empties the record as it returns it. Taking it once beforehand leaves just the
    // beep of this test for the comparison at the end.
    plat::ui::TakeBeeps();
    EXPECT_TRUE(MessageBeep(0));
    int rung = 0;
    EXPECT_TRUE(RunUntil([&] { return rung > 0; },
                         [&](XEvent& e) {
                             // All events of the keyboard extension share one event type, the base
                             // value from the query. The kind is in xkb_type.
                             if (e.type == event && reinterpret_cast<XkbAnyEvent&>(e).xkb_type == XkbBellNotify)
                                 ++rung;
                         }));
    EXPECT_EQ(plat::ui::TakeBeeps(), std::vector<UINT>{0});
}

TEST_F(X11Screen, CloseFromTheWindowManagerAndWindowsDestroyedUnderUs) {
    HWND hwnd = Make(10, 10, 100, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND kept = Make(200, 10, 100, 80);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd) && Viewable(kept); }));

    // Another client destroys one X window: ours lives on and shows again.
    const ::Window first = plat::x11::XWindowOf(kept);
    XDestroyWindow(other_, first);
    XSync(other_, False);
    // Our side notices the loss and makes a new X window for the same HWND, so the id must differ
    // from the first one and the window must be shown again.
    ASSERT_TRUE(RunUntil([&] { return plat::x11::XWindowOf(kept) != first && Viewable(kept); }));
    EXPECT_TRUE(IsWindow(kept));

    // The close button of a window manager: WM_DELETE_WINDOW.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom(other_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(other_, "WM_DELETE_WINDOW", False));
    // While it is disabled (a modal dialog of its own runs) the close is
    // refused with the bell; enabled again, it closes.
    EnableWindow(hwnd, FALSE);
    // Earlier beeps are thrown away, so that the one awaited next can only come from the refused
    // close. The condition takes the record on each turn and holds on the turn that finds the
    // beep.
    plat::ui::TakeBeeps();
    SendToOurs(hwnd, close);
    ASSERT_TRUE(RunUntil([&] { return !plat::ui::TakeBeeps().empty(); }));
    EXPECT_TRUE(IsWindow(hwnd));
    EnableWindow(hwnd, TRUE);
    SendToOurs(hwnd, close);
    ASSERT_TRUE(RunUntil([&] { return !IsWindow(hwnd); }));
    ASSERT_FALSE(Seen().empty());
    // The close arrives as a system command, as from the window's own close button, and
    // DefWindowProc turns it into the destruction of the window.
    EXPECT_EQ(Seen().back().message, WM_SYSCOMMAND);
    EXPECT_EQ(Seen().back().wParam, SC_CLOSE);
}

TEST_F(X11Screen, MinimisingGoesThroughTheWindowManager) {
    HWND hwnd = Make(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // The other client plays the window manager: it announces itself and
    // hears the iconify requests sent to the root window.
    const ::Window root = DefaultRootWindow(other_);
    const ::Window check = XCreateSimpleWindow(other_, root, 0, 0, 1, 1, 0, 0, 0);
    // The property on the root tells our side that a window manager runs, so that minimising is
    // requested from it.
    XChangeProperty(other_, root, XInternAtom(other_, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    // Requests to a window manager are client messages sent to the root window, and this selection
    // lets the second client receive them.
    XSelectInput(other_, root, SubstructureNotifyMask);
    XSync(other_, False);
    const Atom changeState = XInternAtom(other_, "WM_CHANGE_STATE", False);
    const ::Window xid = plat::x11::XWindowOf(hwnd);
    const Atom wmState = XInternAtom(other_, "WM_STATE", False);
    // WM_STATE is written before the window is unmapped. When our side hears of the unmapping, the
    // property already says iconic, and the window counts as minimised, not as hidden.
    auto Iconify = [&](::Window w) {
        const long state[2] = {IconicState, 0};
        XChangeProperty(other_, w, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        XUnmapWindow(other_, w);
    };
    bool asked = false;
    auto manager = [&](XEvent& e) {
        if (e.type == ClientMessage && e.xclient.message_type == changeState &&
            e.xclient.window == xid && e.xclient.data.l[0] == IconicState) {
            asked = true;
            Iconify(xid);
        }
    };
    // Our minimise button: the window manager iconifies the window (it keeps
    // a task bar entry), the X window is not simply withdrawn.
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(
        RunUntil([&] { return asked && Attributes(hwnd).map_state == IsUnmapped; }, manager));
    // The same X window must survive, because the window manager's task bar entry belongs to that
    // id.
    EXPECT_EQ(plat::x11::XWindowOf(hwnd), xid);
    // The task bar gives it back: the tree restores it.
    XMapWindow(other_, xid);
    // Mapping the window is what a task bar does to restore it. Our tree follows, though nobody in
    // the program called ShowWindow.
    ASSERT_TRUE(RunUntil([&] { return !IsIconic(hwnd) && IsWindowVisible(hwnd); }, manager));
    // The window manager iconifies it on its own: the tree minimises it.
    Iconify(xid);
    EXPECT_TRUE(RunUntil([&] { return IsIconic(hwnd) != FALSE; }, manager));
    XDeleteProperty(other_, root, XInternAtom(other_, "_NET_SUPPORTING_WM_CHECK", False));
}

TEST_F(X11Screen, WindowRegionBecomesTheShape) {
    HWND hwnd = Make(40, 40, 120, 100);
    SetWindowRgn(hwnd, CreateRectRgn(10, 20, 70, 60), TRUE);
    int count = 0;
    // The server may describe the region as several rectangles. Each must lie within 10 to 70
    // across and 20 to 60 down, and an empty list does not count, since a window with no shape
    // left would be invisible.
    ASSERT_TRUE(RunUntil([&] {
        if (!Viewable(hwnd)) return false;
        int ordering = 0;
        XRectangle* rects = XShapeGetRectangles(other_, plat::x11::XWindowOf(hwnd), ShapeBounding,
                                                &count, &ordering);
        bool inside = count > 0;
        for (int i = 0; i < count; ++i)
            inside = inside && rects[i].x >= 10 && rects[i].y >= 20 &&
                     rects[i].x + rects[i].width <= 70 && rects[i].y + rects[i].height <= 60;
        if (rects) XFree(rects);
        return inside;
    }));
    // A null region removes the shape. The server then reports one rectangle of the full window,
    // 120 by 100.
    SetWindowRgn(hwnd, nullptr, TRUE);
    ASSERT_TRUE(RunUntil([&] {
        int ordering = 0;
        XRectangle* rects = XShapeGetRectangles(other_, plat::x11::XWindowOf(hwnd), ShapeBounding,
                                                &count, &ordering);
        const bool whole = count == 1 && rects[0].width == 120 && rects[0].height == 100;
        if (rects) XFree(rects);
        return whole;
    }));
}

TEST_F(X11Screen, ThePointerTakesTheShapeSetCursorGives) {
    // Xvfb keeps the pointer in the middle of its 800 × 600 screen.
    HWND hwnd = Make(300, 200, 200, 200);
    std::string name;
    // The name belongs to the cursor shown under the pointer at the moment, so the window must lie
    // below it: 300 to 500 across and 200 to 400 down hold the middle, 400, 300. A cursor without
    // a name counts as an empty string.
    auto shownName = [&] {
        XFixesCursorImage* image = XFixesGetCursorImage(other_);
        name = image && image->name ? image->name : "";
        if (image) XFree(image);
        return name;
    };
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd) && shownName() == "xterm"; })) << name;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    ASSERT_TRUE(RunUntil([&] { return shownName() == "sb_h_double_arrow"; })) << name;
}

// A cursor of the program's own is shown as its picture, with its hot spot
// and see-through pixels; a system shape after it is the theme's again.
TEST_F(X11Screen, ThePointerShowsTheProgramsOwnCursorPictures) {
    HWND hwnd = Make(300, 200, 200, 200);
    // A picture of 32 by 32 pixels with its hot spot at 5, 9, see-through at first. An opaque
    // block 8 wide and 16 high fills the upper left corner, so both kinds of pixel can be checked.
    plat::ui::CursorPicture picture{32, 32, 5, 9, std::vector<uint32_t>(32 * 32, 0)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) picture.pixels[static_cast<size_t>(y * 32 + x)] = 0xFF2050A0;
    picture.pixels[5] = 0x80FFFFFF;  // half see-through white, premultiplied by the server's rule
    const HCURSOR drawn = plat::ui::CreatePictureCursor(picture);
    ASSERT_NE(drawn, nullptr);
    XFixesCursorImage shown{};
    std::vector<unsigned long> pixels;
    auto take = [&] {
        XFixesCursorImage* image = XFixesGetCursorImage(other_);
        if (!image) return false;
        // The copied structure still points into the freed image, so only its numbers may be used
        // afterwards. The pixels are copied separately for that reason.
        shown = *image;
        pixels.assign(image->pixels, image->pixels + image->width * image->height);
        XFree(image);
        return true;
    };
    SetCursor(drawn);
    // Waits for the width and the hot spot together, as the cursor shown before could match one of
    // them by chance.
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd) && take() && shown.width == 32 && shown.xhot == 5; }))
        << shown.width << " " << shown.xhot;
    EXPECT_EQ(shown.height, 32);
    EXPECT_EQ(shown.yhot, 9);
    EXPECT_EQ(pixels[0] & 0xFFFFFFFF, 0xFF2050A0u);
    // The pixel was given as 0x80FFFFFF. With its colour multiplied by the alpha, 255 * 128 / 255,
    // each component becomes 0x80. The mask is needed because the server's pixels come as long
    // values, which may have 64 bits.
    EXPECT_EQ(pixels[5] & 0xFFFFFFFF, 0x80808080u);
    EXPECT_EQ(pixels[16 * 32] & 0xFFFFFFFF, 0u);  // below the drawn block: see-through
    EXPECT_EQ(pixels[31] & 0xFFFFFFFF, 0u);
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    std::string name;
    ASSERT_TRUE(RunUntil([&] {
        XFixesCursorImage* image = XFixesGetCursorImage(other_);
        name = image && image->name ? image->name : "";
        if (image) XFree(image);
        return name == "xterm";
    })) << name;
}

TEST_F(X11Screen, TwoServerMonitorsBecomeTheWindowsMonitorList) {
    // Two monitors side by side on the server's 800 x 600 screen, set the way
    // `xrandr --setmonitor` does; a server without monitor support is skipped.
    int major = 0;
    int minor = 0;
    if (!XRRQueryVersion(other_, &major, &minor) || major * 100 + minor < 105) GTEST_SKIP() << "no RandR 1.5";
    const Window root = DefaultRootWindow(other_);
    // The first monitor takes the server's one output, which replaces the
    // monitor the server made for it; the second has no output of its own.
    XRRScreenResources* resources = XRRGetScreenResources(other_, root);
    const RROutput output = resources && resources->noutput > 0 ? resources->outputs[0] : 0;
    if (resources) XRRFreeScreenResources(resources);
    // Only the primary monitor is given the output. A monitor may be defined without one, but an
    // output belongs to one monitor at a time.
    auto set = [&](const char* name, int x, int width, bool primary) {
        XRRMonitorInfo* m = XRRAllocateMonitor(other_, primary && output ? 1 : 0);
        if (primary && output) m->outputs[0] = output;
        m->name = XInternAtom(other_, name, False);
        m->primary = primary;
        m->x = x;
        m->y = 0;
        m->width = width;
        m->height = 600;
        m->mwidth = width / 4;
        m->mheight = 150;
        XRRSetMonitor(other_, root, m);
        XRRFreeMonitors(m);
    };
    set("left", 0, 300, true);
    set("right", 300, 500, false);
    XSync(other_, False);
    // The list is read back, since a server may accept the requests and still keep a different
    // set. The expectations below hold only for exactly two monitors.
    int count = 0;
    XRRMonitorInfo* have = XRRGetMonitors(other_, root, False, &count);
    if (have) XRRFreeMonitors(have);
    if (count != 2) GTEST_SKIP() << "the server keeps " << count << " monitors, not the two set";
    // Connecting anew makes our side read the monitor list with the two monitors in it.
    plat::x11::Disconnect();
    ASSERT_TRUE(plat::x11::Connect(server_.display().c_str()));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 300);  // the primary's
    // The virtual screen spans both monitors, 300 + 500 = 800, while the plain screen size is that
    // of the primary alone.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 800);
    const HMONITOR right = MonitorFromPoint(POINT{500, 10}, MONITOR_DEFAULTTONULL);
    MONITORINFO info{sizeof info, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(right, &info));
    EXPECT_EQ(info.rcMonitor.left, 300);
    EXPECT_EQ(info.dwFlags, 0u);
    plat::x11::Disconnect();
    // The monitors are deleted after our side has left, so the single monitor found below cannot
    // be a change it noticed on the server.
    XRRDeleteMonitor(other_, root, XInternAtom(other_, "left", False));
    XRRDeleteMonitor(other_, root, XInternAtom(other_, "right", False));
    XSync(other_, False);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);  // the headless list again
}

TEST_F(X11Screen, ScreenAndMonitorsComeFromTheServer) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    const std::vector<plat::x11::Monitor> monitors = plat::x11::Monitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_EQ(monitors[0].area.right - monitors[0].area.left, 800);
    // A desktop's panel leaves a work area; maximised windows fill it.
    const long work[4] = {0, 30, 800, 540};
    XChangeProperty(other_, DefaultRootWindow(other_), XInternAtom(other_, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(work),
                    4);
    XSync(other_, False);
    // The work area is set after the fixture has connected, so a new connection is made to read
    // it.
    plat::x11::Disconnect();
    ASSERT_TRUE(plat::x11::Connect(server_.display().c_str()));
    RECT area{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.bottom, 570);
    EXPECT_EQ(plat::x11::Monitors()[0].workArea.top, 30);
    plat::x11::Disconnect();
    // Leaving gives the headless screen back.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

// Paints its left half black (the key colour of the tests' drop-downs) and the rest red.
LRESULT HalfBlackWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // The second fill covers the left half only: of the 80 pixels of the drop-down, 0 to 39 turn
    // black and 40 to 79 stay red. The stock brush is shared and must not be deleted.
    r.right /= 2;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
    return 0;
}

// Whether the bounding shape of an X window holds a point of it.
bool InShape(Display* dpy, ::Window xid, int x, int y) {
    // An unshaped window is reported as one rectangle that covers it, so the question works for
    // both kinds. Right and lower edges do not belong to a rectangle.
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(dpy, xid, ShapeBounding, &count, &ordering);
    bool in = false;
    for (int i = 0; i < count && !in; ++i)
        in = x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y && y < rects[i].y + rects[i].height;
    if (rects) XFree(rects);
    return in;
}

// A keyed drop-down (half black, keyed black, fading in) and a darkening
// sheet (constant alpha, no key) follow the compositor as it comes and goes.
class X11Layers : public X11Screen {
protected:
    void SetUp() override {
        X11Screen::SetUp();
        // A skip or failure in the base class only returns from its own SetUp. Without this check
        // the lines below would go on with no server or connection.
        if (IsSkipped() || HasFatalFailure()) return;
        plat::ui::RegisterWindowClass("X11HalfBlack", 0, HalfBlackWindow);
        // Made without WS_VISIBLE, so that key and alpha are set before ShowWindow shows it for
        // the first time.
        dropDown_ = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "X11HalfBlack", "", WS_POPUP, 100, 100, 80, 40,
                                   nullptr, nullptr, nullptr, nullptr);
        windows_.push_back(dropDown_);
        ASSERT_TRUE(SetLayeredWindowAttributes(dropDown_, RGB(0, 0, 0), 30, LWA_COLORKEY | LWA_ALPHA));
        ShowWindow(dropDown_, SW_SHOWNA);
        // The sheet is visible from the start but has no colour key. Its look depends on alpha
        // alone, which a screen without a compositor cannot give.
        sheet_ = Make(300, 100, 60, 60, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
        ASSERT_TRUE(SetLayeredWindowAttributes(sheet_, 0, 100, LWA_ALPHA));
        plain_ = Make(0, 0, 20, 20);
    }
    void TearDown() override {
        // The base class destroys the windows, and the class can be unregistered only after that.
        X11Screen::TearDown();
        plat::ui::UnregisterWindowClass("X11HalfBlack");
    }
    // The drop-down drawn opaque through the screen's own visual, cut to its red half.
    bool ShapedAndOpaque() {
        const ::Window xid = plat::x11::XWindowOf(dropDown_);
        // 10, 20 lies in the black half and must be cut out of the shape; 60, 20 lies in the red
        // half and must be in it. The full red 0xC80000 shows that the alpha of 30 was left out
        // and not mixed in.
        return Viewable(dropDown_) && Attributes(dropDown_).depth == DefaultDepth(other_, 0) &&
               !InShape(other_, xid, 10, 20) && InShape(other_, xid, 60, 20) && PixelAt(dropDown_, 60, 20) == 0xC80000;
    }
    // A depth of 32 means a visual with an alpha channel, which the compositor uses to blend the
    // window.
    bool ThroughArgb(HWND hwnd) { return Viewable(hwnd) && Attributes(hwnd).depth == 32; }
    HWND dropDown_ = nullptr, sheet_ = nullptr, plain_ = nullptr;
};

TEST_F(X11Layers, WithoutACompositorKeyedLayersShowShapedAndSheetsStayHidden) {
    ASSERT_FALSE(plat::x11::CompositorRunning());
    ASSERT_TRUE(RunUntil([&] { return Viewable(plain_) && ShapedAndOpaque(); }));
    // Read after the plain window is shown, so the sheet, made before it, has had its turn and is
    // hidden on purpose.
    EXPECT_FALSE(Viewable(sheet_));

    // A compositing manager takes its selection: both go through the ARGB
    // way, with no new connection.
    const ::Window manager = ClientWindow();
    // Owning this selection is how a compositing manager makes itself known for screen 0. Nothing
    // is composed here, and our side reacts to the owner alone.
    XSetSelectionOwner(other_, XInternAtom(other_, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([&] { return ThroughArgb(dropDown_) && ThroughArgb(sheet_); }));
    EXPECT_TRUE(plat::x11::CompositorRunning());
    // The sheet (WS_EX_TRANSPARENT) takes no pointer input; the drop-down does.
    int count = -1, ordering = 0;
    XRectangle* input = XShapeGetRectangles(other_, plat::x11::XWindowOf(sheet_), ShapeInput, &count, &ordering);
    // An empty input shape lets clicks through to what lies below. The count starts at -1, so a
    // question that fails to answer is not taken for an empty shape.
    EXPECT_EQ(count, 0);
    if (input) XFree(input);
    input = XShapeGetRectangles(other_, plat::x11::XWindowOf(dropDown_), ShapeInput, &count, &ordering);
    EXPECT_GT(count, 0);
    if (input) XFree(input);

    // It goes away while they are shown that way: back to shaped and hidden.
    XDestroyWindow(other_, manager);
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([&] { return ShapedAndOpaque(); }));
    EXPECT_FALSE(Viewable(sheet_));
    EXPECT_FALSE(plat::x11::CompositorRunning());
}

TEST_F(X11Layers, AStartedCompositingManagerMovesTheLayersToTheArgbWay) {
    ASSERT_TRUE(RunUntil([&] { return ShapedAndOpaque(); }));
    // The child does nothing but become xcompmgr. If that program cannot be started, _exit ends
    // the child at once, without running the exit handlers it shares with the test program.
    const pid_t manager = fork();
    if (manager == 0) {
        setenv("DISPLAY", server_.display().c_str(), 1);
        execlp("xcompmgr", "xcompmgr", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(manager, 0);
    // A shorter wait of 3 s, because a machine without xcompmgr is an expected case and leads to a
    // skip. The child is ended and collected before that, so no process is left behind.
    if (!RunUntil([&] { return plat::x11::CompositorRunning(); }, {}, 3000)) {
        kill(manager, SIGTERM);
        waitpid(manager, nullptr, 0);
        GTEST_SKIP() << "xcompmgr did not start";
    }
    EXPECT_TRUE(RunUntil([&] { return ThroughArgb(dropDown_) && ThroughArgb(sheet_); }));
    // The server drops the manager's selection with its connection, and the layers have to return
    // to the shaped and hidden state without a new connection.
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
    EXPECT_TRUE(RunUntil([&] { return ShapedAndOpaque() && !Viewable(sheet_); }));
}

TEST_F(X11Screen, LayeredWindowsShowOnlyWithACompositor) {
    HWND plain = Make(0, 0, 50, 50);
    HWND sheet = Make(100, 100, 200, 200, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(sheet, 0, 128, LWA_ALPHA);
    ASSERT_TRUE(RunUntil([&] { return Viewable(plain); }));
    EXPECT_EQ(plat::x11::XWindowOf(sheet), 0u);  // no compositor: hidden

    // A compositing manager comes: it owns _NET_WM_CM_S0.
    ::Window manager = ClientWindow();
    XSetSelectionOwner(other_, XInternAtom(other_, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(other_, False);
    // Here the compositor is found while connecting. The tests of X11Layers cover the change
    // during a connection.
    plat::x11::Disconnect();
    ASSERT_TRUE(plat::x11::Connect(server_.display().c_str()));
    EXPECT_TRUE(plat::x11::CompositorRunning());
    ASSERT_TRUE(RunUntil([&] { return Viewable(sheet); }));
    EXPECT_EQ(Attributes(sheet).depth, 32);
    // Half alpha over the red painting: premultiplied, about half the red.
    XImage* image = XGetImage(other_, plat::x11::XWindowOf(sheet), 5, 5, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // The window's alpha of 128 is in the top byte. The red painted as 200 is multiplied by it,
    // 200 * 128 / 255, about 100, and the tolerance of 2 allows for different rounding.
    EXPECT_EQ(p >> 24, 128u);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 100, 2);

    // Content given with UpdateLayeredWindow, with its own (premultiplied) alpha.
    HWND glow = Make(400, 100, 40, 40, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
    BITMAPINFO info{};
    // The negative height makes the rows run from top to bottom. With 32 bits for each pixel, the
    // rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 40 * 40; ++i)
        static_cast<uint32_t*>(bits)[i] = 0x40004000;  // green, a quarter
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, picture);
    const POINT at{0, 0};
    // The constant alpha of 255 changes nothing, so the alpha of each pixel alone decides.
    // AC_SRC_ALPHA requires colours already multiplied by it: 0x40004000 is full green at a
    // quarter.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(
        UpdateLayeredWindow(glow, nullptr, nullptr, nullptr, source, &at, 0, &blend, ULW_ALPHA));
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first. The window is waited for only after the picture is gone, so its contents must have
    // been kept.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
    ASSERT_TRUE(RunUntil([&] { return Viewable(glow); }));
    image = XGetImage(other_, plat::x11::XWindowOf(glow), 5, 5, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0), 0x40004000u);
    XDestroyImage(image);
}

TEST_F(X11Screen, ClipboardTextGoesBothWaysWithAnotherClient) {
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other_, "UTF8_STRING", False);
    const Atom targets = XInternAtom(other_, "TARGETS", False);
    ::Window mine = ClientWindow();

    // Ours to theirs: a copy in the program becomes the CLIPBOARD selection.
    const std::string text = "Schnitt 1 \xe2\x80\x93 take 2";
    CopyText(text);
    ASSERT_TRUE(RunUntil([&] { return XGetSelectionOwner(other_, clipboard) != 0; }));
    // The answer is to be put into a property of the second client's window, here named after the
    // type itself. A SelectionNotify tells when it is there.
    XConvertSelection(other_, clipboard, utf8, utf8, mine, CurrentTime);
    std::string got;
    bool answered = false;
    ASSERT_TRUE(RunUntil([&] { return answered; },
                         [&](XEvent& e) {
                             if (e.type != SelectionNotify) return;
                             answered = true;
                             // No property means that the request was refused. answered is set
                             // already, so the test ends with an empty text instead of waiting out
                             // its time.
                             if (!e.xselection.property) return;
                             Atom type = 0;
                             int format = 0;
                             unsigned long n = 0, after = 0;
                             unsigned char* data = nullptr;
                             // The length counts units of four bytes, so up to 4 MiB are read.
                             // True deletes the property after reading, as the protocol asks of a
                             // requestor.
                             XGetWindowProperty(other_, mine, utf8, 0, 1 << 20, True,
                                                AnyPropertyType, &type, &format, &n, &after, &data);
                             if (data) got.assign(reinterpret_cast<char*>(data), n);
                             if (data) XFree(data);
                         }));
    EXPECT_EQ(got, text);

    // Theirs to ours: the other client copies; our clipboard holds it (UTF-8).
    const std::string theirs = "from another program \xc3\xa4";
    XSetSelectionOwner(other_, clipboard, mine, CurrentTime);
    XSync(other_, False);
    // Plays a program that owns the clipboard: it lists what it has when asked for TARGETS, hands
    // out the text as UTF-8 and refuses all other types, so that our side does not wait for an
    // answer.
    auto serve = [&](XEvent& e) {
        if (e.type != SelectionRequest) return;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        const long offered[] = {static_cast<long>(targets), static_cast<long>(utf8)};
        if (r.target == targets)
            Reply(r, XA_ATOM, 32, offered, 2);
        else if (r.target == utf8)
            Reply(r, utf8, 8, theirs.data(), static_cast<int>(theirs.size()));
        else
            Reply(r, 0, 8, nullptr, 0);
    };
    auto ourText = [] {
        std::string t;
        // Another holder can keep the clipboard from opening. The empty text then simply fails the
        // comparison, and the next turn tries again.
        if (!OpenClipboard(nullptr)) return t;
        if (HGLOBAL b = GetClipboardData(CF_TEXT)) {
            t = static_cast<const char*>(GlobalLock(b));
            GlobalUnlock(b);
        }
        CloseClipboard();
        return t;
    };
    ASSERT_TRUE(RunUntil([&] { return ourText() == theirs; }, serve));
    // What came in is not offered back: the other client keeps the selection.
    RunUntil([] { return false; }, serve, 300);
    // The loop above has run for 300 ms with a condition that never holds, which leaves time for a
    // wrong claim. Taking the selection back would make the two programs copy from each other in
    // turn.
    EXPECT_EQ(XGetSelectionOwner(other_, clipboard), mine);
}

TEST_F(X11Screen, ClipboardFileListsGoBothWaysAsUriLists) {
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom uriList = XInternAtom(other_, "text/uri-list", False);
    const Atom targets = XInternAtom(other_, "TARGETS", False);
    ::Window mine = ClientWindow();
    // Files copied in the program reach the other client as file URIs.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_HDROP,
                     plat::ui::MakeDropFiles({"/clips/a b.avi", "/clips/c.wav"}, POINT{0, 0}));
    CloseClipboard();
    ASSERT_TRUE(RunUntil([&] { return XGetSelectionOwner(other_, clipboard) != 0; }));
    XConvertSelection(other_, clipboard, uriList, uriList, mine, CurrentTime);
    std::string list;
    ASSERT_TRUE(RunUntil([&] { return !list.empty(); },
                         [&](XEvent& e) {
                             if (e.type != SelectionNotify || !e.xselection.property) return;
                             Atom type = 0;
                             int format = 0;
                             unsigned long n = 0, after = 0;
                             unsigned char* data = nullptr;
                             XGetWindowProperty(other_, mine, uriList, 0, 1 << 20, True,
                                                AnyPropertyType, &type, &format, &n, &after, &data);
                             if (data) list.assign(reinterpret_cast<char*>(data), n);
                             if (data) XFree(data);
                         }));
    // Each path becomes a URI on a line of its own ended by a carriage return and line feed, the
    // last one too. The space in "a b.avi" is written as %20.
    EXPECT_EQ(list, "file:///clips/a%20b.avi\r\nfile:///clips/c.wav\r\n");
    // The other client's copied files become a CF_HDROP list here.
    const std::string theirs = "file:///media/take%201.mov\r\n";
    XSetSelectionOwner(other_, clipboard, mine, CurrentTime);
    XSync(other_, False);
    // Offers the URI list and nothing else, so our side must choose it from TARGETS. The escaped
    // %20 has to be a space again in the path found below.
    auto serve = [&](XEvent& e) {
        if (e.type != SelectionRequest) return;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        const long offered[] = {static_cast<long>(targets), static_cast<long>(uriList)};
        if (r.target == targets)
            Reply(r, XA_ATOM, 32, offered, 2);
        else if (r.target == uriList)
            Reply(r, uriList, 8, theirs.data(), static_cast<int>(theirs.size()));
        else
            Reply(r, 0, 8, nullptr, 0);
    };
    std::string first;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Returns false while the clipboard cannot be opened. Once it is open it is closed
            // again on every turn, since our side needs it free to take the new contents in.
            if (!OpenClipboard(nullptr)) return false;
            if (HGLOBAL d = GetClipboardData(CF_HDROP)) {
                char path[256] = {};
                DragQueryFile(static_cast<HDROP>(d), 0, path, sizeof path);
                first = path;
            }
            CloseClipboard();
            return first == "/media/take 1.mov";
        },
        serve))
        << first;
}

TEST_F(X11Screen, ClipboardTakesCopiesSentInPieces) {
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other_, "UTF8_STRING", False);
    const Atom incr = XInternAtom(other_, "INCR", False);
    ::Window mine = ClientWindow();
    std::string whole;
    // Just over 300000 bytes, so that pieces of 65536 bytes make five, the last one short. The
    // numbered lines differ from each other.
    for (int i = 0; whole.size() < 300000; ++i) whole += "Zeile " + std::to_string(i) + "\n";
    // INCR: the size first, then a piece each time the requestor deletes the
    // property, and an empty piece at the end.
    ::Window requestor = 0;
    Atom property = 0;
    size_t sent = 0;
    bool done = false;
    auto serve = [&](XEvent& e) {
        if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            if (r.target != utf8)
                return Reply(r, 0, 8, nullptr, 0);  // no TARGETS: UTF8_STRING is tried
            requestor = r.requestor;
            property = r.property;
            // Selected before the answer goes out: the requestor's first deletion, that of the
            // INCR announcement, asks for the first piece and must not be missed.
            XSelectInput(other_, requestor, PropertyChangeMask);
            const long size = static_cast<long>(whole.size());
            Reply(r, incr, 32, &size, 1);
        } else if (e.type == PropertyNotify && e.xproperty.window == requestor &&
                   e.xproperty.atom == property && e.xproperty.state == PropertyDelete && !done) {
            // Once all is sent, the remainder is 0 and an empty piece is written, which marks the
            // end of the transfer. done then stops the answers to later deletions.
            const size_t n = std::min<size_t>(65536, whole.size() - sent);
            XChangeProperty(other_, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(whole.data() + sent),
                            static_cast<int>(n));
            XFlush(other_);
            sent += n;
            done = n == 0;
        }
    };
    XSetSelectionOwner(other_, clipboard, mine, CurrentTime);
    XSync(other_, False);
    auto ourSize = [] {
        size_t n = 0;
        if (!OpenClipboard(nullptr)) return n;
        if (HGLOBAL b = GetClipboardData(CF_TEXT))
            n = std::strlen(static_cast<const char*>(GlobalLock(b)));
        CloseClipboard();
        return n;
    };
    // Equal length alone ends the wait, so a copy taken over after only some of the pieces does
    // not pass.
    ASSERT_TRUE(RunUntil([&] { return ourSize() == whole.size(); }, serve)) << ourSize();
    // The empty piece has been asked for, so our side followed the transfer to its end.
    EXPECT_TRUE(done);
}

TEST_F(X11Screen, ClipboardSendsLargeCopiesInPieces) {
    std::string whole;
    for (int i = 0; whole.size() < 3000000; ++i) whole += "Spur " + std::to_string(i) + "\n";
    CopyText(whole);
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other_, "UTF8_STRING", False);
    const Atom incr = XInternAtom(other_, "INCR", False);
    ASSERT_TRUE(RunUntil([&] { return XGetSelectionOwner(other_, clipboard) != 0; }));
    ::Window mine = ClientWindow();
    // Must be selected before the request, as each new piece is announced only by a change of this
    // property.
    XSelectInput(other_, mine, PropertyChangeMask);
    XConvertSelection(other_, clipboard, utf8, utf8, mine, CurrentTime);
    std::string got;
    bool incremental = false, done = false;
    auto take = [&] {  // the property's bytes, taken off (which asks for the next piece)
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(other_, mine, utf8, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                           &n, &after, &data);
        // The value of an INCR property is a size, not text, so it counts as no bytes and only
        // sets the flag.
        std::string bytes =
            data && type != incr ? std::string(reinterpret_cast<char*>(data), n) : "";
        if (type == incr) incremental = true;
        if (data) XFree(data);
        XFlush(other_);
        return bytes;
    };
    ASSERT_TRUE(RunUntil([&] { return done; },
                         [&](XEvent& e) {
                             if (e.type == SelectionNotify && e.xselection.property) take();
                             // The INCR property itself also causes such an event, but before
                             // SelectionNotify, while incremental is still false. Without the flag
                             // in the condition, it would be taken as the first piece, and its
                             // lack of bytes as the end.
                             if (e.type == PropertyNotify &&
                                 e.xproperty.state == PropertyNewValue && incremental) {
                                 const std::string piece = take();
                                 got += piece;
                                 done = piece.empty();
                             }
                         }));
    EXPECT_TRUE(incremental);
    EXPECT_EQ(got.size(), whole.size());
    // Compared through a plain truth value, because EXPECT_EQ would print both texts of 3 MB on a
    // failure.
    EXPECT_TRUE(got == whole);
}

TEST_F(X11Screen, ClipboardRefusesHugeOrMalformedDataAndKeepsItsOwn) {
    CopyText("mine");
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other_, "UTF8_STRING", False);
    const Atom incr = XInternAtom(other_, "INCR", False);
    ::Window mine = ClientWindow();
    // Leaves 300 ms for our own copy to become the selection. Otherwise our late claim could take
    // it from the second client during the rounds below.
    RunUntil([] { return false; }, {}, 300);
    // A client that answers with an incremental transfer, then with 16-bit "text".
    int round = 0;
    auto serve = [&](XEvent& e) {
        if (e.type != SelectionRequest) return;
        const long size = 1 << 30;
        const short odd[3] = {1, 2, 3};
        if (e.xselectionrequest.target != utf8)
            Reply(e.xselectionrequest, 0, 8, nullptr, 0);  // no TARGETS: UTF8_STRING is tried
        else if (round == 0)
            Reply(e.xselectionrequest, incr, 32, &size, 1);  // announces 1 GiB
        else
            Reply(e.xselectionrequest, utf8, 16, odd, 3);
    };
    const char* const said[] = {"too large", "other than bytes"};
    // serve looks at this same variable, so the second turn changes its answer. Taking the
    // selection again, even for the same window, is announced as a new copy and makes our side ask
    // once more.
    for (round = 0; round < 2; ++round) {
        XSetSelectionOwner(other_, clipboard, mine, CurrentTime);
        XSync(other_, False);
        EXPECT_TRUE(RunUntil(
            [&] { return plat::x11::LastMessage().find(said[round]) != std::string::npos; }, serve))
            << round;
    }
    // Neither answer may have emptied the clipboard: the earlier text is replaced only when new
    // data has come in whole and in a usable form.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL kept = GetClipboardData(CF_TEXT);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(kept)), "mine");
    GlobalUnlock(kept);
    CloseClipboard();
}

// A window with a drop target, and another client's window to drag from.
class X11Drop : public X11Screen {
protected:
    void SetUp() override {
        X11Screen::SetUp();
        // The base class may have skipped or failed, and then there is no connection to make the
        // window on.
        if (IsSkipped() || HasFatalFailure()) return;
        hwnd = Make(100, 100, 300, 200);
        // The target is a member of the fixture. It stays alive until after TearDown, where the
        // registration is taken back before the window is destroyed.
        ASSERT_EQ(RegisterDragDrop(hwnd, &target), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
        ours = plat::x11::XWindowOf(hwnd);
        source = ClientWindow();
    }
    void TearDown() override {
        if (hwnd) RevokeDragDrop(hwnd);
        X11Screen::TearDown();
    }
    HWND hwnd = nullptr;
    KeepingTarget target;
    ::Window ours = 0;
    ::Window source = 0;
};

TEST_F(X11Drop, FilesDroppedFromAnotherProgramReachTheDropTarget) {
    const Atom uriList = XInternAtom(other_, "text/uri-list", False);
    const Atom selection = XInternAtom(other_, "XdndSelection", False);
    // The dragged data travels through this selection, so the source must own it before the drop
    // leads our side to ask for the list.
    XSetSelectionOwner(other_, selection, source, CurrentTime);
    auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
        SendDnd(ours, source, type, l1, l2, l3, l4);
    };
    bool accepted = false, finished = false, finishedOk = false;
    auto serve = [&](XEvent& e) {
        if (e.type == ClientMessage &&
            e.xclient.message_type == XInternAtom(other_, "XdndStatus", False))
            accepted = (e.xclient.data.l[1] & 1) != 0;
        if (e.type == ClientMessage &&
            e.xclient.message_type == XInternAtom(other_, "XdndFinished", False)) {
            finished = true;
            finishedOk = (e.xclient.data.l[1] & 1) != 0;
        }
        if (e.type == SelectionRequest) {
            // The middle entry is no local file. It must be left out without costing the files
            // around it, so two names arrive from three lines.
            const std::string list =
                "file:///clips/take%201.avi\r\nhttp://elsewhere/x\r\nfile:///clips/b.wav\r\n";
            Reply(e.xselectionrequest, uriList, 8, list.data(), static_cast<int>(list.size()));
        }
    };
    // The protocol version, 5, stands in the top byte of the first value. The low bit is clear,
    // which means that the types follow in the message itself and not in a property.
    send("XdndEnter", 5l << 24, static_cast<long>(uriList), 0, 0);
    send("XdndPosition", 0, (150l << 16) | 160, CurrentTime,
         static_cast<long>(XInternAtom(other_, "XdndActionCopy", False)));
    // A source drops only where it was accepted, so the status is awaited before XdndDrop is sent.
    ASSERT_TRUE(RunUntil([&] { return accepted; }, serve));
    send("XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return finished; }, serve));
    EXPECT_TRUE(finishedOk);
    EXPECT_EQ(target.dropped, (std::vector<std::string>{"/clips/take 1.avi", "/clips/b.wav"}));
    // The position was packed as x in the upper 16 bits and y in the lower ones. The target gets
    // it in screen coordinates, although the window itself starts at 100, 100.
    EXPECT_EQ(target.at.x, 150);
    EXPECT_EQ(target.at.y, 160);
}

// The server's stacking of our top-level windows follows the tree: owned
// pop-ups stay above their owner when it is activated.
TEST_F(X11Screen, OwnedPopupsAreRestackedAboveTheirOwner) {
    HWND owner = Make(0, 0, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND popups[2];
    for (int i = 0; i < 2; ++i) {
        popups[i] = CreateWindowEx(0, "X11TestWindow", "owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20 + 20 * i, 20,
                                   100, 80, owner, nullptr, nullptr, nullptr);
        windows_.push_back(popups[i]);
    }
    // Made last and with no owner, so it starts on top of the others. Activating owner later has
    // to lift the whole group above it.
    HWND other = Make(150, 50, 200, 150, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // The server's order of our X windows, top first.
    auto serverOrder = [&] {
        ::Window root = 0, parent = 0, *kids = nullptr;
        unsigned count = 0;
        std::vector<HWND> order;
        if (!XQueryTree(other_, DefaultRootWindow(other_), &root, &parent, &kids, &count)) return order;
        // XQueryTree lists children from bottom to top, so counting down gives the topmost first.
        // X windows that are none of ours are passed over.
        for (unsigned i = count; i-- > 0;)
            for (HWND h : {owner, popups[0], popups[1], other})
                if (plat::x11::XWindowOf(h) == kids[i]) order.push_back(h);
        if (kids) XFree(kids);
        return order;
    };
    ASSERT_TRUE(RunUntil([&] { return serverOrder() == std::vector<HWND>{other, popups[1], popups[0], owner}; }));
    SetActiveWindow(owner);
    // The pop-ups come along with their owner, stay above it and keep their order among
    // themselves.
    EXPECT_TRUE(RunUntil([&] { return serverOrder() == std::vector<HWND>{popups[1], popups[0], owner, other}; }));
    // SWP_NOOWNERZORDER moves the owner alone, so here it does end up above its own pop-ups. The
    // position and size flags make the zeros in the call meaningless.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    EXPECT_TRUE(RunUntil([&] { return serverOrder() == std::vector<HWND>{owner, popups[1], popups[0], other}; }));
}

// Collects the dropped names and leaves the rest, painting included, to RecordingWindow. The list
// belongs to the receiver, so DragFinish frees it after the names have been copied.
LRESULT AcceptingWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DROPFILES) {
        const auto list = reinterpret_cast<HDROP>(w);
        const UINT n = DragQueryFile(list, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            char path[512];
            DragQueryFile(list, i, path, sizeof path);
            Dropped().push_back(path);
        }
        DragFinish(list);
        return 0;
    }
    return RecordingWindow(hwnd, msg, w, l);
}

TEST_F(X11Screen, FilesDroppedFromAnotherProgramReachAWindowThatAcceptsFiles) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("X11AcceptingWindow", 0, AcceptingWindow));
    HWND bin = CreateWindowEx(0, "X11AcceptingWindow", "bin", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    windows_.push_back(bin);
    // There is no drop target on this window. This call alone makes it take files, which then come
    // as WM_DROPFILES.
    DragAcceptFiles(bin, TRUE);
    Dropped().clear();
    ASSERT_TRUE(RunUntil([&] { return Viewable(bin); }));
    const ::Window ours = plat::x11::XWindowOf(bin), source = ClientWindow();
    const Atom uriList = XInternAtom(other_, "text/uri-list", False);
    XSetSelectionOwner(other_, XInternAtom(other_, "XdndSelection", False), source, CurrentTime);
    bool finished = false, finishedOk = false;
    auto serve = [&](XEvent& e) {
        if (e.type == ClientMessage && e.xclient.message_type == XInternAtom(other_, "XdndFinished", False)) {
            finished = true;
            finishedOk = (e.xclient.data.l[1] & 1) != 0;
        }
        if (e.type == SelectionRequest) {
            const std::string list = "file:///clips/take%201.avi\r\n";
            Reply(e.xselectionrequest, uriList, 8, list.data(), static_cast<int>(list.size()));
        }
    };
    // The three messages go out together, without waiting for a status. Our side has to work
    // through them in order, and asks for the list while the loop below serves the source.
    SendDnd(ours, source, "XdndEnter", 5l << 24, static_cast<long>(uriList), 0, 0);
    SendDnd(ours, source, "XdndPosition", 0, (150l << 16) | 160, CurrentTime,
            static_cast<long>(XInternAtom(other_, "XdndActionCopy", False)));
    SendDnd(ours, source, "XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return finished && !Dropped().empty(); }, serve));
    EXPECT_TRUE(finishedOk);
    EXPECT_EQ(Dropped(), (std::vector<std::string>{"/clips/take 1.avi"}));
    // The window goes before its class is unregistered. TearDown meets the handle again and passes
    // over it, since it is no window any more.
    DestroyWindow(bin);
    plat::ui::UnregisterWindowClass("X11AcceptingWindow");
}

TEST_F(X11Screen, AWindowTooLargeForTheServerStaysOffIt) {
    // 40000 is more than 32767, the highest value of the signed 16-bit coordinates that X uses, so
    // our side keeps the window off the server and says so in its message.
    HWND huge = Make(0, 0, 40000, 200);
    HWND small = Make(10, 10, 50, 50);
    // The second window shows that the connection still works and that the wide one has been
    // considered by then.
    ASSERT_TRUE(RunUntil([&] { return Viewable(small); }));
    EXPECT_EQ(plat::x11::XWindowOf(huge), 0u);
    EXPECT_NE(plat::x11::LastMessage().find("not shown"), std::string::npos);
    // Made small enough, the same window gets its X window without being created anew.
    MoveWindow(huge, 0, 0, 400, 200, TRUE);
    EXPECT_TRUE(RunUntil([&] { return Viewable(huge); }));
}

TEST_F(X11Drop, DragsWithoutLocalFilesAreRefused) {
    const long text = static_cast<long>(XInternAtom(other_, "UTF8_STRING", False));
    int statuses = 0, finishes = 0;
    bool anyAccepted = false;
    auto serve = [&](XEvent& e) {
        if (e.type != ClientMessage) return;
        // Remembers an acceptance from any answer, so a refusal that comes later cannot hide it.
        anyAccepted = anyAccepted || (e.xclient.data.l[1] & 1);
        if (e.xclient.message_type == XInternAtom(other_, "XdndStatus", False)) ++statuses;
        if (e.xclient.message_type == XInternAtom(other_, "XdndFinished", False)) ++finishes;
    };
    // A position and a drop from a source that never entered are ignored.
    SendDnd(ours, source, "XdndPosition", 0, (150l << 16) | 160, CurrentTime, 0);
    SendDnd(ours, source, "XdndDrop", 0, CurrentTime, 0, 0);
    // The condition never holds, so the loop runs its full 200 ms and gives a wrong answer time to
    // arrive.
    RunUntil([] { return false; }, serve, 200);
    EXPECT_EQ(statuses + finishes, 0);
    // A drag of text only: refused at once, finished without a drop.
    SendDnd(ours, source, "XdndEnter", 5l << 24, text, 0, 0);
    SendDnd(ours, source, "XdndPosition", 0, (150l << 16) | 160, CurrentTime, 0);
    SendDnd(ours, source, "XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return finishes == 1; }, serve));
    // One position gives one status, even for a refused drag. The drop is still answered with
    // XdndFinished, as the source would otherwise wait for it.
    EXPECT_EQ(statuses, 1);
    EXPECT_FALSE(anyAccepted);
    EXPECT_TRUE(target.dropped.empty());
}

TEST_F(X11Screen, TheServerGoingAwayLeavesTheProgramRunning) {
    HWND hwnd = Make(10, 10, 100, 100);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    // The second client leaves before the server stops, because a lost connection makes Xlib end
    // the process by default. The null pointer tells TearDown that it is closed already.
    XCloseDisplay(other_);
    other_ = nullptr;
    server_.Stop();
    // Pumped several times: the first calls may notice the loss, and those after it must do
    // nothing harmful without a connection.
    for (int i = 0; i < 3; ++i) plat::x11::Pump();
    EXPECT_FALSE(plat::x11::Connected());
    EXPECT_NE(plat::x11::LastMessage().find("went away"), std::string::npos);
    // The window and its painting are untouched; the message loop goes on.
    EXPECT_TRUE(IsWindow(hwnd));
    InvalidateRect(hwnd, nullptr, TRUE);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    // An empty update region shows that the invalidated window was painted in our own memory, with
    // no server behind it.
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

// Each frame has a colour of its own, so a frame shown late or twice is told from the right one.
// The components stay in range: frame 49 is 216, 53, 110.
COLORREF PresentFrameColour(int i) { return RGB(20 + i * 4, 200 - i * 3, 60 + i + 1); }

// Takes the connection as a parameter, so that a worker can read through one of its own while the
// main thread uses the others.
unsigned long PresentPixel(Display* dpy, ::Window xid, int x, int y) {
    XImage* image = XGetImage(dpy, xid, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// Exchanges red and blue: frame 0 is RGB(20, 200, 61), stored as 0x3DC814, and becomes the pixel
// 0x14C83D.
unsigned long AsXPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Frames painted by a worker into a child window reach the server through
// presents alone: the window's thread only waits in GetMessage.
TEST_F(X11Screen, FramesPresentedFromAWorkerReachTheScreenWithoutPainting) {
    g_fill = RGB(0, 0, 0);
    const HWND top = Make(20, 20, 320, 240);
    const HWND video = CreateWindowEx(0, "X11TestWindow", "", WS_CHILD | WS_VISIBLE, 40, 30, 160, 120, top,
                                      nullptr, nullptr, nullptr);
    g_paints = 0;
    // Both windows must have been painted before the worker begins. A first paint arriving later
    // would cover a frame with black.
    ASSERT_TRUE(RunUntil([&] { return Viewable(top) && g_paints >= 2 && PixelAt(top, 45, 35) == 0; }));
    plat::desktop::ClearPresentLog();
    const DWORD loopThread = plat::ui::CurrentThreadId();
    const ::Window xid = plat::x11::XWindowOf(top);  // the back-end's state is the loop thread's
    constexpr int kFrames = 50;
    std::atomic<int> reached{0};
    std::thread worker([&] {
        // Its destructor runs however the worker ends. An assertion there returns from the lambda
        // only, and without WM_QUIT the main thread would wait in GetMessage for good.
        struct EndLoop {
            DWORD thread;
            ~EndLoop() { PostThreadMessage(thread, WM_QUIT, 0, 0); }  // also when an assertion leaves early
        } endLoop{loopThread};
        Display* look = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(look, nullptr);
        for (int i = 0; i < kFrames; ++i) {
            HDC dc = GetDC(video);
            ASSERT_NE(dc, nullptr);
            RECT all{0, 0, 160, 120};
            HBRUSH b = CreateSolidBrush(PresentFrameColour(i));
            FillRect(dc, &all, b);
            DeleteObject(b);
            ReleaseDC(video, dc);
            ASSERT_TRUE(plat::desktop::PresentWindow(video));
            // The frame shows without a paint of the window: only the present woke the loop.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Waits for the child's last pixel, 199, 149 in the parent. A frame that reached the
            // server only in part would not be taken as shown.
            while (std::chrono::steady_clock::now() < end &&
                   PresentPixel(look, xid, 40 + 159, 30 + 119) != AsXPixel(PresentFrameColour(i)))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Read once more after the wait, which may have ended by time. Leaving the loop keeps
            // reached below kFrames, and the check after the join reports it.
            if (PresentPixel(look, xid, 40 + 159, 30 + 119) != AsXPixel(PresentFrameColour(i))) break;
            EXPECT_EQ(PresentPixel(look, xid, 40, 30), AsXPixel(PresentFrameColour(i)));
            EXPECT_EQ(PresentPixel(look, xid, 39, 30), 0u);  // the parent around it
            ++reached;
        }
        XCloseDisplay(look);
    });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    worker.join();
    EXPECT_EQ(reached.load(), kFrames);
    // One entry in the log for each present, so none was dropped or repeated on the way.
    EXPECT_EQ(plat::desktop::PresentLog(video).size(), static_cast<size_t>(reached.load()));
}

// A docked video child presenting frames costs compositions of its own
// area, not of the whole main window: N frames from a worker are N areas of
// the child's size at most, and the window as the server shows it stays
// what composing it whole gives, a sibling drawn over the child's corner
// included.
TEST_F(X11Screen, FramesPresentedIntoAChildComposeOnlyTheChildsArea) {
    // The video covers 300 to 459 across and 200 to 319 down, the sibling starts at 420, 280. They
    // share a corner of 40 by 40 pixels, in which the sibling has to stay on top.
    g_fill = RGB(0, 0, 0);
    const HWND top = Make(20, 20, 640, 480);
    const HWND video = CreateWindowEx(0, "X11TestWindow", "", WS_CHILD | WS_VISIBLE, 300, 200, 160, 120, top,
                                      nullptr, nullptr, nullptr);
    const HWND above = CreateWindowEx(0, "X11TestWindow", "", WS_CHILD | WS_VISIBLE, 420, 280, 100, 100, top,
                                      nullptr, nullptr, nullptr);
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    windows_.push_back(video);
    windows_.push_back(above);
    // The rectangle is larger than all the windows used here, and the context clips it to the one
    // it belongs to.
    auto fill = [](HWND hwnd, COLORREF colour) {
        HDC dc = GetDC(hwnd);
        RECT all{0, 0, 1000, 1000};
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &all, b);
        DeleteObject(b);
        ReleaseDC(hwnd, dc);
    };
    g_paints = 0;
    ASSERT_TRUE(RunUntil([&] { return Viewable(top) && g_paints >= 3; }));
    fill(top, RGB(0, 0, 90));
    fill(above, RGB(250, 250, 250));
    const ::Window xid = plat::x11::XWindowOf(top);
    // The point lies in the shared corner. Once it shows the sibling's colour, the starting
    // picture is complete and counting can begin.
    ASSERT_TRUE(RunUntil([&] { return PresentPixel(other_, xid, 430, 290) == 0xFAFAFAu; }));
    const DWORD loopThread = plat::ui::CurrentThreadId();
    // The counters run for the whole process, so the test works with the difference between two
    // readings.
    const plat::x11::ComposeCounts before = plat::x11::Composed();
    const auto started = std::chrono::steady_clock::now();
    constexpr int kFrames = 40;
    std::atomic<int> reached{0};
    std::thread worker([&] {
        struct EndLoop {
            DWORD thread;
            ~EndLoop() { PostThreadMessage(thread, WM_QUIT, 0, 0); }
        } endLoop{loopThread};
        Display* look = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(look, nullptr);
        for (int i = 0; i < kFrames; ++i) {
            fill(video, PresentFrameColour(i));
            ASSERT_TRUE(plat::desktop::PresentWindow(video));
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < end &&
                   PresentPixel(look, xid, 300, 200) != AsXPixel(PresentFrameColour(i)))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (PresentPixel(look, xid, 300, 200) != AsXPixel(PresentFrameColour(i))) break;
            ++reached;
        }
        XCloseDisplay(look);
    });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(reached.load(), kFrames);
    const plat::x11::ComposeCounts after = plat::x11::Composed();
    // The whole compositions grow with the time taken and the areas with the frames, so the two
    // are counted apart.
    const uint64_t areas = after.areas - before.areas, wholes = after.whole - before.whole;
    // The whole window only for the once-a-second safety pass; every other
    // frame is one area no larger than the child.
    EXPECT_LE(wholes, static_cast<uint64_t>(seconds) + 2) << "in " << seconds << " s";
    // Each of the 40 frames was awaited on the server, so at least 40 compositions of one kind or
    // the other took place.
    EXPECT_GE(areas + wholes, static_cast<uint64_t>(kFrames));
    EXPECT_GE(areas, static_cast<uint64_t>(kFrames) - wholes);
    // An area is exactly the child's 160 by 120, 19200 pixels, against 307200 for the whole
    // window, a sixteenth.
    EXPECT_EQ(after.areaPixels - before.areaPixels, areas * 160u * 120u) << wholes << " whole, " << areas << " areas";
    // What the server shows is the window composed whole.
    plat::gdi::testing::Surface whole(640, 480);
    // Composes the window anew into memory as the measure for what the many partial updates have
    // left on the server.
    ASSERT_TRUE(plat::desktop::ComposeTopLevel(top, whole.dc()));
    const std::vector<uint32_t> shown = plat::x11::testing::ReadWindowPixels(other_, xid, 640, 480);
    ASSERT_EQ(shown.size(), 640u * 480u);
    // Differing pixels are counted and reported once, instead of up to 307200 separate failures.
    size_t wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (shown[static_cast<size_t>(y * 640 + x)] != (whole.at(x, y) & 0xFFFFFF)) ++wrong;
    EXPECT_EQ(wrong, 0u);
    // The three points sit on the borders: the video's last row just left of the sibling, the
    // sibling's first pixel, and the main window one pixel left of the video.
    EXPECT_EQ(PresentPixel(other_, xid, 419, 319), AsXPixel(PresentFrameColour(kFrames - 1)));
    EXPECT_EQ(PresentPixel(other_, xid, 420, 280), 0xFAFAFAu) << "the sibling above the video's corner";
    EXPECT_EQ(PresentPixel(other_, xid, 299, 200), 0x00005Au) << "the main window beside it";
}

// A long loop that pumps only paint messages while other messages wait (an
// export on the user-interface thread): the async key state still sees the
// real keyboard's Escape go down and up, and the window manager's ping is
// answered, so the program is not taken for hung.
TEST_F(X11Screen, KeysAndThePingAreReadWhileOnlyPaintsArePumped) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(other_, &event, &error, &major, &minor)) GTEST_SKIP() << "the test server has no XTest";
    HWND hwnd = Make(300, 200, 200, 200);
    SetFocus(hwnd);
    ASSERT_TRUE(RunUntil([&] { return Viewable(hwnd); }));
    const ::Window xid = plat::x11::XWindowOf(hwnd);
    // Keys from XTest go to the window that has the focus on the server, so it is set there and
    // our side is given time to follow.
    XSetInputFocus(other_, xid, RevertToPointerRoot, CurrentTime);
    XSync(other_, False);
    ASSERT_TRUE(RunUntil([&] { return GetActiveWindow() == hwnd; }));
    // A message that waits: the loop below never takes it.
    ASSERT_TRUE(PostMessage(hwnd, WM_USER + 7, 0, 0));
    // The answer to a ping is sent to the root window, where this selection lets the second client
    // hear it.
    XSelectInput(other_, DefaultRootWindow(other_), SubstructureNotifyMask);
    const Atom protocols = XInternAtom(other_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(other_, "_NET_WM_PING", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(ping);
    // The ping comes back with its values unchanged, so this number tells the answer to this
    // request from other messages.
    request.xclient.data.l[1] = 4242;
    request.xclient.data.l[2] = static_cast<long>(xid);
    XSendEvent(other_, xid, False, NoEventMask, &request);
    const KeyCode escape = XKeysymToKeycode(other_, XK_Escape);
    XTestFakeKeyEvent(other_, escape, True, CurrentTime);
    XSync(other_, False);
    bool answered = false;
    // Unlike RunUntil it takes only WM_PAINT from the queue and never calls Pump itself. The
    // connection has to be read by the calls such a loop makes anyway, the message check and the
    // key state.
    const auto paintsOnlyUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&m);
            while (XPending(other_) > 0) {
                XEvent e;
                XNextEvent(other_, &e);
                if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == ping &&
                    e.xclient.data.l[1] == 4242)
                    answered = true;
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    // The top bit of the key state means down now. WM_KEYDOWN is not needed for it, and that
    // message stays in the queue.
    EXPECT_TRUE(paintsOnlyUntil([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }));
    XTestFakeKeyEvent(other_, escape, False, CurrentTime);
    XSync(other_, False);
    EXPECT_TRUE(paintsOnlyUntil([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0; }));
    EXPECT_TRUE(paintsOnlyUntil([&] { return answered; }));
    // The waiting message and the keys' messages are all still there, in order.
    MSG m;
    // The posted message was in the queue before the key events and must still come out first, so
    // reading the connection early has not changed the order.
    ASSERT_TRUE(PeekMessage(&m, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 7));
}

}  // namespace

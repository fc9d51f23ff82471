/*
 * Feeds simulated pointer and key events to a small set of windows and checks which messages
 * arrive, where, and in what order. A test names the messages it cares about in g_watch, injects
 * events through plat::desktop, and runs Pump, which dispatches them to InputProc; that procedure
 * appends the watched ones to g_seen for the checks. These lists and switches are globals shared
 * by the tests, so the fixture resets them before each one. Injected events wait in the queue, so
 * results can be checked only after pumping. The later tests use a second window procedure to
 * follow the loop that runs while a window is moved or sized.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/hooks.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"

namespace {

// One watched message with its arguments as the window procedure got them; g_seen keeps these in
// order of arrival.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> g_seen;
// While this is empty nothing is recorded. Tests often set it only after a first Pump, so that
// messages from their preparation stay out of g_seen.
std::vector<UINT> g_watch;
// Makes InputProc take the mouse capture on a left press and give it up on the release.
bool g_captureOnPress = false;
// What a top-level window answers WM_MOUSEACTIVATE (0: DefWindowProc's answer).
LRESULT g_mouseActivate = 0;

// Records a message before acting on it or passing it on, so whatever the handling sends in turn
// lands later in g_seen. A child's WM_MOUSEACTIVATE therefore stands before the one its parent
// gets from DefWindowProc.
LRESULT InputProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (std::find(g_watch.begin(), g_watch.end(), msg) != g_watch.end()) g_seen.push_back({hwnd, msg, w, l});
    // A child skips the override and lets DefWindowProc ask its parent, so g_mouseActivate also
    // decides clicks on child_, by way of left_.
    if (msg == WM_MOUSEACTIVATE && g_mouseActivate && !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD))
        return g_mouseActivate;
    if (msg == WM_LBUTTONDOWN && g_captureOnPress) SetCapture(hwnd);
    if (msg == WM_LBUTTONUP && g_captureOnPress) ReleaseCapture();
    return DefWindowProc(hwnd, msg, w, l);
}

// Gives each test a fresh pair of top-level windows and a child. right_ is created last and so
// starts out active and focused, which the activation tests rely on.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_watch.clear();
        g_captureOnPress = false;
        g_mouseActivate = 0;
        plat::desktop::ResetInput();
        // Without CS_DBLCLKS the second press of a double click would arrive as another plain
        // WM_LBUTTONDOWN.
        plat::ui::RegisterWindowClass("InputTestWindow", CS_DBLCLKS, InputProc);
        // Two framed windows side by side, the left one with a child.
        left_ = CreateWindowEx(0, "InputTestWindow", "left", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                               nullptr, nullptr, nullptr, nullptr);
        child_ = CreateWindowEx(0, "InputTestWindow", "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, left_,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
        right_ = CreateWindowEx(0, "InputTestWindow", "right", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150,
                                nullptr, nullptr, nullptr, nullptr);
        // Clears the queue of what creating the windows left there; g_watch is still empty, so
        // none of it is recorded.
        Pump();
    }
    // Destroying left_ takes child_ with it. The windows go before their class, which can't be
    // unregistered while in use, and the real clock comes back for tests that don't ask for the
    // virtual one.
    void TearDown() override {
        DestroyWindow(left_);
        DestroyWindow(right_);
        plat::ui::UnregisterWindowClass("InputTestWindow");
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // Dispatches until the queue is empty. The limit of 1000 keeps a test from hanging if messages
    // keep being produced, and TranslateMessage is what turns a key press into WM_CHAR.
    static void Pump() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Only injects the events; the caller must Pump before looking at the result.
    static void Click(int x, int y) {
        plat::desktop::MouseMove(x, y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    HWND left_ = nullptr, child_ = nullptr, right_ = nullptr;
};

TEST_F(InputTest, ClicksReachTheWindowUnderThePointerAndActivateIt) {
    // Virtual time stands still unless advanced, so the second click below falls within the
    // double-click time however slowly the test runs.
    plat::clock::UseVirtual(true);
    EXPECT_EQ(GetActiveWindow(), right_);
    g_watch = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE, WM_LBUTTONDBLCLK};
    // The child's client area starts at screen (4 + 10, 23 + 10).
    Click(20, 40);
    Pump();
    // The active window is told first that it loses activation, then the clicked child's top-level
    // window that it gains it, and only then does the child get its press and release.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].hwnd, right_);
    EXPECT_EQ(LOWORD(g_seen[0].wParam), WA_INACTIVE);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_ACTIVATE));
    EXPECT_EQ(g_seen[1].hwnd, left_);
    EXPECT_EQ(LOWORD(g_seen[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(g_seen[2].hwnd, child_);
    EXPECT_EQ(g_seen[2].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(g_seen[2].wParam, MK_LBUTTON);
    // Mouse positions are relative to the client area: 20 - 14 = 6 across and 40 - 33 = 7 down.
    EXPECT_EQ(GET_X_LPARAM(g_seen[2].lParam), 6);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[2].lParam), 7);
    EXPECT_EQ(g_seen[3].message, static_cast<UINT>(WM_LBUTTONUP));
    // The button is already up when its release is reported, so MK_LBUTTON is no longer set.
    EXPECT_EQ(g_seen[3].wParam, 0u);

    // A second press close by within the double-click time.
    g_seen.clear();
    Click(21, 40);
    Pump();
    // left_ is active by now, so no WM_ACTIVATE comes, and the double click takes the place of the
    // second WM_LBUTTONDOWN instead of following it.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
}

// The whole order of a click on a child of an inactive top-level window.
TEST_F(InputTest, AClickOnAnInactiveTopLevelWindowGoesThroughTheActivationInOrder) {
    plat::clock::UseVirtual(true);
    ASSERT_EQ(GetActiveWindow(), right_);
    ASSERT_EQ(GetFocus(), right_);
    plat::desktop::MouseMove(20, 40);
    Pump();
    // Set after the move has been pumped. WM_ACTIVATEAPP is watched to show that it does not come:
    // both windows belong to the same application.
    g_watch = {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SETFOCUS,
               WM_LBUTTONDOWN, WM_LBUTTONUP};
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    // Window handles differ from run to run, so the log uses names; a failed comparison then
    // prints a readable sequence.
    auto name = [&](HWND h) { return h == left_ ? "left" : h == right_ ? "right" : h == child_ ? "child" : "?"; };
    std::vector<std::string> lines;
    for (const Seen& e : g_seen) {
        std::string line = std::string(name(e.hwnd)) + ":";
        switch (e.message) {
            case WM_MOUSEACTIVATE: line += "MOUSEACTIVATE"; break;
            case WM_NCACTIVATE: line += "NCACTIVATE(" + std::to_string(e.wParam) + ")"; break;
            case WM_ACTIVATE: line += "ACTIVATE(" + std::to_string(LOWORD(e.wParam)) + ")"; break;
            case WM_ACTIVATEAPP: line += "ACTIVATEAPP"; break;
            case WM_KILLFOCUS: line += "KILLFOCUS"; break;
            case WM_SETFOCUS: line += "SETFOCUS"; break;
            case WM_LBUTTONDOWN: line += "LBUTTONDOWN"; break;
            case WM_LBUTTONUP: line += "LBUTTONUP"; break;
            default: line += std::to_string(e.message);
        }
        lines.push_back(line);
    }
    // ACTIVATE(0) is WA_INACTIVE and ACTIVATE(2) is WA_CLICKACTIVE. The focus goes to left_, the
    // window activated, and not to the child that was clicked: taking the focus on a click is left
    // to the child itself.
    EXPECT_EQ(lines, (std::vector<std::string>{"child:MOUSEACTIVATE", "left:MOUSEACTIVATE", "right:NCACTIVATE(0)",
                                               "right:ACTIVATE(0)", "left:NCACTIVATE(1)", "left:ACTIVATE(2)",
                                               "right:KILLFOCUS", "left:SETFOCUS", "child:LBUTTONDOWN",
                                               "child:LBUTTONUP"}));
}

TEST_F(InputTest, APressOnAnInactiveWindowAsksWhetherToActivateAndWhetherToDeliver) {
    struct Case {
        const char* what;
        LRESULT answer;  // the top-level window's; a child's DefWindowProc asks it
        bool onChild;
        // The two results are independent: the answer settles both whether left_ becomes active
        // and whether the press reaches the clicked window.
        bool activates, delivered;
    };
    const Case cases[] = {
        {"default", 0, false, true, true},
        {"default through the child", 0, true, true, true},
        {"activate", MA_ACTIVATE, false, true, true},
        {"activate and eat", MA_ACTIVATEANDEAT, true, true, false},
        {"no activation", MA_NOACTIVATE, true, false, true},
        {"no activation, eaten", MA_NOACTIVATEANDEAT, false, false, false},
    };
    plat::clock::UseVirtual(true);
    for (const Case& c : cases) {
        plat::clock::Advance(1000);  // no press makes a double click with the one before
        // An earlier case may have left left_ active, and a press on an active window asks no
        // question, so each case starts again from right_.
        SetActiveWindow(right_);
        Pump();
        g_mouseActivate = c.answer;
        const HWND target = c.onChild ? child_ : left_;
        // (20, 40) lies in the child, which covers x 14 to 63 and y 33 to 62 on the screen; (100,
        // 100) is left_'s own client area.
        plat::desktop::MouseMove(c.onChild ? 20 : 100, c.onChild ? 40 : 100);
        Pump();
        // Watching starts after the move is pumped, so the WM_SETCURSOR recorded below belongs to
        // the press and not to the move.
        g_watch = {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP};
        g_seen.clear();
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        g_watch.clear();
        EXPECT_EQ(GetActiveWindow(), c.activates ? left_ : right_) << c.what;
        // Stops here on an empty list, since the next checks read its first element.
        ASSERT_FALSE(g_seen.empty()) << c.what;
        // The clicked window hears the question first, with its top-level
        // window and the hit code and press it is about.
        EXPECT_EQ(g_seen[0].hwnd, target) << c.what;
        EXPECT_EQ(g_seen[0].message, WM_MOUSEACTIVATE) << c.what;
        EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].wParam), left_) << c.what;
        EXPECT_EQ(LOWORD(g_seen[0].lParam), HTCLIENT) << c.what;
        EXPECT_EQ(HIWORD(g_seen[0].lParam), WM_LBUTTONDOWN) << c.what;
        // Only the clicked window's messages count here. When the child is clicked, DefWindowProc
        // also passes questions up to left_, and those would blur the comparison.
        std::vector<UINT> toTarget;
        for (const Seen& s : g_seen)
            if (s.hwnd == target && s.message != WM_MOUSEACTIVATE) toTarget.push_back(s.message);
        // Eating the click removes the press alone; the cursor question is asked either way.
        const std::vector<UINT> expected =
            c.delivered ? std::vector<UINT>{WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP}
                        : std::vector<UINT>{WM_SETCURSOR, WM_LBUTTONUP};  // the release still comes
        EXPECT_EQ(toTarget, expected) << c.what;
    }
    // A press on the active window asks nothing.
    SetActiveWindow(left_);
    g_mouseActivate = 0;
    g_watch = {WM_MOUSEACTIVATE};
    g_seen.clear();
    Click(100, 100);
    Pump();
    EXPECT_TRUE(g_seen.empty());
}

// The tooltip answers MA_NOACTIVATE: a click on a shown tip leaves the
// active window active, and the tip stays in the topmost band above it.
TEST_F(InputTest, AClickOnATooltipKeepsTheActiveWindow) {
    // The tooltip class has to be registered before a window of it can be created.
    plat::desktop::RegisterStandardControls();
    const HWND tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0,
                                    right_, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    // The tip is created hidden with no size; this shows it at (600, 400) to (680, 420) without
    // activating it, so the click at (610, 405) lands on it.
    ASSERT_TRUE(SetWindowPos(tip, HWND_TOPMOST, 600, 400, 80, 20, SWP_SHOWWINDOW | SWP_NOACTIVATE));
    EXPECT_EQ(GetActiveWindow(), right_);
    SetActiveWindow(left_);
    EXPECT_EQ(GetTopWindow(nullptr), tip);  // activation raises left_ only to the band's edge
    Click(610, 405);
    Pump();
    EXPECT_EQ(GetActiveWindow(), left_);
    DestroyWindow(tip);
}

TEST_F(InputTest, SetCursorPosStaysOnTheVirtualScreen) {
    plat::ui::SetVirtualScreen(640, 480);
    // Positions are held between 0 and the size less one: on a 640-pixel width, 700 becomes 639
    // and -5 becomes 0.
    const struct {
        int x, y;
        POINT expected;
    } cases[] = {{10, 20, {10, 20}}, {-5, 30, {0, 30}}, {700, -1, {639, 0}}, {639, 479, {639, 479}},
                 {100000, 100000, {639, 479}}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SetCursorPos(c.x, c.y));
        POINT p{};
        ASSERT_TRUE(GetCursorPos(&p));
        EXPECT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
    // The size belongs to the whole desktop, not to the fixture, so it is put back by hand; later
    // tests use positions beyond 640.
    plat::ui::SetVirtualScreen(1024, 768);
}

TEST_F(InputTest, CaptureKeepsTheMouseOutsideTheWindow) {
    g_captureOnPress = true;
    g_watch = {WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED};
    plat::desktop::MouseMove(20, 40);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    // The capture is taken while the press is being handled, so the press must be pumped before
    // the pointer moves away.
    Pump();
    EXPECT_EQ(GetCapture(), child_);
    g_seen.clear();
    plat::desktop::MouseMove(350, 100);  // over the right window
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].hwnd, child_);
    // The position stays relative to the capturing child even outside it: 350 - 14 = 336, far
    // beyond its width of 50.
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 350 - 14);
    EXPECT_EQ(g_seen[0].wParam, MK_LBUTTON);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_LBUTTONUP));
    // Comes last because InputProc records the release first and then calls ReleaseCapture, which
    // causes this message.
    EXPECT_EQ(g_seen[2].message, static_cast<UINT>(WM_CAPTURECHANGED));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, CaptionAndBorderDragsMoveAndSizeTheWindow) {
    // The standard hit codes of the frame.
    struct Case {
        int x, y;
        LRESULT hit;
    };
    // Points are in screen coordinates, against a window of 200 x 150 at the origin; x = 250 is
    // therefore outside it and gives HTNOWHERE.
    const Case cases[] = {{100, 10, HTCAPTION}, {195, 10, HTCLOSE}, {5, 10, HTSYSMENU}, {100, 1, HTTOP},
                          {1, 1, HTTOPLEFT},    {199, 149, HTBOTTOMRIGHT}, {1, 80, HTLEFT}, {100, 80, HTCLIENT},
                          {250, 80, HTNOWHERE}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(left_, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;

    // The whole drag is queued before Pump. Dispatching the press starts the move loop, which then
    // takes the waiting move and release itself.
    plat::desktop::MouseMove(100, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(130, 30);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    RECT r{};
    GetWindowRect(left_, &r);
    // The pointer went 30 right and 20 down, so the window did too; the right edge at 230 shows
    // that its width stayed 200.
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 230);

    // The window now covers (30, 20) to (230, 170). Right and bottom are exclusive, so its last
    // pixel is (229, 169).
    EXPECT_EQ(SendMessage(left_, WM_NCHITTEST, 0, MAKELPARAM(229, 169)), HTBOTTOMRIGHT);
    EXPECT_EQ(WindowFromPoint(POINT{229, 169}), left_);
    plat::desktop::MouseMove(229, 169);  // the bottom-right corner
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(259, 179);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    GetWindowRect(left_, &r);
    // A drag of 30 and 10 from the corner moves only the far edges: 230 to 260 and 170 to 180.
    EXPECT_EQ(r.right, 260);
    EXPECT_EQ(r.bottom, 180);
    // Sizing respects the minimum tracking size.
    plat::desktop::MouseMove(259, 179);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(0, 0);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    GetWindowRect(left_, &r);
    // Following the pointer to (0, 0) would turn the rectangle inside out; the width stops at the
    // minimum instead.
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
}

TEST_F(InputTest, HoverAndLeaveTracking) {
    plat::clock::UseVirtual(true);
    g_watch = {WM_MOUSEHOVER, WM_MOUSELEAVE};
    plat::desktop::MouseMove(20, 40);
    Pump();
    // Asks for both notices, the hover after 100 milliseconds of rest.
    TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, child_, 100};
    ASSERT_TRUE(TrackMouseEvent(&t));
    plat::clock::Advance(99);
    // Time alone sends nothing: CheckHover compares the clock with the request. At 99 ms it is
    // still too early, and one more millisecond makes it due.
    plat::desktop::CheckHover();
    Pump();
    EXPECT_TRUE(g_seen.empty());
    plat::clock::Advance(1);
    plat::desktop::CheckHover();
    plat::desktop::MouseMove(30, 40);  // still inside: no leave
    Pump();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_MOUSEHOVER));
    // The hover reports where the pointer rested, 20 - 14 = 6, although it had moved on to 30
    // before the message was pumped.
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 6);
    plat::desktop::MouseMove(100, 100);  // onto the parent
    Pump();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_MOUSELEAVE));
    EXPECT_EQ(g_seen[1].hwnd, child_);
}

TEST_F(InputTest, AFrameTrackerHearsWhenThePointerLeavesTheFrame) {
    g_watch = {WM_MOUSELEAVE, WM_NCMOUSELEAVE};
    plat::desktop::MouseMove(100, 5);  // the caption
    Pump();
    // Makes sure the starting point really is on the frame; otherwise the tracking below would
    // prove nothing.
    ASSERT_NE(SendMessage(left_, WM_NCHITTEST, 0, MAKELPARAM(100, 5)), HTCLIENT);
    // With TME_NONCLIENT the tracked area is the frame alone, so entering the window's own client
    // area counts as leaving and gives WM_NCMOUSELEAVE.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, left_, 0};
    ASSERT_TRUE(TrackMouseEvent(&t));
    plat::desktop::MouseMove(120, 6);  // still on the frame
    Pump();
    EXPECT_TRUE(g_seen.empty());
    plat::desktop::MouseMove(100, 100);  // into the client area
    Pump();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_NCMOUSELEAVE));
    EXPECT_EQ(g_seen[0].hwnd, left_);
}

TEST_F(InputTest, APostedMessageCarriesThePointerPosition) {
    plat::desktop::MouseMove(120, 70);
    Pump();
    ASSERT_TRUE(PostMessage(left_, WM_USER + 5, 0, 0));
    MSG m{};
    // The window and the message range pick out just the posted message, whatever else is waiting.
    ASSERT_TRUE(PeekMessage(&m, left_, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.pt.x, 120);
    EXPECT_EQ(m.pt.y, 70);
    // Screen coordinates, with x in the low word and y in the high one, taken from the message
    // just removed.
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(120, 70)));
}

TEST_F(InputTest, WheelAndKeysGoToTheFocusWindow) {
    // Done before g_watch is set. The pointer is then put over right_, so only the focus can
    // explain why child_ gets the wheel.
    SetFocus(child_);
    g_watch = {WM_MOUSEWHEEL, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN};
    plat::desktop::MouseMove(350, 100);  // the pointer is over another window
    plat::desktop::MouseWheel(-WHEEL_DELTA);
    Pump();
    // DefWindowProc hands the wheel on to the parent.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hwnd, child_);
    EXPECT_EQ(g_seen[1].hwnd, left_);
    // The distance is a signed value in the high word; without the cast to short a backward turn
    // would read as a large positive number.
    EXPECT_EQ(static_cast<short>(HIWORD(g_seen[0].wParam)), -WHEEL_DELTA);
    g_seen.clear();

    // Each key is handled before the next comes, as typing goes.
    for (auto [key, down] : {std::pair{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}}) {
        plat::desktop::Key(key, down);
        if (key == 'A' && down) {
            // The Shift press was pumped in the round before, so its down bit, 0x8000, already
            // shows.
            EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
        }
        Pump();
    }
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Seen& s : g_seen) got.emplace_back(s.message, s.wParam);
    // Shift makes the character a capital 'A', and gives no WM_CHAR of its own. The character
    // comes before the key's release because each step is pumped separately.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'},
                                                         {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT}}));
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    g_seen.clear();
    plat::desktop::Key(VK_MENU, true);
    plat::desktop::Key(VK_MENU, false);
    Pump();
    ASSERT_FALSE(g_seen.empty());
    // Alt pressed by itself is a system key, so it arrives as WM_SYSKEYDOWN and not WM_KEYDOWN.
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
}

// The key flags (the high word of lParam): 0x100 for the extended form, 0x4000
// for a key already down (a repeat), 0x8000 on release. Insert's usual form
// is the navigation block's; the pad's Insert is told without the flag.
TEST_F(InputTest, KeyMessagesCarryTheExtendedAndRepeatFlags) {
    SetFocus(child_);
    g_watch = {WM_KEYDOWN, WM_KEYUP};
    // A release always finds the key down, so it carries 0x8000 and 0x4000 together, 0xC000, and
    // 0xC100 for an extended key. The pad's Insert is pressed twice without a release, and only
    // the second press has 0x4000.
    const struct {
        int vk;
        int form;  // -1: the key's usual form
        bool down;
        WORD flags;
    } steps[] = {
        {VK_INSERT, -1, true, 0x0100},  {VK_INSERT, -1, false, 0xC100}, {VK_INSERT, 0, true, 0x0000},
        {VK_INSERT, 0, true, 0x4000},   {VK_INSERT, 0, false, 0xC000},  {VK_UP, -1, true, 0x0100},
        {VK_UP, -1, false, 0xC100},     {VK_NUMPAD0, -1, true, 0x0000}, {VK_NUMPAD0, -1, false, 0xC000},
    };
    // A negative form leaves out the last argument, so Key picks the form itself; 0 asks for the
    // plain one.
    for (const auto& step : steps) {
        if (step.form < 0)
            plat::desktop::Key(step.vk, step.down);
        else
            plat::desktop::Key(step.vk, step.down, step.form != 0);
    }
    Pump();
    // One message per step is needed for the index by index comparison that follows.
    ASSERT_EQ(g_seen.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(g_seen[i].message, steps[i].down ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP)) << i;
        EXPECT_EQ(g_seen[i].wParam, static_cast<WPARAM>(steps[i].vk)) << i;
        EXPECT_EQ(HIWORD(g_seen[i].lParam) & 0xC100, steps[i].flags) << i;
        EXPECT_EQ(HIWORD(g_seen[i].lParam) & 0xFF, steps[i].vk) << i;  // the scan code is the key
    }
}

// Hooks see sent messages and may stop an activation.
std::vector<UINT> g_hooked;
// Kept global so that RefuseActivation can hand it to CallNextHookEx.
HHOOK g_cbt = nullptr;
// Notes only messages from WM_USER up, so the system's own traffic doesn't disturb the exact list
// the test expects.
LRESULT CallWndHook(int code, WPARAM w, LPARAM l) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(l);
    if (cwp->message >= WM_USER) g_hooked.push_back(cwp->message);
    return CallNextHookEx(nullptr, code, w, l);
}
// A nonzero answer to HCBT_ACTIVATE forbids the activation; other codes go on to the next hook.
LRESULT RefuseActivation(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE) return 1;
    return CallNextHookEx(g_cbt, code, w, l);
}
// Nonzero tells the caller of CallMsgFilter that the message is taken and needs no further
// handling.
LRESULT TakeFilter(int, WPARAM, LPARAM l) {
    return reinterpret_cast<const MSG*>(l)->message == WM_USER + 7;
}

TEST_F(InputTest, HooksWatchSentMessagesAndStopActivation) {
    HHOOK watch = SetWindowsHookEx(WH_CALLWNDPROC, CallWndHook, nullptr, 0);
    ASSERT_NE(watch, nullptr);
    // Sent, not posted, so the hook has run by the time the call returns and no Pump is needed.
    SendMessage(child_, WM_USER + 1, 0, 0);
    EXPECT_TRUE(UnhookWindowsHookEx(watch));
    // The handle is spent after the first removal, so a second one fails; the message sent next
    // goes unrecorded.
    EXPECT_FALSE(UnhookWindowsHookEx(watch));
    SendMessage(child_, WM_USER + 2, 0, 0);
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_USER + 1}));

    g_cbt = SetWindowsHookEx(WH_CBT, RefuseActivation, nullptr, 0);
    // A refused activation returns null and leaves right_ active. Once the hook is gone the same
    // call succeeds.
    EXPECT_EQ(SetActiveWindow(left_), nullptr);
    EXPECT_EQ(GetActiveWindow(), right_);
    UnhookWindowsHookEx(g_cbt);
    SetActiveWindow(left_);
    EXPECT_EQ(GetActiveWindow(), left_);

    HHOOK filter = SetWindowsHookEx(WH_MSGFILTER, TakeFilter, nullptr, 0);
    MSG m{child_, WM_USER + 7, 0, 0, 0, {0, 0}};
    EXPECT_TRUE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    // The same message with another number is not taken, so the filter's own answer is what
    // CallMsgFilter returns.
    m.message = WM_USER;
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_DIALOGBOX));
    UnhookWindowsHookEx(filter);
    EXPECT_EQ(SetWindowsHookEx(3, TakeFilter, nullptr, 0), nullptr);  // a kind not kept
}

}  // namespace

namespace {

std::vector<std::string> g_loop;
int g_filtered = 0;

// Counts the messages shown to the filter under the code for moving and sizing, which proves that
// the loop offers them to hooks.
LRESULT CountSizeFilter(int code, WPARAM w, LPARAM l) {
    if (code == MSGF_SIZE) ++g_filtered;
    return CallNextHookEx(nullptr, code, w, l);
}

// Logs the move loop's messages and snaps WM_MOVING to a 50-pixel grid.
LRESULT SnappingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_ENTERSIZEMOVE: g_loop.push_back("enter"); break;
        case WM_EXITSIZEMOVE: g_loop.push_back("exit"); break;
        case WM_MOVING: {
            auto* r = reinterpret_cast<RECT*>(l);
            // The width is taken before left changes, since right is worked out again from it.
            const LONG w0 = r->right - r->left;
            // Adding half a step before the whole-number division rounds to the nearest multiple
            // of 50: 620 gives 645 / 50 * 50 = 600, and 642 gives 667 / 50 * 50 = 650.
            r->left = (r->left + 25) / 50 * 50;
            r->right = r->left + w0;
            g_loop.push_back("moving " + std::to_string(r->left));
            // TRUE says the message was handled; the edited rectangle is where the window goes.
            return TRUE;
        }
        // wParam names the dragged edge or corner; 8 is the bottom-right corner, WMSZ_BOTTOMRIGHT.
        case WM_SIZING: g_loop.push_back("sizing " + std::to_string(w)); return TRUE;
        default: break;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

}  // namespace

TEST_F(InputTest, TheMoveLoopTellsItsStepsAndTakesTheHandlersRectangle) {
    plat::ui::RegisterWindowClass("SnappingWindow", 0, SnappingProc);
    const HWND w = CreateWindowEx(0, "SnappingWindow", "snap", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 300, 200, 150,
                                  nullptr, nullptr, nullptr, nullptr);
    Pump();
    g_loop.clear();
    g_filtered = 0;
    // The hook is set for the current thread, where the move loop runs.
    HHOOK filter = SetWindowsHookEx(WH_MSGFILTER, CountSizeFilter, nullptr, plat::ui::CurrentThreadId());
    plat::desktop::MouseMove(700, 310);  // on the caption
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(720, 320);
    plat::desktop::MouseMove(742, 330);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    UnhookWindowsHookEx(filter);
    // Each proposal is measured from the press, not from the last snapped place: 600 + 42 = 642
    // snaps to 650, whereas 600 + 22 would have gone back to 600. The release brings one more
    // WM_MOVING for the same place before the exit.
    EXPECT_EQ(g_loop, (std::vector<std::string>{"enter", "moving 600", "moving 650", "moving 650", "exit"}));
    EXPECT_GT(g_filtered, 0);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 650);  // the snapped place, not the pointer's 642
    EXPECT_EQ(r.top, 320);
    EXPECT_EQ(r.right - r.left, 200);

    // Sizing at the bottom-right corner with the pointer confined: the
    // pointer stops at the rectangle's edge, and so does the window.
    g_loop.clear();
    // Right and bottom are exclusive, so the pointer can reach (899, 499) at most.
    const RECT confine{700, 400, 900, 500};
    ASSERT_TRUE(ClipCursor(&confine));
    RECT got{};
    GetClipCursor(&got);
    EXPECT_EQ(got.right, 900);
    POINT at{};
    GetCursorPos(&at);  // brought inside
    // Only y had to change: the last drag ended at (742, 330), above the rectangle, and 330 is
    // raised to 400.
    EXPECT_EQ(at.x, 742);
    EXPECT_EQ(at.y, 400);
    // After the move the window covers (650, 320) to (850, 470), which makes (849, 469) its last
    // pixel.
    SetCursorPos(849, 469);  // the window's bottom-right corner
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(2000, 2000);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 899);
    EXPECT_EQ(at.y, 499);
    GetWindowRect(w, &r);
    // The pointer got from 849 to 899 and from 469 to 499, so the edges moved by 50 and 30, to 900
    // and 500.
    EXPECT_EQ(r.right, 900);
    EXPECT_EQ(r.bottom, 500);
    EXPECT_EQ(g_loop, (std::vector<std::string>{"enter", "sizing 8", "sizing 8", "exit"}));
    // An inverted rectangle is put right; null frees the pointer.
    const RECT inverted{900, 500, 700, 400};
    ClipCursor(&inverted);
    GetClipCursor(&got);
    EXPECT_EQ(got.left, 700);
    EXPECT_EQ(got.bottom, 500);
    ClipCursor(nullptr);
    GetClipCursor(&got);
    // With no confinement the rectangle reported is the whole virtual screen.
    EXPECT_EQ(got.right, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    DestroyWindow(w);
    plat::ui::UnregisterWindowClass("SnappingWindow");
}

TEST_F(InputTest, AHandlersOwnLoopTakesConfinedInputAndHandsBackAQuit) {
    // The move loop is a loop of its own inside DefWindowProc: it takes the
    // confined moves, then the quit posted meanwhile, which it posts again.
    const RECT confine{0, 0, 121, 768};
    ClipCursor(&confine);
    plat::desktop::MouseMove(100, 10);  // left_'s caption
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(130, 30);  // x held at 120
    // Queued while the button is still down and before anything is dispatched, so the move loop
    // meets the quit with the drag unfinished.
    PostQuitMessage(7);
    MSG m{};
    // GetMessage returns 0 for WM_QUIT. The loop can end only if the inner loop posts the quit
    // again after taking it; the exit code 7 must survive that.
    int got;
    while ((got = GetMessage(&m, nullptr, 0, 0)) > 0) DispatchMessage(&m);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    RECT r{};
    GetWindowRect(left_, &r);
    // The held pointer moved from 100 to 120, so the window moves 20 across and not 30; down, 30 -
    // 10 = 20 is not held back.
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 20);
    // GetMessagePos: where the pointer was when the last message was taken.
    const DWORD pos = GetMessagePos();
    // The words are read as signed, as screen positions can be negative.
    EXPECT_EQ(static_cast<short>(LOWORD(pos)), m.pt.x);
    EXPECT_EQ(static_cast<short>(HIWORD(pos)), m.pt.y);
    // The confinement and the pressed button are desktop state, so both are undone before the test
    // ends.
    ClipCursor(nullptr);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
}

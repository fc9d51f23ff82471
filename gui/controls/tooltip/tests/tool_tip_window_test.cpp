// The rich tooltip's window over a style fixture written by the test: made
// as a hidden topmost tool popup owned by its owner, tool 0 formatted by the
// style section, tools added with the lowest free id in an array that grows
// 16 at a time, and tool texts replaced except while held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/tooltip/tool_tip_layout.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace tool_tip_window_test {

namespace fs = std::filesystem;

// A tip whose window class name and program folder come from the test: the folder leads it to the
// style file written by the fixture, and an empty class name makes Create fail. The name is kept
// as a bare pointer, so it has to outlive the tip; the tests pass literals.
class FixtureTip : public CQZ_ToolTip {
public:
    explicit FixtureTip(fs::path folder, const char* className = "QZRichToolTip")
        : folder_(std::move(folder)), className_(className) {}

protected:
    const char* WindowClassName() const override { return className_; }
    std::string ProgramFolder() const override { return folder_.string(); }

private:
    fs::path folder_;
    const char* className_;
};

// Each test gets a folder with its own style file and a visible owner window. The tips are locals
// of the test bodies and so are gone before TearDown destroys the owner and the folder.
class ToolTipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tooltip_window_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // The style file is found without regard to case.
        fs::create_directories(folder_ / "bitmaps" / "default");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // any tip reads the file.
        std::ofstream(folder_ / "bitmaps" / "default" / "Surface.ini") << R"([TT_DEFAULT_STYLE]
TT_BORDERSIZE=1
TT_FORCEDWIDTH=200
TT_HR_NUMOFLINES=1
[TT_WIDE]
TT_FORCEDWIDTH=400
[LINK_HELP]
LNK_ACTIONFLAG=1
LNK_ACTION=open help
[TT_BOX]
TT_DWSTYLE=1
TT_BORDERCOLOR=10,20,30
TT_HR_NUMOFLINES=1
TT_HR_BGCOLOR=200,210,220
TT_HR_ALIGNMENT=2
TT_BR_BGCOLOR=250,250,200
TT_BR_ALIGNMENT=2
[TT_BLUE]
TT_BR_BGCOLOR=0,0,255
[LINK_BUTTON]
LNK_PLACEMENT=0,0,30,16
LNK_ACTIONFLAG=0
LNK_STRETCH=5,5
[LINK_PICTURE]
LNK_PLACEMENT=0,0,30,16
LNK_ACTIONFLAG=0
)";
        // The owner covers 0,0 to 300,200 of the screen. Tests that look up the window under the
        // cursor rely on this when they put the cursor at 50,50.
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        fs::remove_all(folder_);
    }

    fs::path folder_;
    CWnd owner_;
};

TEST_F(ToolTipWindowTest, CreateMakesHiddenTopmostToolPopupWithStyledToolZero) {
    FixtureTip tip(folder_);
    // Create answers 1 on success and 0 on failure. The section named here becomes the default
    // style, which tool 0 and later tools start from.
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 1);
    ASSERT_NE(tip.m_hWnd, nullptr);
    EXPECT_EQ(tip.GetState(), kToolTipCreated);
    EXPECT_EQ(tip.GetOwner(), &owner_);
    EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), owner_.m_hWnd);
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(tip.m_hWnd, GWL_EXSTYLE));
    // Masking with both bits and comparing with both demands that the two are set together; a test
    // for non-zero would pass with one of them.
    EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), DWORD(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(tip.m_hWnd, GWL_STYLE));
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_NE(CQZ_ToolTip::StyleFilePath().find("Surface.ini"), std::string::npos);

    // Tool 0 and every later tool start from the style section.
    ASSERT_EQ(tip.Tools().size(), 1u);
    EXPECT_EQ(tip.Tools()[0].id, 0);
    EXPECT_EQ(tip.Tools()[0].borderSize, 1);
    EXPECT_EQ(tip.DefaultStyle().forcedWidth, 200);
    // AddTool answers the new id plus one: tool 0 is there already, so the new tool is 1 and the
    // answer 2.
    ASSERT_EQ(tip.AddTool("second", nullptr), 2);
    EXPECT_EQ(tip.FindTool(1)->borderSize, 1);
    EXPECT_EQ(tip.FindTool(1)->header.lines, 1);
    EXPECT_EQ(tip.FindTool(1)->text, "second");

    // Font item 0 is the shared default font's description; the line height is measured.
    ASSERT_EQ(tip.Fonts().Size(), 1u);
    EXPECT_EQ(tip.Fonts().Items()[0].name, "");
    EXPECT_NE(CQZ_ToolTip::SharedFont(), nullptr);
    EXPECT_GT(CQZ_ToolTip::DefaultLineHeight(), 0);
}

TEST_F(ToolTipWindowTest, CreateWithoutClassNameFailsAndWithoutSectionKeepsDefaults) {
    FixtureTip unnamed(folder_, "");
    // Without a class name there is no window, and the failed call leaves neither the created flag
    // nor a tool 0 behind.
    EXPECT_EQ(unnamed.Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"), 0);
    EXPECT_EQ(unnamed.m_hWnd, nullptr);
    EXPECT_EQ(unnamed.GetState() & kToolTipCreated, 0u);
    EXPECT_TRUE(unnamed.Tools().empty());

    // No owner and no section: a tip still, with the built-in style.
    FixtureTip plain(folder_);
    ASSERT_EQ(plain.Create(nullptr, 0, nullptr), 1);
    EXPECT_EQ(::GetWindow(plain.m_hWnd, GW_OWNER), nullptr);
    // The border of 2 and the forced width of -1 are the built-in values; the fixture's section
    // would have given 1 and 200.
    EXPECT_EQ(plain.Tools()[0].borderSize, 2);
    EXPECT_EQ(plain.Tools()[0].forcedWidth, -1);
}

TEST_F(ToolTipWindowTest, ToolArrayGrowsSixteenAtATimeWithLowestFreeIds) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    EXPECT_EQ(tip.ToolCapacity(), kToolTipToolGrowth);
    // Tool 0 takes the first of the sixteen places, so fifteen more tools fill the array without
    // growing it. The next one gets id 16, answers 17 and doubles the capacity to 32.
    for (int id = 1; id < 16; ++id) ASSERT_EQ(tip.AddTool(nullptr, nullptr), id + 1);
    EXPECT_EQ(tip.ToolCapacity(), 16u);
    const RECT area{5, 6, 50, 60};
    ASSERT_EQ(tip.AddTool("seventeenth", &area), 17);
    EXPECT_EQ(tip.ToolCapacity(), 32u);
    EXPECT_EQ(tip.FindTool(16)->rect.right, 50);
    EXPECT_EQ(tip.FindTool(16)->text, "seventeenth");
    EXPECT_EQ(tip.FindTool(17), nullptr);
}

TEST_F(ToolTipWindowTest, SetToolTextReplacesTheToolExceptWhileHeld) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, "TT_DEFAULT_STYLE"), 1);
    const RECT area{1, 2, 30, 40};
    ASSERT_EQ(tip.AddTool("one", &area), 2);

    // An unknown id answers 0 and does not become the current tool.
    EXPECT_EQ(tip.SetToolText("nobody", 7, nullptr), 0);
    EXPECT_EQ(tip.CurrentId(), 0);

    // Markup applies its style over the default; the rectangle is kept when none is given.
    ASSERT_EQ(tip.SetToolText("</TT_STYLE INI=\"TT_WIDE\">wide &amp; tall", 1, nullptr), 1);
    EXPECT_EQ(tip.CurrentId(), 1);
    EXPECT_EQ(tip.FindTool(1)->text, "wide amp tall");
    EXPECT_EQ(tip.FindTool(1)->forcedWidth, 400);
    EXPECT_EQ(tip.FindTool(1)->rect.bottom, 40);

    // Again from the default style: the earlier style does not stay.
    const RECT other{0, 0, 9, 9};
    ASSERT_EQ(tip.SetToolText("plain", 1, &other), 1);
    EXPECT_EQ(tip.FindTool(1)->forcedWidth, 200);
    EXPECT_EQ(tip.FindTool(1)->rect.bottom, 9);

    tip.Hold();
    // While the tip is held the call answers 1 and changes nothing, even for id 7, which answered
    // 0 before. The hold is therefore looked at before the id, and a 1 does not prove that the
    // text was taken.
    EXPECT_EQ(tip.SetToolText("changed", 1, nullptr), 1);
    EXPECT_EQ(tip.SetToolText("changed", 7, nullptr), 1);
    EXPECT_EQ(tip.FindTool(1)->text, "plain");
    tip.EndHold();
    EXPECT_FALSE(tip.IsHeld());
    EXPECT_EQ(tip.SetToolText("changed", 1, nullptr), 1);
    EXPECT_EQ(tip.FindTool(1)->text, "changed");
}

// The fixed 800 x 600 screen makes the flips at the edges come out the same on each machine. The
// owner is made active so that a test can see whether showing a tip takes the activation away.
class ToolTipShow : public ToolTipWindowTest {
protected:
    void SetUp() override {
        ToolTipWindowTest::SetUp();
        plat::ui::SetVirtualScreen(800, 600);
        plat::ui::ActivateWindow(owner_.m_hWnd, WA_ACTIVE);
    }
    static RECT WindowRect(HWND window) {
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(window, &r);
        return r;
    }
};

TEST_F(ToolTipShow, StyledTipShowsBelowRightOfThePointShapedAndPaintedWithoutActivation) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, "TT_BOX"), 1);
    ASSERT_EQ(tip.SetToolText("Title\nSome body text", 0, nullptr), 1);
    // With room on all sides the tip goes 2 pixels right of and 18 below the point, so 100,100
    // gives a window at 102,118.
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);

    // The whole state is compared, not single bits: the line feed in the text sets the multi-line
    // flag, and no timer flag is set, because the show asked for no watch.
    EXPECT_EQ(tip.GetState(), kToolTipCreated | kToolTipShown | kToolTipMultiLine);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(::GetActiveWindow(), owner_.m_hWnd);
    const RECT r = WindowRect(tip.m_hWnd);
    const SIZE measured = tip.MeasuredSize();
    EXPECT_GT(measured.cx, 20);
    EXPECT_EQ(r.left, 102);
    EXPECT_EQ(r.top, 118);
    // Rounded: grown by the corner ellipse, the content offset by half of it.
    EXPECT_EQ(r.right - r.left, measured.cx + 11);
    EXPECT_EQ(r.bottom - r.top, measured.cy + 11);
    // Half of the ellipse's 11, rounded down.
    EXPECT_EQ(tip.BodyOffset().x, 5);

    // GetWindowRgn copies into a region that must exist already, hence the empty one made here. It
    // answers ERROR for a window without a region, so the check also proves that the tip was given
    // a shape.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(tip.m_hWnd, region), ERROR);
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
    ::DeleteObject(region);

    // One erase composes the background off-screen and copies it once.
    ::UpdateWindow(tip.m_hWnd);
    // UpdateWindow has the pending paint handled before it returns, so the counter and the pixels
    // can be read straight away.
    EXPECT_EQ(tip.BackgroundCopies(), 1);
    const ToolTipEntry& tool = *tip.FindTool(0);
    // The bands are laid out again from the measured size and the body offset, which gives their
    // rectangles in client coordinates, the same ones GetPixel uses on the window's device
    // context.
    const ToolTipBandRects bands = LayOutToolTipBands(tool, measured, tip.BodyOffset());
    HDC dc = ::GetDC(tip.m_hWnd);
    // Right-aligned lines leave the bands' left edges to their backgrounds.
    EXPECT_EQ(::GetPixel(dc, bands.header.left + 1, bands.header.top + 1), RGB(200, 210, 220));
    EXPECT_EQ(::GetPixel(dc, bands.body.left + 1, bands.body.bottom - 2), RGB(250, 250, 200));
    // The middle of the top row is border; near the left and right ends the rounded corners would
    // be cut away.
    EXPECT_EQ(::GetPixel(dc, (r.right - r.left) / 2, 0), RGB(10, 20, 30));
    // The text is drawn in the body's foreground colour near the right of the body.
    int dark = 0;
    // The body's background is 250,250,200, so pure black inside its band comes from the text.
    for (int x = bands.body.left; x < bands.body.right; ++x)
        for (int y = bands.body.top; y < bands.body.bottom; ++y)
            if (::GetPixel(dc, x, y) == RGB(0, 0, 0)) ++dark;
    EXPECT_GT(dark, 10);
    ::ReleaseDC(tip.m_hWnd, dc);
}

TEST_F(ToolTipShow, TipFlipsAtTheScreenEdgesAndRefusesUnknownTools) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0x1803, nullptr), 1);
    ASSERT_EQ(tip.SetToolText("A tip near the corner", 0, nullptr), 1);
    // Placed as usual the tip would start at 792,608, beyond the 800 x 600 screen once its size is
    // added. Flipped, its right edge is at 790 - 2 = 788 and its bottom edge at 590 - 18 = 572,
    // whatever its size.
    const POINT corner{790, 590};
    // A tool that does not exist is refused and the window stays hidden.
    EXPECT_EQ(tip.ShowTool(3, &corner, 0), 0);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    ASSERT_EQ(tip.ShowTool(0, &corner, 0), 1);
    const RECT r = WindowRect(tip.m_hWnd);
    // x = 2 * 790 - w - 792, y = 2 * 590 - h - 608.
    EXPECT_EQ(r.left, 2 * 790 - (r.right - r.left) - 792);
    EXPECT_EQ(r.top, 2 * 590 - (r.bottom - r.top) - 608);
    EXPECT_LE(r.right, 790);
    EXPECT_EQ(tip.GetState() & kToolTipMultiLine, 0u);

    // Single-line mode: a line feed is shown as a space on one line.
    ASSERT_EQ(tip.SetToolText("one\ntwo", 0, nullptr), 1);
    const POINT at{10, 10};
    // The single-line flag belongs to this one call; the stored text keeps its line feed while the
    // measured lines shrink to one.
    ASSERT_EQ(tip.ShowTool(0, &at, kToolTipSingleLine), 1);
    EXPECT_EQ(tip.GetState() & kToolTipMultiLine, 0u);
    EXPECT_EQ(tip.FindTool(0)->lineSizes.size(), 1u);
}

class RefusingTip : public FixtureTip {
public:
    using FixtureTip::FixtureTip;
    // The hook is asked before anything is shown: with a false, ShowTool answers 0 and leaves both
    // the window and the shown flag alone.
    bool CanShow(bool) override { return false; }
};

TEST_F(ToolTipShow, RefusedByTheFlavourNothingShows) {
    RefusingTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    const POINT at{10, 10};
    EXPECT_EQ(tip.ShowTool(0, &at, 0), 0);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.GetState() & kToolTipShown, 0u);
}

// These tests run on a virtual clock, so delays pass without waiting and the timers fire at known
// moments. TearDown switches back to the real clock before the base class cleans up.
class ToolTipTimers : public ToolTipShow {
protected:
    void SetUp() override {
        ToolTipShow::SetUp();
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        plat::clock::UseVirtual(false);
        ToolTipShow::TearDown();
    }
    // Runs the tip's messages after the virtual clock moved on.
    static void Wait(HWND tip, int ms) {
        // Moving the clock makes timers due, and the loop then delivers their messages. Only
        // messages for the tip are taken, so one posted to the owner stays in the queue for the
        // test to read. The limit of 100 ends the loop even if the tip keeps getting new messages.
        plat::clock::Advance(ms);
        MSG msg{};
        for (int n = 0; n < 100 && ::PeekMessage(&msg, tip, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
};

TEST_F(ToolTipTimers, ARelayedRestShowsTheToolAfterTheDelay) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    const RECT area{10, 10, 60, 40};
    ASSERT_EQ(tip.AddTool("over the button", &area), 2);
    tip.SetShowDelay(300);
    ::SetCursorPos(20, 20);
    // A move outside the tools starts no delay; the one at 20,20 lies inside the rectangle 10,10
    // to 60,40, makes that tool current and starts the timer.
    tip.RelayMouseMove(200, 150);  // outside every tool
    EXPECT_EQ(tip.GetState() & kToolTipTimerRunning, 0u);
    tip.RelayMouseMove(20, 20);
    EXPECT_EQ(tip.CurrentId(), 1);
    EXPECT_NE(tip.GetState() & kToolTipTimerRunning, 0u);
    Wait(tip.m_hWnd, 200);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    // After 200 ms the delay of 300 has not passed; another 150 bring it to 350, and the tip
    // shows.
    Wait(tip.m_hWnd, 150);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    // Shown by the delay: no watch runs, a move out of the tool hides it.
    ::SetCursorPos(100, 100);
    tip.RelayMouseMove(100, 100);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
}

TEST_F(ToolTipTimers, TheWatchHidesAfterSevenTicksUnlessTheCursorIsNearACorner) {
    for (const bool nearCorner : {false, true}) {
        SCOPED_TRACE(nearCorner ? "near a corner" : "far away");
        FixtureTip tip(folder_);
        ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
        ASSERT_EQ(tip.SetToolText("anywhere", 0, nullptr), 1);  // all-zero rectangle
        const POINT at{100, 100};
        // The timer flag asks the show to start the watch, the repeated check that hides a tip on
        // its own. A show without it leaves the tip up until something else hides it.
        ASSERT_EQ(tip.ShowTool(0, &at, kToolTipTimerRunning), 1);
        RECT r{};
        ::GetWindowRect(tip.m_hWnd, &r);
        ::SetCursorPos(nearCorner ? r.right + 5 : 500, nearCorner ? r.bottom + 5 : 500);
        // Seven waits of 600 ms leave both tips up and the eighth, 4800 ms in all, hides the far
        // one. The near cursor lies 5 pixels beyond the bottom right corner, outside the window,
        // and still keeps its tip.
        for (int tick = 1; tick <= 7; ++tick) Wait(tip.m_hWnd, 600);
        EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
        Wait(tip.m_hWnd, 600);
        EXPECT_EQ(::IsWindowVisible(tip.m_hWnd) != FALSE, nearCorner);
    }
}

TEST_F(ToolTipTimers, HoldShowsTheToolUnderTheRestingCursor) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    const RECT area{10, 10, 60, 40};
    ASSERT_EQ(tip.AddTool("held", &area), 2);
    tip.Hold();
    ::SetCursorPos(30, 30);
    // This starts the wait for a resting cursor during a hold. It ends between 499 and 501 ms, and
    // the tool under the cursor then shows with the watch running, unlike a tip shown by the
    // relay's delay.
    tip.TrackHoldCursor();
    Wait(tip.m_hWnd, 499);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    Wait(tip.m_hWnd, 2);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.CurrentId(), 1);
    EXPECT_NE(tip.GetState() & kToolTipTimerRunning, 0u) << "the watch runs";
}

TEST_F(ToolTipTimers, ALinkClickPostsItsActionWhichOutlivesTheToolText) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    ASSERT_EQ(tip.SetToolText("Read <TL INI=\"LINK_HELP\">the help</TL> now", 0, nullptr), 1);
    ASSERT_EQ(tip.FindTool(0)->links.size(), 1u);
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::UpdateWindow(tip.m_hWnd);
    const RECT link = tip.FindTool(0)->links[0].rect;
    ASSERT_GT(link.right, link.left);
    // The mouse messages carry client coordinates packed into one value, and the link's rectangle
    // is in client coordinates too, so its centre can be used as it is.
    const LPARAM inside = MAKELPARAM((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    ::SendMessage(tip.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_EQ(tip.FindTool(0)->links[0].state, kToolTipLinkPressed);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    ::SendMessage(tip.m_hWnd, WM_LBUTTONUP, 0, inside);
    // On release the cursor is still over the link, so the link goes to the mover state and not
    // back to plain.
    EXPECT_EQ(tip.FindTool(0)->links[0].state, kToolTipLinkMover);

    // The text changes before the owner reads its click.
    ASSERT_EQ(tip.SetToolText("other", 0, nullptr), 1);
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, owner_.m_hWnd, kToolTipLinkClick, kToolTipLinkClick, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.lParam), "open help");
    // One press and release post a single message; a second one would make the owner act twice.
    EXPECT_FALSE(::PeekMessage(&msg, owner_.m_hWnd, kToolTipLinkClick, kToolTipLinkClick, PM_REMOVE));
}

TEST_F(ToolTipTimers, AClickBesideTheLinksOrAMoveOverAPlainTipHidesIt) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    ASSERT_EQ(tip.SetToolText("<TL INI=\"LINK_HELP\">help</TL> and more text", 0, nullptr), 1);
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::UpdateWindow(tip.m_hWnd);
    const RECT link = tip.FindTool(0)->links[0].rect;
    ::SendMessage(tip.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link.right + 30, link.top + 2));
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
    // A click beside the links hides the tip and marks it as cancelled. The show that follows with
    // a new text succeeds all the same.
    EXPECT_TRUE(tip.IsCancelled());

    ASSERT_EQ(tip.SetToolText("no links", 0, nullptr), 1);
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::SendMessage(tip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
}

// The owner's tool provider: a tool wherever the point is in its area, whose
// text it puts into the tip's window text; windows it knows map to a cookie.
class ProviderTip : public FixtureTip {
public:
    using FixtureTip::FixtureTip;
    // The result is written only on a hit, so it keeps the caller's value on a miss. The right and
    // bottom edges are outside: x = 199 hits and x = 200 does not. The counter and the kept cookie
    // let the tests see whether and with what the tip asked.
    void ProviderHitTest(int* result, int x, int y, CQZ_ToolTip* tip, void* cookie, void*) override {
        ++hitTests;
        lastCookie = cookie;
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
        *result = 1;
        tip->SetWindowText("Provided text");
    }
    // Two different kinds of no: an answer of 0 means that the window is not known, while 1 with a
    // null result means that it is known and has no tool. CanShowHere treats them differently.
    int ProviderForWindow(void** result, HWND window) override {
        if (window != known) return 0;
        *result = mapped;
        return 1;
    }
    RECT area{100, 100, 200, 150};
    int hitTests = 0;
    void* lastCookie = nullptr;
    HWND known = nullptr;
    void* mapped = nullptr;
};

TEST_F(ToolTipTimers, TheProvidersToolShowsItsTextAfterTheDelayAndStays) {
    ProviderTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    const RECT button{10, 10, 60, 40};
    ASSERT_EQ(tip.AddTool("button", &button), 2);
    tip.SetShowDelay(300);
    // Only the address of this variable matters; its value is not read.
    int cookie = 0;

    // With a cookie the tools are not tried: the provider has nothing at the button.
    tip.RelayMouseMove(20, 20, &cookie);
    EXPECT_EQ(tip.GetState() & kToolTipTimerRunning, 0u);
    EXPECT_EQ(tip.lastCookie, &cookie);
    EXPECT_EQ(tip.ProviderCookie(), &cookie);
    // Without one, a tool's rectangle wins and the provider is not asked.
    const int asked = tip.hitTests;
    tip.RelayMouseMove(21, 21);
    EXPECT_EQ(tip.CurrentId(), 1);
    EXPECT_EQ(tip.hitTests, asked);
    EXPECT_FALSE(tip.IsProviderText());

    // Outside every tool the provider is asked; its tool runs the show delay.
    tip.RelayMouseMove(150, 120);
    // While the delay runs the provider's text has no tool yet, so the current id is -1 and the
    // provider flag is set. When the delay ends, the window text is put into tool 0, the id
    // becomes 0 and the flag is cleared.
    EXPECT_NE(tip.GetState() & kToolTipTimerRunning, 0u);
    EXPECT_EQ(tip.CurrentId(), -1);
    EXPECT_TRUE(tip.IsProviderText());
    ::SetCursorPos(150, 120);
    Wait(tip.m_hWnd, 300);
    ASSERT_TRUE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.FindTool(0)->text, "Provided text");
    EXPECT_EQ(tip.CurrentId(), 0);
    EXPECT_FALSE(tip.IsProviderText());
    // Shown as a text: no watch runs, the tip stays.
    EXPECT_EQ(tip.GetState() & kToolTipTimerRunning, 0u);
    // Ten waits make 6000 ms, more than the 4800 after which a watched tip with the cursor far
    // away would be gone.
    for (int n = 0; n < 10; ++n) Wait(tip.m_hWnd, 600);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    tip.Hide();

    // ShowText asked for the watch still leaves no timer running.
    const POINT at{40, 40};
    // ShowText puts its text into tool 0 and shows it in one call. The timer flag passed in has no
    // effect here, in contrast to ShowTool, where it starts the watch.
    ASSERT_TRUE(tip.ShowText("Shown at once", &at, kToolTipTimerRunning));
    EXPECT_EQ(tip.FindTool(0)->text, "Shown at once");
    EXPECT_EQ(tip.GetState() & (kToolTipShown | kToolTipTimerRunning), kToolTipShown);
    for (int n = 0; n < 10; ++n) Wait(tip.m_hWnd, 600);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
}

TEST_F(ToolTipShow, CanShowHereAsksTheProviderOnlyOnceACookieIsSet) {
    ProviderTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    int first = 0, second = 0;
    tip.known = owner_.m_hWnd;
    ::SetCursorPos(50, 50);  // over the owner

    struct Case {
        const char* name;
        bool known;
        void* cookie;  // set by a relayed move far from every tool
        void* mapped;
        int answer;
        void* cookieAfter;
    };
    // The rows share one tip, so the cookie of one row would carry over to the next if the relayed
    // move did not set it again; the null in the second row clears it. Only a known window without
    // a tool, while a cookie is set, gives 0. A known window with a tool gives 1 and its cookie
    // takes the old one's place.
    const Case cases[] = {
        {"hook does not know the window", false, &first, &second, 1, &first},
        {"no cookie yet", true, nullptr, &second, 1, nullptr},
        {"the window has no provider tool", true, &first, nullptr, 0, &first},
        {"the window's provider becomes the cookie", true, &first, &second, 1, &second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tip.known = c.known ? owner_.m_hWnd : nullptr;
        tip.mapped = c.mapped;
        // The point lies outside the provider's area and the tip has no other tool there, so the
        // move leaves nothing behind but the cookie.
        tip.RelayMouseMove(290, 190, c.cookie);
        EXPECT_EQ(tip.CanShowHere(), c.answer);
        EXPECT_EQ(tip.ProviderCookie(), c.cookieAfter);
    }
}

TEST_F(ToolTipTimers, TheWatchHidesTheTipOnceTheWindowUnderTheCursorHasNoProviderTool) {
    ProviderTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    int cookie = 0, control = 0;
    tip.known = owner_.m_hWnd;
    tip.mapped = &control;
    tip.RelayMouseMove(290, 190, &cookie);  // no provider tool there: only the cookie is kept
    ::SetCursorPos(50, 50);
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, kToolTipTimerRunning), 1);
    // A single check of the watch replaces the relayed cookie by the one mapped for the owner
    // window, which lies under the cursor at 50,50. Once the mapping is null, the next wait is
    // enough to hide the tip; it does not have to run through all eight.
    Wait(tip.m_hWnd, 600);
    EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
    EXPECT_EQ(tip.ProviderCookie(), &control);  // the watch mapped the window under the cursor
    tip.mapped = nullptr;
    Wait(tip.m_hWnd, 600);
    EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
}

TEST_F(ToolTipTimers, CursorOverLinkAndEndHoldForRect) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    const RECT area{10, 10, 60, 40};
    ASSERT_EQ(tip.SetToolText("Read <TL INI=\"LINK_HELP\">the help</TL> now", 0, &area), 1);
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::UpdateWindow(tip.m_hWnd);
    const RECT link = tip.FindTool(0)->links[0].rect;
    // The corner at right, bottom still counts as the link, unlike a usual rectangle test, which
    // leaves those edges out; one pixel further right does not. The point is turned into screen
    // coordinates because SetCursorPos takes those.
    POINT corner{link.right, link.bottom};  // edges belong to the link
    ::ClientToScreen(tip.m_hWnd, &corner);
    ::SetCursorPos(corner.x, corner.y);
    EXPECT_EQ(tip.IsCursorOverLink(), 1);
    ::SetCursorPos(corner.x + 1, corner.y);
    EXPECT_EQ(tip.IsCursorOverLink(), 0);
    ::SetCursorPos(5, 5);
    EXPECT_EQ(tip.IsCursorOverLink(), 0);

    tip.Hold();
    const RECT other{10, 10, 60, 41};
    // A bottom of 41 instead of 40 or a null rectangle leaves the hold on; it ends when all four
    // edges equal those of the tool.
    tip.EndHoldForRect(&other);
    tip.EndHoldForRect(nullptr);
    EXPECT_TRUE(tip.IsHeld());
    tip.EndHoldForRect(&area);
    EXPECT_FALSE(tip.IsHeld());
}

// A pixel of the body's background beside the text of a one-line tip.
COLORREF BodyPixel(HWND tip) {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(tip, &client);
    HDC dc = ::GetDC(tip);
    // The border is 2 pixels wide, so the third column from the right is the first one inside it.
    // It lies in the spacing beside the text, where nothing but background is drawn.
    const COLORREF colour = ::GetPixel(dc, client.right - 3, client.bottom / 2);
    ::ReleaseDC(tip, dc);
    return colour;
}

TEST_F(ToolTipTimers, TheFadeMergesItsKeptLayersToFullOpacityInFortyTicks) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, "TT_BLUE"), 1);
    // The switch must be on before the show: ShowText then adds the fade flag by itself, although
    // it is called with flags of 0.
    tip.SetFadeIn(true);
    const POINT at{100, 100};
    ASSERT_TRUE(tip.ShowText("Fading in", &at, 0));
    EXPECT_NE(tip.GetState() & kToolTipFadeIn, 0u) << "the switch adds the fade to the show";
    ::UpdateWindow(tip.m_hWnd);
    EXPECT_TRUE(tip.IsFading());
    EXPECT_EQ(tip.LayerBuilds(), 3);
    EXPECT_EQ(tip.BackgroundCopies(), 0) << "drawn into the layers, not onto the window";
    // A COLORREF holds red in its lowest byte and blue in bits 16 to 23. The body is pure blue, so
    // this byte tells how far the fade has come.
    auto Blue = [](COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); };
    int blue = Blue(BodyPixel(tip.m_hWnd));
    ASSERT_LT(blue, 255);
    for (int tick = 1; tick <= 40; ++tick) {
        Wait(tip.m_hWnd, 40);
        const COLORREF now = BodyPixel(tip.m_hWnd);
        EXPECT_GE(Blue(now), blue) << "tick " << tick;
        blue = Blue(now);
        // Halfway the colour must lie strictly between the ends, which a jump straight to the
        // final colour would fail.
        if (tick == 20) {
            EXPECT_GT(blue, 0);
            EXPECT_LT(blue, 255);
        }
    }
    EXPECT_EQ(BodyPixel(tip.m_hWnd), RGB(0, 0, 255));
    // Full opacity is reached on tick 40, but the fade still counts as running. Tick 41 ends it
    // and sets the alpha back to 0, so an alpha of 0 also means that no fade runs, not that the
    // tip can't be seen.
    EXPECT_FLOAT_EQ(tip.FadeAlpha(), 255.0f);
    EXPECT_TRUE(tip.IsFading());
    Wait(tip.m_hWnd, 40);  // the next tick ends the fade
    EXPECT_FALSE(tip.IsFading());
    EXPECT_FLOAT_EQ(tip.FadeAlpha(), 0.0f);
    EXPECT_EQ(tip.LayerBuilds(), 3) << "no layer is rebuilt per tick";
    EXPECT_EQ(tip.BackgroundCopies(), 0);
}

TEST_F(ToolTipTimers, WithoutTheFadeTheTipIsDrawnAtOnce) {
    struct Case {
        const char* name;
        bool fadeSwitch;
        bool blending;
        uint32_t flags;
    };
    // A fade needs all three: the switch, the flag of the show and a system that blends. Each row
    // takes one away, and the tip must then come up in its final colour with one background copy
    // and no layers.
    const Case cases[] = {
        {"switch off, fade asked", false, true, kToolTipFadeIn},
        {"switch on, the show asks no fade", true, true, 0},
        {"switch on, the system does not blend", true, false, kToolTipFadeIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureTip tip(folder_);
        ASSERT_EQ(tip.Create(&owner_, 0, "TT_BLUE"), 1);
        tip.SetFadeIn(c.fadeSwitch);
        plat::gdi::SetBlendFunctionsBound(c.blending);
        const POINT at{100, 100};
        // ShowTool takes the fade from its flags alone, so the switch without the flag gives none;
        // ShowText adds the flag itself.
        ASSERT_EQ(tip.ShowTool(0, &at, c.flags), 1);
        ::UpdateWindow(tip.m_hWnd);
        EXPECT_FALSE(tip.IsFading());
        EXPECT_EQ(tip.LayerBuilds(), 0);
        EXPECT_EQ(tip.BackgroundCopies(), 1);
        EXPECT_EQ(BodyPixel(tip.m_hWnd), RGB(0, 0, 255));
        // The blending setting is not part of the tip, so it is put back before the next row runs.
        plat::gdi::SetBlendFunctionsBound(true);
    }
}

// The link bitmaps of the fixture: 30 x 16, columns 0-4 red (column 0 the
// key colour), 5-24 green, 25-29 blue.
const COLORREF kButtonRed = RGB(200, 0, 0);
const COLORREF kButtonGreen = RGB(0, 200, 0);
const COLORREF kButtonBlue = RGB(0, 0, 200);

// All rows are alike, so a test may read any row of the button and need not care whether the
// bitmap is stored from the top or the bottom.
void WriteButtonBitmap(const fs::path& path) {
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(30, 16, 24, 0));
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 30; ++column) {
            const COLORREF c = column == 0 ? kToolTipLinkKey
                               : column < 5 ? kButtonRed
                               : column < 25 ? kButtonGreen
                                             : kButtonBlue;
            // The 30 pixels of a row use 90 bytes, but rows of a DIB are padded to a multiple of
            // four, so the step from row to row has to be the stride. The bytes of a pixel are
            // stored blue, green, red, the reverse of a COLORREF.
            uint8_t* p = image.GetBits() + row * image.GetStride() + column * 3;
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    ASSERT_TRUE(image.WriteBMP(path.string()));
}

// The three states get the same picture, since these tests look at how a button is stretched and
// how often its files are loaded, not at the state. The files can be written only after the base
// SetUp has made the bitmaps folder.
class ToolTipLinkButtons : public ToolTipShow {
protected:
    void SetUp() override {
        ToolTipShow::SetUp();
        for (const char* name : {"LnkU.bmp", "LnkH.bmp", "LnkD.bmp"}) WriteButtonBitmap(folder_ / "bitmaps" / name);
    }
};

TEST_F(ToolTipLinkButtons, AStretchedButtonKeepsItsEndsAndStretchesItsMiddleUnderTheLabel) {
    FixtureTip tip(folder_);
    ASSERT_EQ(tip.Create(&owner_, 0, nullptr), 1);
    // A label of spaces leaves the button's own pixels to be seen.
    ASSERT_EQ(tip.SetToolText("<GL INI=\"LINK_BUTTON\">      </GL>", 0, nullptr), 1);
    ASSERT_EQ(tip.FindTool(0)->links.size(), 1u);
    const POINT at{100, 100};
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::UpdateWindow(tip.m_hWnd);
    const RECT link = tip.FindTool(0)->links[0].rect;
    // The link is its two fixed ends of 5 pixels each with the label between them, so taking 10
    // off its width leaves the label's width.
    const int label = link.right - link.left - 10;
    ASSERT_GT(label, 10);
    HDC dc = ::GetDC(tip.m_hWnd);
    const int row = link.top + 2;
    EXPECT_EQ(::GetPixel(dc, link.left, row), RGB(255, 255, 225)) << "the key colour is left out";
    EXPECT_EQ(::GetPixel(dc, link.left + 2, row), kButtonRed);
    // The green middle, 20 columns in the file, is stretched to the label's width: it begins at
    // offset 5 and ends at 4 + label. The blue end takes the next five columns, up to 9 + label.
    // Checking both sides of the seam catches an end that was stretched along.
    EXPECT_EQ(::GetPixel(dc, link.left + 5, row), kButtonGreen);
    EXPECT_EQ(::GetPixel(dc, link.left + 4 + label, row), kButtonGreen);
    EXPECT_EQ(::GetPixel(dc, link.left + 5 + label, row), kButtonBlue);
    EXPECT_EQ(::GetPixel(dc, link.left + 9 + label, row), kButtonBlue);
    ::ReleaseDC(tip.m_hWnd, dc);

    // Without stretch widths the picture is drawn as it is.
    ASSERT_EQ(tip.SetToolText("<GL INI=\"LINK_PICTURE\">      </GL>", 0, nullptr), 1);
    ASSERT_EQ(tip.ShowTool(0, &at, 0), 1);
    ::UpdateWindow(tip.m_hWnd);
    const RECT picture = tip.FindTool(0)->links[0].rect;
    // The width is that of the picture, however long the label is. Offset 27 lies in its blue
    // columns 25 to 29.
    EXPECT_EQ(picture.right - picture.left, 30);
    dc = ::GetDC(tip.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, picture.left + 27, picture.top + 2), kButtonBlue);
    ::ReleaseDC(tip.m_hWnd, dc);
}

TEST_F(ToolTipLinkButtons, TwoTipsLoadTheThreeLinkBitmapsOnceAndTheLastTipFreesThem) {
    const int before = ToolTipLinkBitmaps::Shared().FileLoads();
    {
        FixtureTip first(folder_);
        FixtureTip second(folder_);
        ASSERT_EQ(first.Create(&owner_, 0, nullptr), 1);
        ASSERT_EQ(second.Create(&owner_, 0, nullptr), 1);
        ASSERT_EQ(first.SetToolText("<GL INI=\"LINK_BUTTON\">Help</GL>", 0, nullptr), 1);
        ASSERT_EQ(second.SetToolText("<GL INI=\"LINK_PICTURE\"></GL> and <GL INI=\"LINK_BUTTON\">x</GL>", 0,
                                     nullptr),
                  1);
        EXPECT_EQ(first.FindTool(0)->links.size(), 1u);
        EXPECT_EQ(second.FindTool(0)->links.size(), 2u);
        // Three graphic links in two tips cost three file loads, one for each state.
        EXPECT_EQ(ToolTipLinkBitmaps::Shared().FileLoads() - before, 3);
        EXPECT_TRUE(ToolTipLinkBitmaps::Shared().Loaded());
    }
    // The inner block ends the lives of both tips, and the shared bitmaps go with the last of
    // them. A tip made later loads them anew, which brings the count to 6.
    EXPECT_FALSE(ToolTipLinkBitmaps::Shared().Loaded()) << "freed with the last tip";
    FixtureTip third(folder_);
    ASSERT_EQ(third.Create(&owner_, 0, nullptr), 1);
    ASSERT_EQ(third.SetToolText("<GL INI=\"LINK_BUTTON\">Help</GL>", 0, nullptr), 1);
    EXPECT_EQ(ToolTipLinkBitmaps::Shared().FileLoads() - before, 6);
}

}  // namespace tool_tip_window_test

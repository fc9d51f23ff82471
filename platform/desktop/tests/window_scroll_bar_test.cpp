// The scroll bars of windows (WS_HSCROLL, WS_VSCROLL) as a user meets them:
// scripted presses, drags and held buttons on the headless screen, and the
// WM_HSCROLL / WM_VSCROLL codes the window hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace {

// One entry per scroll message: "v" or "h", the code from the low word, the position from the high
// word, then any extras. "v 5 47 track 47" is a vertical SB_THUMBTRACK at 47, and "h 8 0 control"
// is an SB_ENDSCROLL sent by a ScrollBar control.
std::vector<std::string> g_barLog;
// Makes the host destroy itself inside a thumb track message, while the drag is still under way.
bool g_barDestroyOnTrack = false;
bool g_barFollow = false;  // the window moves its bar as the codes ask

LRESULT BarHostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_VSCROLL && msg != WM_HSCROLL) return DefWindowProc(hwnd, msg, w, l);
    const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    std::string entry = std::string(msg == WM_VSCROLL ? "v " : "h ") + std::to_string(LOWORD(w)) + " " +
                        std::to_string(HIWORD(w));
    if (LOWORD(w) == SB_THUMBTRACK) {
        // The high word of the message holds only 16 bits, so the drag position is also asked from
        // the bar itself. Both are logged side by side and the expected entries have them agree.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd, bar, &si);
        entry += " track " + std::to_string(si.nTrackPos);
    }
    if (l) entry += " control";
    g_barLog.push_back(entry);
    // The entry is already in the log here, so the message that destroys the window is still
    // recorded.
    if (g_barDestroyOnTrack && LOWORD(w) == SB_THUMBTRACK) DestroyWindow(hwnd);
    if (g_barFollow) {
        // Lines move by 1 and pages by 10, the page size that Make sets. For other codes the step
        // is 0 and the bar is left alone, so the closing SB_ENDSCROLL does not disturb the
        // position.
        const int pos = GetScrollPos(hwnd, bar);
        const int step = LOWORD(w) == SB_LINEDOWN ? 1 : LOWORD(w) == SB_LINEUP ? -1 : LOWORD(w) == SB_PAGEDOWN ? 10 : LOWORD(w) == SB_PAGEUP ? -10 : 0;
        if (step) SetScrollPos(hwnd, bar, pos + step, TRUE);
    }
    return 0;
}

// A virtual-clock timeline for held buttons: each time the scripted input
// runs dry the clock moves on 50 ms; at `g_releaseAt` the button comes up.
DWORD g_heldFor = 0;
// Compared for equality with a count that grows by 50, so it must be a positive multiple of 50 or
// the button never comes up. SetUp does not reset the two counters; a test sets both before it
// installs the poller.
DWORD g_releaseAt = 0;
class HoldTimeline final : public plat::desktop::IEventPoller {
public:
    void PollEvents() override {
        plat::clock::Advance(50);
        g_heldFor += 50;
        // Testing for equality sends a single release, even when polling goes on past that time.
        if (g_heldFor == g_releaseAt) plat::desktop::MouseButton(VK_LBUTTON, false);
    }
};
HoldTimeline g_holdTimelinePoller;

// Puts one host window on the virtual clock and the scripted input. The host is a 200 pixel square
// at (100, 100) without a border, so a point in window coordinates becomes a screen point by
// adding kLeft and kTop.
class WindowScrollBarTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 100, kTop = 100, kSize = 200;
    void SetUp() override {
        g_barLog.clear();
        g_barDestroyOnTrack = false;
        g_barFollow = false;
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        plat::ui::RegisterWindowClass("BarHost", 0, BarHostProc, 0);
    }
    void TearDown() override {
        // The poller goes first, so that it cannot move the clock or release the button during the
        // clean-up or in the next test. The host may already be gone, because some tests destroy
        // it themselves.
        plat::desktop::SetEventPoller(nullptr);
        if (IsWindow(host_)) DestroyWindow(host_);
        plat::ui::UnregisterWindowClass("BarHost");
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // A borderless window with the bars of `style`, range 0 .. 99, a page of 10.
    HWND Make(DWORD style) {
        host_ = CreateWindowEx(0, "BarHost", "", WS_POPUP | WS_VISIBLE | style, kLeft, kTop, kSize, kSize, nullptr,
                               nullptr, nullptr, nullptr);
        for (const int bar : {SB_HORZ, SB_VERT}) {
            // Setting a range that needs a bar also shows that bar, so a bar not asked for in the
            // style must be skipped here.
            if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
            // With a page of 10 the highest position is 99 - 10 + 1 = 90, which is where the drags
            // in the tests stop.
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
            SetScrollInfo(host_, bar, &si, TRUE);
        }
        Pump();
        // Drops whatever creation and the first drawing may have logged, so the tests compare only
        // their own input.
        g_barLog.clear();
        return host_;
    }
    static void Pump() {
        MSG m;
        // The limit keeps the test from hanging if handling the messages goes on producing new
        // ones.
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    // Without a loop of its own (a control's bar), the timeline moves on
    // with each look at an empty queue until the button comes up.
    static void HoldUntilReleased() {
        // At 50 ms a poll, a release at 700 takes 14 polls, well inside the limit of 100 rounds.
        // The Pump after the loop delivers the release that the last poll may have just queued.
        for (int n = 0; n < 100 && g_heldFor < g_releaseAt; ++n) Pump();
        Pump();
        plat::desktop::SetEventPoller(nullptr);
    }
    static COLORREF WindowPixel(HWND hwnd, int x, int y) {
        // The bars lie outside the client area, so their pixels need the DC of the whole window.
        HDC dc = GetWindowDC(hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    HWND host_ = nullptr;
};

// Steps of a scripted sequence, in window coordinates of the host.
struct Step {
    // Presses and releases happen wherever the last move left the pointer, so only kMove uses x
    // and y.
    enum Kind { kMove, kDown, kUp } kind;
    int x = 0, y = 0;
};

TEST_F(WindowScrollBarTest, PressesAndDragsOnTheBarsReportTheirCodes) {
    // The vertical bar is the strip x 184 .. 199: arrows of 16 pixels at both
    // ends, the thumb 16 long (168 * 10 / 100) at 16 + pos * 152 / 90.
    using K = Step::Kind;
    struct Case {
        const char* name;
        DWORD style;
        int startPos;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // The thumb can travel 168 - 16 = 152 pixels for 90 positions. Dragging from y 20 to 100 gives
    // 80 * 90 / 152 = 47.4, reported as 47, and 40 pixels give 23.7, reported as 24. At start
    // position 50 the thumb begins near y 100, so a press at 30 is above it and pages up.
    const Case cases[] = {
        {"up arrow", WS_VSCROLL, 50, {{K::kMove, 190, 5}, {K::kDown}, {K::kUp}}, {"v 0 0", "v 8 0"}},
        {"down arrow", WS_VSCROLL, 0, {{K::kMove, 190, 195}, {K::kDown}, {K::kUp}}, {"v 1 0", "v 8 0"}},
        {"track above the thumb", WS_VSCROLL, 50, {{K::kMove, 190, 30}, {K::kDown}, {K::kUp}}, {"v 2 0", "v 8 0"}},
        {"track below the thumb", WS_VSCROLL, 0, {{K::kMove, 190, 120}, {K::kDown}, {K::kUp}}, {"v 3 0", "v 8 0"}},
        {"thumb dragged past the end",
         WS_VSCROLL,
         0,
         {{K::kMove, 190, 20}, {K::kDown}, {K::kMove, 190, 100}, {K::kMove, 250, 400}, {K::kUp}},
         {"v 5 47 track 47", "v 5 90 track 90", "v 4 90", "v 8 0"}},
        {"thumb dragged back to where it was", WS_VSCROLL, 0,
         {{K::kMove, 190, 20}, {K::kDown}, {K::kMove, 190, 60}, {K::kMove, 190, 20}, {K::kUp}},
         {"v 5 24 track 24", "v 5 0 track 0", "v 4 0", "v 8 0"}},
        {"a press beside the bar is the client's", WS_VSCROLL, 0, {{K::kMove, 150, 100}, {K::kDown}, {K::kUp}}, {}},
        {"horizontal right arrow", WS_HSCROLL, 0, {{K::kMove, 195, 190}, {K::kDown}, {K::kUp}}, {"h 1 0", "h 8 0"}},
        {"both bars: the corner takes nothing", WS_HSCROLL | WS_VSCROLL, 0,
         {{K::kMove, 190, 190}, {K::kDown}, {K::kUp}}, {}},
        {"both bars: the vertical one ends above the corner", WS_HSCROLL | WS_VSCROLL, 0,
         {{K::kMove, 190, 175}, {K::kDown}, {K::kUp}}, {"v 1 0", "v 8 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.style);
        SetScrollPos(host_, (c.style & WS_VSCROLL) ? SB_VERT : SB_HORZ, c.startPos, TRUE);
        for (const Step& s : c.steps) {
            if (s.kind == K::kMove) plat::desktop::MouseMove(kLeft + s.x, kTop + s.y);
            if (s.kind != K::kMove) plat::desktop::MouseButton(VK_LBUTTON, s.kind == K::kDown);
        }
        // The whole sequence is scripted before this single Pump, so a drag begun by the press
        // finds its moves and its release already waiting.
        Pump();
        EXPECT_EQ(g_barLog, c.expected);
        // Whatever a press captured must be given back by the release, also in the cases that
        // report nothing.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(host_);
        plat::clock::Advance(1000);  // no double click with the next case
    }
}

TEST_F(WindowScrollBarTest, TheBarsTakeTheirStripsFromTheClientArea) {
    Make(WS_HSCROLL | WS_VSCROLL);
    RECT c{};
    GetClientRect(host_, &c);
    EXPECT_EQ(c.right, kSize - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(c.bottom, kSize - GetSystemMetrics(SM_CYHSCROLL));
    // Hit testing takes screen coordinates, hence the host's origin is added; the pixel reads
    // below use window coordinates.
    EXPECT_EQ(SendMessage(host_, WM_NCHITTEST, 0, MAKELPARAM(kLeft + 190, kTop + 50)), HTVSCROLL);
    EXPECT_EQ(SendMessage(host_, WM_NCHITTEST, 0, MAKELPARAM(kLeft + 50, kTop + 190)), HTHSCROLL);
    EXPECT_EQ(SendMessage(host_, WM_NCHITTEST, 0, MAKELPARAM(kLeft + 50, kTop + 50)), HTCLIENT);
    // Drawn: raised arrow edges at both ends of the 184-pixel strip, the
    // thumb's edge at its place (15 long on a track of 152).
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), track = GetSysColor(COLOR_SCROLLBAR);
    EXPECT_EQ(WindowPixel(host_, 184, 0), light);
    EXPECT_EQ(WindowPixel(host_, 184, 168), light);  // the lower arrow starts 16 above the strip's end
    EXPECT_EQ(WindowPixel(host_, 184, 16), light);   // the thumb at position 0
    // At position 0 the thumb ends near y 31 and the lower arrow starts at 168, so y 100 shows
    // bare track.
    EXPECT_EQ(WindowPixel(host_, 190, 100), track);
    SetScrollPos(host_, SB_VERT, 90, TRUE);
    // At position 90 the thumb has left the top of the track: its 15 pixels now start at 16 + 152
    // - 15 = 153, the place the next check reads.
    EXPECT_EQ(WindowPixel(host_, 190, 16 + 5), track);
    EXPECT_EQ(WindowPixel(host_, 184, 168 - 15), light);  // the thumb at the end of the track
}

TEST_F(WindowScrollBarTest, AHeldArrowRepeatsOnTheVirtualClockUntilReleased) {
    Make(WS_VSCROLL);
    g_heldFor = 0;
    // Repeats fall at 400, 500 and 600 ms. The release at 700 comes before a fourth one, which
    // leaves four line codes and the end code.
    g_releaseAt = 700;
    plat::desktop::SetEventPoller(&g_holdTimelinePoller);
    plat::desktop::MouseMove(kLeft + 190, kTop + 195);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::SetEventPoller(nullptr);
    // The press, then 400 ms to the first repeat, then one every 100 ms.
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"v 1 0", "v 1 0", "v 1 0", "v 1 0", "v 8 0"}));

    // The track repeats its page while the thumb has not reached the pointer.
    g_barLog.clear();
    // With the host following, the pages go 0, 10, 20, 30. At 20 the thumb covers about y 50 to 65
    // and the pointer at 80 is still below it; at 30 it covers about 67 to 82 and reaches the
    // pointer. The button stays down until 1500 ms, yet no fourth page comes.
    g_barFollow = true;
    plat::clock::Advance(1000);
    g_heldFor = 0;
    g_releaseAt = 1500;
    plat::desktop::SetEventPoller(&g_holdTimelinePoller);
    plat::desktop::MouseMove(kLeft + 190, kTop + 80);  // where the thumb stands at position 30
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::SetEventPoller(nullptr);
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"v 3 0", "v 3 0", "v 3 0", "v 8 0"}));
    EXPECT_EQ(GetScrollPos(host_, SB_VERT), 30);
}

// The first move of the drag reports 47 and the host destroys itself in answer. The later move and
// the release must then add nothing, not even SB_THUMBPOSITION or SB_ENDSCROLL, and the capture
// must not stay behind.
TEST_F(WindowScrollBarTest, AWindowDestroyedWhileItsThumbIsDraggedEndsTheDrag) {
    Make(WS_VSCROLL);
    g_barDestroyOnTrack = true;
    plat::desktop::MouseMove(kLeft + 190, kTop + 20);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(kLeft + 190, kTop + 100);
    plat::desktop::MouseMove(kLeft + 190, kTop + 120);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_FALSE(IsWindow(host_));
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"v 5 47 track 47"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowScrollBarTest, NothingToScrollHidesTheBarUnlessItIsKeptDisabled) {
    Make(WS_VSCROLL);
    auto clientWidth = [&] {
        RECT c{};
        GetClientRect(host_, &c);
        return c.right;
    };
    const LONG withBar = kSize - GetSystemMetrics(SM_CXVSCROLL);
    // Positions 0 to 5 are six, fewer than the page of 10, so there is nothing to scroll.
    SCROLLINFO fits{sizeof fits, SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
    SetScrollInfo(host_, SB_VERT, &fits, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(host_, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(clientWidth(), kSize);

    // Kept: shown, disabled (no thumb, presses ignored) ...
    fits.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(host_, SB_VERT, &fits, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(host_, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(clientWidth(), withBar);
    Pump();
    // This pixel is the thumb's highlighted edge when a bar at position 0 is enabled; the track
    // colour here shows that no thumb is drawn.
    EXPECT_EQ(WindowPixel(host_, 184, 16), GetSysColor(COLOR_SCROLLBAR));
    plat::desktop::MouseMove(kLeft + 190, kTop + 195);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_TRUE(g_barLog.empty());
    // ... and enabled again once there is something to scroll.
    SCROLLINFO more{sizeof more, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 99, 10, 0, 0};
    SetScrollInfo(host_, SB_VERT, &more, TRUE);
    plat::clock::Advance(1000);
    // The pointer still rests on the lower arrow from the press before, so no new move is needed.
    // The clock was moved on so that this press does not count as a double click.
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"v 1 0", "v 8 0"}));

    // ShowScrollBar puts the bar back by hand; a range that needs it shows it.
    ShowScrollBar(host_, SB_VERT, FALSE);
    EXPECT_EQ(clientWidth(), kSize);
    SetScrollInfo(host_, SB_VERT, &more, TRUE);
    EXPECT_EQ(clientWidth(), withBar);
}

TEST_F(WindowScrollBarTest, FlatBarsAreTheSameBarsDisabled) {
    Make(WS_HSCROLL | WS_VSCROLL);
    EXPECT_TRUE(InitializeFlatSB(host_));
    EXPECT_TRUE(FlatSB_EnableScrollBar(host_, SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_FALSE(FlatSB_EnableScrollBar(host_, SB_BOTH, ESB_DISABLE_BOTH));  // nothing changed
    // Their values still work; presses do nothing; no thumb is drawn.
    EXPECT_EQ(SetScrollPos(host_, SB_VERT, 30, TRUE), 0);
    EXPECT_EQ(GetScrollPos(host_, SB_VERT), 30);
    // These are, in order, the upper arrow, the track and the lower arrow of the vertical bar,
    // then the left arrow and the track of the horizontal one. The corner cuts both strips to 184
    // pixels, so the lower arrow is hit at 175.
    const std::vector<POINT> presses = {{190, 5}, {190, 100}, {190, 175}, {5, 190}, {100, 190}};
    for (const POINT p : presses) {
        plat::desktop::MouseMove(kLeft + p.x, kTop + p.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);
    }
    EXPECT_TRUE(g_barLog.empty());
    // 16 + 30 * 136 / 90 = 61 is about where the thumb's edge would be at position 30.
    EXPECT_EQ(WindowPixel(host_, 184, 16 + 30 * 136 / 90), GetSysColor(COLOR_SCROLLBAR));
    // One arrow disabled: only the other one answers.
    EXPECT_TRUE(EnableScrollBar(host_, SB_VERT, ESB_DISABLE_DOWN));
    // ESB_DISABLE_DOWN replaces the earlier state in which both arrows were disabled, so the upper
    // arrow works again. The lower arrow is pressed first and must stay silent; both log entries
    // come from the press at y 5.
    for (const int y : {175, 5}) {
        plat::desktop::MouseMove(kLeft + 190, kTop + y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);
    }
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"v 0 0", "v 8 0"}));
    EXPECT_FALSE(EnableScrollBar(nullptr, SB_VERT, ESB_DISABLE_BOTH));
}

TEST_F(WindowScrollBarTest, ScrollValuesAreClampedWithoutOverflow) {
    Make(WS_VSCROLL);
    struct Case {
        const char* name;
        int min, max;
        UINT page;
        int pos;
        int wantMax;
        UINT wantPage;
        int wantPos;
    };
    // A max below min is raised to min, the page is cut to max - min + 1, and the position is then
    // held between min and max - (page - 1). Over 0 to 9 a page of 50 becomes 10, which leaves
    // only position 0. The widest range has 2^32 positions, too many for 32 bits; there a page of
    // 0xFFFFFFFF stays as it is and the highest position is INT32_MIN + 1.
    const Case cases[] = {
        {"max below min", 10, 5, 0, 7, 10, 0, 10},
        {"page beyond the range", 0, 9, 50, 5, 9, 10, 0},
        {"the widest range", INT32_MIN, INT32_MAX, 0x80000000u, 0, INT32_MAX, 0x80000000u, 0},
        {"the widest range, a page past it", INT32_MIN, INT32_MAX, 0xFFFFFFFFu, INT32_MAX, INT32_MAX, 0xFFFFFFFFu,
         INT32_MIN + 1},
        {"a huge page over a small range", -3, 3, 0xFFFFFFFFu, 3, 3, 7, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SIF_DISABLENOSCROLL keeps the bar in place when the page covers the whole range, so
        // these cases are drawn as well.
        SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, c.min, c.max, c.page, c.pos, 0};
        // The call returns the position after clamping, not the one passed in.
        EXPECT_EQ(SetScrollInfo(host_, SB_VERT, &si, TRUE), c.wantPos);
        SCROLLINFO back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(host_, SB_VERT, &back));
        EXPECT_EQ(back.nMax, c.wantMax);
        EXPECT_EQ(back.nPage, c.wantPage);
        EXPECT_EQ(back.nPos, c.wantPos);
        Pump();  // and the bar is drawn without a fault
    }
}

TEST_F(WindowScrollBarTest, AlignedScrollBarControlsTakeTheStandardThickness) {
    plat::desktop::RegisterStandardControls();
    Make(0);
    struct Case {
        DWORD style;
        RECT want;  // in the host's client area, from a rectangle 10, 20, 110, 60
    };
    // An alignment style cuts the bar to the standard 16 pixels and keeps it at the named edge: at
    // the bottom of 20 to 60 it covers 44 to 60, at the right of 10 to 110 it covers 94 to 110.
    // Without one the full 40 pixels stay.
    const Case cases[] = {
        {SBS_HORZ | SBS_TOPALIGN, {10, 20, 110, 36}},
        {SBS_HORZ | SBS_BOTTOMALIGN, {10, 44, 110, 60}},
        {SBS_VERT | SBS_LEFTALIGN, {10, 20, 26, 60}},
        {SBS_VERT | SBS_RIGHTALIGN, {94, 20, 110, 60}},
        {SBS_HORZ, {10, 20, 110, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | c.style, 10, 20, 100, 40, host_,
                                        nullptr, nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        RECT r{};
        GetWindowRect(bar, &r);
        // Maps the rectangle's two corners from the screen to the host's client area. The host has
        // no border or bars here, so adding kLeft and kTop further down leads back to screen
        // points.
        MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
        // Both arrows disabled: a press reports nothing.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));
        // Two pixels inside the top left corner is on the left or the upper arrow in each of the
        // styles.
        plat::desktop::MouseMove(kLeft + r.left + 2, kTop + r.top + 2);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);
        EXPECT_TRUE(g_barLog.empty());
        DestroyWindow(bar);
    }
}

TEST_F(WindowScrollBarTest, AHeldArrowOfAScrollBarControlRepeatsToo) {
    plat::desktop::RegisterStandardControls();
    Make(0);
    const HWND bar = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_TOPALIGN, 10, 20, 100,
                                    40, host_, nullptr, nullptr, nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    g_heldFor = 0;
    // The same timing as for a window's own bar: the press, repeats at 400, 500 and 600 ms, then
    // the release.
    g_releaseAt = 700;
    plat::desktop::SetEventPoller(&g_holdTimelinePoller);
    plat::desktop::MouseMove(kLeft + 12, kTop + 25);  // the left arrow
    plat::desktop::MouseButton(VK_LBUTTON, true);
    HoldUntilReleased();
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"h 0 0 control", "h 0 0 control", "h 0 0 control",
                                                  "h 0 0 control", "h 8 0 control"}));
    // Held, then moved off the arrow: no repeat until it comes back.
    g_barLog.clear();
    plat::clock::Advance(1000);
    g_heldFor = 0;
    g_releaseAt = 700;
    plat::desktop::SetEventPoller(&g_holdTimelinePoller);
    // The pointer is still on the left arrow, so this press reports one line at once. The move
    // that follows leaves it on the track, and it never comes back before the release.
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(kLeft + 60, kTop + 25);
    HoldUntilReleased();
    // The release still ends the scroll with code 8, although the pointer is no longer on the
    // arrow.
    EXPECT_EQ(g_barLog, (std::vector<std::string>{"h 0 0 control", "h 8 0 control"}));
}

}  // namespace

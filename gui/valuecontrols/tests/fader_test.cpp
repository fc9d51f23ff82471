// The fader as a real child window: its value model and reports, the mouse,
// wheel and keys through its window, the zoom thumb, the inert approach and
// the trackbar messages. Geometry: a horizontal track of 110 pixels with a
// thumb 10 wide, so over the range 0..100 the thumb's left edge is the value.
#include "gui/valuecontrols/fader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/clock.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/module/built_in_modules.h"

namespace fader_test {

using Log = std::vector<std::string>;

// The parent: records what the fader sends and posts it.
class Parent : public CWnd {
public:
    // Scroll, tracking and key messages in order of arrival. Posted ones get here only once the
    // queue is pumped, so tests read this through Take().
    Log log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The high word is kept unsigned, so a negative position shows up as its 16-bit pattern:
        // -5 is logged as 65531.
        const auto hi = static_cast<unsigned>(HIWORD(static_cast<DWORD>(wParam)));
        const auto lo = static_cast<unsigned>(LOWORD(static_cast<DWORD>(wParam)));
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            log.push_back(std::string(message == WM_HSCROLL ? "h " : "v ") + std::to_string(lo) + " " + std::to_string(hi));
        else if (message == kFaderTrackingMessage)
            log.push_back("track " + std::to_string(wParam) + " " + std::to_string(lParam));
        else if (message == WM_KEYDOWN)
            log.push_back("key " + std::to_string(wParam));
        // Logging only observes. The message still goes on to the base class, so the window
        // behaves as it would without the log.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Takes both the fader's own notifications and property events. The two interfaces register
// separately: Make() adds the first, and a test that wants property events adds the second itself.
class Listener : public CQZ_FaderListener, public CQZPropertyChangedListener {
public:
    Log log;
    // The answer to OnFaderPageStep. Setting it to false vetoes the step before the value moves.
    bool allowPage = true;
    void OnFaderValueChanged(CQZ_Sender* s, long value, int horizontal) override {
        log.push_back("value " + std::to_string(value) + " " + std::to_string(horizontal) + " id " + std::to_string(s->id));
    }
    void OnFaderTracking(CQZ_Sender*, int phase, UINT) override { log.push_back("tracking " + std::to_string(phase)); }
    bool OnFaderPageStep(CQZ_Sender*, long step) override {
        log.push_back("page? " + std::to_string(step));
        return allowPage;
    }
    void OnFaderPageStepped(CQZ_Sender*, long step) override { log.push_back("paged " + std::to_string(step)); }
    void OnFaderKeyDown(CQZ_Sender*, UINT key, UINT repeat, UINT) override {
        log.push_back("keydown " + std::to_string(key) + " " + std::to_string(repeat));
    }
    void OnPropertyChanged(CQZ_Sender* s, int32_t event) override {
        // Only the events for position, default, minimum and maximum are logged. Other property
        // events would otherwise turn up in exact comparisons of the log.
        if (event >= 18 && event <= 21) log.push_back("event " + std::to_string(event) + " id " + std::to_string(s->id));
    }
};

// Creates the parent window for each test and leaves the fader to Make(), because tests differ in
// flags, range and width, and some build several faders in turn.
class Fader : public ::testing::Test {
protected:
    Parent parent;
    Listener listener;
    std::unique_ptr<CQZ_Fader> fader;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The simulated input state is shared between tests, so a key or capture left over from
        // one must not reach the next. TearDown() resets it again.
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override {
        // The fader goes first, while the window it is a child of still exists.
        fader.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    // Replaces the fader with a new one, id 7 and minimum 0. References into the previous fader,
    // its drawing object or its precision state are dead after this call.
    void Make(uint32_t flags, long position = 0, int width = 110, long maximum = 100, long defaultValue = 50) {
        fader = std::make_unique<CQZ_Fader>();
        ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, width, 20}, 7));
        fader->Init(7, maximum, defaultValue, position, &parent, flags, 0, true);
        // A 10-pixel thumb leaves 100 of the 110 pixels for travel, so one pixel is one unit.
        // Tests with another width or thumb size lose that identity.
        fader->SetThumbSize(10, 20);
        fader->Refresh(true);
        // The listener joins after the set-up, so Init() and Refresh() leave nothing in its log.
        // Its log is not cleared here, though; entries from an earlier fader stay until Take().
        fader->AddListenerForEvents(&listener, 0);
        // Messages posted during the set-up must be delivered before the log is cleared, or they
        // would appear in the test's first Take().
        Pump();
        parent.log.clear();
    }
    static void Pump() {
        MSG msg{};
        // The limit of 1000 messages keeps a window that goes on producing messages, such as
        // timers, from hanging the test.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    LRESULT Send(UINT message, WPARAM wParam, int x, int y) {
        // Coordinates are relative to the fader's client area and packed into 16 bits each, so a
        // negative x such as -200 arrives right only if the receiver reads it as signed.
        return ::SendMessage(fader->m_hWnd, message, wParam, MAKELPARAM(x, y));
    }
    // Messages and listener calls since the last look.
    Log Take() {
        Pump();
        Log all = parent.log;
        // The parent's entries come first and the listener's after them. An expected log therefore
        // fixes the order within each group but says nothing about which of the two was told
        // first.
        all.insert(all.end(), listener.log.begin(), listener.log.end());
        parent.log.clear();
        listener.log.clear();
        return all;
    }
};

// Programmatic sets: clamping, a repeated value, sets during a drag, the
// 16-bit high word, the scroll message's kind and the switches of messages.
TEST_F(Fader, SetsClampNotifyOnceAndReportInTheRightMessage) {
    // One programmatic set: the starting state, the arguments of SetPos() and what must come out.
    // Make() always starts at minimum 0, so another minimum is applied afterwards.
    struct Case {
        const char* name;
        uint32_t flags;
        long minimum;
        long start;
        bool dragging;
        long value;
        bool respectDrag;
        bool notify;
        long expected;
        // The number after "h" or "v" is the scroll code; 4 is SB_THUMBPOSITION, a finished move.
        // The listener's second number is 1 for horizontal and 0 for vertical.
        Log reports;
    };
    const Case cases[] = {
        {"above the maximum", QZF_HORIZONTAL, 0, 0, false, 150, true, true, 100, {"h 4 100", "value 100 1 id 7"}},
        {"the same value", QZF_HORIZONTAL, 0, 40, false, 40, true, true, 40, {}},
        {"below the minimum", QZF_HORIZONTAL, 20, 40, false, 3, true, true, 20, {"h 4 20", "value 20 1 id 7"}},
        {"during a drag", QZF_HORIZONTAL, 0, 0, true, 60, true, true, 0, {}},
        {"forced during a drag", QZF_HORIZONTAL, 0, 0, true, 60, false, true, 60, {"h 4 60", "value 60 1 id 7"}},
        {"negative in the high word", QZF_HORIZONTAL, -10, 0, false, -5, true, true, -5,
         {"h 4 65531", "value -5 1 id 7"}},
        {"always vertical", QZF_HORIZONTAL | QZF_ALWAYS_VSCROLL, 0, 0, false, 30, true, true, 30,
         {"v 4 30", "value 30 0 id 7"}},
        {"vertical", 0, 0, 0, false, 30, true, true, 30, {"v 4 30", "value 30 0 id 7"}},
        {"no messages", QZF_HORIZONTAL | QZF_DISABLE_MESSAGES, 0, 0, false, 30, true, true, 30, {"value 30 1 id 7"}},
        {"not notifying", QZF_HORIZONTAL, 0, 0, false, 30, true, false, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.flags, c.start);
        fader->SetRangeAndDefault(c.minimum, 100, 50);
        // Sets the state bit directly instead of pressing the mouse, so the case has neither
        // capture nor tracking reports, only the flag that SetPos() looks at.
        if (c.dragging) fader->SetDesignState(fader->GetDesignState() | kFaderDragging);
        // Drops what the range change may have reported, leaving only the effect of SetPos() in
        // the log.
        Take();
        fader->SetPos(c.value, c.respectDrag, c.notify);
        EXPECT_EQ(fader->GetPos(), c.expected);
        EXPECT_EQ(Take(), c.reports);
    }
}

TEST_F(Fader, ReportsItsValuesAsPropertyEventsAndRefusesBadRangesAndDefaults) {
    Make(QZF_HORIZONTAL);
    // The cast selects which of the listener's two bases is registered with the control.
    fader->Control().AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(&listener), 0);
    fader->propPos.Set(12);
    fader->propDefault.Set(200);  // neither clamped nor refused
    // The position of 12 lies inside both the widened and the narrowed range, so moving the limits
    // causes no second position event.
    fader->propMin.Set(-3);
    fader->propMax.Set(90);
    // Four sets give four events and nothing else: setting through the properties sends the parent
    // no scroll message and does not call OnFaderValueChanged().
    EXPECT_EQ(Take(), (Log{"event 18 id 7", "event 19 id 7", "event 20 id 7", "event 21 id 7"}));
    EXPECT_EQ(fader->GetDefault(), 200);

    // An empty or reversed range is refused as a whole, and the limits set before it stay in
    // force.
    EXPECT_FALSE(fader->SetRange(5, 5));
    EXPECT_FALSE(fader->SetRange(6, 5));
    EXPECT_EQ(fader->GetMin(), -3);
    // An accepted range also pulls the default inside. The 200 stored through the property becomes
    // 100 here.
    EXPECT_TRUE(fader->SetRange(0, 100));
    EXPECT_EQ(fader->GetDefault(), 100) << "the default is kept inside";
    // SetDefaultValue() refuses a value outside the range instead of clamping it, unlike
    // SetRangeAndDefaults() below.
    EXPECT_FALSE(fader->SetDefaultValue(101));
    EXPECT_TRUE(fader->SetDefaultValue(40));
    // Both defaults are clamped to the new range 10..20: 5 rises to 10 and 30 falls to 20.
    fader->SetRangeAndDefaults(10, 20, 5, 30);
    EXPECT_EQ(fader->GetDefault(), 10);
    EXPECT_EQ(fader->GetSecondDefault(), 20);

    // Init keeps a position outside its range until the next set.
    Make(QZF_HORIZONTAL, 500);
    EXPECT_EQ(fader->GetPos(), 500);
    // A move by nothing still goes through the clamping, so it is enough to bring 500 back to 100.
    fader->MoveBy(0);
    EXPECT_EQ(fader->GetPos(), 100);
}

// The range arrives as two signed 16-bit halves of lParam, minimum low and maximum high, which is
// what the odd hexadecimal values exercise.
TEST_F(Fader, AnswersTheTrackbarMessagesOnlyWhenAsked) {
    Make(QZF_HORIZONTAL, 30);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPOS, 0, 0), 0) << "default processing";
    Make(QZF_HORIZONTAL | QZF_ACCEPT_TBMESSAGES, 30);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPOS, 0, 0), 30);
    // 0xFFFF reads as -1, making the range 5 .. -1. The message returns 1 although the range is
    // refused, so a sender cannot tell from the result.
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETRANGE, 0, MAKELPARAM(5, 0xFFFF)), 1);
    EXPECT_EQ(fader->GetMin(), 0) << "5 .. -1 is refused";
    EXPECT_EQ(fader->GetMax(), 100);
    // 0xFFF6 is 65526, or -10 as a signed 16-bit number, so negative limits survive the packing.
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETRANGE, 0, MAKELPARAM(0xFFF6, 50)), 1);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETRANGEMIN, 0, 0), -10);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETRANGEMAX, 0, 0), 50);
    // The set goes through the usual clamping to the maximum of 50, and it reports like SetPos()
    // with notification on.
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETPOS, 0, 70), 1);
    EXPECT_EQ(fader->GetPos(), 50);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETPAGESIZE, 0, 7), 1);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPAGESIZE, 0, 0), 7);
    // Of all the messages sent, only the one that changed the position reports. The old position
    // 30 fits the new range -10..50, so the range change moves nothing.
    EXPECT_EQ(Take(), (Log{"h 4 50", "value 50 1 id 7"}));
}

// 100 below its target an inert fader moves 10, then 9; the last units are
// covered one a tick, and once there the ticks report nothing.
TEST_F(Fader, AnInertFaderApproachesItsTargetAndArrives) {
    Make(QZF_HORIZONTAL | QZF_INERT_FADER);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    // The mouse has travelled 100 pixels from the press, so the target is 0 + 100. The position
    // follows separately, and this move already takes the first step.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 105, 10);
    EXPECT_EQ(fader->GetInertTarget(), 100);
    EXPECT_EQ(fader->GetPos(), 10) << "one step at once";
    Send(WM_TIMER, kFaderInertTimer, 0, 0);
    EXPECT_EQ(fader->GetPos(), 19);
    // The release does not end the approach. The target stays, and the timer ticks go on moving
    // the fader with the button up.
    Send(WM_LBUTTONUP, 0, 105, 10);
    int ticks = 0;
    // The bound turns an approach that stalls short of its target into a failed expectation
    // instead of an endless loop.
    while (fader->GetPos() != 100 && ticks < 100) {
        Send(WM_TIMER, kFaderInertTimer, 0, 0);
        ++ticks;
    }
    EXPECT_EQ(fader->GetPos(), 100);
    Take();
    Send(WM_TIMER, kFaderInertTimer, 0, 0);
    EXPECT_EQ(Take(), Log{});

    // 5 below: five ticks of one unit.
    Make(QZF_HORIZONTAL | QZF_INERT_FADER, 95);
    // At 95 the thumb covers 95..104, so x 100 grabs it, and the 5 pixels to 105 put the target at
    // 100.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 105, 10);
    Send(WM_LBUTTONUP, 0, 105, 10);
    // Four ticks are enough because the mouse move has already made the first of the five steps,
    // from 95 to 96.
    for (int i = 0; i < 4; ++i) Send(WM_TIMER, kFaderInertTimer, 0, 0);
    EXPECT_EQ(fader->GetPos(), 100);
}


// Dragging past the end keeps reporting the end until the mouse has come
// back past it; with Shift and QZF_SHIFTACCURACY 10 pixels move one.
TEST_F(Fader, DragsThumbAndReportsTheEndsUntilTheMouseReturns) {
    Make(QZF_HORIZONTAL);
    // The thumb is grabbed 5 pixels from its left edge, and that offset holds for the whole drag:
    // the value is x - 5, clamped to 0..100.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    EXPECT_EQ(::GetCapture(), fader->m_hWnd);
    // Phase 1 is the press and phase 3 the release; the parent gets the fader's id as lParam.
    EXPECT_EQ(Take(), (Log{"track 1 7", "tracking 1"}));
    Send(WM_MOUSEMOVE, MK_LBUTTON, 200, 10);
    // x 150 would still give 145, so the value stays at the maximum. The move is reported all the
    // same, unlike a repeated SetPos().
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 10);
    EXPECT_EQ(fader->GetDrawingObject()->GetThumbPosition(), 100);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 50, 10);
    EXPECT_EQ(fader->GetPos(), 45);
    Send(WM_MOUSEMOVE, MK_LBUTTON, -200, 10);
    EXPECT_EQ(fader->GetPos(), 0);
    Send(WM_LBUTTONUP, 0, -200, 10);
    EXPECT_EQ(::GetCapture(), nullptr);
    // The scroll codes are the standard ones: 7 is SB_RIGHT at the maximum, 6 is SB_LEFT at the
    // minimum, 5 is SB_THUMBTRACK in between, and 4 is SB_THUMBPOSITION at the release, which
    // repeats the final value.
    EXPECT_EQ(Take(), (Log{"h 7 100", "h 7 100", "h 5 45", "h 6 0", "h 4 0", "track 3 7", "value 100 1 id 7",
                           "value 100 1 id 7", "value 45 1 id 7", "value 0 1 id 7", "value 0 1 id 7", "tracking 3"}));

    Make(QZF_HORIZONTAL | QZF_SHIFTACCURACY);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 15, 10);
    EXPECT_EQ(fader->GetPos(), 1);
    // Letting go of Shift during the drag does not make the thumb jump. The 10 pixels since the
    // last move add 10 to the value 1; counting from the press would give 20.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 25, 10);
    EXPECT_EQ(fader->GetPos(), 11);

    // Losing the capture ends the drag without a report.
    Take();
    // A second real window is needed because taking the capture is what tells the fader that it
    // has lost it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ::SetCapture(other.m_hWnd);
    EXPECT_EQ(fader->GetDesignState() & kFaderDragging, 0u);
    EXPECT_EQ(Take(), Log{});
    ::ReleaseCapture();
    other.DestroyWindow();
}

// A synchronously drawn fader paints exactly once per drag step.
TEST_F(Fader, SynchronousDrawingPaintsOncePerDragStep) {
    Make(QZF_HORIZONTAL | QZF_SYNCHRONDRAWING);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    // Paints still pending from the press are done before the count is taken, or they would be
    // charged to the first drag step.
    Pump();
    const int before = fader->GetDrawingObject()->Paints();
    // There is no pumping between the moves, so the paints counted must happen while each move is
    // being handled. Each x also gives a new value, 5, 15, 25, 35 and 45.
    for (int x = 10; x <= 50; x += 10) Send(WM_MOUSEMOVE, MK_LBUTTON, x, 10);
    EXPECT_EQ(fader->GetDrawingObject()->Paints() - before, 5);
    Send(WM_LBUTTONUP, 0, 50, 10);
}

TEST_F(Fader, DoubleClicksToggleTheDefaultAndTheValueLeft) {
    Make(QZF_HORIZONTAL, 30);
    // The click has to land on the thumb, which covers 30..39 now and 50..59 after the jump; hence
    // the changing x values. The fader remembers the 30 it left and returns to it.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 35, 10);
    EXPECT_EQ(fader->GetPos(), 50);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 55, 10);
    EXPECT_EQ(fader->GetPos(), 30);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 35, 10);
    EXPECT_EQ(fader->GetPos(), 50);

    Make(QZF_HORIZONTAL | QZF_NO_DEFAULT_VALUE_VIA_DBL_CLICK, 30);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 35, 10);
    EXPECT_EQ(fader->GetPos(), 30);
    // x 100 is right of the thumb at 30..39, so the second press of a double click pages like a
    // single one, by the page size of 10 that nothing here has changed.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 10);
    EXPECT_EQ(fader->GetPos(), 40) << "off the thumb: a page step";
}

// Track clicks page by the page size, by 1 with Shift; a listener's veto
// stops the move but the stepped report still comes. The forwarded wheel
// moves by 10 or 1 whatever the page size.
TEST_F(Fader, PagesWithAVetoAndTurnsTheForwardedWheel) {
    Make(QZF_HORIZONTAL, 50);
    fader->SetPageSize(20);
    Take();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    Send(WM_LBUTTONUP, 0, 100, 10);
    EXPECT_EQ(fader->GetPos(), 70);
    // In the listener's part the question comes before the change and "paged" after it, and the
    // press is announced as tracking only when the page step is over.
    EXPECT_EQ(Take(), (Log{"h 4 70", "track 1 7", "track 3 7", "page? 20", "value 70 1 id 7", "paged 20",
                           "tracking 1", "tracking 3"}));
    // The thumb now covers 70..79, so x 5 lies on its left and the step is -20.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    EXPECT_EQ(fader->GetPos(), 50);
    Send(WM_LBUTTONUP, 0, 5, 10);
    // The key is pressed on the simulated keyboard as well as passed in the mouse flags. The
    // forwarded wheel message below carries no key flags, so Shift can reach the wheel only
    // through the keyboard state.
    plat::desktop::Key(VK_SHIFT, true);
    Pump();
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 100, 10);
    Send(WM_LBUTTONUP, MK_SHIFT, 100, 10);
    EXPECT_EQ(fader->GetPos(), 51);
    // The wheel delta travels in the low word of wParam. One notch of 120 with Shift held moves 51
    // to 52, and the result 1 says the message was handled.
    EXPECT_EQ(::SendMessage(fader->m_hWnd, kForwardedMouseWheel, MAKEWPARAM(120, 0), 0), 1);
    EXPECT_EQ(fader->GetPos(), 52);
    plat::desktop::Key(VK_SHIFT, false);
    Pump();
    ::SendMessage(fader->m_hWnd, kForwardedMouseWheel, MAKEWPARAM(120, 0), 0);
    EXPECT_EQ(fader->GetPos(), 62);
    ::SendMessage(fader->m_hWnd, kForwardedMouseWheel, MAKEWPARAM(static_cast<WORD>(-120), 0), 0);
    ::SendMessage(fader->m_hWnd, kForwardedMouseWheel, MAKEWPARAM(static_cast<WORD>(-120), 0), 0);
    // Two notches back take 62 to 42, which shows the delta being read as signed. A delta of 0,
    // sent next, moves nothing.
    EXPECT_EQ(fader->GetPos(), 42);
    ::SendMessage(fader->m_hWnd, kForwardedMouseWheel, 0, 0);
    EXPECT_EQ(fader->GetPos(), 42);

    listener.allowPage = false;
    Take();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    EXPECT_EQ(fader->GetPos(), 42);
    // Neither a scroll message nor a value report appears, since the value never changed, yet the
    // listener still hears "paged 20". A listener must not take that call as proof of a move.
    EXPECT_EQ(Take(), (Log{"track 1 7", "page? 20", "paged 20", "tracking 1"}));
    Send(WM_LBUTTONUP, 0, 100, 10);
}

// Without user input a press and a release still report, but nothing
// moves; without a drawing object a press reports nothing at all.
TEST_F(Fader, PressesReportWithInputDisabledAndNothingWithoutADrawingObject) {
    Make(QZF_HORIZONTAL | QZF_DISABLE_USERINPUT, 50);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 55, 10);
    // The press has been reported but has not begun a move, so these 35 pixels leave the value at
    // 50.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 90, 10);
    Send(WM_LBUTTONUP, 0, 90, 10);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 55, 10);
    EXPECT_EQ(fader->GetPos(), 50);
    EXPECT_EQ(Take(), (Log{"track 1 7", "track 3 7", "tracking 1", "tracking 3"}));
    ::EnableWindow(fader->m_hWnd, FALSE);
    ::EnableWindow(fader->m_hWnd, TRUE);
    // The window is disabled first because Windows sends WM_ENABLE only when the state changes.
    // Enabling it clears the flag given at creation, so a caller who wants input kept off must set
    // it again.
    EXPECT_EQ(fader->GetDesignStyle() & QZF_DISABLE_USERINPUT, 0u) << "WM_ENABLE enables input";

    Make(QZF_HORIZONTAL, 50);
    // From here on the fader has no geometry to work with. The calls below must return their
    // neutral results, 0 or -1.0, and even a forced SetPos() leaves the value at 50.
    fader->DropDrawingObject();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 55, 10);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(fader->DragTo(0, 90, 10), 0);
    fader->SetPos(10, true, true);
    EXPECT_EQ(fader->GetPos(), 50);
    EXPECT_DOUBLE_EQ(fader->GetThumbSizePercent(), -1.0);
    EXPECT_EQ(fader->SetPartBitmap(0, nullptr, RECT{}), 0);
}

// A zoom thumb grows and shrinks about its centre, never below the minimum.
TEST_F(Fader, AZoomThumbResizesAboutItsCentreDownToTheMinimum) {
    Make(QZF_HORIZONTAL | QZF_ZOOMFADER, 0, 210, 100);
    // The travel depends on the thumb size, so the position is set after it, and the starting
    // rectangle is read back instead of being assumed.
    fader->SetThumbSize(60, 20);
    fader->SetGrabZones(RECT{4, 0, 4, 0});
    fader->SetPos(50, false, false);
    const RECT thumb = fader->GetDrawingObject()->ThumbRect();
    ASSERT_EQ(thumb.right - thumb.left, 60);
    const int centre = (thumb.left + thumb.right) / 2;
    // A move without a button finds the grab zone under the mouse; x is 1 pixel inside the left
    // zone, which is 4 wide.
    Send(WM_MOUSEMOVE, 0, thumb.left + 1, 10);
    EXPECT_EQ(fader->GetActiveGrabZone(), 1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, thumb.left + 1, 10);
    // The mouse is 10 pixels further out than at the press. Both edges move by that amount, so the
    // width grows from 60 to 60 + 2 * 10 = 80.
    Send(WM_MOUSEMOVE, MK_LBUTTON, thumb.left - 9, 10);
    RECT r = fader->GetDrawingObject()->ThumbRect();
    EXPECT_EQ(r.right - r.left, 80);
    // 39 pixels inwards from the press would give 60 - 78, a negative width, so the minimum of 25
    // takes over.
    Send(WM_MOUSEMOVE, MK_LBUTTON, thumb.left + 40, 10);
    r = fader->GetDrawingObject()->ThumbRect();
    EXPECT_EQ(r.right - r.left, 25) << "the minimum thumb size";
    // An odd width of 25 has no whole-pixel centre, hence the tolerance of 1.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - centre), 1);
    Send(WM_LBUTTONUP, 0, thumb.left + 40, 10);
    // Away from the thumb the zone goes back to 0, so a later press would not resize.
    Send(WM_MOUSEMOVE, 0, 2, 10);
    EXPECT_EQ(fader->GetActiveGrabZone(), 0);
}

// With QZF_INPUT_NOTIFICATION a key reaches the parent twice (the fader's
// own report, then the simple control's) and the listeners once; an
// auto-repeated key is dropped whole.
TEST_F(Fader, ReportsKeysAndDropsAutoRepeats) {
    Make(QZF_HORIZONTAL | QZF_INPUT_NOTIFICATION, 50);
    ::SendMessage(fader->m_hWnd, WM_KEYDOWN, VK_RIGHT, 1);
    // 39 is VK_RIGHT and the 1 after it the repeat count from the low word of lParam.
    EXPECT_EQ(Take(), (Log{"key 39", "key 39", "keydown 39 1"}));
    ::SendMessage(fader->m_hWnd, WM_KEYDOWN, VK_RIGHT, 1 | (1 << 30));
    // Bit 30 of lParam says that the key was already down, which marks an auto-repeat.
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(fader->GetPos(), 50) << "no key moves the fader";
    Make(QZF_HORIZONTAL, 50);
    ::SendMessage(fader->m_hWnd, WM_KEYDOWN, VK_RIGHT, 1 | (1 << 30));
    // Without the flag the repeat is not filtered: the parent gets it once, and the listeners get
    // no key reports at all.
    EXPECT_EQ(Take(), (Log{"key 39"}));
}


// InitWithBitmaps cuts three thumb cells along the track (one whole thumb
// for a gadget fader) and, with QZF_SIZEFROMBITMAP, takes the background's size.
TEST_F(Fader, InitWithBitmapsCutsTheThumbCellsAndSizesFromTheBackground) {
    CQZ_DIB background, strip;
    ASSERT_NE(background.CreateFromParams(90, 16, 24, 0), 0);
    // The strip is 40 high and three cells of 12 need only 36, so the last 4 rows belong to no
    // cell.
    ASSERT_NE(strip.CreateFromParams(30, 40, 24, 0), 0);
    fader = std::make_unique<CQZ_Fader>();
    ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, 50, 20}, 7));
    QZFaderBitmapsInit init;
    init.id = 7;
    init.maximum = 100;
    init.parent = &parent;
    init.background = &background;
    init.thumb = &strip;
    init.flags = QZF_SIZEFROMBITMAP;  // vertical
    init.backgroundPlacement = RECT{0, 0, 90, 16};
    init.thumbWidth = 30;
    init.thumbHeight = 12;
    fader->InitWithBitmaps(init);
    const CQZ_FaderGUIBase& look = *fader->GetDrawingObject();
    // Part 2 is the first thumb cell and part 4 the third. On a vertical track the cells lie below
    // each other, at 0..12, 12..24 and 24..36.
    const RECT first = look.PartPlacement(2);
    EXPECT_EQ(first.right, 30);
    EXPECT_EQ(first.bottom, 12);
    const RECT third = look.PartPlacement(4);
    EXPECT_EQ(third.top, 24);
    EXPECT_EQ(third.bottom, 36);
    // The window was created 50 by 20 and has taken the background's 90 by 16.
    EXPECT_EQ(fader->GetSize(), (CQZSize<int>{90, 16}));
    EXPECT_NE(fader->GetDesignState() & kFaderThumbShown, 0u);
    EXPECT_EQ(fader->GetPageSize(), 10);

    // The thumb size of 30 by 12 is still in the structure, but a gadget fader ignores it and
    // takes the strip whole, 30 by 40.
    init.flags = QZF_HORIZONTAL | QZF_GADGETFADER;
    fader->InitWithBitmaps(init);
    const RECT whole = fader->GetDrawingObject()->PartPlacement(2);
    EXPECT_EQ(whole.right, 30);
    EXPECT_EQ(whole.bottom, 40);
}

// The drawing object's geometry: the thumb from the size percentage (kept
// in 0..100 and at least 10 pixels), a thin thumb hit wider, the page
// direction and the vertical track with its maximum at the top.
TEST_F(Fader, TheDrawingObjectPlacesHitsAndPagesTheThumb) {
    Make(QZF_HORIZONTAL, 50);
    CQZ_FaderGUIBase& look = *fader->GetDrawingObject();
    struct Percent {
        double in;
        double kept;
        int length;
    };
    // The length is the kept percentage of 110 pixels: 50 gives 55. At 5 percent it would be 5.5,
    // and at 0 nothing, so both end at the 10-pixel minimum, while the percentage itself is stored
    // unraised.
    for (const Percent& p : {Percent{50, 50, 55}, Percent{150, 100, 110}, Percent{-20, 0, 10}, Percent{5, 5, 10}}) {
        fader->SetThumbSizePercent(p.in);
        EXPECT_DOUBLE_EQ(fader->GetThumbSizePercent(), p.kept);
        const RECT r = look.ThumbRect();
        EXPECT_EQ(r.right - r.left, p.length) << p.in;
    }

    Make(QZF_HORIZONTAL, 50);
    fader->SetThumbSize(4, 20);
    fader->Refresh(true);
    // Make() has replaced the fader, so the drawing object must be fetched again; the earlier
    // reference belongs to the old one.
    CQZ_FaderGUIBase& thin = *fader->GetDrawingObject();
    const RECT r = thin.ThumbRect();
    // A size given in pixels is not raised to 10: with 4 the travel is 106, and half of it is 53.
    // A 10-pixel thumb would start at 50.
    ASSERT_EQ(r.left, 53);
    // The thumb covers 53..56 with its middle at 55, and the hit area is 10 pixels around that,
    // 50..59.
    EXPECT_TRUE(thin.HitThumb(POINT{50, 10}));
    EXPECT_FALSE(thin.HitThumb(POINT{49, 10}));
    EXPECT_TRUE(thin.HitThumb(POINT{59, 10}));
    EXPECT_FALSE(thin.HitThumb(POINT{60, 10}));
    EXPECT_EQ(thin.PageDirection(POINT{80, 10}), 1);
    EXPECT_EQ(thin.PageDirection(POINT{10, 10}), -1);
    EXPECT_EQ(thin.PageDirection(POINT{55, 10}), 0);

    // Built by hand, since Make() lays out a horizontal window. This fader has no listener, and
    // its position starts at the maximum.
    fader = std::make_unique<CQZ_Fader>();
    ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, 20, 110}, 8));
    fader->Init(8, 100, 0, 100, &parent, 0, 0, true);
    fader->SetThumbSize(20, 10);
    fader->Refresh(true);
    CQZ_FaderGUIBase& vertical = *fader->GetDrawingObject();
    EXPECT_EQ(vertical.ThumbRect().top, 0) << "the maximum at the top";
    fader->SetPos(25, true, false);
    // The top is 100 - value on this track, so 25 puts the thumb at 75..84.
    EXPECT_EQ(vertical.ThumbRect().top, 75);
    // y 5 is the middle of a thumb standing at the very top, so it means 100; taken as the top
    // edge it would give 95.
    EXPECT_EQ(vertical.ValueAt(POINT{10, 5}), 100);
    EXPECT_EQ(vertical.PageDirection(POINT{10, 10}), 1) << "above the thumb pages up";
}


// The precision drag: a thumb 20 wide on the 110-pixel track (its left edge
// at 45 for the value 50) cut from a green thumb bitmap, timed by the
// virtual counter.
class PrecisionFader : public Fader {
protected:
    // Members of a derived class are destroyed before those of its base, so it matters that
    // TearDown() has already released the fader by the time this bitmap goes.
    CQZ_DIB thumb;

    void SetUp() override {
        Fader::SetUp();
        plat::clock::UseVirtual(true);
        ASSERT_NE(thumb.CreateFromParams(20, 20, 24, 0), 0);
        thumb.Fill(RGB(0, 200, 0));
    }
    void TearDown() override {
        Fader::TearDown();
        // These switches are global. They are put back here, after the fader is gone, so that a
        // test which fails halfway does not change the ones after it.
        plat::clock::SetPerformanceCounterAbsent(false);
        plat::SetBuiltInAbsent("User32.DLL", "UpdateLayeredWindow", false);
        plat::clock::UseVirtual(false);
    }
    void MakePrecision(int width = 110) {
        Make(QZF_HORIZONTAL | QZF_HALDOR_FADER, 50, width);
        // With 20 pixels the travel is 90, which puts the left edge at 45 for the value 50. The
        // thumb then covers 45..64.
        fader->SetThumbSize(20, 20);
        fader->SetPartBitmap(2, &thumb, RECT{0, 0, 20, 20});
        fader->Refresh(true);
    }
    // The fader's first report makes its precision state.
    void Report() {
        // Up one and back down again, because a set to the value already held is not reported. The
        // value ends where it began.
        fader->SetPos(fader->GetPos() + 1, true, true);
        fader->SetPos(fader->GetPos() - 1, true, true);
        Take();
    }
    void PointerAt(int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(fader->m_hWnd, &p);
        // Moves the simulated desktop's pointer, in screen coordinates, whereas Send() only hands
        // the window a message and leaves the pointer where it was.
        plat::desktop::MouseMove(p.x, p.y);
        Pump();
    }
    void Wait(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
        // The tick is sent by hand after the clock has moved on, so a test decides exactly how
        // much time the fader sees.
        Send(WM_TIMER, kFaderPrecisionTimer, 0, 0);
    }
    // The state does not exist before the first report, so the pointer is tested first.
    bool Precise() const { return fader->GetHaldorState() && fader->GetHaldorState()->active != 0; }
};

TEST_F(PrecisionFader, TheEdgeBandsStartItOnceTheFaderHasReported) {
    MakePrecision();
    EXPECT_FALSE(fader->GetHaldorState()) << "no state before the first report";
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    EXPECT_FALSE(Precise());
    Send(WM_LBUTTONUP, 0, 46, 10);
    // The ordinary press and release above have reported by now, which is what creates the state;
    // the same x 46 starts the precision drag in the loop below.
    ASSERT_TRUE(fader->GetHaldorState());
    struct Press {
        int x;
        bool precise;
    };
    // The thumb covers 45..64 and the bands are its outer 5 pixels on each side, 45..49 and
    // 60..64. The values test both sides of each inner border.
    for (const Press& p : {Press{46, true}, Press{49, true}, Press{50, false}, Press{59, false}, Press{60, true},
                           Press{64, true}}) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, p.x, 10);
        EXPECT_EQ(Precise(), p.precise) << p.x;
        EXPECT_NE(fader->GetDesignState() & kFaderDragging, 0u) << "a thumb press drags either way";
        Send(WM_LBUTTONUP, 0, p.x, 10);
        EXPECT_FALSE(Precise());
    }
}

// At the grab point the value still rises, exp(-3D) a second; pulled it
// falls or rises faster, stays inside the range, and stops at the release.
TEST_F(PrecisionFader, TheValueFollowsTheSpeedLawOnTheCounterAndStopsAtTheRelease) {
    MakePrecision();
    Report();
    PointerAt(46, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    ASSERT_TRUE(Precise());
    // Units per pixel. With the range 100 and the track 110, d comes to about 0.0473 and exp(-3d)
    // to about 0.868 units a second.
    const double ps = 100.0 / 110.0;
    const double d = std::log(110.0 * ps) / (107.0 * ps);
    Wait(1000);
    EXPECT_NEAR(fader->GetHaldorState()->value, 50.0 + std::exp(-3.0 * d), 1e-6);
    // The exact value is about 50.87, and the position is its whole part, so it has not moved yet.
    EXPECT_EQ(fader->GetPos(), 50);
    Wait(2000);
    // After three seconds the exact value is about 52.60. Had each tick restarted from the whole
    // position, the fraction of the first second would be lost.
    EXPECT_NEAR(fader->GetHaldorState()->value, 50.0 + 3.0 * std::exp(-3.0 * d), 1e-6) << "the exact value survives";
    EXPECT_EQ(fader->GetPos(), 52);
    const Log reports = Take();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "h 5 52"), reports.end()) << "ticks report tracking";

    PointerAt(10, 30);  // left, and lower: only x counts
    EXPECT_TRUE(fader->GetHaldorState()->stretch.IsShown());
    // The speed is recomputed by the pointer move itself, before another tick has come.
    EXPECT_LT(fader->GetHaldorState()->speed, 0.0);
    Wait(1000);
    EXPECT_LT(fader->GetPos(), 52);
    PointerAt(299, 10);
    // Far more time than the remaining way needs, so the clamping at the end is what gets tested.
    for (int i = 0; i < 10; ++i) Wait(1000);
    EXPECT_EQ(fader->GetPos(), 100) << "never past the maximum";
    PointerAt(-500, 10);
    for (int i = 0; i < 10; ++i) Wait(1000);
    EXPECT_EQ(fader->GetPos(), 0) << "never below the minimum";

    // The pointer is left to the right of the grab point, where the value would keep rising if the
    // release did not stop it.
    PointerAt(80, 10);
    Send(WM_LBUTTONUP, 0, 80, 10);
    EXPECT_FALSE(Precise());
    EXPECT_FALSE(fader->GetHaldorState()->stretch.IsShown());
    const long stopped = fader->GetPos();
    Take();
    Wait(1000);
    EXPECT_EQ(fader->GetPos(), stopped);
    EXPECT_EQ(Take(), Log{});
}

// Layered: the window stretches from the thumb's right edge to the mouse,
// with the edge piece at its end and the spring's bar at its start.
// Without layered windows a window of fixed size follows the mouse.
TEST_F(PrecisionFader, TheStretchWindowReachesFromTheThumbToTheMouse) {
    MakePrecision();
    Report();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    ASSERT_TRUE(Precise());
    PointerAt(90, 10);
    const CQZ_PerPixelAlphaWindow& stretch = fader->GetHaldorState()->stretch;
    ASSERT_TRUE(stretch.IsLayered());
    RECT r{};
    ::GetWindowRect(stretch.m_hWnd, &r);
    POINT thumbRight{65, 0};
    ::ClientToScreen(fader->m_hWnd, &thumbRight);
    EXPECT_EQ(r.left, thumbRight.x - 5);
    // The mouse is 44 pixels beyond the grab point, 90 - 45 - 1, and the edge piece adds 5. The
    // window thus runs from 60 to 109, where the thumb's right edge would be had it followed the
    // mouse.
    EXPECT_EQ(r.right - r.left, 90 - 45 - 1 + 5);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_TRUE(stretch.UsedColorKey());
    EXPECT_EQ(stretch.PixelAt(1, 10), RGB(0, 0, 0)) << "the bar at the middle's start";
    EXPECT_EQ(stretch.PixelAt(r.right - r.left - 1, 10), RGB(0, 200, 0)) << "the thumb's right piece";
    Send(WM_LBUTTONUP, 0, 90, 10);

    // Switched off before the new fader is made, so that its stretch window is created without
    // layering. TearDown() switches it back on.
    plat::SetBuiltInAbsent("User32.DLL", "UpdateLayeredWindow", true);
    MakePrecision();
    Report();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    PointerAt(90, 10);
    // The earlier reference went with the old fader; this one belongs to the new fader's state.
    const CQZ_PerPixelAlphaWindow& fixed = fader->GetHaldorState()->stretch;
    ASSERT_FALSE(fixed.IsLayered());
    ::GetWindowRect(fixed.m_hWnd, &r);
    POINT mouse{90, 0};
    ::ClientToScreen(fader->m_hWnd, &mouse);
    EXPECT_EQ(r.left, mouse.x - 5);
    // The width is the thumb's 20 less the 1 pixel of the grab, plus 5. It does not depend on how
    // far the mouse has gone.
    EXPECT_EQ(r.right - r.left, 20 - 1 + 5);
    Send(WM_LBUTTONUP, 0, 90, 10);
}

// A state made before the fader had a width takes the width at the press;
// a track of 3 pixels or an empty range drags ordinarily; without a counter
// the ticks change nothing.
TEST_F(PrecisionFader, DegenerateWidthsRangesAndAMissingCounterStayHarmless) {
    MakePrecision(0);
    // The first report creates the state here, while the window is still 0 wide, and so records a
    // track width of 0.
    Report();
    ASSERT_TRUE(fader->GetHaldorState());
    EXPECT_EQ(fader->GetHaldorState()->trackWidth, 0);
    ::MoveWindow(fader->m_hWnd, 0, 0, 110, 20, TRUE);
    fader->Refresh(true);
    PointerAt(46, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    ASSERT_TRUE(Precise());
    EXPECT_EQ(fader->GetHaldorState()->trackWidth, 110);
    Wait(1000);
    // The speed law divides by the track width, so a width of 0 kept from the first report would
    // make the value infinite or undefined.
    EXPECT_TRUE(std::isfinite(fader->GetHaldorState()->value));
    Send(WM_LBUTTONUP, 0, 46, 10);

    // The law's divisor is 107 on a track of 110, which is the width less 3. On 3 pixels it would
    // be 0, so the press must fall back to the ordinary drag.
    MakePrecision(3);
    Report();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 1, 10);
    EXPECT_FALSE(Precise());
    EXPECT_NE(fader->GetDesignState() & kFaderDragging, 0u);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 2, 10);
    Send(WM_LBUTTONUP, 0, 2, 10);

    MakePrecision();
    // With the minimum equal to the maximum there are 0 units to a pixel, and the law would need
    // the logarithm of 0.
    fader->SetRangeAndDefault(50, 50, 50);
    Report();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 1, 10);
    EXPECT_FALSE(Precise());
    Send(WM_MOUSEMOVE, MK_LBUTTON, 30, 10);
    EXPECT_EQ(fader->GetPos(), 50);
    Send(WM_LBUTTONUP, 0, 30, 10);

    plat::clock::SetPerformanceCounterAbsent(true);
    MakePrecision();
    Report();
    // The pointer is well away from the grab point before the press, so with a working counter the
    // wait below would move the value.
    PointerAt(90, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 46, 10);
    ASSERT_TRUE(Precise());
    Take();
    Wait(5000);
    EXPECT_EQ(fader->GetPos(), 50);
    EXPECT_EQ(Take(), Log{});
    Send(WM_LBUTTONUP, 0, 46, 10);
}


// A dialog that composes its controls off screen.
class ComposingParent : public CWnd, public CQZMemoryRCDrawingHandler {};

// Under a composing parent the fader registers as a drawer, its mouse goes
// out to the manager and comes back, and a drag keeps it until the release.
TEST(FaderManaged, RegistersWithAComposingParentAndTakesItsMouseThroughIt) {
    plat::desktop::RegisterStandardControls();
    ComposingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "composer", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    const int options = 0;
    ASSERT_TRUE(parent.CreateManager(&options));
    {
        // The inner scope destroys the fader while the parent and its manager still live, so that
        // the drawer count can be checked afterwards.
        CQZ_Fader fader;
        ASSERT_TRUE(fader.CreateFader(&parent, RECT{10, 10, 120, 30}, 9));
        fader.Init(9, 100, 0, 0, &parent, QZF_HORIZONTAL, 0, true);
        fader.SetThumbSize(10, 20);
        fader.Refresh(true);
        EXPECT_TRUE(parent.Manager()->IsRegistered(&fader));
        EXPECT_TRUE(fader.IsManaged());
        // HitTest() takes the parent's coordinates: the fader lies at 10,10 to 120,30, so 15,15 is
        // inside and 5,5 is not. The mouse messages below use the fader's own client coordinates.
        EXPECT_TRUE(fader.HitTest(POINT{15, 15}));
        EXPECT_FALSE(fader.HitTest(POINT{5, 5}));
        ::SendMessage(fader.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
        EXPECT_NE(fader.GetDesignState() & kFaderDragging, 0u) << "the press came back to the fader";
        // The point is outside even the parent. During a drag the fader claims it anyway, or the
        // moves would stop coming once the mouse left it.
        EXPECT_TRUE(fader.HitTest(POINT{500, 500})) << "a drag holds the mouse";
        ::SendMessage(fader.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 10));
        // The grab is 5 pixels into the thumb, so x 45 gives 40, the same as for a fader without a
        // manager.
        EXPECT_EQ(fader.GetPos(), 40);
        ::SendMessage(fader.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(45, 10));
        EXPECT_EQ(fader.GetDesignState() & kFaderDragging, 0u);
    }
    // The fader has taken itself off the manager's list on destruction; an entry left behind would
    // point to a dead object.
    EXPECT_EQ(parent.Manager()->DrawerCount(), 0u);
    parent.DestroyWindow();
}

}  // namespace fader_test

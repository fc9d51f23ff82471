// The fader as a real child window: its value model and reports, the mouse,
// wheel and keys through its window, the zoom thumb, the inert approach and
// the trackbar messages. Geometry: a horizontal track of 110 pixels with a
// thumb 10 wide, so over the range 0..100 the thumb's left edge is the value.
#include "gui/valuecontrols/fader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/clock.h"
#include "platform/base/performance_counter.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace fader_test {

using Log = std::vector<std::string>;

// The parent: records what the fader sends and posts it.
class Parent : public CWnd {
public:
    Log log;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const auto hi = static_cast<unsigned>(HIWORD(static_cast<DWORD>(wParam)));
        const auto lo = static_cast<unsigned>(LOWORD(static_cast<DWORD>(wParam)));
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            log.push_back(std::string(message == WM_HSCROLL ? "h " : "v ") + std::to_string(lo) + " " + std::to_string(hi));
        else if (message == kFaderTrackingMessage)
            log.push_back("track " + std::to_string(wParam) + " " + std::to_string(lParam));
        else if (message == WM_KEYDOWN)
            log.push_back("key " + std::to_string(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Listener : public CQZ_FaderListener, public CQZPropertyChangedListener {
public:
    Log log;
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
        if (event >= 18 && event <= 21) log.push_back("event " + std::to_string(event) + " id " + std::to_string(s->id));
    }
};

class Fader : public ::testing::Test {
protected:
    Parent parent;
    Listener listener;
    std::unique_ptr<CQZ_Fader> fader;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override {
        fader.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    void Make(uint32_t flags, long position = 0, int width = 110, long maximum = 100, long defaultValue = 50) {
        fader = std::make_unique<CQZ_Fader>();
        ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, width, 20}, 7));
        fader->Init(7, maximum, defaultValue, position, &parent, flags, 0, true);
        fader->SetThumbSize(10, 20);
        fader->Refresh(true);
        fader->AddListenerForEvents(&listener, 0);
        Pump();
        parent.log.clear();
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    LRESULT Send(UINT message, WPARAM wParam, int x, int y) {
        return ::SendMessage(fader->m_hWnd, message, wParam, MAKELPARAM(x, y));
    }
    // Messages and listener calls since the last look.
    Log Take() {
        Pump();
        Log all = parent.log;
        all.insert(all.end(), listener.log.begin(), listener.log.end());
        parent.log.clear();
        listener.log.clear();
        return all;
    }
};

// Programmatic sets: clamping, a repeated value, sets during a drag, the
// 16-bit high word, the scroll message's kind and the switches of messages.
TEST_F(Fader, SetsClampNotifyOnceAndReportInTheRightMessage) {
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
        if (c.dragging) fader->SetDesignState(fader->GetDesignState() | kFaderDragging);
        Take();
        fader->SetPos(c.value, c.respectDrag, c.notify);
        EXPECT_EQ(fader->GetPos(), c.expected);
        EXPECT_EQ(Take(), c.reports);
    }
}

TEST_F(Fader, ReportsItsValuesAsPropertyEventsAndRefusesBadRangesAndDefaults) {
    Make(QZF_HORIZONTAL);
    fader->Control().AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(&listener), 0);
    fader->propPos.Set(12);
    fader->propDefault.Set(200);  // neither clamped nor refused
    fader->propMin.Set(-3);
    fader->propMax.Set(90);
    EXPECT_EQ(Take(), (Log{"event 18 id 7", "event 19 id 7", "event 20 id 7", "event 21 id 7"}));
    EXPECT_EQ(fader->GetDefault(), 200);

    EXPECT_FALSE(fader->SetRange(5, 5));
    EXPECT_FALSE(fader->SetRange(6, 5));
    EXPECT_EQ(fader->GetMin(), -3);
    EXPECT_TRUE(fader->SetRange(0, 100));
    EXPECT_EQ(fader->GetDefault(), 100) << "the default is kept inside";
    EXPECT_FALSE(fader->SetDefaultValue(101));
    EXPECT_TRUE(fader->SetDefaultValue(40));
    fader->SetRangeAndDefaults(10, 20, 5, 30);
    EXPECT_EQ(fader->GetDefault(), 10);
    EXPECT_EQ(fader->GetSecondDefault(), 20);

    // Init keeps a position outside its range until the next set.
    Make(QZF_HORIZONTAL, 500);
    EXPECT_EQ(fader->GetPos(), 500);
    fader->MoveBy(0);
    EXPECT_EQ(fader->GetPos(), 100);
}

TEST_F(Fader, AnswersTheTrackbarMessagesOnlyWhenAsked) {
    Make(QZF_HORIZONTAL, 30);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPOS, 0, 0), 0) << "default processing";
    Make(QZF_HORIZONTAL | QZF_ACCEPT_TBMESSAGES, 30);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPOS, 0, 0), 30);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETRANGE, 0, MAKELPARAM(5, 0xFFFF)), 1);
    EXPECT_EQ(fader->GetMin(), 0) << "5 .. -1 is refused";
    EXPECT_EQ(fader->GetMax(), 100);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETRANGE, 0, MAKELPARAM(0xFFF6, 50)), 1);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETRANGEMIN, 0, 0), -10);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETPOS, 0, 70), 1);
    EXPECT_EQ(fader->GetPos(), 50);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_SETPAGESIZE, 0, 7), 1);
    EXPECT_EQ(::SendMessage(fader->m_hWnd, TBM_GETPAGESIZE, 0, 0), 7);
    EXPECT_EQ(Take(), (Log{"h 4 50", "value 50 1 id 7"}));
}

// 100 below its target an inert fader moves 10, then 9; the last units are
// covered one a tick, and once there the ticks report nothing.
TEST_F(Fader, AnInertFaderApproachesItsTargetAndArrives) {
    Make(QZF_HORIZONTAL | QZF_INERT_FADER);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 105, 10);
    EXPECT_EQ(fader->GetInertTarget(), 100);
    EXPECT_EQ(fader->GetPos(), 10) << "one step at once";
    Send(WM_TIMER, kFaderInertTimer, 0, 0);
    EXPECT_EQ(fader->GetPos(), 19);
    Send(WM_LBUTTONUP, 0, 105, 10);
    int ticks = 0;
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
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 105, 10);
    Send(WM_LBUTTONUP, 0, 105, 10);
    for (int i = 0; i < 4; ++i) Send(WM_TIMER, kFaderInertTimer, 0, 0);
    EXPECT_EQ(fader->GetPos(), 100);
}

}  // namespace fader_test

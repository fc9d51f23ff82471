// The refresh of a project's windows, the full drawing deferred after zooms
// on the virtual clock, and which waiting messages interrupt a long drawing.
#include "app/views/tests/view_test_support.h"

#include "app/arranger/track_controls.h"
#include "app/views/view_refresh.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"

namespace view_test {
namespace {

// What the views asked of the arranger's drawing and the displays, with the
// virtual time of each full drawing.
class RecordingViewServices : public IProjectViewServices {
public:
    // One entry per call in the order received, so a test can compare the whole list and catch a
    // missing, extra or misplaced call.
    std::vector<std::string> calls;
    std::vector<DWORD> fullDrawings;
    int fastDrawings = 0;
    // A nonzero `full` stores the virtual time, because the tests check when a full drawing came;
    // a fast drawing is merely counted.
    void RedrawChangedViews(ProjektInfo*, int full, int) override {
        if (full != 0)
            fullDrawings.push_back(plat::clock::TickCount());
        else
            ++fastDrawings;
    }
    void UpdateProjectCaption(ProjektInfo* pi, int refresh) override {
        calls.push_back(std::string("caption ") + GetProjektName(pi) + " " + std::to_string(refresh));
    }
    void NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, int flags) override {
        calls.push_back(std::string("position ") + GetProjektName(pi) + " " + std::to_string(position) + " " +
                        std::to_string(flags));
    }
    void ToggleProjectPlayback(ProjektInfo* pi, int) override {
        calls.push_back(std::string("toggle ") + GetProjektName(pi) + " at " +
                        std::to_string(plat::clock::TickCount()));
    }
    bool ShowObjectTip(ProjektInfo*, POINT point) override {
        calls.push_back("tip at " + std::to_string(point.x) + "," + std::to_string(point.y));
        return false;
    }
    bool RefreshCurrentVideoMode() override {
        calls.push_back("video mode");
        return true;
    }
};

// Puts the recorder in place of the program's view services for one test, so timers and refreshes
// started by real views end up in its lists.
class ViewRefresh : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        SetProjectViewServices(&services);
    }
    // The recorder is a member of this fixture, so it is unhooked before it goes away. That also
    // happens before the base destroys the views, so nothing they ask for while closing reaches
    // it. The clock is global and has to return to real time for the next test.
    void TearDown() override {
        SetProjectViewServices(nullptr);
        plat::clock::UseVirtual(false);
        ViewFixture::TearDown();
    }
    // Dispatches what is waiting and returns once the queue is empty. The tests call it after each
    // step of the virtual clock, so that timer work which has fallen due runs before time moves
    // on.
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    RecordingViewServices services;
};

TEST_F(ViewRefresh, FiveZoomsFiftyMillisecondsApartEndInOneFullDrawingAQuarterSecondAfterTheLast) {
    CWem4View* view = ShowMovie("Holiday", 2);
    ProjektInfo* pi = view->GetProject();
    // The clock turns virtual only after the view exists. The pump then flushes what creating the
    // view left waiting, and the clear drops any full drawing that caused, so the count starts
    // from zero.
    plat::clock::UseVirtual(true);
    Pump();
    services.fullDrawings.clear();
    DWORD last = 0;
    for (int zoom = 0; zoom < 5; ++zoom) {
        DrawAllViewsFastThenSlow(pi);
        last = plat::clock::TickCount();
        // Five steps of 10 ms put 50 ms between zooms. The `zoom < 4` test leaves out the wait
        // after the fifth, so `last` is still the current time when the loop ends.
        for (int step = 0; step < 5 && zoom < 4; ++step) {
            plat::clock::Advance(10);
            Pump();
        }
    }
    EXPECT_EQ(services.fastDrawings, 5);
    EXPECT_TRUE(services.fullDrawings.empty());
    // The zooms fall at 0, 50, 100, 150 and 200 ms. If each kept a timer of its own, full drawings
    // would come 50, 100, 150, 200 and 250 ms after the last zoom. Waiting 400 ms would show them
    // all, so a single entry proves that each zoom postpones the one pending drawing.
    for (int step = 0; step < 40; ++step) {
        plat::clock::Advance(10);
        Pump();
    }
    ASSERT_EQ(services.fullDrawings.size(), 1u);
    // An exact match is possible because 250 is a multiple of the 10 ms step, so the pump runs at
    // the very moment the timer is due.
    EXPECT_EQ(services.fullDrawings[0] - last, 250u);
    // Without a view nothing is drawn at all.
    DrawAllViewsFastThenSlow(nullptr);
    EXPECT_EQ(services.fastDrawings, 5);
}

TEST_F(ViewRefresh, PlaybackResumesAQuarterSecondAfterTheLastKeyStepThatStoppedIt) {
    CWem4View* view = ShowMovie("Holiday");
    plat::clock::UseVirtual(true);
    Pump();
    const DWORD start = plat::clock::TickCount();
    // Moves time in 10 ms steps with a pump after each, so a timer is handled at the tick when it
    // falls due. A single large jump would record the end of the jump instead.
    auto run = [](int ms) {
        for (int t = 0; t < ms; t += 10) {
            plat::clock::Advance(10);
            Pump();
        }
    };
    // Steps that did not stop playback: the timer runs out with nothing to restart.
    view->ArmPlaybackRestart(false);
    // 300 ms is longer than the quarter second, so the timer has certainly run out before the list
    // is checked.
    run(300);
    EXPECT_TRUE(services.calls.empty());
    // Two steps 100 ms apart, the first stopping playback: one restart after the second.
    view->ArmPlaybackRestart(true);
    // 100 ms is less than 250, so the first restart is still pending when the next step arms the
    // timer again.
    run(100);
    // Passing false here must not cancel the restart that the earlier true asked for; it only
    // moves the moment.
    view->ArmPlaybackRestart(false);
    run(400);
    // The first run took 300 ms and the gap between the steps 100 ms, and the restart follows 250
    // ms after the second step: 650 ms after `start`. The clock has reached 800 ms by now, so a
    // second toggle from the first step would have shown up too.
    const std::string expected = "toggle Holiday at " + std::to_string(start + 300 + 100 + 250);
    EXPECT_EQ(services.calls, std::vector<std::string>{expected});
    // The request is used up by the restart, so a later timer cannot start playback again.
    EXPECT_FALSE(view->RestartAfterKey());

    // The object tooltip's timer fires once, asking for the tip at the last position.
    services.calls.clear();
    view->SetLastMousePosition(POINT{12, 34});
    view->SetTimer(kTimerObjectTip, 1000);
    // 2500 ms would hold two firings of a repeating 1000 ms timer, so a single entry shows that
    // the timer is stopped after its first.
    run(2500);
    EXPECT_EQ(services.calls, std::vector<std::string>{"tip at 12,34"});
}

TEST_F(ViewRefresh, TheCurrentProjectsDisplaysAreRefreshedAndThePreviewAlways) {
    CWem4View* holiday = ShowMovie("Holiday");
    ShowMovie("Trip");
    // Without a main frame the first shown arrangement is the current one.
    RefreshProjectViews(holiday->GetProject(), 0);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"caption Holiday 1", "position Holiday -1 1", "video mode"}));
    services.calls.clear();
    // `views[1]` is Trip, shown second and so not the current project: its caption and position
    // are left alone, and only the video mode is refreshed.
    RefreshProjectViews(views[1]->GetProject(), 0);
    EXPECT_EQ(services.calls, std::vector<std::string>{"video mode"});
    services.calls.clear();
    RefreshProjectViews(nullptr, 0);
    EXPECT_EQ(services.calls, std::vector<std::string>{"video mode"});
}

TEST_F(ViewRefresh, ZoomingToTheProjectShowsItWholeInTheCurrentViewOfEveryTrack) {
    CWem4View* view = ShowMovie("Holiday", 2);
    ProjektInfo* pi = view->GetProject();
    pi->pi_Size = 48000;
    pi->pi_CurrentView = 1;
    // Gives each track a range and cleared redraw bits that differ from the expected result, so
    // the checks below can pass only if the zoom wrote them.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        ViewRect& rect = si->si_ViewRecords[1].svr_Rect;
        rect.StartSample = 100;
        rect.EndSample = 200;
        rect.RedrawBits = 0;
    }
    ZoomViewToProject(pi, true);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        EXPECT_EQ(si->si_ViewRecords[1].svr_Rect.StartSample, 0);
        EXPECT_EQ(si->si_ViewRecords[1].svr_Rect.EndSample, 48000);
        EXPECT_NE(si->si_ViewRecords[1].svr_Rect.RedrawBits & kViewRectMustRedraw, 0);
        EXPECT_EQ(si->si_ViewRecords[0].svr_Rect.EndSample, 0);  // other views untouched
    }
    EXPECT_EQ(services.calls.back(), "video mode");  // and refreshed
    // There is nothing to check afterwards: the call passes by returning without touching a
    // project.
    ZoomViewToProject(nullptr, true);
}

TEST_F(ViewRefresh, SpaceAndAPressOnAZoomButtonInterruptDrawingALetterOrARightClickOutsideDoNot) {
    CWem4View* view = ShowMovie("Holiday", 3);
    ProjektInfo* pi = view->GetProject();
    // The pane covers 0..300 by 0..200 and the button 400..416 by 300..316. They do not overlap,
    // so each point in the table hits one of them or neither.
    view->PaneRect(0) = RECT{0, 0, 300, 200};
    PaneControls& controls = *GetPaneControls(pi, 0);
    controls[kPaneZoomInHorizontal].rect = RECT{400, 300, 416, 316};
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = 100;
    // The function under test receives just an object and a message, so the object is placed in a
    // track of the shown project to tie it to these panes.
    InsertObjectSorted(object, ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), true);
    RECT window{};
    ::GetWindowRect(view->m_hWnd, &window);
    // A message carries its point in screen coordinates, so the view's corner is added to
    // positions given relative to the view.
    auto at = [&](UINT message, WPARAM wParam, int x, int y) {
        MSG m{};
        m.message = message;
        m.wParam = wParam;
        m.pt = POINT{window.left + x, window.top + y};
        return m;
    };
    // The second argument becomes lParam, where bit 24 marks an extended key; it tells the main
    // block's Insert from the keypad's.
    auto key = [](int vk, LPARAM data = 0) {
        MSG m{};
        m.message = WM_KEYDOWN;
        m.wParam = static_cast<WPARAM>(vk);
        m.lParam = data;
        return m;
    };
    // The point 405,305 lies on the button, 50,50 in the pane and 350,250 outside both. Pairs that
    // differ in one respect, such as left and right press on the button, show which detail
    // decides.
    struct Case {
        const char* what;
        MSG message;
        bool interrupts;
    } cases[] = {
        {"space", key(VK_SPACE), true},
        {"numeric pad 0", key(VK_NUMPAD0), true},
        {"a letter", key('A'), false},
        {"up", key(VK_UP), true},
        {"down without a modifier", key(VK_DOWN), false},
        {"insert", key(VK_INSERT), true},
        {"the extended insert", key(VK_INSERT, 1 << 24), false},
        {"left press on a zoom button", at(WM_LBUTTONDOWN, MK_LBUTTON, 405, 305), true},
        {"right press on a zoom button", at(WM_RBUTTONDOWN, 0, 405, 305), false},
        {"right press outside the views", at(WM_RBUTTONDOWN, 0, 350, 250), false},
        {"right press in a pane", at(WM_RBUTTONDOWN, 0, 50, 50), true},
        {"a move in a pane without a button", at(WM_MOUSEMOVE, 0, 50, 50), false},
        {"a drag in a pane", at(WM_MOUSEMOVE, MK_LBUTTON, 50, 50), true},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldInterruptDrawing(object, c.message), c.interrupts) << c.what;
    // A left press inside the pane is used, so that the missing object is the reason for the
    // refusal.
    EXPECT_FALSE(ShouldInterruptDrawing(nullptr, at(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50)));
}

}  // namespace
}  // namespace view_test

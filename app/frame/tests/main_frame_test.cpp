// The main frame made on the headless screen from the main screen's skin as
// the generator writes it (with single files or keys left out): what its
// window creation makes, where it fails, its title, round corners, timers,
// caption buttons, the work display's messages and the end of the session.
#include "app/frame/main_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_layout.h"
#include "app/frame/main_frame_menus.h"
#include "app/frame/main_frame_services.h"
#include "app/frame/main_frame_timers.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_frame.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "app/widgets/toolbars/gui_tool_bar.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/system/version_info.h"
#include "engine/audio/play/play_display.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/afx/app.h"
#include "platform/afx/recent_files.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/beep.h"
#include "platform/ui/monitors.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/saving/autosave.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/program_settings.h"

#include <signal.h>
#include <unistd.h>

namespace main_frame_test {

using MainFrameWindow = MainFrameWindowFixture<CMainFrame>;

TEST_F(MainFrameWindow, OpensWithItsSkinToolBarsMenuButtonsAndTimers) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    const HWND hwnd = frame->m_hWnd;
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof name);
    EXPECT_STREQ(name, "MainWindow_vidcraft");
    EXPECT_NE(frame->BitmapLoadResult(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_NE(frame->Skin().background, nullptr);
    EXPECT_NE(frame->Skin().dragObject, nullptr);
    // The MDI client is the program's.
    ASSERT_NE(frame->MdiClient(), nullptr);
    EXPECT_EQ(frame->MdiClient()->m_hWnd, frame->m_hWndMDIClient);
    frame->ShowWindow(SW_SHOW);
    // Both tool bars with their designs, the five menu buttons.
    ASSERT_NE(frame->TopToolBar(), nullptr);
    ASSERT_NE(frame->BottomToolBar(), nullptr);
    ASSERT_NE(frame->TopToolBar()->GetToolDialog(), nullptr);
    EXPECT_TRUE(frame->TopToolBar()->GetToolDialog()->DesignLoaded());
    EXPECT_TRUE(frame->BottomToolBar()->GetToolDialog()->DesignLoaded());
    EXPECT_EQ(frame->MenuBar().Count(), 5);
    // Docked and shown: the upper bar along the client area's top, the lower along its bottom.
    RECT client{}, top{}, bottom{};
    ::GetClientRect(hwnd, &client);
    ::GetWindowRect(frame->TopToolBar()->m_hWnd, &top);
    ::GetWindowRect(frame->BottomToolBar()->m_hWnd, &bottom);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    EXPECT_TRUE(::IsWindowVisible(frame->TopToolBar()->m_hWnd));
    EXPECT_TRUE(::GetWindowLongPtr(frame->TopToolBar()->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(::GetWindowLongPtr(frame->BottomToolBar()->m_hWnd, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(top.top, origin.y);
    EXPECT_GT(top.bottom, top.top);
    EXPECT_EQ(top.right - top.left, client.right);
    EXPECT_EQ(bottom.bottom, origin.y + client.bottom);
    EXPECT_GT(bottom.bottom, bottom.top);
    // The MDI client fills what is between them.
    RECT between{};
    ::GetWindowRect(frame->m_hWndMDIClient, &between);
    EXPECT_EQ(between.top, top.bottom);
    EXPECT_EQ(between.bottom, bottom.top);
    for (int id = 5819; id <= 5823; ++id) {
        const HWND button = ::GetDlgItem(frame->TopToolBar()->GetToolDialog()->m_hWnd, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(::IsWindowEnabled(button)) << id;
    }
    // The icons of the program and the six badges.
    for (int i = 0; i < 7; ++i) EXPECT_NE(frame->Icon(i), nullptr) << i;
    // At most 1024 x 768 from the primary monitor's origin.
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_LE(r.right - r.left, 1024);
    EXPECT_LE(r.bottom - r.top, 768);
    // The three timers run: each one stops once.
    for (UINT id : {1u, 23u, 35177u}) EXPECT_TRUE(::KillTimer(hwnd, id)) << id;
    for (UINT id : {1u, 23u, 35177u}) EXPECT_FALSE(::KillTimer(hwnd, id)) << id;
}

// A missing required picture or key stops the window's creation with the
// loader's one message; without the velocity map the window opens but the
// result the application reads is 0.
TEST_F(MainFrameWindow, CreationFailsWhereTheSkinIsIncomplete) {
    const struct {
        const char* name;
        std::set<std::string> files;
        std::set<std::string> keys;
        bool opens;
        bool loadResult;
        const char* shown;
    } cases[] = {
        {"no background", {"Bitmaps/background.bmp"}, {}, false, false, "background.bmp"},
        {"no drag picture", {"Bitmaps/DragObject.bmp"}, {}, false, false, "DragObject.bmp"},
        {"no highlighted background", {"Bitmaps/MainFrameBkgH.bmp"}, {}, false, false, nullptr},
        {"no track menu", {}, {"ARRANGER/TRACK_MENU"}, false, true, nullptr},
        {"no velocity map", {"Bitmaps/velo_vip_map.bmp"}, {}, true, false, "velo_vip_map.bmp"},
        {"no round corners", {}, {"MAINFRAME/ROUND_CORNER"}, true, true, nullptr},
    };
    for (const auto& c : cases) {
        GenerateSkin(c.files, c.keys);
        boxes.shown.clear();
        EXPECT_EQ(Open(), c.opens) << c.name;
        EXPECT_EQ(frame->m_hWnd != nullptr, c.opens) << c.name;
        EXPECT_EQ(frame->BitmapLoadResult() != 0, c.loadResult) << c.name;
        if (c.shown == nullptr) {
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_NE(boxes.shown[0].text.find(c.shown), std::string::npos) << boxes.shown[0].text;
        }
        frame.reset();
        std::filesystem::remove(root_ + "/Bitmaps/qzgui.4.0");
    }
}

TEST_F(MainFrameWindow, TitleIsTheProductWithoutTheMakerWordAndTheProjectCaption) {
    EXPECT_EQ(MakeMainFrameTitle("Tovek Lumora", "Movie 1"), "Lumora - Movie 1");
    EXPECT_EQ(MakeMainFrameTitle("Lumora", "A & B"), "Lumora - A & B");
    EXPECT_EQ(MakeMainFrameTitle("Tovek Tovek X", ""), "X - ");
    GenerateSkin();
    ASSERT_TRUE(Open());
    char text[256] = {};
    ::GetWindowText(frame->m_hWnd, text, sizeof text);
    EXPECT_EQ(std::string(text).rfind(MakeMainFrameTitle(GetProductName(), ""), 0), 0u) << text;
    EXPECT_EQ(std::string(text).find("Tovek "), std::string::npos) << text;
    // The caption band of the upper tool bar shows it too.
    const HWND band = ::GetDlgItem(frame->TopToolBar()->GetToolDialog()->m_hWnd, 8158);
    ASSERT_NE(band, nullptr);
    char shown[256] = {};
    ::GetWindowText(band, shown, sizeof shown);
    EXPECT_STREQ(shown, text);
}

TEST_F(MainFrameWindow, RoundCornersComeFromTheSkin) {
    const struct {
        const char* text;
        SIZE size;
    } cases[] = {{"12,12,0,0", {12, 12}}, {"20,8", {20, 8}}, {"", {0, 0}}, {"round", {0, 0}}, {nullptr, {0, 0}}};
    for (const auto& c : cases) {
        const SIZE s = ParseRoundCorner(c.text);
        EXPECT_EQ(s.cx, c.size.cx) << (c.text ? c.text : "null");
        EXPECT_EQ(s.cy, c.size.cy) << (c.text ? c.text : "null");
    }
    GenerateSkin();  // the generated skin has 12,12,0,0
    ASSERT_TRUE(Open());
    EXPECT_EQ(frame->RoundCorner().cx, 12);
    ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE);
    const HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(frame->m_hWnd, region), ERROR);
    // The corner pixel is cut away, the middle of the top edge kept.
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 200, 0));
    EXPECT_TRUE(::PtInRegion(region, 399, 150));
    EXPECT_FALSE(::PtInRegion(region, 399, 299));
    ::DeleteObject(region);
}

TEST_F(MainFrameWindow, CaptionButtonsRunOnlyWhenReleasedOnThem) {
    MainFrameCaptionButtons buttons;
    buttons.SetGeometry(SIZE{20, 16}, 4);
    // close: 1000 - 4 - 20 - 2 = 974; full screen 1000 - 4 - 40 - 8 = 948; minimise 1000 - 4 - 60 - 14 = 922.
    EXPECT_EQ(buttons.ButtonAt(POINT{974, 4}, 1000), kCaptionClose);
    EXPECT_EQ(buttons.ButtonAt(POINT{993, 19}, 1000), kCaptionClose);
    EXPECT_EQ(buttons.ButtonAt(POINT{994, 4}, 1000), kCaptionNone);
    EXPECT_EQ(buttons.ButtonAt(POINT{948, 10}, 1000), kCaptionFullScreen);
    EXPECT_EQ(buttons.ButtonAt(POINT{922, 10}, 1000), kCaptionMinimise);
    EXPECT_EQ(buttons.ButtonAt(POINT{974, 3}, 1000), kCaptionNone);
    // Pressed on close, moved off and released: nothing runs.
    ASSERT_TRUE(buttons.Press(POINT{980, 10}, 1000));
    EXPECT_TRUE(buttons.Move(POINT{500, 10}, 1000));
    EXPECT_EQ(buttons.Tracked(), kCaptionOutside);
    EXPECT_EQ(buttons.Release(), kCaptionNone);
    // Back onto it before the release: it runs.
    ASSERT_TRUE(buttons.Press(POINT{980, 10}, 1000));
    buttons.Move(POINT{500, 10}, 1000);
    EXPECT_TRUE(buttons.Move(POINT{981, 11}, 1000));
    EXPECT_EQ(buttons.Release(), kCaptionClose);
    EXPECT_FALSE(buttons.Tracking());
    // Without a button picture there are no buttons.
    MainFrameCaptionButtons none;
    EXPECT_FALSE(none.Press(POINT{990, 5}, 1000));

    // On the frame: the close button posts WM_CLOSE, and the framework's close destroys it.
    GenerateSkin();
    ASSERT_TRUE(Open());
    frame->CaptionButtons().SetGeometry(SIZE{20, 16}, 4);
    RECT w{};
    ::GetWindowRect(frame->m_hWnd, &w);
    const int width = w.right - w.left;
    ::SendMessage(frame->m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(w.left + width - 15, w.top + 8));
    EXPECT_EQ(frame->CaptionButtons().Tracked(), kCaptionClose);
    ::SendMessage(frame->m_hWnd, WM_LBUTTONUP, 0, 0);
    EXPECT_NE(frame->m_hWnd, nullptr);  // posted, not yet run
    Pump();
    EXPECT_EQ(frame->m_hWnd, nullptr);
}

TEST_F(MainFrameWindow, RegistersAsTheMainFrameAndWithdrawsWhenDestroyed) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    // Not registered while only made: the application accepts it first.
    EXPECT_FALSE(HasMainFrame());
    ASSERT_TRUE(frame->BecomeMainFrame());
    EXPECT_EQ(GetMainFrame(), frame.get());
    EXPECT_EQ(GetMainFrameHwnd(), frame->m_hWnd);
    // The work display's hint message reaches the lower bar, through the
    // accessor and as the frame's own message.
    SetMainFrameHintText("Rendering");
    EXPECT_EQ(frame->BottomToolBar()->WorkText(), "Rendering");
    EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_MAINFRAME_SET_HINT, 0, reinterpret_cast<LPARAM>("Saving")), 0);
    EXPECT_EQ(frame->BottomToolBar()->WorkText(), "Saving");
    frame->DestroyWindow();
    EXPECT_FALSE(HasMainFrame());
    EXPECT_EQ(GetMainFrameHwnd(), nullptr);
}

// The frame's timers on the virtual clock, across the wrap of the 32-bit
// tick: the heartbeat every 20 ms and the preview every 10 ms; the
// five-minute timer, without a news feed, keeps running the shared work.
class CountingTimerServices : public IMainFrameTimerServices {
public:
    void ShuttleTick() override { ++ticks; }
    void PreviewTick() override { ++previews; }
    bool IsPlaybackRunning() override { return false; }
    bool IsRecordingRunning() override { return false; }
    bool IsDiscMakerBusy() override { return false; }
    void AutosaveTick(uint32_t now) override { autosaves.push_back(now); }
    int ticks = 0, previews = 0;
    std::vector<uint32_t> autosaves;
};

TEST_F(MainFrameWindow, TimersKeepTheirPeriodsAcrossTheWrapOfTheTick) {
    GenerateSkin();
    plat::clock::UseVirtual(true);
    // 100 ms before the wrap of the millisecond counter.
    plat::clock::Advance(static_cast<DWORD>(0xFFFFFF9Cu - plat::clock::TickCount()));
    CountingTimerServices counting;
    SetMainFrameTimerServices(&counting);
    // The start-up's stand-in for the heartbeat runs until the frame is made.
    static int standIn = 0;
    standIn = 0;
    SetMainFrameTimerWork([] { ++standIn; });
    ASSERT_TRUE(StartMainFrameTimer(nullptr));
    const bool opened = Open();
    EXPECT_TRUE(opened);
    if (opened) {
        Pump();
        counting = CountingTimerServices{};
        for (int i = 0; i < 20; ++i) {
            plat::clock::Advance(10);
            Pump();
        }
        // 200 ms: ten heartbeats and twenty previews, the wrap in the middle.
        EXPECT_EQ(counting.previews, 20);
        EXPECT_EQ(counting.ticks, 30);  // every timer's tick gives the shuttle its turn
        EXPECT_EQ(counting.autosaves.size(), 10u);
        ASSERT_FALSE(counting.autosaves.empty());
        EXPECT_LT(counting.autosaves.back(), 200u);  // the tick wrapped
        // The five-minute timer fires every 300,000 ms and runs the shared work.
        for (int round = 0; round < 2; ++round) {
            counting.autosaves.clear();
            plat::clock::Advance(300000);
            Pump();
            EXPECT_EQ(counting.autosaves.size(), 2u) << round;  // the heartbeat's and the news timer's
        }
        // The frame's heartbeat took over: the stand-in never ran.
        EXPECT_EQ(standIn, 0);
    }
    StopMainFrameTimer();
    SetMainFrameTimerWork(nullptr);
    frame.reset();
    SetMainFrameTimerServices(nullptr);
    plat::clock::UseVirtual(false);
}

// The road of a command and of its update request: the active child
// frame's view, its document, the child frame, the frame (a derived frame's
// rows before the main frame's own), the application. Each level handles
// the commands up to its own number, so the first level that has one wins.
std::string g_route;

#define ROUTE_LEVEL_ROWS(first, last)                                                                   \
    ON_COMMAND_RANGE(first, last, OnRouted)                                                             \
    ON_UPDATE_COMMAND_UI_RANGE(first + 1000, last + 1000, OnUpdateRouted)                               \
    ON_UPDATE_COMMAND_UI(2006, OnUpdateRouted)
#define ROUTE_LEVEL_HANDLERS(name)                                                                      \
    void OnRouted(UINT id) { g_route += std::string(name) + ":" + std::to_string(id) + " "; }           \
    void OnUpdateRouted(CCmdUI* ui) {                                                                   \
        g_route += std::string(name) + ":" + std::to_string(ui->m_nID) + " ";                           \
        /* 2006: every level but the application leaves the decision to the next */                   \
        if (ui->m_nID == 2006 && std::string(name) != "app") ui->ContinueRouting();                     \
    }

class RouteView : public CView {
    DECLARE_MESSAGE_MAP()
public:
    void OnDraw(CDC*) override {}
    ROUTE_LEVEL_HANDLERS("view")
};
BEGIN_MESSAGE_MAP(RouteView, CView)
    ROUTE_LEVEL_ROWS(1001, 1001)
END_MESSAGE_MAP()

class RouteDocument : public CDocument {
    DECLARE_MESSAGE_MAP()
public:
    ROUTE_LEVEL_HANDLERS("document")
};
BEGIN_MESSAGE_MAP(RouteDocument, CDocument)
    ROUTE_LEVEL_ROWS(1001, 1002)
END_MESSAGE_MAP()

class RouteChild : public CMDIChildWnd {
    DECLARE_MESSAGE_MAP()
public:
    ROUTE_LEVEL_HANDLERS("child")
};
BEGIN_MESSAGE_MAP(RouteChild, CMDIChildWnd)
    ROUTE_LEVEL_ROWS(1001, 1003)
END_MESSAGE_MAP()

// The frame the program makes derives from the main frame with its layout
// window between them: this frame's rows come first, then the layout
// window's, then the main frame's.
class RouteFrame : public CMainFrameLayoutWnd {
    DECLARE_MESSAGE_MAP()
public:
    ROUTE_LEVEL_HANDLERS("frame")
    void OnMenuFive() { g_route += "frame:5820 "; }
};
BEGIN_MESSAGE_MAP(RouteFrame, CMainFrameLayoutWnd)
    ON_COMMAND(5820, OnMenuFive)
    ROUTE_LEVEL_ROWS(1001, 1004)
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    ROUTE_LEVEL_HANDLERS("app")
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
    ROUTE_LEVEL_ROWS(1001, 1005)
END_MESSAGE_MAP()

TEST_F(MainFrameWindow, CommandsAndUpdatesTakeTheRoadFromTheViewToTheApplication) {
    GenerateSkin();
    RouteApp app;
    auto routed = std::make_unique<RouteFrame>();
    RouteFrame& main = *routed;
    frame = std::move(routed);
    ASSERT_TRUE(frame->LoadFrame());
    auto child = std::make_unique<RouteChild>();
    ASSERT_TRUE(child->Create(nullptr, "movie", WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame.get()));
    auto view = std::make_unique<RouteView>();
    ASSERT_TRUE(view->Create(nullptr, "view", WS_VISIBLE | WS_CHILD, CRect(0, 0, 100, 100), child.get(),
                             AFX_IDW_PANE_FIRST));
    child->SetActiveView(view.get());
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    ASSERT_EQ(frame->MDIGetActive(), static_cast<CWnd*>(child.get()));
    RouteDocument document;
    document.AddView(view.get());
    Pump();

    const struct {
        UINT id;
        const char* ran;
    } commands[] = {
        {1001, "view:1001 "},     {1002, "document:1002 "}, {1003, "child:1003 "},
        {1004, "frame:1004 "},    {1005, "app:1005 "},
        {5820, "frame:5820 "},    // the derived frame's row before the main frame's
        {5819, ""},               // the main frame's own: the menu button's menu
        {57670, "layout:help "},  // the layout window's: the help through the application
        {1006, ""},               // nobody's: nothing runs
    };
    AfxSetHelpHandler([](DWORD_PTR, UINT) { g_route += "layout:help "; });
    for (const auto& c : commands) {
        g_route.clear();
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, c.id, 0));
        Pump();
        EXPECT_EQ(g_route, c.ran) << c.id;
    }
    EXPECT_EQ(main.LastMenuButtonCommand(), 5819u);
    AfxSetHelpHandler(nullptr);
    // 33280 is in the layout window's map and the main frame's: the layout
    // window maximises the frame, where the main frame's row would lay it
    // over the monitor unmaximised.
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, CMainFrame::kFullScreenCommand, 0));
    Pump();
    EXPECT_TRUE(::IsZoomed(frame->m_hWnd));
    ::ShowWindow(frame->m_hWnd, SW_RESTORE);

    const struct {
        UINT id;
        bool handled;
        const char* ran;
    } updates[] = {
        {2001, true, "view:2001 "},  {2002, true, "document:2002 "}, {2003, true, "child:2003 "},
        {2004, true, "frame:2004 "}, {2005, true, "app:2005 "},
        // Each level hands the request on, until the application decides.
        {2006, true, "view:2006 document:2006 child:2006 frame:2006 app:2006 "},
        // The layout window takes the minimise button's update (and leaves the button).
        {CMainFrame::kMinimiseCommand, true, ""},
        {2007, false, ""},
    };
    for (const auto& u : updates) {
        g_route.clear();
        CCmdUI ui;
        ui.m_nID = u.id;
        EXPECT_EQ(ui.DoUpdate(frame.get(), false), u.handled) << u.id;
        EXPECT_EQ(g_route, u.ran) << u.id;
    }
    document.RemoveView(view.get());
    view.reset();
    child.reset();
    frame.reset();
}

// Select-all goes to the window with the focus and its parents first; a
// window without its own select-all leaves it to the road.
class SelectAllEdit : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnSelectAll() { g_route += "edit "; }
};
BEGIN_MESSAGE_MAP(SelectAllEdit, CWnd)
    ON_COMMAND(33058, OnSelectAll)
END_MESSAGE_MAP()

class SelectAllPanel : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnSelectAll() { g_route += "panel "; }
};
BEGIN_MESSAGE_MAP(SelectAllPanel, CWnd)
    ON_COMMAND(33058, OnSelectAll)
END_MESSAGE_MAP()

class SelectAllApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    void OnSelectAll() { g_route += "arrangement "; }
};
BEGIN_MESSAGE_MAP(SelectAllApp, CWinApp)
    ON_COMMAND(33058, OnSelectAll)
END_MESSAGE_MAP()

TEST_F(MainFrameWindow, SelectAllGoesToTheFocusedWindowBeforeTheArrangement) {
    GenerateSkin();
    SelectAllApp app;
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    ::SetActiveWindow(frame->m_hWnd);
    SelectAllPanel panel;
    ASSERT_TRUE(panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame.get(), 300));
    SelectAllEdit edit;
    ASSERT_TRUE(edit.Create(nullptr, "edit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &panel, 301));
    CWnd plain;
    ASSERT_TRUE(plain.Create(nullptr, "plain", WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 50), &panel, 302));
    const struct {
        CWnd* focus;
        const char* ran;
    } cases[] = {{&edit, "edit "}, {&plain, "panel "}, {&panel, "panel "}, {frame.get(), "arrangement "}};
    for (const auto& c : cases) {
        g_route.clear();
        ::SetFocus(c.focus->m_hWnd);
        ASSERT_EQ(::GetFocus(), c.focus->m_hWnd);
        ::SendMessage(frame->m_hWnd, WM_COMMAND, 33058, 0);
        EXPECT_EQ(g_route, c.ran);
    }
    plain.DestroyWindow();
    edit.DestroyWindow();
    panel.DestroyWindow();
    frame.reset();
}

// The frame's own answers to the system's messages and the program's.
class CountingIdleApp : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        counts.push_back(count);
        return FALSE;
    }
    std::vector<LONG> counts;
};

TEST_F(MainFrameWindow, AnswersTheMessagesItOwns) {
    GenerateSkin();
    CountingIdleApp app;
    ASSERT_TRUE(Open());
    const HWND hwnd = frame->m_hWnd;
    const struct {
        UINT message;
        LRESULT answer;
    } answers[] = {{WM_ERASEBKGND, 1}, {WM_DISPLAYCHANGE, 0}, {WM_GETMINMAXINFO, 0}, {WM_DROPFILES, 0},
                   {0x03BB, 1},        {0x03BC, 1},          {0x5159, 1},          {0x0603, 1}};
    for (const auto& a : answers) EXPECT_EQ(::SendMessage(hwnd, a.message, 0, 0), a.answer) << a.message;

    // A burst of idle requests runs one idle pass.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(::PostMessage(hwnd, CMainFrame::kIdleOnceMessage, 0, 0));
    Pump();
    EXPECT_EQ(app.counts, std::vector<LONG>{0});

    // Another thread's warning sound is made here.
    plat::ui::TakeBeeps();
    EXPECT_EQ(::SendMessage(hwnd, CMainFrame::kBeepMessage, MB_ICONHAND, 0), 0);
    EXPECT_EQ(plat::ui::TakeBeeps(), std::vector<UINT>{MB_ICONHAND});

    // The title also shows in the skinned caption control.
    ::SetWindowText(hwnd, "Holiday - vidcraft");
    if (const HWND caption = ::GetDlgItem(frame->TopToolBar()->GetToolDialog()->m_hWnd, CMainFrame::kCaptionControlId)) {
        char text[64] = {};
        ::GetWindowText(caption, text, sizeof text);
        EXPECT_STREQ(text, "Holiday - vidcraft");
    } else {
        ADD_FAILURE() << "no caption control in the upper bar";
    }

    // Minimising, through the command and the system menu, shows it minimised.
    for (const auto& [message, wParam] : {std::pair<UINT, WPARAM>{WM_COMMAND, 33281}, {WM_SYSCOMMAND, SC_MINIMIZE}}) {
        ::ShowWindow(hwnd, SW_RESTORE);
        EXPECT_EQ(::SendMessage(hwnd, message, wParam, 0), 0);
        EXPECT_TRUE(::IsIconic(hwnd)) << message;
    }
    frame.reset();
}

TEST_F(MainFrameWindow, TheActivationFlagFollowsTheApplication) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(frame->ApplicationActive());
    ::SendMessage(frame->m_hWnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(frame->ApplicationActive());
    ::SendMessage(frame->m_hWnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(frame->ApplicationActive());
}

BEGIN_MESSAGE_MAP(MenuFrame, CMainFrame)
    ON_COMMAND_RANGE(1, 5818, OnChosen)
    ON_COMMAND_RANGE(5830, 65535, OnChosen)
END_MESSAGE_MAP()

void PressKey(int key) {
    plat::desktop::Key(key, true);
    plat::desktop::Key(key, false);
}

TEST_F(MainFrameWindow, MenuButtonsOpenTheirSkinnedMenusBelowThemselves) {
    GenerateSkin();
    CWinApp app;
    app.m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    MenuFrame* shown = OpenShown<MenuFrame>();
    ASSERT_NE(shown, nullptr);
    MenuFrame& main = *shown;
    const struct {
        UINT button;
        uint32_t menu;
        std::vector<UINT> ids;  // 0: a separator
        const char* first;
    } cases[] = {
        // The recent-file item and its separator are not shown.
        {5819, 105, {33114, 57601, 57602, 0, 34846, 35407, 34419, 0, 57665}, "&New movie"},
        {5820, 420, {57643, 57644, 0, 57635, 57634, 57637, 57632, 0, 33058}, "&Undo"},
        {5821, 421, {482, 483, 484, 485, 486, 487}, "&Intelligent"},
        // No movie is listed: the separator for them is gone; without a layout
        // manager the workspace block is only its two commands.
        {5822, 422, {57650, 57651, 0, 36841, 36842, 36890}, "&Tile"},
        {5823, 423, {57664}, "About vidcraft..."},
    };
    for (const auto& c : cases) {
        const HWND button = ::GetDlgItem(frame->TopToolBar()->GetToolDialog()->m_hWnd, static_cast<int>(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        RECT rect{};
        ::GetWindowRect(button, &rect);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, c.button, 0));
        Pump();
        const MainFramePopupRecord& shown = LastMainFramePopup();
        EXPECT_EQ(shown.resource, c.menu) << c.button;
        EXPECT_EQ(shown.at.x, rect.left) << c.button;
        EXPECT_EQ(shown.at.y, rect.bottom) << c.button;
        EXPECT_FALSE(shown.rightAligned);
        EXPECT_EQ(shown.ids, c.ids) << c.button;
        ASSERT_FALSE(shown.texts.empty());
        EXPECT_EQ(shown.texts[0], c.first) << c.button;
        // Escape chose nothing; the bar has no open button any more.
        EXPECT_TRUE(main.commands.empty()) << c.button;
        EXPECT_EQ(frame->MenuBar().Current(), -1);
    }

    // A recent file keeps its item.
    app.m_pRecentFileList->Add("/movies/holiday.mvd");
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, 5819, 0));
    Pump();
    EXPECT_EQ(LastMainFramePopup().ids, (std::vector<UINT>{33114, 57601, 57602, 0, 34846, 35407, 34419, 0, 57616, 0, 57665}));

    // A chosen item is posted to the frame: the second of the Edit menu.
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, 5820, 0));
    Pump();
    EXPECT_EQ(main.commands, (std::vector<UINT>{57644}));
    frame.reset();  // before the application
}

// An online client with the account's identities, as the frame asks it when it is made.
struct IdentityClient final : IOnlineMenuClient {
    std::vector<OnlineIdentity> Identities() override { return {{"tovek", "Tovek"}, {"anna", "Anna"}}; }
};

// What an update handler made of its item.
struct EnableRecord final : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

TEST_F(MainFrameWindow, MenuButtonsOfferTheClientsIdentitiesHideTheHelpWizardAndTheNewsButtonFollowsItsControl) {
    GenerateSkin();
    IdentityClient client;
    SetOnlineMenuClient(&client);
    ASSERT_TRUE(Open());
    SetOnlineMenuClient(nullptr);
    frame->ShowWindow(SW_SHOW);
    Pump();
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, 5819, 0));
    Pump();
    const MainFramePopupRecord& shown = LastMainFramePopup();
    ASSERT_GE(shown.ids.size(), 3u);
    EXPECT_EQ(std::vector<UINT>(shown.ids.end() - 3, shown.ids.end()), (std::vector<UINT>{0, 34528, 34529}));
    EXPECT_TRUE(shown.checked.back() == false && shown.checked[shown.checked.size() - 2]);  // "tovek", the default

    // Without the news control the button is disabled; with it, as the control is.
    EnableRecord news;
    news.m_nID = CMainFrame::kNewsButton;
    EXPECT_TRUE(news.DoUpdate(frame.get(), false));
    EXPECT_EQ(news.enabled, 0);
    CWnd* dialog = frame->TopToolBar()->GetToolDialog();
    CWnd control;
    ASSERT_TRUE(control.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, dialog->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(CMainFrame::kNewsButton))));
    EXPECT_TRUE(news.DoUpdate(frame.get(), false));
    EXPECT_EQ(news.enabled, 1);
    control.EnableWindow(FALSE);
    news.DoUpdate(frame.get(), false);
    EXPECT_EQ(news.enabled, 0);
    control.DestroyWindow();
    SetMainFrameIdentities({});

    // A help wizard in view is hidden when a menu button opens its menu.
    CWnd wizard;
    ASSERT_TRUE(wizard.CreateEx(0, nullptr, "wizard", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, frame->m_hWnd, nullptr));
    frame->SetHelpWizardWindow(wizard.m_hWnd);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, 5820, 0));
    Pump();
    EXPECT_FALSE(::IsWindowVisible(wizard.m_hWnd));
    EXPECT_EQ(LastMainFramePopup().resource, 420u);
    frame->SetHelpWizardWindow(nullptr);
    wizard.DestroyWindow();
}

TEST_F(MainFrameWindow, AMenuNearTheScreensEdgeStaysOnTheScreen) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    frame->ShowWindow(SW_SHOW);
    Pump();
    const int right = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(ShowMainFramePopupMenu(frame->MenuBar(), frame.get(), 423, RECT{right - 10, bottom - 5, right + 40,
                                                                                 bottom + 20}, true));
    EXPECT_EQ(LastMainFramePopup().at.x, right);
    EXPECT_EQ(LastMainFramePopup().at.y, bottom);
    // A menu the resources do not have shows nothing.
    EXPECT_FALSE(ShowMainFramePopupMenu(frame->MenuBar(), frame.get(), 9999, RECT{0, 0, 10, 10}, false));

    // Two monitors side by side, the second one lower: a button past the right
    // edge of the rightmost one opens its menu at that edge, not beyond.
    const std::vector<plat::ui::Monitor> before = plat::ui::GetMonitors();
    plat::ui::Monitor left, rightmost;
    left.area = left.work = RECT{0, 0, 1280, 1024};
    left.primary = true;
    rightmost.area = rightmost.work = RECT{1280, 200, 2560, 1224};
    plat::ui::SetMonitors({left, rightmost});
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(ShowMainFramePopupMenu(frame->MenuBar(), frame.get(), 423, RECT{2540, 300, 2600, 320}, false));
    EXPECT_EQ(LastMainFramePopup().at.x, 2540);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(ShowMainFramePopupMenu(frame->MenuBar(), frame.get(), 423, RECT{2540, 300, 2600, 320}, true));
    EXPECT_EQ(LastMainFramePopup().at.x, 2560);
    EXPECT_EQ(LastMainFramePopup().at.y, 320);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(ShowMainFramePopupMenu(frame->MenuBar(), frame.get(), 423, RECT{2500, 1200, 2560, 1300}, false));
    EXPECT_EQ(LastMainFramePopup().at.y, 1224);
    plat::ui::SetMonitors(before);
}

}  // namespace main_frame_test

// ---- the end of the session ----------------------------------------------------

namespace main_frame_session_test {

namespace fs = std::filesystem;

// A frame that raises the signal from inside the application's loop and
// records, as its window goes, whether the movie's backup was there already.
class SignallingFrame : public CMainFrame {
public:
    std::string backup;
    bool savedBeforeDestroy = false;
    int signals = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kSignalTimer) {
            ::KillTimer(m_hWnd, kSignalTimer);
            ++signals;
            ::kill(::getpid(), SIGTERM);
            return 0;
        }
        if (message == WM_DESTROY) savedBeforeDestroy = fs::exists(backup);
        return CMainFrame::WindowProc(message, wParam, lParam);
    }

public:
    static constexpr UINT kSignalTimer = 4711;
};

void ForgetSkin() {
    SetSkinNumber(0);
    ForgetSkinTables();
    ForgetSkinBackgroundCount();
    ForgetMarkerSkin();
}

// The movie's save, failing on request.
class DiscSave : public ISaverServices {
public:
    bool SaveDiscProject(ProjektInfo* disc, const std::string& path) override {
        ++attempts;
        return !fails && ISaverServices::SaveDiscProject(disc, path);
    }
    bool fails = false;
    int attempts = 0;
};

class MainFrameSessionEnd : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // Only the session's end saves here: the heartbeat's autosave clock is
        // another test's (the system has been up longer than the interval).
        SetMainFrameTimerServices(&noAutosave_);
        data_ = TempPath("data");
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", data_, {}, &error))
            << error;
        setenv("VIDCRAFT_DATA_DIR", data_.c_str(), 1);
        ForgetSkin();
        ASSERT_TRUE(InitGuiLibraryObject());
        projects_ = TempPath("projects") + "/";
        fs::create_directories(projects_);
        {
            ProgramSettingsAccess settings;
            settings->ssb_PlayListDirectory = projects_;
        }
        const std::string movies = TempPath("movies") + "/";
        fs::create_directories(movies);
        ProjektParams p = VirtualParams("Movie.MVP");
        p.pp_DirName = movies.c_str();
        disc_ = CreateProjekt(&p, 0);
        ASSERT_NE(disc_, nullptr);
        SetProjectSavedFlag(disc_, 1);
        SetChangeCount(disc_, 1);  // changed since it was saved
        host_.disc = disc_;
        SetSaverServices(&save_);
        frame_ = std::make_unique<SignallingFrame>();
        frame_->backup = projects_ + "Movie_BAK0.MV_";
        ASSERT_TRUE(frame_->LoadFrame());
        ASSERT_TRUE(frame_->BecomeMainFrame());
        EXPECT_EQ(app_.GetMainWnd(), frame_.get());
    }
    class NoAutosaveTimerServices : public IMainFrameTimerServices {
    public:
        void AutosaveTick(uint32_t) override {}
    };
    NoAutosaveTimerServices noAutosave_;
    void TearDown() override {
        frame_.reset();
        if (quitTimer_ != 0) ::KillTimer(nullptr, quitTimer_);
        // The main window's end posted the loop's quit: not left for the next test.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        host_.disc = nullptr;
        SetSaverServices(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        CWnd::DeleteTempMap();
        unsetenv("VIDCRAFT_DATA_DIR");
        ForgetSkin();
        SetMainFrameTimerServices(nullptr);
        ProjektFixture::TearDown();
    }
    // The application's loop, with the signal raised once it runs; true
    // when the loop ended (the session end was agreed).
    bool RunUntilTheSignalIsAnswered() {
        ::SetTimer(frame_->m_hWnd, SignallingFrame::kSignalTimer, 10, nullptr);
        // A refused end keeps the loop running: a second timer ends it then.
        quitTimer_ = ::SetTimer(nullptr, quitTimer_, 2000, [](HWND, UINT, uintptr_t id, DWORD) {
            ::KillTimer(nullptr, id);
            ::PostQuitMessage(7);
        });
        return app_.Run() == 0;
    }
    CWinApp app_;
    DiscSave save_;
    std::string data_, projects_;
    ProjektInfo* disc_ = nullptr;
    std::unique_ptr<SignallingFrame> frame_;
    uintptr_t quitTimer_ = 0;
};

// SIGTERM asks the frame whether the session may end: the changed movie is
// written first (its backup exists before the frame's window goes), then the
// projects close and the loop ends normally.
TEST_F(MainFrameSessionEnd, TheChangedMovieIsSavedBeforeTheFrameGoes) {
    ASSERT_TRUE(RunUntilTheSignalIsAnswered());
    EXPECT_EQ(save_.attempts, 1);
    EXPECT_TRUE(fs::exists(frame_->backup));
    EXPECT_EQ(frame_->SessionEndQueries(), 1);
    // A later question is answered at once, nothing saved or closed again.
    EXPECT_EQ(::SendMessage(frame_->m_hWnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(save_.attempts, 1);
    frame_->DestroyWindow();
    EXPECT_TRUE(frame_->savedBeforeDestroy);
}

// A movie that cannot be written keeps the session from ending: nothing is
// closed and the movie is still there, changed; the next signal tries again.
TEST_F(MainFrameSessionEnd, AMovieThatCannotBeSavedRefusesTheEndAndIsKept) {
    save_.fails = true;
    EXPECT_FALSE(RunUntilTheSignalIsAnswered());
    EXPECT_EQ(save_.attempts, 1);
    EXPECT_EQ(frame_->SessionEndQueries(), 0);
    ASSERT_EQ(ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList), disc_);
    EXPECT_EQ(GetChangeCount(disc_), 1);
    EXPECT_NE(frame_->m_hWnd, nullptr);
    save_.fails = false;
    ASSERT_TRUE(RunUntilTheSignalIsAnswered());
    EXPECT_EQ(save_.attempts, 2);
    EXPECT_TRUE(fs::exists(frame_->backup));
}

}  // namespace main_frame_session_test

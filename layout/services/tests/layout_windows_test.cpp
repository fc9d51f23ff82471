// A headless main frame and three child layout windows under the real
// layout manager: registering, the layout's visible windows, maximising and
// restoring through WM_SYSCOMMAND, reporting moves and the own move loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/docking/layout_dock.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/services/layout_service_functions.h"
#include "layout/windows/layout_wnd_tmpl.h"
#include "layout/windows/window_frame.h"
#include "platform/desktop/input.h"

namespace layout_windows_test {

using namespace layout_test;

constexpr _tLayoutWndID kMain = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kVideo = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kExplorer = LAYOUT_WINDOW_VISIBLE_EXPLORER;
constexpr _tLayoutWndID kBin = LAYOUT_WINDOW_VISIBLE_BIN;

// The program's main frame as the layout sees it: it joins as "MainFrame".
class CTestMainFrame : public CLayoutWndTmpl<CFrameWnd> {
public:
    // The base class goes first. Registering follows once the window has been created, as the
    // layout works with its handle.
    void PostCreate(WPARAM wParam, LPARAM lParam) override {
        CLayoutWndTmpl<CFrameWnd>::PostCreate(wParam, lParam);
        RegisterWithLayout("MainFrame", kMain, nullptr, true);
    }
    // Notes the messages before the layout classes handle them, so the records hold what was sent
    // and not what was made of it. Deactivation is not counted.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) ++activations;
        if (message == WM_NCACTIVATE) drawnActive.push_back(wParam != FALSE);
        return CLayoutWndTmpl<CFrameWnd>::WindowProc(message, wParam, lParam);
    }
    int activations = 0;
    // One entry for each WM_NCACTIVATE in order of arrival: true asks for an active caption, false
    // for an inactive one.
    std::vector<bool> drawnActive;
};

// A child layout window: an owned pop-up of the main frame that logs what
// reaches its window class.
class CTestChildWnd : public CChildLayoutWndTmpl<CWnd> {
public:
    // Created without WS_VISIBLE, so a window stays hidden until a test or the layout shows it.
    // RegisterWithLayout comes second because it needs an existing window.
    CTestChildWnd(const char* name, _tLayoutWndID id, HWND owner, RECT r) {
        CreateEx(0, nullptr, name, WS_POPUP | WS_CAPTION | WS_THICKFRAME, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, owner, nullptr);
        RegisterWithLayout(name, id, nullptr, true);
    }
    // Messages get here when the layout classes pass them on. An empty `commands` after a system
    // command therefore means that the layout dealt with it itself.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The system uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are
        // masked off before comparing.
        if (message == WM_SYSCOMMAND) commands.push_back(wParam & 0xFFF0);
        if (message == WM_ENTERSIZEMOVE) ++loops;
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) order.push_back("activate");
        if (message == WM_NCACTIVATE) drawnActive.push_back(wParam != FALSE);
        return CChildLayoutWndTmpl<CWnd>::DefWindowProc(message, wParam, lParam);
    }
    // The two styles differ in WS_CHILD and WS_POPUP, which the activation test looks at to see
    // that a window has its floating style back.
    DWORD GetDockedStyle() override { return WS_CHILD; }
    DWORD GetFloatingStyle() override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }
    // Logged next to "activate" from the window message, so that `order` shows which of the two
    // came first.
    void OnActivated() override {
        order.push_back("activated");
        CChildLayoutWndTmpl<CWnd>::OnActivated();
    }
    std::vector<WPARAM> commands;
    std::vector<std::string> order;
    std::vector<bool> drawnActive;
    int loops = 0;
};

// The pointers are borrowed. Both frames start as null, and a test that needs them sets them and
// clears them again at its end.
struct Services : ILayoutServices {
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    CWnd* GetMainFrame() override { return mainFrame; }
    CWnd* MainWindowActiveFrame() override { return activeFrame; }
    ILayoutWndManager* manager = nullptr;
    CWnd* mainFrame = nullptr;
    CWnd* activeFrame = nullptr;
};

_tLayoutWindowInfo Placed(_tLayoutWndID id, RECT r) {
    _tLayoutWindowInfo w;
    w.id = id;
    w.position = r;
    w.isFirstCalculated = 1;  // placed in an earlier session
    return w;
}

class LayoutWindowsTest : public LayoutScreenTest {
protected:
    // The manager is initialised and installed before the first window is created, because the
    // windows register with it as they come up. The explorer has a record but is left out of the
    // visible windows, which gives the tests a window the layout keeps hidden.
    LayoutWindowsTest() {
        _tLayoutDescription d;
        d.name = "Edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = LAYOUT_OPT_FREE;
        d.visibleWindows = kMain | kVideo | kBin;
        d.allowedWindows = 0xFFFF;
        const _tLayoutWindowInfo records[] = {Placed(kMain, {0, 0, 1280, 1000}), Placed(kVideo, {100, 100, 500, 400}),
                                              Placed(kExplorer, {600, 100, 900, 400}), Placed(kBin, {100, 500, 500, 800})};
        // The records keep their order, so index 2 below is the explorer. Inserting a record
        // before it would move the size limits to another window.
        for (const auto& r : records) d.windows[d.windowCount++] = r;
        d.windows[2].minSize = {150, 100};
        d.windows[2].maxSize = {320, 240};
        manager.Init({d}, LAYOUT_NUM_EDIT);
        services.manager = &manager;
        InstallLayoutServices(&services);
        frame.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1000, nullptr, nullptr);
        video = std::make_unique<CTestChildWnd>("Video", kVideo, frame.m_hWnd, RECT{100, 100, 500, 400});
        explorer = std::make_unique<CTestChildWnd>("Explorer", kExplorer, frame.m_hWnd, RECT{600, 100, 900, 400});
        bin = std::make_unique<CTestChildWnd>("ProjectBIN", kBin, frame.m_hWnd, RECT{100, 500, 500, 800});
    }
    // The children go before the frame that owns them, since destroying an owner destroys its
    // owned windows as well. The services are removed last, so the manager can still be found
    // while the windows are being destroyed.
    ~LayoutWindowsTest() override {
        bin.reset();
        explorer.reset();
        video.reset();
        if (frame.m_hWnd != nullptr) frame.DestroyWindow();
        InstallLayoutServices(nullptr);
    }
    // Declared before the windows, so the manager and the services are destroyed after them.
    CLayoutWndManager manager;
    Services services;
    CTestMainFrame frame;
    std::unique_ptr<CTestChildWnd> video, explorer, bin;
};

TEST_F(LayoutWindowsTest, TheMainFrameAndChildWindowsRegisterAndShowByTheLayout) {
    ASSERT_EQ(manager.FindRegisteredWindow(kMain), &frame);
    EXPECT_EQ(frame.GetLayoutName(), "MainFrame");
    EXPECT_EQ(manager.FindRegisteredWindow(kVideo), video.get());
    EXPECT_EQ(manager.FindRegisteredWindow(kExplorer), explorer.get());
    EXPECT_EQ(GetLayoutVisibleWindows(), kMain | kVideo | kBin);
    // The explorer is not among the layout's visible windows: showing it is swallowed.
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    ::ShowWindow(explorer->m_hWnd, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(video->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(explorer->m_hWnd));
    // Once the layout shows it, it may be shown.
    ApplyLayoutWindows(kMain | kVideo | kBin | kExplorer, GetLayoutOptions(), kSwitchLeaveVisibility, 0, 0);
    ::ShowWindow(explorer->m_hWnd, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(explorer->m_hWnd));
}

TEST_F(LayoutWindowsTest, MovesAreReportedIntoTheLayout) {
    // Brings the windows into the layout's state, which shows the bin without a ShowWindow call.
    ReapplyCurrentLayout();
    ASSERT_TRUE(IsWindowVisible(bin->m_hWnd));
    ::MoveWindow(bin->m_hWnd, 150, 520, 400, 300, TRUE);
    RECT client{};
    ::GetClientRect(bin->m_hWnd, &client);
    // Converts the two corners of the client area to screen coordinates. The layout stores this
    // rectangle, without the window frame, so the outer rectangle would not match.
    MapWindowPoints(bin->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT stored{};
    ASSERT_TRUE(manager.GetWindowPosition(kBin, &stored, 0));
    EXPECT_EQ(RectText(stored), RectText(client));
    // Not while tracking is off.
    SetLayoutTracking(0);
    ::MoveWindow(bin->m_hWnd, 10, 10, 400, 300, TRUE);
    // The second move is missing from the record: it still holds the rectangle of the first.
    ASSERT_TRUE(manager.GetWindowPosition(kBin, &stored, 0));
    EXPECT_EQ(RectText(stored), RectText(client));
    SetLayoutTracking(1);
}

TEST_F(LayoutWindowsTest, TheLayoutLimitsAWindowsSize) {
    // Adding the frame to an empty rectangle leaves just the frame's thickness. The layout's
    // limits apply to the client area and the window calls to the outer size, so `fx` and `fy`
    // make up the difference.
    RECT frameOnly{0, 0, 0, 0};
    AddWindowFrame(explorer->m_hWnd, &frameOnly);
    const int fx = frameOnly.right - frameOnly.left, fy = frameOnly.bottom - frameOnly.top;
    // Larger than the maximum: cut to it, the window class never sees the change.
    ::SetWindowPos(explorer->m_hWnd, nullptr, 0, 0, 1000, 1000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    ::GetWindowRect(explorer->m_hWnd, &r);
    // The limit of 320 by 240 comes from the explorer's record; 1000 by 1000 was asked for.
    EXPECT_EQ(r.right - r.left, 320 + fx);
    EXPECT_EQ(r.bottom - r.top, 240 + fy);
    // A move alone goes through unchanged.
    ::SetWindowPos(explorer->m_hWnd, nullptr, 650, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(explorer->m_hWnd, &r);
    EXPECT_EQ(RectText(r), RectText(RECT{650, 120, 650 + 320 + fx, 120 + 240 + fy}));
    // The minimum becomes the minimum tracking size, frame included.
    MINMAXINFO info{};
    explorer->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 150 + fx);
    EXPECT_EQ(info.ptMinTrackSize.y, 100 + fy);
    // A window without limits in the layout keeps the system's.
    info = MINMAXINFO{};
    // Marker values: finding the 3 again shows that the layout did not write to the field.
    info.ptMinTrackSize = {3, 4};
    bin->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 3);
}

TEST_F(LayoutWindowsTest, SystemCommandsMaximiseAndRestoreInsideTheLayout) {
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    video->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(video->IsMaximized());
    // The state is kept in two places, the window and the manager's set, and both have to agree.
    EXPECT_NE(manager.GetMaximizedWindows() & kVideo, 0);
    EXPECT_TRUE(video->commands.empty());  // the layout did it, not the window class
    // In the wrong state the command goes to the window class.
    video->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(video->commands, std::vector<WPARAM>{SC_MAXIMIZE});
    // Emptied so that the next check sees the restore command alone.
    video->commands.clear();
    video->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(video->IsMaximized());
    EXPECT_EQ(manager.GetMaximizedWindows() & kVideo, 0);
    EXPECT_TRUE(video->commands.empty());
    video->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(video->commands, std::vector<WPARAM>{SC_RESTORE});
}

TEST_F(LayoutWindowsTest, TheCaptionButtonsAndMenuActInsideTheLayout) {
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    // Maximise and restore act on the layout window holding the focus.
    CWnd inner;
    // An ordinary child inside the video window takes the focus, so the layout window has to be
    // found by going up from it.
    inner.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, video->m_hWnd, reinterpret_cast<HMENU>(5));
    ::SetFocus(inner.m_hWnd);
    // Sent to the bin on purpose: the focus decides which window is maximised, not the receiver.
    bin->SendMessage(WM_COMMAND, ID_MAIN_MAXIMIZE, 0);
    EXPECT_TRUE(video->IsMaximized());
    EXPECT_FALSE(bin->IsMaximized());
    bin->SendMessage(WM_COMMAND, ID_MAIN_RESTORE, 0);
    EXPECT_FALSE(video->IsMaximized());
    // Close hides the window's ID in the layout.
    video->SendMessage(WM_COMMAND, ID_MAIN_CLOSE, 0);
    // Closing takes the window out of the visible set and hides it, but does not destroy it.
    EXPECT_EQ(GetLayoutVisibleWindows() & kVideo, 0);
    EXPECT_FALSE(IsWindowVisible(video->m_hWnd));
    // A right click on the caption asks for the frame's menu at the point.
    services.ClearRecords();
    // Messages for the non-client area carry screen coordinates. (120, 505) is just inside the
    // bin's top left corner at (100, 500), and the hit code in wParam says which part was clicked.
    bin->SendMessage(WM_NCRBUTTONUP, HTRIGHT, MAKELPARAM(120, 505));
    EXPECT_TRUE(services.MenuRequests().empty()) << "only the caption has the menu";
    bin->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(120, 505));
    ASSERT_EQ(services.MenuRequests().size(), 1u);
    EXPECT_EQ(services.MenuRequests()[0].menuId, 9285);
    EXPECT_EQ(services.MenuRequests()[0].window, bin->m_hWnd);
    EXPECT_EQ(services.MenuRequests()[0].point.x, 120);
    EXPECT_EQ(services.MenuRequests()[0].point.y, 505);
}

// Handles what is waiting in this thread's queue and returns when it is empty, without blocking.
// Tests call it where an effect is posted and not carried out at once.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Activation has two stages: SetActiveWindow leaves the Z order alone, and the message handled by
// Pump raises the window if its record allows it. The bin's record forbids it and the video's
// allows it, so the same steps are checked with both outcomes.
TEST_F(LayoutWindowsTest, ActivatingAChildLayoutWindowDoesNotRaiseIt) {
    ASSERT_TRUE(CNonZOrderChangePopupHook::HooksInstalled());
    for (CTestChildWnd* w : {video.get(), bin.get()}) ::ShowWindow(w->m_hWnd, SW_SHOWNOACTIVATE);
    ::SetWindowPos(bin->m_hWnd, video->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The bin's record says it is not brought to the front when activated.
    _tLayoutWindowInfo record;
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kBin, &record));
    // Bit 1 of `userFlags` is the one that keeps a window from being brought to the front; it is
    // clear in a fresh record.
    record.userFlags |= 1;
    manager.GetCurrentLayout()->SetWindowInfo(kBin, record);
    const std::vector<HWND> before = ZOrderOf(video->m_hWnd);
    // The bin's record keeps it where it is; it is active, its style is its own again.
    ::SetActiveWindow(bin->m_hWnd);
    EXPECT_EQ(GetActiveWindow(), bin->m_hWnd);
    // No style exchange may be left open once the activation has returned.
    EXPECT_EQ(CNonZOrderChangePopupHook::PendingSwap(), nullptr);
    EXPECT_NE(GetWindowLongPtr(bin->m_hWnd, GWL_STYLE) & WS_POPUP, 0);
    EXPECT_EQ(GetWindowLongPtr(bin->m_hWnd, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(ZOrderOf(video->m_hWnd), before);
    Pump();
    // The system's message comes first and the layout's own notification follows from the queue.
    EXPECT_EQ(bin->order, (std::vector<std::string>{"activate", "activated"}));
    EXPECT_EQ(ZOrderOf(video->m_hWnd), before);
    // The video's record lets it come to the front once it is activated.
    ::SetWindowPos(video->m_hWnd, bin->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The video is first put below the bin, as otherwise coming to the front would not change
    // anything.
    const std::vector<HWND> below = ZOrderOf(video->m_hWnd);
    ::SetActiveWindow(video->m_hWnd);
    EXPECT_EQ(ZOrderOf(video->m_hWnd), below);  // not raised by the activation
    Pump();
    EXPECT_EQ(video->order, (std::vector<std::string>{"activate", "activated"}));
    const std::vector<HWND> after = ZOrderOf(video->m_hWnd);
    // ZOrderOf lists the topmost window first, so the smaller index is the higher window.
    EXPECT_LT(std::find(after.begin(), after.end(), video->m_hWnd) - after.begin(),
              std::find(after.begin(), after.end(), bin->m_hWnd) - after.begin());
}

// The hooks are shared by the child layout windows. They stay while at least one exists, go with
// the last and come back with a new one.
TEST_F(LayoutWindowsTest, TheHooksGoWithTheLastChildLayoutWindow) {
    bin.reset();
    explorer.reset();
    EXPECT_TRUE(CNonZOrderChangePopupHook::HooksInstalled());
    video.reset();
    EXPECT_FALSE(CNonZOrderChangePopupHook::HooksInstalled());
    bin = std::make_unique<CTestChildWnd>("ProjectBIN", kBin, frame.m_hWnd, RECT{100, 500, 500, 800});
    EXPECT_TRUE(CNonZOrderChangePopupHook::HooksInstalled());
}

TEST_F(LayoutWindowsTest, AChildLayoutWindowMovesInItsOwnLoop) {
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(video->m_hWnd);
    plat::desktop::ResetInput();
    // The keys have to be queued before SC_MOVE is sent, because SendMessage comes back only when
    // the move loop has ended. The arrow moves the window one step and Return finishes the loop.
    plat::desktop::Key(VK_RIGHT, true);
    plat::desktop::Key(VK_RIGHT, false);
    plat::desktop::Key(VK_RETURN, true);
    plat::desktop::Key(VK_RETURN, false);
    video->SendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(video->loops, 1);
    RECT r{};
    ::GetWindowRect(video->m_hWnd, &r);
    // One step is 8 pixels: 100 + 8 = 108 on the left, 500 + 8 = 508 on the right.
    EXPECT_EQ(RectText(r), "108,100,508,400");
    plat::desktop::ResetInput();
}

}  // namespace layout_windows_test

namespace layout_windows_test {

// The same windows in a docking layout: the own loop's steps reach the
// docking object, which snaps the moved window and pushes its neighbour.
class DockingWindowsTest : public LayoutScreenTest {
protected:
    // Differs from the first fixture in the docking option and the missing explorer. The video
    // ends at 500 and the bin starts at 540, a gap of 40 that the snapping test closes.
    DockingWindowsTest() {
        _tLayoutDescription d;
        d.name = "Edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = LAYOUT_OPT_FREE | LAYOUT_OPT_DOCKING;
        d.visibleWindows = kMain | kVideo | kBin;
        d.allowedWindows = 0xFFFF;
        const _tLayoutWindowInfo records[] = {Placed(kMain, {0, 0, 1280, 1000}), Placed(kVideo, {100, 100, 500, 400}),
                                              Placed(kBin, {540, 100, 800, 400})};
        for (const auto& r : records) d.windows[d.windowCount++] = r;
        manager.Init({d}, LAYOUT_NUM_EDIT);
        services.manager = &manager;
        InstallLayoutServices(&services);
        frame.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1000, nullptr, nullptr);
        video = std::make_unique<CTestChildWnd>("Video", kVideo, frame.m_hWnd, RECT{100, 100, 500, 400});
        bin = std::make_unique<CTestChildWnd>("ProjectBIN", kBin, frame.m_hWnd, RECT{540, 100, 800, 400});
        // Shown here so that the tests start with both windows on the screen.
        for (CTestChildWnd* w : {video.get(), bin.get()}) ::ShowWindow(w->m_hWnd, SW_SHOWNOACTIVATE);
        plat::desktop::ResetInput();
    }
    ~DockingWindowsTest() override {
        plat::desktop::ResetInput();
        bin.reset();
        video.reset();
        if (frame.m_hWnd != nullptr) frame.DestroyWindow();
        InstallLayoutServices(nullptr);
    }
    // Queues a press and a release for each key; the loop reads them once the system command is
    // sent.
    static void Keys(std::initializer_list<int> keys) {
        for (int k : keys) {
            plat::desktop::Key(k, true);
            plat::desktop::Key(k, false);
        }
    }
    static std::string WindowRectText(HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return RectText(r);
    }
    CLayoutWndManager manager;
    Services services;
    CTestMainFrame frame;
    std::unique_ptr<CTestChildWnd> video, bin;
};

TEST_F(DockingWindowsTest, TheOwnLoopSnapsAMoveAndPushesTheNeighbourOfASizedEdge) {
    // The system setting decides whether a window is redrawn during a drag or just outlined, and
    // the result must be the same. The two moves below put the windows back for the second pass.
    for (const BOOL full : {TRUE, FALSE}) {
        SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, full, nullptr, 0);
        ::MoveWindow(video->m_hWnd, 100, 100, 400, 300, TRUE);
        ::MoveWindow(bin->m_hWnd, 540, 100, 260, 300, TRUE);
        ASSERT_NE(manager.GetCurrentLayout()->GetDock(), nullptr);
        ::SetFocus(video->m_hWnd);
        // Three 8-pixel steps bring the right edge within 16 pixels of the bin: it snaps on.
        Keys({VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN});
        video->SendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
        // Three steps take the right edge from 500 to 524, 16 short of the bin at 540. Snapping
        // adds those 16, so the left edge ends at 140 and not at 124.
        EXPECT_EQ(WindowRectText(video->m_hWnd), "140,100,540,400") << full;
        const CLayoutDock* dock = manager.GetCurrentLayout()->GetDock();
        // The snap has to be recorded as a connection too, since the sizing below relies on the
        // two edges being joined.
        EXPECT_TRUE(dock->GetDockInfo().IsConnected(kVideo, kSideRight, kBin, kSideLeft, 0, false)) << full;
        // Sizing the joined edge pushes the bin along.
        Keys({VK_RIGHT, VK_RIGHT, VK_RETURN});
        video->SendMessage(WM_SYSCOMMAND, SC_SIZE, 0);
        // Two arrows give one step of 8: the first picks the right edge, as in the system's own
        // keyboard sizing, and the second moves it from 540 to 548.
        EXPECT_EQ(WindowRectText(video->m_hWnd), "140,100,548,400") << full;
        // The bin gives way on its left and keeps its right edge at 800, so it shrinks from 260 to
        // 252.
        EXPECT_EQ(WindowRectText(bin->m_hWnd), "548,100,800,400") << full;
    }
    // The setting belongs to the system and not to the fixture, so it is put back by hand.
    SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
}

TEST_F(DockingWindowsTest, ASizingBorderTellsOfCtrlInTheHintLine) {
    services.ClearRecords();
    const std::string hint = "Press \"Ctrl\" to move the window edge without changing other window sizes.";
    // The caption belongs to the frame but sizes nothing, so it gives no hint.
    video->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(300, 105));
    EXPECT_TRUE(services.HintTexts().empty());
    // x = 499 lies just inside the video's right edge at 500.
    video->SendMessage(WM_NCMOUSEMOVE, HTRIGHT, MAKELPARAM(499, 200));
    ASSERT_EQ(services.HintTexts().size(), 1u);
    EXPECT_EQ(services.HintTexts()[0], hint);
    // Leaving the frame clears it: the pointer goes from the border into the client area.
    plat::desktop::MouseMove(300, 250);
    // The leave message arrives through the queue, so it has to be dispatched before the hint can
    // change.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    // An empty second text is what clears the hint line.
    ASSERT_EQ(services.HintTexts().size(), 2u);
    EXPECT_EQ(services.HintTexts()[1], "");
}

TEST_F(DockingWindowsTest, AFailedLeaveRequestIsTracedAndTheHintStays) {
    services.ClearRecords();
    logger_test::TempFolder logs;
    // Log file and level are shared by the whole program, so both are remembered and put back.
    const std::string before = GetLogFile();
    ASSERT_EQ(SetLogFile(logs.File("hint.log").c_str()), 0);
    const int level = GetLoggerLevel();
    // At this level the trace line is written; at a stricter one the file might lack it.
    SetLoggerLevel(GetTraceLineLevel());
    ShowDockingHint(nullptr);  // no window to track
    // Logging goes on in the background, so the file is read only after the pending lines are out.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    const std::string text = logger_test::ReadText(logs.File("hint.log"));
    // Put back before the checks, as a failing ASSERT leaves the test at once.
    SetLogFile(before.c_str());
    SetLoggerLevel(level);
    // The text is searched in two pieces, so what stands in the brackets is not compared.
    EXPECT_NE(text.find("layout_wnds("), std::string::npos) << text;
    EXPECT_NE(text.find("): _TrackMouseEvent failed, GetLastError() returned: 0x"), std::string::npos) << text;
    // The hint is shown although the request to be told of the pointer leaving has failed.
    ASSERT_EQ(services.HintTexts().size(), 1u);
    EXPECT_FALSE(services.HintTexts()[0].empty());
}

// The counterpart of the docking test: the same border message in a layout without
// LAYOUT_OPT_DOCKING. Leaving must not send an empty text either, because there is nothing to
// clear.
TEST_F(LayoutWindowsTest, WithoutDockingTheBordersGiveNoHint) {
    services.ClearRecords();
    video->SendMessage(WM_NCMOUSEMOVE, HTRIGHT, MAKELPARAM(499, 200));
    video->SendMessage(WM_NCMOUSELEAVE, 0, 0);
    EXPECT_TRUE(services.HintTexts().empty());
}

TEST_F(LayoutWindowsTest, ADisplayChangeBringsAWindowBackOntoAMonitor) {
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    ::ShowWindow(bin->m_hWnd, SW_SHOWNOACTIVATE);
    // A second monitor goes away with the windows on it.
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1280, 1024}, true), layout_test::MonitorAt({1280, 0, 2560, 1024})});
    ::MoveWindow(video->m_hWnd, 1500, 100, 400, 300, TRUE);
    ::MoveWindow(bin->m_hWnd, 1500, 500, 400, 300, TRUE);
    ::ShowWindow(bin->m_hWnd, SW_MINIMIZE);
    ::MoveWindow(explorer->m_hWnd, 1500, 100, 300, 200, TRUE);  // hidden: stays
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1280, 1024}, true)});
    // The three windows cover the three outcomes: the visible one is brought back, while the
    // minimised one and the hidden one are left as they are.
    for (CTestChildWnd* w : {video.get(), bin.get(), explorer.get()}) w->SendMessage(WM_DISPLAYCHANGE, 32, 0);
    RECT r{};
    ::GetWindowRect(video->m_hWnd, &r);
    // (1280 - 400) / 2 = 440 and (1024 - 300) / 2 = 362.
    EXPECT_EQ(RectText(r), "440,362,840,662");  // centred on the primary screen, its size kept
    ::GetWindowRect(explorer->m_hWnd, &r);
    EXPECT_EQ(r.left, 1500);
    EXPECT_TRUE(IsIconic(bin->m_hWnd));
}

TEST_F(LayoutWindowsTest, TheActiveFrameItemShowsOnTheActiveLayoutWindowOnly) {
    CWnd item;
    item.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, video->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_ACTIVE_FRAME)));
    video->ShowActiveFrame(true);
    // The style bit is read because IsWindowVisible also asks for visible parents, and the video
    // is not shown in this test.
    EXPECT_NE(GetWindowLongPtr(item.m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
    video->ShowActiveFrame(false);
    EXPECT_EQ(GetWindowLongPtr(item.m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
    bin->ShowActiveFrame(true);  // without the item: nothing
}

TEST_F(LayoutWindowsTest, ActivationWhileAnotherThreadsWindowIsActiveGoesThroughTheMainFrame) {
    ::ShowWindow(bin->m_hWnd, SW_SHOWNOACTIVATE);
    // Written by the second thread and read by this one. `other` is set last, so once it is
    // non-null the thread's ID is there as well.
    std::atomic<HWND> other{nullptr};
    std::atomic<DWORD> otherThread{0};
    // Windows belong to the thread that creates them, so this one makes, serves and destroys its
    // window itself. GetMessage returns 0 on WM_QUIT and ends the loop.
    std::thread t([&] {
        CWnd w;
        w.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr);
        ::SetActiveWindow(w.m_hWnd);
        otherThread = plat::ui::CurrentThreadId();
        other = w.m_hWnd;
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
        w.DestroyWindow();
    });
    // The other thread's activation sends to this thread's windows: answer meanwhile.
    while (other.load() == nullptr) Pump();
    ASSERT_EQ(GetActiveWindow(), other.load());
    // Set late, so that the setup above runs without a main frame.
    services.mainFrame = &frame;
    frame.activations = 0;
    ::SetActiveWindow(bin->m_hWnd);
    // Refused while the other thread's window is active, the bin is activated
    // through the main frame.
    EXPECT_EQ(GetActiveWindow(), bin->m_hWnd);
    // Exactly one activation: the frame takes it first and the bin follows.
    EXPECT_EQ(frame.activations, 1);
    services.mainFrame = nullptr;
    // The thread waits for messages until WM_QUIT reaches it, so join would not return without
    // this.
    PostThreadMessage(otherThread.load(), WM_QUIT, 0, 0);
    t.join();
}

TEST_F(LayoutWindowsTest, TheNextChildLayoutWindowComesUpAndIsActivated) {
    ActivateNextChildLayoutWindow();  // no main window yet: nothing
    services.mainFrame = &frame;
    services.activeFrame = &frame;
    ApplyLayoutWindows(kMain | kVideo | kBin | kExplorer, GetLayoutOptions(), kSwitchLeaveVisibility, 0, 0);
    for (CTestChildWnd* w : {video.get(), explorer.get(), bin.get()}) ::ShowWindow(w->m_hWnd, SW_SHOWNOACTIVATE);
    // Reduces the Z order to the three child windows, as the frame's place in it does not matter
    // here.
    const auto childOrder = [&] {
        std::vector<HWND> order;
        for (HWND h : ZOrderOf(frame.m_hWnd))
            if (h == video->m_hWnd || h == explorer->m_hWnd || h == bin->m_hWnd) order.push_back(h);
        return order;
    };
    const std::vector<HWND> before = childOrder();
    ASSERT_EQ(before.size(), 3u);
    ActivateNextChildLayoutWindow();
    // With A, B, C from the top, the call gives B, C, A: the front window goes behind the others
    // and the next one moves up.
    EXPECT_EQ(childOrder(), (std::vector<HWND>{before[1], before[2], before[0]}));
    EXPECT_EQ(GetActiveWindow(), before[1]);
    services.mainFrame = services.activeFrame = nullptr;
}

// The menu item shows the opposite of the record's bit: it is checked while bit 1 is clear. Each
// command flips the bit, so two of them lead back to the start.
TEST_F(LayoutWindowsTest, TheFrameMenuItemFlipsBringingToTheFront) {
    _tLayoutWindowInfo record;
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kBin, &record));
    ASSERT_EQ(record.userFlags & 1, 0);
    EXPECT_TRUE(bin->UpdateBringToFrontItem());
    bin->SendMessage(WM_COMMAND, ID_LAYOUT_BRING_TO_FRONT, 0);
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kBin, &record));
    EXPECT_EQ(record.userFlags & 1, 1);
    EXPECT_FALSE(bin->UpdateBringToFrontItem());
    bin->SendMessage(WM_COMMAND, ID_LAYOUT_BRING_TO_FRONT, 0);
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kBin, &record));
    EXPECT_EQ(record.userFlags & 1, 0);
}

TEST_F(LayoutWindowsTest, FloatingWindowsFollowTheirFrameLikeMiniFrames) {
    ::ShowWindow(video->m_hWnd, SW_SHOWNOACTIVATE);
    // A child layout window follows its frame.
    EXPECT_NE(GetWindowLongPtr(video->m_hWnd, GWL_STYLE) & MFS_SYNCACTIVE, 0);
    // TRUE is the window's answer that it wants to be drawn active together with its frame.
    EXPECT_EQ(video->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0), TRUE);
    video->SendMessage(WM_FLOATSTATUS, FS_DISABLE, 0);
    EXPECT_FALSE(IsWindowEnabled(video->m_hWnd));
    video->SendMessage(WM_FLOATSTATUS, FS_ENABLE, 0);
    EXPECT_TRUE(IsWindowEnabled(video->m_hWnd));
    // While the frame is active its caption stays drawn active.
    video->drawnActive.clear();
    video->SendMessage(WM_FLOATSTATUS, FS_ACTIVATE, 0);
    video->SendMessage(WM_NCACTIVATE, FALSE, 0);
    // The second entry was sent as FALSE and arrives as TRUE, because the frame counts as active
    // from FS_ACTIVATE on.
    EXPECT_EQ(video->drawnActive, (std::vector<bool>{true, true}));
    video->SendMessage(WM_FLOATSTATUS, FS_DEACTIVATE, 0);
    video->SendMessage(WM_NCACTIVATE, FALSE, 0);
    // After FS_DEACTIVATE the same message passes unchanged, which adds two false entries.
    EXPECT_EQ(video->drawnActive, (std::vector<bool>{true, true, false, false}));

    // Activating it keeps the owner frame drawn active; a foreign window does not.
    services.activeFrame = &frame;
    frame.drawnActive.clear();
    ::SetActiveWindow(video->m_hWnd);
    // The flag makes the frame keep an active caption while one of its floating windows is the
    // active one.
    EXPECT_NE(frame.m_nFlags & WF_STAYACTIVE, 0u);
    ASSERT_FALSE(frame.drawnActive.empty());
    EXPECT_TRUE(frame.drawnActive.back());
    CWnd stranger;
    stranger.CreateEx(0, nullptr, "stranger", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr);
    ::SetActiveWindow(stranger.m_hWnd);
    // The stranger does not belong to the frame, so the flag is taken back and the caption is
    // drawn inactive.
    EXPECT_EQ(frame.m_nFlags & WF_STAYACTIVE, 0u);
    EXPECT_FALSE(frame.drawnActive.back());
    services.activeFrame = nullptr;
}

}  // namespace layout_windows_test

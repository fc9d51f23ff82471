// The free project window over a real headless skinned dialog in the shipped
// skin, under the real layout manager, with a stand-in for the project's
// draw-mode window and view.
#include "layout/project/free_project_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/manager/layout_manager.h"
#include "layout/services/layout_service_functions.h"

namespace free_project_window_test {

using namespace layout_test;

// Every registration in these tests uses this id, which the fixture's one layout lists among its
// visible windows.
constexpr _tLayoutWndID kFree = LAYOUT_WINDOW_VISIBLE_PROJECT_FREE;

// Answers each message box with OK at once, so an error while loading cannot leave a test waiting
// for a user. The collected texts let a test check that no box came up.
class Boxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

// The project view: logs what reaches it.
class FakeView : public CWnd, public IProjectView {
public:
    // Records the message and still lets CWnd handle it, so the default handling that passes
    // messages up to the parents takes place as it would in a real view.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The casts to short keep the sign, since a point above or left of the area arrives as a
        // negative number.
        if (message == WM_LBUTTONDOWN) clicks.push_back(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (message == WM_SETCURSOR) ++cursors;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The host's calls go into one list as words, so a test can compare their order as well as
    // their number.
    void OnHostSetFocus() override { host.push_back("focus"); }
    void OnHostMouseActivate() override { host.push_back("mouse activate"); }
    void OnHostActivate(UINT state, BOOL) override { host.push_back("activate " + std::to_string(state)); }
    void RedrawDrawModeWindow() override { ++redraws; }
    std::vector<POINT> clicks;
    std::vector<std::string> host;
    int cursors = 0;
    int redraws = 0;
};

// The draw-mode window: the window's first child, naming the view inside it.
class FakeDrawMode : public CWnd, public IDrawModeWindow {
public:
    // A view not yet created has a null handle, which the host treats as having no view.
    HWND GetViewWindow() override { return view.m_hWnd; }
    FakeView view;
};

// Overrides the layout manager alone; the other services, GetMainFrame among them, stay as
// ILayoutServices defines them.
struct Services : ILayoutServices {
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    ILayoutWndManager* manager = nullptr;
};

// Sets up the global state a window relies on before a test creates one: the data folder, the GUI
// library, the message boxes, the layout manager and the services. Each test then creates the
// window itself, so it can check the creation too.
class FreeProjectWindowTest : public LayoutScreenTest {
protected:
    FreeProjectWindowTest() {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        // Cuts the skin's subfolder off to get the data root: "/data/Bitmaps/qzgui.4.0" becomes
        // "/data". Only the length of the suffix is used, so the configured folder must end in
        // exactly that text.
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        InitGuiLibraryObject();
        SetMessageBoxUi(&boxes);
        _tLayoutDescription d;
        d.name = "Edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = LAYOUT_OPT_FREE;
        d.visibleWindows = LAYOUT_WINDOW_VISIBLE_MAINFRAME | kFree;
        d.allowedWindows = 0xFFFF;
        // The single layout is also the current one, so registering a window and reapplying the
        // layout have something to work against.
        manager.Init({d}, LAYOUT_NUM_EDIT);
        services.manager = &manager;
        InstallLayoutServices(&services);
    }
    ~FreeProjectWindowTest() override {
        // The window goes first, while the services and library it was built on are still in
        // place. The global pointers are cleared next, as the objects they point to are members
        // that die with the fixture.
        if (window.m_hWnd != nullptr) window.DestroyWindow();
        InstallLayoutServices(nullptr);
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    // The project's draw-mode window and view go in as the window's first child.
    void AddProject() {
        // The layout has already put controls into the window, and GetViewWindow looks at the
        // first child only, so the draw-mode window is raised to the top once both windows exist.
        // The view comes second because it needs its parent's handle.
        drawMode.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, window.m_hWnd, nullptr);
        drawMode.view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, drawMode.m_hWnd, nullptr);
        ::SetWindowPos(drawMode.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Screen coordinates make windows with different parents comparable.
    static RECT ScreenRectOf(HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return r;
    }

    // Members are destroyed from last to first, so the window goes before the manager it registers
    // with.
    Boxes boxes;
    CLayoutWndManager manager;
    Services services;
    CFreeProjectWindowLayoutWnd window;
    FakeDrawMode drawMode;
};

TEST_F(FreeProjectWindowTest, OpensInTheShippedSkinAndRegistersWithTheLayout) {
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(manager.FindRegisteredWindow(kFree), &window);
    EXPECT_EQ(window.GetLayoutName(), "ProjectWindow");
    EXPECT_FALSE(window.GetShowWithLayout());
    // These two style bits come from ModifyStyleEx and DragAcceptFiles in OnInitDialog, so they
    // show that it ran.
    EXPECT_NE(GetWindowLongPtr(window.m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    EXPECT_NE(GetWindowLongPtr(window.m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    // The layout file placed its area by name; the main screen's names are known.
    EXPECT_NE(::GetDlgItem(window.m_hWnd, CFreeProjectWindow::kViewAreaId), nullptr);
    EXPECT_EQ(window.GetControlId("ID_DRAWMODE_ARRANGER"), 34736);
    EXPECT_EQ(window.GetControlId("IDC_PLACEHOLDER"), 2224);
    // Both classes are made by name, as the project view makes them.
    for (const char* name : {"CFreeProjectWindowLayoutWnd", "CFreeProjectWindow"}) {
        // CreateObject passes ownership of the new object to the caller. The cast holds for both
        // names because the layout class derives from the window class.
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
        EXPECT_NE(dynamic_cast<CFreeProjectWindow*>(made.get()), nullptr) << name;
    }
}

// Takes one window through three states: without a project, with a view over the area control, and
// with that control destroyed. The view's click list is not cleared between them, so the expected
// sizes add up.
TEST_F(FreeProjectWindowTest, TheViewSitsOnItsAreaAndTakesTheMouse) {
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    // Without a project every message takes the dialog's own path.
    EXPECT_EQ(window.GetView(), nullptr);
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    AddProject();
    ASSERT_EQ(window.GetView(), &drawMode.view);
    ::SetWindowPos(window.m_hWnd, nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The resize just made sent WM_SIZE, and that is what moved the view; AddProject leaves it 50
    // by 50 in its parent's corner.
    const HWND area = ::GetDlgItem(window.m_hWnd, CFreeProjectWindow::kViewAreaId);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(RectText(ScreenRectOf(drawMode.view.m_hWnd)), RectText(ScreenRectOf(area)));
    // A click in the window reaches the view at the point inside the area.
    POINT inArea{50, 60};
    // The expected point is worked out from the area's real position, so the test does not depend
    // on where the skin puts it. With the area at 20,30 the click at 50,60 would arrive as 30,30.
    MapWindowPoints(window.m_hWnd, area, &inArea, 1);
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    ASSERT_EQ(drawMode.view.clicks.size(), 1u);
    EXPECT_EQ(drawMode.view.clicks[0].x, inArea.x);
    EXPECT_EQ(drawMode.view.clicks[0].y, inArea.y);
    window.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(window.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Exactly one also checks the m_forwarding guard: the view's default handling offers
    // WM_SETCURSOR to its parents, and the host must not send it down a second time.
    EXPECT_EQ(drawMode.view.cursors, 1);
    window.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    window.SendMessage(WM_MOUSEACTIVATE, 0, 0);
    // WA_ACTIVE is 1, hence "activate 1". Comparing the whole list also rules out extra calls,
    // such as one for focus.
    EXPECT_EQ(drawMode.view.host, (std::vector<std::string>{"activate 1", "mouse activate"}));

    // Without the area the view fills the client area and points pass unchanged.
    ::DestroyWindow(area);
    ::SetWindowPos(window.m_hWnd, nullptr, 0, 0, 480, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    ::GetClientRect(window.m_hWnd, &client);
    // The client rectangle starts at 0,0, so it is moved to the screen to match what ScreenRectOf
    // returns.
    MapWindowPoints(window.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(RectText(ScreenRectOf(drawMode.view.m_hWnd)), RectText(client));
    window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    ASSERT_EQ(drawMode.view.clicks.size(), 2u);
    EXPECT_EQ(drawMode.view.clicks[1].x, 50);
    EXPECT_EQ(drawMode.view.clicks[1].y, 60);
}

// The layout lists the window as visible, yet applying it again hides the window because its
// registration has show-with-layout off. The window is first shown by hand, or the last check
// would hold without any switch.
TEST_F(FreeProjectWindowTest, ASwitchHidesTheWindowRegisteredNotToShowWithTheLayout) {
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    ::ShowWindow(window.m_hWnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(IsWindowVisible(window.m_hWnd));
    ReapplyCurrentLayout();
    EXPECT_FALSE(IsWindowVisible(window.m_hWnd));
}


// The caption buttons' updates show maximise or restore as the window is in
// its layout, neither while the layout keeps it maximised.
TEST_F(FreeProjectWindowTest, CaptionButtonsFollowTheWindowsStateInItsLayout) {
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    CWnd maximise, restore;
    // Neither button is created with WS_VISIBLE, so when one is seen later an update has shown it.
    ASSERT_TRUE(maximise.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, window.m_hWnd, nullptr));
    ASSERT_TRUE(restore.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, window.m_hWnd, nullptr));
    // Routes both commands to the window and reports which buttons end up visible, maximise first.
    // DoUpdate returns true only when a handler took the command, and the false keeps it from
    // disabling a command that has none.
    const auto update = [&] {
        for (auto [id, button] : {std::pair{ID_MAIN_MAXIMIZE, &maximise}, std::pair{ID_MAIN_RESTORE, &restore}}) {
            CCmdUI ui;
            ui.m_nID = static_cast<UINT>(id);
            ui.m_pOther = button;
            EXPECT_TRUE(ui.DoUpdate(&window, false)) << id;
        }
        // IsWindowVisible also needs the parent to be visible, which is why the window is shown
        // before the first update.
        return std::pair{IsWindowVisible(maximise.m_hWnd) != FALSE, IsWindowVisible(restore.m_hWnd) != FALSE};
    };
    ::ShowWindow(window.m_hWnd, SW_SHOWNOACTIVATE);
    EXPECT_EQ(update(), (std::pair{true, false}));
    ::SetWindowLongPtr(window.m_hWnd, GWL_STYLE, ::GetWindowLongPtr(window.m_hWnd, GWL_STYLE) | WS_MAXIMIZE);
    // The style bit was set directly, so the window counts as maximised without having been moved
    // or resized.
    ASSERT_TRUE(window.IsMaximized());
    EXPECT_EQ(update(), (std::pair{false, true}));
    _tLayoutWindowInfo record;
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kFree, &record));
    // The window still has its maximised style, so this flag alone accounts for the restore button
    // disappearing.
    record.flags |= LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED;
    ASSERT_TRUE(manager.SetCurrentWindowInfo(kFree, record));
    EXPECT_EQ(update(), (std::pair{false, false}));

    // An update without its button changes nothing.
    ::ShowWindow(maximise.m_hWnd, SW_SHOWNA);
    // m_pOther stays null here. The always-maximised flag is still set, so an update that named
    // the button would have hidden it again.
    CCmdUI bare;
    bare.m_nID = static_cast<UINT>(ID_MAIN_MAXIMIZE);
    EXPECT_TRUE(bare.DoUpdate(&window, false));
    EXPECT_TRUE(IsWindowVisible(maximise.m_hWnd));
}

// The frame menu's item takes its check from the window's record as the
// menu opens; a cleared option shows no check mark.
TEST_F(FreeProjectWindowTest, TheFrameMenuChecksBringingToTheFrontAsTheRecordSays) {
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    const HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_LAYOUT_BRING_TO_FRONT, "Bring to front upon mouse-click");
    // Sends the message a window gets just before a menu appears, so the handler can set the check
    // without a menu being opened on screen, then reads the item's state back.
    const auto checked = [&] {
        window.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        return (::GetMenuState(menu, ID_LAYOUT_BRING_TO_FRONT, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    _tLayoutWindowInfo before;
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kFree, &before));
    // The window's record comes with the option cleared (it stays behind).
    ASSERT_EQ(before.userFlags & 1, 1);
    // The bit runs opposite to the check mark: with bit 0 of userFlags set, the item is unchecked.
    EXPECT_FALSE(checked());
    // Each command flips the option, so two of them bring the record back to its start. The final
    // comparison covers the whole of userFlags, so a change to another bit would show as well.
    window.SendMessage(WM_COMMAND, ID_LAYOUT_BRING_TO_FRONT, 0);
    EXPECT_TRUE(checked());
    window.SendMessage(WM_COMMAND, ID_LAYOUT_BRING_TO_FRONT, 0);
    EXPECT_FALSE(checked());
    _tLayoutWindowInfo after;
    ASSERT_TRUE(manager.GetCurrentWindowInfo(kFree, &after));
    EXPECT_EQ(after.userFlags, before.userFlags);
    ::DestroyMenu(menu);
}

// The popup guard's two messages: answered 1 by a registered window, the
// activation request 0 by one that is not.
TEST_F(FreeProjectWindowTest, ThePopupGuardsMessagesAreAnswered) {
    // CreateFromTemplate makes a real window but skips RegisterWithLayout, so registration is what
    // separates the two answers to the same message.
    CFreeProjectWindowLayoutWnd unregistered;
    ASSERT_TRUE(unregistered.CreateFromTemplate(nullptr));
    EXPECT_EQ(unregistered.SendMessage(WM_LAYOUT_ACTIVATION_REFUSED, 0, 0), 0);
    unregistered.DestroyWindow();
    ASSERT_EQ(window.CreateLayoutWindow(nullptr, kFree, nullptr), 1);
    EXPECT_EQ(window.SendMessage(WM_LAYOUT_ACTIVATION_REFUSED, 0, 0), 1);
    EXPECT_EQ(window.SendMessage(WM_LAYOUT_ACTIVATED, 0, 0), 1);
}
}  // namespace free_project_window_test

namespace free_project_window_test {


// Points to a list local to the activation test and is null at other times, when the recording
// windows log nothing. It must be null again before that list goes out of scope.
std::vector<std::string>* g_log = nullptr;

// What reaches the window's procedure (the float status) and what its
// caption is drawn as (the non-client activation as it reaches the default).
void Log(const char* who, UINT message, WPARAM wParam) {
    if (g_log == nullptr) return;
    if (message == WM_FLOATSTATUS) g_log->push_back(std::string(who) + " status " + std::to_string(wParam));
}
// A handler may change the wParam of WM_NCACTIVATE before the default procedure draws the caption,
// so logging in WindowProc would show what was asked for, not what was drawn.
void LogDrawn(const char* who, UINT message, WPARAM wParam) {
    if (g_log != nullptr && message == WM_NCACTIVATE)
        g_log->push_back(std::string(who) + (wParam ? " drawn active" : " drawn inactive"));
}

// The main frame: its caption's activation messages go into the log.
class RecordingFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Log("frame", message, wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LogDrawn("frame", message, wParam);
        return CFrameWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Has the same two hooks as RecordingFrame, on the window under test. Both pass their messages on
// unchanged, so recording does not alter the behaviour being checked.
class RecordingFreeWindow : public CFreeProjectWindowLayoutWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Log("free", message, wParam);
        return CFreeProjectWindowLayoutWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LogDrawn("free", message, wParam);
        return CFreeProjectWindowLayoutWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Unlike Services it also supplies a frame, the same one as main frame and as active frame.
struct FrameServices : ILayoutServices {
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    CWnd* MainWindowActiveFrame() override { return frame; }
    CWnd* GetMainFrame() override { return frame; }
    ILayoutWndManager* manager = nullptr;
    CWnd* frame = nullptr;
};

// Moves activation between the frame, the free window it owns and an unrelated window standing for
// another program. The frame's caption must stay drawn active while either of the first two is
// active, and turn inactive when the third takes over.
TEST_F(FreeProjectWindowTest, ActivationKeepsTheFrameDrawnActiveWhileItStaysInTheProgram) {
    RecordingFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    FrameServices frameServices;
    frameServices.manager = &manager;
    frameServices.frame = &frame;
    InstallLayoutServices(&frameServices);
    CWnd stranger;
    ASSERT_TRUE(stranger.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 900, 0, 50, 50, nullptr, nullptr));
    RecordingFreeWindow free;
    ASSERT_EQ(free.CreateLayoutWindow(&frame, kFree, nullptr), 1);
    ::ShowWindow(free.m_hWnd, SW_SHOWNOACTIVATE);
    // MFS_SYNCACTIVE ties a pop-up's caption activation to its parent frame. The dialog template
    // does not contain it, so it has to be added after the template is built.
    EXPECT_NE(GetWindowLongPtr(free.m_hWnd, GWL_STYLE) & MFS_SYNCACTIVE, 0);

    // Logging starts only now, so creating and showing the windows leaves no entries.
    std::vector<std::string> log;
    g_log = &log;
    // Each case: how the frame's caption is drawn through the switch (every
    // drawing of it, in order), and how the free window's is left.
    const struct {
        const char* what;
        CWnd* from;  // made active first, out of the log
        CWnd* to;
        // Several "drawn active" entries in a row are fine: the caption was redrawn, but not once
        // as inactive, which a user would see as flicker.
        std::vector<std::string> frameDrawn;
        const char* freeLeft;
        // Expected state of WF_STAYACTIVE, the MFC flag that keeps a frame drawn active while
        // another window has the activation.
        bool frameStays;
    } cases[] = {
        {"frame active, the free window activated", &frame, &free,
         {"frame drawn active", "frame drawn active", "frame drawn active"}, "free drawn active", true},
        {"free window active, the frame activated", &free, &frame,
         {"frame drawn active", "frame drawn active", "frame drawn active"}, "free drawn active", true},
        {"free window active, another program's window activated", &free, &stranger, {"frame drawn inactive"},
         "free drawn inactive", false},
        {"frame inactive, the free window activated", &stranger, &free, {"frame drawn active"}, "free drawn active",
         true},
        {"frame inactive, the frame activated", &stranger, &frame, {"frame drawn active", "frame drawn active"},
         "free drawn active", true},
    };
    // The log is cleared once the starting window is active, so the entries belong to the one
    // switch under test. The checks of GetActiveWindow stop the test if a switch did not take
    // place.
    for (const auto& c : cases) {
        ::SetActiveWindow(c.from->m_hWnd);
        ASSERT_EQ(::GetActiveWindow(), c.from->m_hWnd) << c.what;
        log.clear();
        ::SetActiveWindow(c.to->m_hWnd);
        ASSERT_EQ(::GetActiveWindow(), c.to->m_hWnd) << c.what;
        std::vector<std::string> frameDrawn;
        std::string freeLeft;
        for (const std::string& line : log) {
            // rfind with position 0 can match only at the start, so this tests for a prefix and
            // leaves the status lines out.
            if (line.rfind("frame drawn", 0) == 0) frameDrawn.push_back(line);
            // Each hit overwrites the last, so the final drawing remains. If the free window is
            // not drawn at all, the text stays empty and the comparison fails.
            if (line.rfind("free drawn", 0) == 0) freeLeft = line;
        }
        EXPECT_EQ(frameDrawn, c.frameDrawn) << c.what;
        EXPECT_EQ(freeLeft, c.freeLeft) << c.what;
        EXPECT_EQ((frame.m_nFlags & WF_STAYACTIVE) != 0, c.frameStays) << c.what;
    }
    // The frame's window is told before the free window draws itself as the frame is.
    ::SetActiveWindow(frame.m_hWnd);
    log.clear();
    ::SetActiveWindow(free.m_hWnd);
    // An ASSERT, because the two checks after it index into the log.
    ASSERT_GE(log.size(), 2u);
    // The 4 is the wParam of WM_FLOATSTATUS as Log writes it.
    EXPECT_EQ(log[0], "free status 4");
    EXPECT_EQ(log[1], "free drawn active");
    // Logging ends before the windows are destroyed, since that can change the activation again.
    g_log = nullptr;
    free.DestroyWindow();
    stranger.DestroyWindow();
    // The installed services still point to the local frame, so the fixture's own go back in
    // before the frame is destroyed.
    InstallLayoutServices(&services);
    frame.DestroyWindow();
}

}  // namespace free_project_window_test

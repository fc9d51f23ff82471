// The view of a project on a registered main window: its initial update
// hosts the shared windows (never for the clipboard's project), painting
// while recording only marks the project, the focus makes the project the
// one that plays, the view has no frame of its own without a caption, and
// its destruction gives the windows back.
#include "app/views/tests/view_test_support.h"

#include "app/frame/main_frame_access.h"
#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "layout/layout_services.h"
#include "layout/project/free_project_window.h"
#include "layout/records/layout_symbols.h"
#include "layout/windows/layout_wnd_manager.h"
#include "platform/afx/mdi.h"

namespace view_test {
namespace {

// Stands in for the program's side of the project view. Each recorded call becomes one string, a
// verb and the project's name such as "playing Holiday", so a test can compare both which calls
// came and in what order.
class RecordingFollowers : public IProjectViewServices {
public:
    std::vector<std::string> calls;
    // The answer IsAudioRecording gives; a test flips it between two paints to see both behaviours
    // of the view.
    bool recording = false;
    void SetPlayingProject(ProjektInfo* pi) override { calls.push_back(std::string("playing ") + GetProjektName(pi)); }
    void NotifyGraphicsWindows(ProjektInfo* pi) override {
        calls.push_back(std::string("graphics ") + GetProjektName(pi));
    }
    void ActivateVirtualProjectAudio(ProjektInfo* pi) override {
        calls.push_back(std::string("audio ") + GetProjektName(pi));
    }
    // The overrides with empty bodies leave no entry in calls, so caption, position and range
    // updates cannot disturb the exact sequences the tests compare.
    void UpdateProjectCaption(ProjektInfo*, int) override {}
    void NotifyPlayPositionChanged(ProjektInfo*, int32_t, int) override {}
    void UpdateRangeInfoDisplay(ProjektInfo*) override {}
    void ShowProjectTitle(ProjektInfo* pi) override { calls.push_back(std::string("title ") + GetProjektName(pi)); }
    bool RefreshCurrentVideoMode() override { return false; }
    bool IsAudioRecording() override { return recording; }
};

class ProjectView : public ViewFixture {
protected:
    // The main window has to exist before it is registered as the main frame, because the frame is
    // handed over by pointer. The followers are installed last, once the rest stands.
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr));
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &main, nullptr, nullptr}));
        SetProjectViewServices(&followers);
    }
    // Undone so that nothing registered outlives its target: the followers are taken out before
    // the base fixture cleans up, which keeps its work out of calls, and the main frame is
    // unregistered before its window is destroyed.
    void TearDown() override {
        SetProjectViewServices(nullptr);
        ViewFixture::TearDown();
        ClearMainFrame();
        main.DestroyWindow();
    }
    CMDIFrameWnd main;
    RecordingFollowers followers;
};

TEST_F(ProjectView, TheInitialUpdateHostsTheArrangerAndNamesTheMovie) {
    CWem4View* view = ShowMovie("Holiday", 2);
    CWnd text;
    // The label must be there before the initial update, which fills it. For a child window the
    // menu argument carries the control's id, hence the widening to pointer size before the cast.
    ASSERT_TRUE(text.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, view->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_STATIC_VIP_TEXT))));
    view->OnInitialUpdate();
    ASSERT_NE(Arranger(), nullptr);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), view->m_hWnd);
    EXPECT_TRUE(Arranger()->IsVisible());
    EXPECT_FALSE(Arranger()->moves.empty());
    char buffer[32]{};
    ::GetWindowText(text.m_hWnd, buffer, sizeof buffer);
    // The label gets "Movie", whereas the title call further down carries the project's name
    // "Holiday"; the two texts are separate.
    EXPECT_STREQ(buffer, "Movie");
    // With this style the view's own painting leaves out the area of its child windows, so it does
    // not draw over the hosted arranger.
    EXPECT_NE(::GetWindowLongPtr(view->m_hWnd, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EXPECT_NE(std::find(followers.calls.begin(), followers.calls.end(), "title Holiday"), followers.calls.end());

    // Destroying the view gives the window back: the last reference destroys it.
    Log().clear();
    CloseView(view);
    EXPECT_EQ(Log(), (std::vector<std::string>{"arranger revoke drop", "arranger forget parent", "arranger deleted"}));
}

// The two spellings run while a main frame is registered, so their count of 0 comes from the name.
// "Holiday" then runs after the frame was cleared, so its 0 comes from the missing frame.
TEST_F(ProjectView, TheClipboardsProjectInAnyCaseGetsNoWindowsAndNoMainWindowNothing) {
    for (const char* name : {"VirtClip", "virtclip"}) {
        CWem4View* view = ShowMovie(name);
        view->OnInitialUpdate();
        EXPECT_EQ(DrawModeWindowCount(), 0) << name;
    }
    ClearMainFrame();
    CWem4View* view = ShowMovie("Holiday");
    view->OnInitialUpdate();
    EXPECT_EQ(DrawModeWindowCount(), 0);
}

TEST_F(ProjectView, PaintingWhileRecordingOnlyMarksTheProject) {
    CWem4View* view = ShowMovie("Holiday");
    ProjektInfo* pi = view->GetProject();
    followers.recording = true;
    // Both fields start empty so that each paint's effect can be told apart: while recording, bit
    // 0x2 gets set and pi_View stays null; the paint after recording stores the view in pi_View.
    pi->pi_Flags = 0;
    pi->pi_View = nullptr;
    view->OnDraw(nullptr);
    EXPECT_EQ(pi->pi_Flags & 0x2u, 0x2u);
    EXPECT_EQ(pi->pi_View, nullptr);
    followers.recording = false;
    view->OnDraw(nullptr);
    EXPECT_EQ(pi->pi_View, static_cast<CView*>(view));
}

TEST_F(ProjectView, TheFocusMakesTheProjectTheOneThatPlays) {
    CWem4View* view = ShowMovie("Holiday");
    // Showing the movie may already have left entries, so the list is emptied to hold just what
    // the focus message causes.
    followers.calls.clear();
    view->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(followers.calls, (std::vector<std::string>{"playing Holiday", "graphics Holiday", "audio Holiday"}));
    followers.calls.clear();
    // A mouse activation has to run the same three steps in the same order as the focus.
    view->SendMessage(WM_MOUSEACTIVATE, 0, 0);
    EXPECT_EQ(followers.calls, (std::vector<std::string>{"playing Holiday", "graphics Holiday", "audio Holiday"}));
    // A nonzero result tells the system that the background needs no further erasing.
    EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(ProjectView, AViewWithoutACaptionHasNoFrameOfItsOwn) {
    CWem4View* bare = ShowMovie("Bare");
    RECT window{}, client{};
    ::GetWindowRect(bare->m_hWnd, &window);
    ::GetClientRect(bare->m_hWnd, &client);
    // A client rectangle starts at 0,0, so its right and bottom are its width and height. They
    // equal the window's full size just when no border or caption takes space.
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);

    auto doc = std::make_unique<ProjectDocument>();
    auto view = std::make_unique<TestView>();
    doc->AddView(view.get());
    ASSERT_TRUE(view->CreateEx(0, nullptr, "captioned", WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200,
                               parent.m_hWnd, nullptr));
    ::GetClientRect(view->m_hWnd, &client);
    // The counterpart: of the 200 pixels of height the caption takes a part, so the client area
    // must come out lower.
    EXPECT_LT(client.bottom, 200);
    view->DestroyWindow();
}

// A layout manager that only says which kind of layout is current.
class CurrentLayoutOnly : public layout::ILayoutWndManager {
public:
    std::vector<layout::CLayout*> GetLayouts() const override { return {}; }
    layout::CLayout* GetActualLayout(layout::_tLayoutNumber) const override { return nullptr; }
    std::vector<layout::CLayoutWnd*> GetLayoutWindows() const override { return {}; }
    void UnregisterLayoutWindow(layout::CLayoutWnd*) override {}
    layout::_tLayoutWndID GetCurrentVisibleWindows() const override { return visible; }
    int32_t GetCurrentOptions() const override { return options; }
    layout::_tLayoutWndID visible = 0;
    int32_t options = 0;
};

// Hands out a manager it does not own; the pointer is null until a test's setup fills it in.
struct ManagerServices : layout::ILayoutServices {
    layout::ILayoutWndManager* GetLayoutManager() override { return manager; }
    layout::ILayoutWndManager* manager = nullptr;
};

// A view that makes its free project window, as the program's does.
class FreeWindowView : public CWem4View {};

// The shipped skin, the library and the layout's answers for one test.
class FreeLayout {
public:
    // The data folder is the skin folder without its last two parts: "/x/Bitmaps/qzgui.4.0" gives
    // "/x". The cut goes by length alone, so the skin folder's path must end in exactly that text.
    // The variable is set before the library object is initialised, and the manager has its
    // answers before the services are installed.
    FreeLayout() {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        InitGuiLibraryObject();
        manager.options = layout::LAYOUT_OPT_FREE;
        manager.visible = layout::LAYOUT_WINDOW_VISIBLE_PROJECT_FREE;
        services.manager = &manager;
        layout::InstallLayoutServices(&services);
    }
    // The services come out first, since they and the manager are members that die right after
    // this body. The variable is removed as well, because it belongs to the whole process and
    // would reach later tests.
    ~FreeLayout() {
        layout::InstallLayoutServices(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    CurrentLayoutOnly manager;
    ManagerServices services;
};

// A movie "Holiday" in a view that makes its free project window, in `parent`.
struct FreeMovie {
    // The document knows its project before the view is added and its window created. A
    // constructor cannot use the ASSERT macros, which return from the function, so the outcome is
    // kept in made for the test to check.
    FreeMovie(ProjektInfo* project, HWND parent, int width, int height) : pi(project) {
        doc.project = pi;
        doc.AddView(&view);
        made = view.CreateEx(0, nullptr, "free", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent, nullptr) != 0;
        pi->pi_View = static_cast<CView*>(&view);
    }
    // A test may have destroyed the window itself, which leaves the handle null, hence the check.
    // The project is not released here, so its pointer to the view must be cleared before the view
    // goes.
    ~FreeMovie() {
        if (view.m_hWnd != nullptr) view.DestroyWindow();
        pi->pi_View = nullptr;
    }
    ProjektInfo* pi;
    ProjectDocument doc;
    FreeWindowView view;
    bool made = false;
};

TEST_F(ProjectView, InAFreeLayoutTheWindowsLiveInTheFreeProjectWindow) {
    // Declared ahead of the movie so that it is destroyed after it: the view's window still finds
    // the layout services installed when it goes.
    FreeLayout free;
    ProjektParams p = VirtualParams("Holiday");
    FreeMovie movie(CreateProjekt(&p, 0), parent.m_hWnd, 640, 480);
    ASSERT_TRUE(movie.made);
    FreeWindowView& view = movie.view;
    view.OnInitialUpdate();
    ASSERT_NE(view.FreeProjectWindow(), nullptr);
    const HWND window = view.FreeProjectWindow()->m_hWnd;
    EXPECT_EQ(GetDrawModeContainer(&view), window);
    ASSERT_NE(Arranger(), nullptr);
    // Made in the view; the view's activation moves it into the free window.
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), view.m_hWnd);
    AttachDrawModeWindows(&view, true);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), window);
    PlaceDrawModeWindows(&view);
    // The placeholder is measured in screen coordinates and then converted to the free window's,
    // because the moves of a child window are relative to its parent.
    RECT place{};
    ::GetWindowRect(::GetDlgItem(window, IDC_PLACEHOLDER), &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_FALSE(Arranger()->moves.empty());
    // The expectation above does not end the test when it fails, and back() on an empty list is
    // undefined, so the comparison needs its own check.
    if (!Arranger()->moves.empty()) {
        EXPECT_EQ(Arranger()->moves.back().left, place.left);
        EXPECT_EQ(Arranger()->moves.back().bottom, place.bottom);
    }

    // An embedded layout: the view holds them again once it is active.
    free.manager.options = layout::LAYOUT_OPT_EMBEDDED;
    // The container follows the changed option at once; moving the arranger back to the view takes
    // the attach call after it.
    EXPECT_EQ(GetDrawModeContainer(&view), view.m_hWnd);
    AttachDrawModeWindows(&view, true);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), view.m_hWnd);
    view.DestroyWindow();
    EXPECT_EQ(view.FreeProjectWindow(), nullptr);
}

TEST_F(ProjectView, TheActiveChildsViewIsLaidOverTheFreeProjectWindowsPlaceHolder) {
    FreeLayout free;
    // MDI children live in the frame's client window, so one is made unless the frame already has
    // it.
    if (main.m_hWndMDIClient == nullptr) {
        ASSERT_TRUE(main.CreateClient());
    }
    CMDIChildWnd child;
    ASSERT_TRUE(child.Create(nullptr, "Holiday", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 400},
                             &main));
    ProjektParams p = VirtualParams("Holiday");
    FreeMovie movie(CreateProjekt(&p, 0), child.m_hWnd, 300, 200);
    ASSERT_TRUE(movie.made);
    FreeWindowView& view = movie.view;
    main.MDIActivate(&child);
    view.OnInitialUpdate();
    ASSERT_NE(view.FreeProjectWindow(), nullptr);
    ASSERT_NE(Arranger(), nullptr);
    ASSERT_EQ(main.MDIGetActive(), &child);

    FitViewIntoContainer(&view);
    const HWND window = view.FreeProjectWindow()->m_hWnd;
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), window);
    // Both rectangles are in screen coordinates, so they can be compared directly whatever parents
    // the two windows have.
    RECT place{}, laid{};
    ::GetWindowRect(::GetDlgItem(window, IDC_PLACEHOLDER), &place);
    ::GetWindowRect(view.m_hWnd, &laid);
    EXPECT_EQ(laid.left, place.left);
    EXPECT_EQ(laid.top, place.top);
    EXPECT_EQ(laid.right, place.right);
    EXPECT_EQ(laid.bottom, place.bottom);

    // Another child becomes active: this view is left where it is.
    CMDIChildWnd other;
    ASSERT_TRUE(other.Create(nullptr, "Trip", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100},
                             &main));
    main.MDIActivate(&other);
    ASSERT_EQ(main.MDIGetActive(), &other);
    // The option is switched while the other child is active. If the call ignored activation, the
    // arranger would now move back into the view; its unchanged parent shows that it does not.
    free.manager.options = layout::LAYOUT_OPT_EMBEDDED;
    FitViewIntoContainer(&view);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), window);

    // Active again in an embedded layout: the windows come back into the view.
    main.MDIActivate(&child);
    // The same call with the same option as before; just the active child differs, so the
    // arranger's return is due to the activation.
    FitViewIntoContainer(&view);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), view.m_hWnd);
    // The view's window was created inside the child, so it goes first; destroying the child would
    // take it along.
    view.DestroyWindow();
    other.DestroyWindow();
    child.DestroyWindow();
}

}  // namespace
}  // namespace view_test

// The view of a project on a registered main window: its initial update
// hosts the shared windows (never for the clipboard's project), painting
// while recording only marks the project, the focus makes the project the
// one that plays, the view has no frame of its own without a caption, and
// its destruction gives the windows back.
#include "app/views/tests/view_test_support.h"

#include "app/frame/main_frame_access.h"
#include "platform/afx/mdi.h"

namespace view_test {
namespace {

class RecordingFollowers : public IProjectViewServices {
public:
    std::vector<std::string> calls;
    bool recording = false;
    void SetPlayingProject(ProjektInfo* pi) override { calls.push_back(std::string("playing ") + GetProjektName(pi)); }
    void NotifyGraphicsWindows(ProjektInfo* pi) override {
        calls.push_back(std::string("graphics ") + GetProjektName(pi));
    }
    void ActivateVirtualProjectAudio(ProjektInfo* pi) override {
        calls.push_back(std::string("audio ") + GetProjektName(pi));
    }
    void UpdateProjectCaption(ProjektInfo*, int) override {}
    void NotifyPlayPositionChanged(ProjektInfo*, int32_t, int) override {}
    void UpdateRangeInfoDisplay(ProjektInfo*) override {}
    void ShowProjectTitle(ProjektInfo* pi) override { calls.push_back(std::string("title ") + GetProjektName(pi)); }
    bool RefreshCurrentVideoMode() override { return false; }
    bool IsAudioRecording() override { return recording; }
};

class ProjectView : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr));
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &main, nullptr, nullptr}));
        SetProjectViewServices(&followers);
    }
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
    ASSERT_TRUE(text.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, view->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_STATIC_VIP_TEXT))));
    view->OnInitialUpdate();
    ASSERT_NE(Arranger(), nullptr);
    EXPECT_EQ(::GetParent(Arranger()->GetHwnd()), view->m_hWnd);
    EXPECT_TRUE(Arranger()->IsVisible());
    EXPECT_FALSE(Arranger()->moves.empty());
    char buffer[32]{};
    ::GetWindowText(text.m_hWnd, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Movie");
    EXPECT_NE(::GetWindowLongPtr(view->m_hWnd, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EXPECT_NE(std::find(followers.calls.begin(), followers.calls.end(), "title Holiday"), followers.calls.end());

    // Destroying the view gives the window back: the last reference destroys it.
    Log().clear();
    CloseView(view);
    EXPECT_EQ(Log(), (std::vector<std::string>{"arranger revoke drop", "arranger forget parent", "arranger deleted"}));
}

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
    followers.calls.clear();
    view->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(followers.calls, (std::vector<std::string>{"playing Holiday", "graphics Holiday", "audio Holiday"}));
    followers.calls.clear();
    view->SendMessage(WM_MOUSEACTIVATE, 0, 0);
    EXPECT_EQ(followers.calls, (std::vector<std::string>{"playing Holiday", "graphics Holiday", "audio Holiday"}));
    EXPECT_EQ(view->SendMessage(WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(ProjectView, AViewWithoutACaptionHasNoFrameOfItsOwn) {
    CWem4View* bare = ShowMovie("Bare");
    RECT window{}, client{};
    ::GetWindowRect(bare->m_hWnd, &window);
    ::GetClientRect(bare->m_hWnd, &client);
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);

    auto doc = std::make_unique<ProjectDocument>();
    auto view = std::make_unique<TestView>();
    doc->AddView(view.get());
    ASSERT_TRUE(view->CreateEx(0, nullptr, "captioned", WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 200,
                               parent.m_hWnd, nullptr));
    ::GetClientRect(view->m_hWnd, &client);
    EXPECT_LT(client.bottom, 200);
    view->DestroyWindow();
}

}  // namespace
}  // namespace view_test

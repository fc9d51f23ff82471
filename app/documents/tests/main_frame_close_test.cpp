// Closing the program's real main frame with movies shown in real project
// documents: the questions about changed movies (asked once, by the frame),
// the order in which the close winds the program down and where it stops,
// and the window manager's close and File Exit taking the same road; over the same
// frame, the arranger window's movie title.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/project_document.h"
#include "app/documents/project_titles.h"
#include "app/documents/project_windows.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_close.h"
#include "app/frame/main_frame_timers.h"
#include "app/skin/marker_skin.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "app/views/draw_mode_window_base.h"
#include "app/views/draw_mode_window_map.h"
#include "app/widgets/toolbars/tool_dialog.h"
#include "core/messages/app_services.h"
#include "core/system/version_info.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/skin/main_screen_skin.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_file.h"
#include "platform/afx/app.h"

namespace main_frame_close_test {

namespace fs = std::filesystem;

// The step names of the close in the order they ran.
class RecordingClose : public IMainFrameCloseServices {
public:
    std::vector<std::string> steps;
    bool busy = false, playing = false, closeFails = false, discAgainFails = false;
    ProjektInfo* disc = nullptr;

    bool IsDiscModuleBusy() override { return Note("disc module busy", busy); }
    void StoreWindowLayout() override { steps.push_back("store layout"); }
    bool IsPlaybackRunning() override { return Note("playing", playing); }
    void StopPlayback(uint32_t flags) override { steps.push_back("stop playback " + std::to_string(flags)); }
    bool HasOnDiscEditingProject() override { return Note("on-disc editing", false); }
    ProjektInfo* DiscProject() override {
        steps.push_back("disc project");
        return disc;
    }
    bool MayCloseWithDiscProject(ProjektInfo*) override { return Note("may close with disc", true); }
    std::vector<ProjektInfo*> ShownMovies() override {
        steps.push_back("shown movies");
        return IMainFrameCloseServices::ShownMovies();
    }
    CloseSaveAnswer AskSaveChangedMovie(ProjektInfo* movie) override {
        steps.push_back("ask");
        return IMainFrameCloseServices::AskSaveChangedMovie(movie);
    }
    void WindDownTools() override { steps.push_back("wind down tools"); }
    void StoreOpenProjects() override { steps.push_back("store open projects"); }
    void LeaveScreenModeOne() override { steps.push_back("screen mode 0"); }
    bool AskDiscProjectAgain(ProjektInfo*) override { return Note("disc again", !discAgainFails); }
    void CloseDiscMaker() override { steps.push_back("close disc maker"); }
    void StopSmartPreview() override { steps.push_back("stop smart preview"); }
    bool CloseAllProjects() override {
        steps.push_back("close all projects");
        return !closeFails && IMainFrameCloseServices::CloseAllProjects();
    }
    void KillHeartbeat(HWND frame) override {
        steps.push_back("kill heartbeat");
        IMainFrameCloseServices::KillHeartbeat(frame);
    }
    void StopVideoModeHelper() override { steps.push_back("stop video mode helper"); }
    void ReleasePluginDialogs() override { steps.push_back("release plug-in dialogs"); }
    void EndUsageStatistics() override { steps.push_back("end statistics"); }

private:
    bool Note(const char* name, bool answer) {
        steps.push_back(name);
        return answer;
    }
};

class ProgramApp : public CWinApp {
public:
    ProgramApp() : CWinApp("close") {}
};

class MainFrameClose : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        const std::string data = TempPath("data");
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", data, {}, &error))
            << error;
        // The tool bars' layouts as the build leaves them beside the program.
        fs::create_symlink(VIDCRAFT_SHIPPED_SKIN_FOLDER, data + "/Bitmaps/qzgui.4.0");
        setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ForgetSkin();
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        SetRequesterUi(nullptr);
        HeadlessRequesters().Reset();
        movies_ = TempPath("movies") + "/";
        fs::create_directories(movies_);
        templ = new CWemMultiDocTemplate;
        app.AddDocTemplate(templ);
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        ASSERT_TRUE(frame->BecomeMainFrame());
        hwnd = frame->m_hWnd;
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
    }
    void TearDown() override {
        SetMainFrameCloseServices(nullptr);
        if (frame && ::IsWindow(hwnd)) frame->DestroyWindow();
        frame.reset();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        app.m_pMainWnd = nullptr;
        GlobalNewProjektPI = nullptr;
        HeadlessRequesters().Reset();
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        CWnd::DeleteTempMap();
        unsetenv("VIDCRAFT_DATA_DIR");
        ForgetSkin();
        ProjektFixture::TearDown();
    }
    static void ForgetSkin() {
        SetSkinNumber(0);
        ForgetSkinTables();
        ForgetSkinBackgroundCount();
        ForgetMarkerSkin();
    }
    // A movie saved once in its folder and shown through File New; changed on request.
    ProjektInfo* Show(const char* name, bool changed) {
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = movies_.c_str();
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        SetProjectSavedFlag(pi, 1);
        GlobalNewProjektPI = pi;
        frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        GlobalNewProjektPI = nullptr;
        EXPECT_NE(FindProjectDocument(pi), nullptr) << name;
        if (changed) MarkProjektChanged(pi);
        return pi;
    }
    void Close() { frame->SendMessage(WM_CLOSE, 0, 0); }
    bool WindowGone() const { return !::IsWindow(hwnd); }
    int32_t Movies() const { return GetSampleBase()->sb_PLProjektCount; }
    std::vector<ShownRequester> Questions() const { return HeadlessRequesters().Shown(); }

    ProgramApp app;
    CWemMultiDocTemplate* templ = nullptr;
    message_box_test::RecordingMessageBoxUi boxes;
    std::unique_ptr<CMainFrame> frame;
    HWND hwnd = nullptr;
    std::string movies_;
};

TEST_F(MainFrameClose, AChangedMovieIsAskedAboutOnceAndCancelKeepsEverything) {
    ProjektInfo* movie = Show("Changed.MVP", true);
    Show("Untouched.MVP", false);
    const int32_t shown = Movies();

    // Save project, Don't save, Cancel: Cancel (the third) keeps the window and the movie.
    HeadlessRequesters().Script(RequesterAction::Press(3));
    Close();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].text.find("Changed.MVP"), std::string::npos) << Questions()[0].text;
    EXPECT_EQ(Questions()[0].buttons.size(), 3u);
    EXPECT_FALSE(WindowGone());
    EXPECT_EQ(Movies(), shown);
    EXPECT_GT(GetChangeCount(movie), 0);
    EXPECT_NE(FindProjectDocument(movie), nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    EXPECT_FALSE(fs::exists(movies_ + "Changed.MVP"));
}

TEST_F(MainFrameClose, DontSaveClosesWithoutWritingOrASecondQuestion) {
    Show("Changed.MVP", true);
    HeadlessRequesters().Script(RequesterAction::Press(2));
    Close();
    EXPECT_EQ(Questions().size(), 1u);
    // The movie's own document asked nothing more.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(Movies(), 0);
    EXPECT_FALSE(fs::exists(movies_ + "Changed.MVP"));
}

TEST_F(MainFrameClose, SaveWritesTheMovieAndThenCloses) {
    Show("Changed.MVP", true);
    HeadlessRequesters().Script(RequesterAction::Press(1));
    Close();
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::exists(movies_ + "Changed.MVP"));
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(Movies(), 0);
}

TEST_F(MainFrameClose, AnUnchangedProgramClosesWithoutAsking) {
    Show("Untouched.MVP", false);
    Close();
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(Movies(), 0);
}

// The whole close in order, and where each refusal ends it: nothing after
// the refusing step runs, and the statistics end only with the window.
TEST_F(MainFrameClose, StepsRunInOrderAndARefusalEndsTheCloseWhereItHappens) {
    const std::vector<std::string> start = {"disc module busy", "store layout", "playing", "on-disc editing",
                                            "disc project"};
    const std::vector<std::string> tail = {"wind down tools", "store open projects", "screen mode 0"};
    const std::vector<std::string> end = {"close disc maker", "stop smart preview", "close all projects"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    ProjektInfo* someMovie = Show("Untouched.MVP", false);
    const struct {
        const char* name;
        void (*arrange)(RecordingClose&, ProjektInfo*);
        std::vector<std::string> steps;
        bool closes;
    } cases[] = {
        {"disc module at work", [](RecordingClose& r, ProjektInfo*) { r.busy = true; }, {"disc module busy"}, false},
        {"playing", [](RecordingClose& r, ProjektInfo*) { r.playing = true; },
         {"disc module busy", "store layout", "playing", "stop playback 65"}, false},
        {"disc project asked again refuses",
         [](RecordingClose& r, ProjektInfo* m) {
             r.disc = m;
             r.discAgainFails = true;
         },
         join({start, {"may close with disc"}, tail, {"disc again"}}), false},
        {"a project stays open",
         [](RecordingClose& r, ProjektInfo*) { r.closeFails = true; },
         join({start, {"shown movies"}, tail, end, {"release plug-in dialogs"}}), false},
        {"everything closes", [](RecordingClose&, ProjektInfo*) {},
         join({start, {"shown movies"}, tail, end,
               {"kill heartbeat", "stop video mode helper", "release plug-in dialogs", "end statistics"}}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingClose recording;
        c.arrange(recording, someMovie);
        SetMainFrameCloseServices(&recording);
        Close();
        EXPECT_EQ(recording.steps, c.steps);
        EXPECT_EQ(WindowGone(), c.closes);
        // A refused close leaves the heartbeat running: the window is still alive.
        if (!c.closes) {
            EXPECT_TRUE(::IsWindow(hwnd));
        }
    }
}

// The window manager's close arrives as a posted WM_CLOSE, File Exit posts
// one too, the program's two close commands run it directly: all take the
// same close, with its question.
TEST_F(MainFrameClose, TheWindowManagersCloseAndTheCloseCommandsTakeTheSameRoad) {
    for (const UINT command : {0u, UINT(ID_APP_EXIT), CMainFrame::kCloseCommand, CMainFrame::kQuitCommand}) {
        SCOPED_TRACE(command);
        if (WindowGone()) {
            frame = std::make_unique<CMainFrame>();
            ASSERT_TRUE(frame->LoadFrame());
            ASSERT_TRUE(frame->BecomeMainFrame());
            hwnd = frame->m_hWnd;
        }
        HeadlessRequesters().Reset();
        Show("Changed.MVP", true);
        HeadlessRequesters().Script(RequesterAction::Press(3));
        if (command != 0)
            frame->SendMessage(WM_COMMAND, command, 0);
        else
            ::PostMessage(hwnd, WM_CLOSE, 0, 0);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        EXPECT_EQ(Questions().size(), 1u);
        EXPECT_FALSE(WindowGone());
        // Asked again, Don't save lets it go.
        HeadlessRequesters().Script(RequesterAction::Press(2));
        ::PostMessage(hwnd, WM_CLOSE, 0, 0);
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            ::DispatchMessage(&msg);
        }
        EXPECT_TRUE(WindowGone());
        EXPECT_EQ(Movies(), 0);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

}  // namespace main_frame_close_test

namespace main_frame_close_test {

// The arranger window of the program's main frame shows the caption of the
// movie whose view holds it, and only that movie's.
TEST_F(MainFrameClose, TheArrangerWindowsMovieTitleIsTheCaptionOfTheMovieItShows) {
    const auto text = [](HWND window) {
        char buffer[300] = {};
        ::GetWindowText(window, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // A movie is captioned with its title: its file name without the extension.
    ProjektInfo* first = Show("First.MVP", false);
    ASSERT_NE(first, nullptr);
    ShowProjectCaption(first);
    EXPECT_STREQ(first->pi_Caption, "First");
    const HWND arranger = GetDrawModeWnd(GetProjectView(first), first->pi_DrawMode);
    ASSERT_NE(arranger, nullptr);
    const HWND title = ::GetDlgItem(arranger, IDC_VIP_MOVIE_TITLE);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(text(title), "First");
    EXPECT_EQ(text(static_cast<CWnd*>(first->pi_FrameWnd)->m_hWnd), "First");

    // A second movie takes the window over; the first one's title no longer reaches it.
    ProjektInfo* second = Show("Second.MVP", false);
    ASSERT_NE(second, nullptr);
    ShowProjectCaption(second);
    ASSERT_EQ(GetDrawModeWnd(GetProjectView(second), second->pi_DrawMode), arranger);
    EXPECT_EQ(text(title), ProjectCaptionText(second));
    SetProjectWindowTitles(first, "Renamed");
    EXPECT_EQ(text(title), ProjectCaptionText(second));
    EXPECT_EQ(text(static_cast<CWnd*>(first->pi_FrameWnd)->m_hWnd), "Renamed");
    SetProjectWindowTitles(second, "Retitled");
    EXPECT_EQ(text(title), "Retitled");
}

}  // namespace main_frame_close_test

namespace main_frame_close_test {

// The main frame's caption names the movie of its active child window: a new
// movie, a movie loaded from its file, another child activated, a new name.
class MainFrameTitle : public MainFrameClose {
protected:
    static std::string Text(HWND window) {
        char buffer[300] = {};
        ::GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    // The top bar's caption control, wherever the tool dialog put it.
    static HWND FindControl(HWND parent, int id) {
        for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(child) == id) return child;
            if (const HWND found = FindControl(child, id)) return found;
        }
        return nullptr;
    }
    // The caption the frame and its caption control show for `caption`.
    void ExpectCaption(const std::string& caption) {
        const std::string title = MakeMainFrameTitle(GetProductName(), caption);
        EXPECT_EQ(Text(hwnd), title);
        if (const HWND control = FindControl(hwnd, IDC_GENERALCONTROLS_STC_CAPTION)) {
            EXPECT_EQ(Text(control), title);
        }
    }
};

TEST_F(MainFrameTitle, TheCaptionFollowsTheActiveMoviesTitle) {
    // No movie: the default project name, as before.
    ExpectCaption(AppServices().GetDefaultProjectName());
    ASSERT_NE(FindControl(hwnd, IDC_GENERALCONTROLS_STC_CAPTION), nullptr);

    ProjektInfo* first = Show("First.MVP", false);
    ASSERT_NE(first, nullptr);
    ShowProjectCaption(first);
    ExpectCaption("First");

    ProjektInfo* second = Show("Second.MVP", false);
    ASSERT_NE(second, nullptr);
    ShowProjectCaption(second);
    ExpectCaption("Second");

    // Activating the other child brings its movie's caption back.
    frame->MDIActivate(static_cast<CWnd*>(first->pi_FrameWnd));
    ASSERT_EQ(frame->MDIGetActive(), first->pi_FrameWnd);
    ExpectCaption("First");

    // A new name of the active movie reaches the caption; one of another movie does not.
    SetProjectWindowTitles(first, "Renamed");
    ExpectCaption("Renamed");
    SetProjectWindowTitles(second, "Retitled");
    ExpectCaption("Renamed");
    frame->MDIActivate(static_cast<CWnd*>(second->pi_FrameWnd));
    ExpectCaption("Retitled");

    // Closing windows: the caption names the child left active, then none
    // (the client passes activation on to a shown child only).
    frame->ShowWindow(SW_SHOW);
    ::DestroyWindow(static_cast<CWnd*>(second->pi_FrameWnd)->m_hWnd);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    ExpectCaption("Renamed");
    ::DestroyWindow(frame->MDIGetActive()->m_hWnd);
    ASSERT_EQ(frame->MDIGetActive(), nullptr);
    ExpectCaption(AppServices().GetDefaultProjectName());
}

TEST_F(MainFrameTitle, ALoadedMovieNamesTheCaption) {
    ProjektParams p = VirtualParams("two tracks.zuz");
    p.pp_DirName = movies_.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* saved = CreateProjekt(&p, 0);
    ASSERT_NE(saved, nullptr);
    const std::string path = movies_ + "two tracks.zuz";
    ASSERT_TRUE(SaveProjectFile(saved, path));
    DeleteProjekt(saved);

    auto* doc = dynamic_cast<CWem4Doc*>(app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    ProjektInfo* pi = doc->GetProject();
    ASSERT_NE(pi, nullptr);
    ShowProjectCaption(pi);
    ASSERT_FALSE(doc->GetTitle().IsEmpty());
    EXPECT_EQ(Text(static_cast<CWnd*>(pi->pi_FrameWnd)->m_hWnd), doc->GetTitle().GetString());
    ExpectCaption(doc->GetTitle().GetString());
    EXPECT_NE(Text(hwnd), MakeMainFrameTitle(GetProductName(), AppServices().GetDefaultProjectName()));
}

}  // namespace main_frame_close_test

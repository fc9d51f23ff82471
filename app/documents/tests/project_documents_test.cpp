// Project documents on a real headless MDI frame through the framework's
// commands: File New with and without a project handed over, activation
// order, the questions and refusals on closing, and files opened through
// File Open, which the loader shows in a document of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/documents/project_document.h"
#include "app/documents/project_close_windows.h"
#include "app/documents/project_titles.h"
#include "app/documents/project_windows.h"
#include "app/documents/tests/scripted_boxes.h"
#include "app/preview/source_preview.h"
#include "core/memory/list_access.h"
#include "core/messages/message_box_ui.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"

namespace project_documents_test {

using documents_test::ScriptedBoxes;

// The activation steps in the order they came.
class RecordingActivation : public IProjectActivationServices {
public:
    std::vector<std::string> steps;
    // This step carries no project, so it is logged as a bare "stop"; the others go through Add
    // and carry a name.
    void StopPlayback() override { steps.push_back("stop"); }
    void SetMixerProject(ProjektInfo* pi) override { Add("mixer", pi); }
    void SetPlayingProject(ProjektInfo* pi) override { Add("playing", pi); }
    void NotifyGraphicsWindows(ProjektInfo* pi) override { Add("graphics", pi); }
    void ReleaseOtherProjectObjects(ProjektInfo* pi) override { Add("release others", pi); }
    void ShowProjectTitle(ProjektInfo* pi) override { Add("title", pi); }
    void ProjectActivatedEvent(ProjektInfo* pi) override { Add("event 23", pi); }
    void UpdateStoryboardFlag(ProjektInfo* pi) override { Add("storyboard", pi); }
    void UpdateDVLiveOutput(ProjektInfo* pi) override { Add("live output", pi); }
    void NotifyPlayPositionChanged(ProjektInfo* pi) override { Add("play position", pi); }
    void UpdateRangeInfoDisplay(ProjektInfo* pi) override { Add("range", pi); }
    void ActiveProjectWindowChanged(ProjektInfo* pi) override { Add("event 39", pi); }

private:
    // The entry is the step and the project's name, such as "mixer Holiday". A null project
    // becomes "-", so a child that loses the activation leaves "event 39 -" in the log.
    void Add(const char* step, ProjektInfo* pi) { steps.push_back(std::string(step) + " " + (pi ? GetProjektName(pi) : "-")); }
};

// Playback of one project that the test starts and that closing stops.
class FakePlayback : public IPlaybackServices {
public:
    // Null means that nothing plays. A test sets it to the project of a shown document, and both
    // StopPlayback and AbortPlayback set it back to null.
    ProjektInfo* playing = nullptr;
    std::vector<uint32_t> stops;
    ProjektInfo* GetPlayingProject() override { return playing; }
    // A null project asks whether anything plays at all; otherwise only the playing project itself
    // answers true. The flags are ignored.
    bool IsPlaying(ProjektInfo* pi, uint32_t) override { return playing && (!pi || pi == playing); }
    void StopPlayback(uint32_t options) override {
        // The options are kept so that a test can tell which kind of stop was asked for. Clearing
        // `playing` matters as much: a close that was refused because of playback finds nothing
        // playing the next time.
        stops.push_back(options);
        playing = nullptr;
    }
    void AbortPlayback() override { playing = nullptr; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not in this test";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

// An application whose file prompt is answered by the test: `chosen` is set first, then
// ID_FILE_OPEN is sent to the main frame.
class CProgramLikeApp : public CWinApp {
public:
    CProgramLikeApp() : CWinApp("documents") {}
    CString chosen;
    bool PromptOpenFileName(CString& path, const CString&) override {
        path = chosen;
        // An empty path answers false, as a cancelled dialog would.
        return !chosen.IsEmpty();
    }
};

// Each test gets an application, a main frame and one document template of its own, and works on
// them through window messages. Boxes and activation steps are recorded instead of shown or
// carried out.
class ProjectDocuments : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The test's thread is entered as the UI thread before the first window exists, since it
        // creates the windows and sends all their messages.
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        SetMessageBoxUi(&boxes);
        SetProjectActivationServices(&activation);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        // The raw pointer is kept only so that the tests can count the open documents; the
        // template is handed to the application, and the fixture never deletes it.
        templ = new CWemMultiDocTemplate;
        app.AddDocTemplate(templ);
    }
    void TearDown() override {
        // The frame goes first, while the activation services are still installed, so that steps
        // reported by children closing with it still find their receiver. The handle is checked
        // because the window may be gone already.
        if (main.m_hWnd) main.DestroyWindow();
        app.m_pMainWnd = nullptr;
        CWnd::DeleteTempMap();
        SetProjectActivationServices(nullptr);
        SetPlaybackServices(nullptr);
        // These pointers outlive a test, and GlobalNewProjekt may still point at parameters that
        // were local to its body. Left set, they would be picked up by the next File New.
        GlobalNewProjekt = nullptr;
        GlobalNewProjektPI = nullptr;
        ProjektFixture::TearDown();
    }
    // SendMessage returns only when the command has been handled, so a test can check the result
    // on its next line.
    void Command(UINT id) { main.SendMessage(WM_COMMAND, id, 0); }
    // The way leads from the active child window to its frame's document. The result is null
    // without a child, and also when the document is of another class.
    CWem4Doc* ActiveDocument() const {
        auto* child = static_cast<CFrameWnd*>(main.MDIGetActive());
        return child ? dynamic_cast<CWem4Doc*>(child->GetActiveDocument()) : nullptr;
    }
    // The count covers projects whether or not a window shows them, so comparing it before and
    // after a step tells an adopted project from a newly created one.
    int32_t Movies() const { return GetSampleBase()->sb_PLProjektCount; }
    // A movie made beforehand, shown through File New.
    CWem4Doc* Show(const char* name) {
        ProjektParams p = VirtualParams(name);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        // The project is handed over in the global pointer just for the length of the command. It
        // is cleared right afterwards, or a later File New would be given the same project again.
        GlobalNewProjektPI = pi;
        Command(ID_FILE_NEW);
        GlobalNewProjektPI = nullptr;
        CWem4Doc* doc = FindProjectDocument(pi);
        // A failed EXPECT does not end the function, so null can be returned.
        EXPECT_NE(doc, nullptr) << name;
        return doc;
    }

    // Both recorders are declared ahead of the application and the frame. Members are destroyed in
    // reverse order, so the recorders outlive the objects that may report to them.
    ScriptedBoxes boxes;
    RecordingActivation activation;
    CProgramLikeApp app;
    CMDIFrameWnd main;
    CWemMultiDocTemplate* templ = nullptr;
};

TEST_F(ProjectDocuments, FileNewShowsTheProjectHandedOverAndNothingWithoutOne) {
    // Neither pointer set: the message, and no document, frame or project.
    const int32_t before = Movies();
    Command(ID_FILE_NEW);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{kNoNewProjectMessage});
    EXPECT_EQ(main.MDIGetActive(), nullptr);
    EXPECT_TRUE(templ->Documents().empty());
    EXPECT_EQ(Movies(), before);

    // A project made beforehand: exactly that one is adopted.
    ProjektParams ready = VirtualParams("Holiday");
    ProjektInfo* pi = CreateProjekt(&ready, 0);
    ASSERT_NE(pi, nullptr);
    // Taken after the project was created: an unchanged count after File New then proves that the
    // document adopted this project and made no second one.
    const int32_t withReady = Movies();
    GlobalNewProjektPI = pi;
    Command(ID_FILE_NEW);
    EXPECT_EQ(Movies(), withReady);
    CWem4Doc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetProject(), pi);
    EXPECT_EQ(doc->GetTitle(), "Holiday");
    auto* frame = static_cast<CFrameWnd*>(main.MDIGetActive());
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CWemMDIChildLayoutWnd)));
    EXPECT_TRUE(frame->IsWindowVisible());
    // The project points back at the frame and the view that show it, and these must be the very
    // objects the main frame holds as active.
    EXPECT_EQ(pi->pi_FrameWnd, frame);
    EXPECT_EQ(pi->pi_View, frame->GetActiveView());
    EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CWem4View)));

    // Parameters alone: the document creates the project and hands it back.
    ProjektParams params = VirtualParams("Trip");
    GlobalNewProjekt = &params;
    // The pointer still names the project of the step before. It has to be null here so that the
    // command finds parameters only, and so that a value in it afterwards can only be the new
    // project.
    GlobalNewProjektPI = nullptr;
    Command(ID_FILE_NEW);
    ASSERT_NE(GlobalNewProjektPI, nullptr);
    EXPECT_EQ(ActiveDocument()->GetProject(), GlobalNewProjektPI);
    EXPECT_STREQ(GetProjektName(GlobalNewProjektPI), "Trip");
    EXPECT_EQ(Movies(), withReady + 1);
    // Still the one message from the first command: neither of the two successful ones showed
    // another.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(ProjectDocuments, ActivatingAChildTellsItsFollowersInTheFixedOrder) {
    CWem4Doc* holiday = Show("Holiday");
    CWem4Doc* trip = Show("Trip");
    ASSERT_EQ(ActiveDocument(), trip);
    // Showing the two movies has activated windows already; only the steps of the switch below are
    // to be compared.
    activation.steps.clear();
    static_cast<CMDIChildWnd*>(holiday->m_pFrameWnd)->MDIActivate();
    EXPECT_EQ(ActiveDocument(), holiday);
    const std::vector<std::string> expected = {
        // The child losing it, then the one gaining it.
        "stop", "event 39 -",
        "stop", "mixer Holiday", "playing Holiday", "graphics Holiday", "release others Holiday",
        "title Holiday", "event 23 Holiday", "storyboard Holiday", "live output Holiday", "play position Holiday",
        "range Holiday", "event 39 Holiday",
    };
    // The whole list is compared, so a missing, additional or moved step fails. It holds 14
    // entries: two from Trip's child, which reports no project, then twelve for Holiday. Each part
    // begins with its own "stop".
    EXPECT_EQ(activation.steps, expected);
}

TEST_F(ProjectDocuments, ClosingAChangedMovieAsksAndOnlyDontSaveLetsItGo) {
    CWem4Doc* doc = Show("Changed");
    ProjektInfo* pi = doc->GetProject();
    CWnd* frame = doc->m_pFrameWnd;
    const int32_t shown = Movies();
    MarkProjektChanged(pi);
    // The document has no mark of its own set here: the change made to the project alone must show
    // through it.
    ASSERT_TRUE(doc->IsModified());

    // Cancel, and Yes with a save that cannot be done (no file dialog here), keep it.
    boxes.answers = {IDCANCEL, IDYES};
    Command(ID_FILE_CLOSE);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(ActiveDocument(), doc);
    EXPECT_EQ(Movies(), shown);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], SaveChangesQuestion(pi));

    // Don't save lets the window go and frees the movie with it. After this close `doc`, `pi` and
    // `frame` point at objects that are gone and must not be used.
    boxes.answers = {IDNO};
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(main.MDIGetActive(), nullptr);
    EXPECT_TRUE(templ->Documents().empty());
    EXPECT_EQ(Movies(), shown - 1);  // the movie went with its document

    // An unchanged movie closes without a question.
    Show("Unchanged");
    boxes.texts.clear();
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(templ->Documents().empty());

    // A disc menu's window closes, but the menu stays with the disc project.
    CWem4Doc* menuDoc = Show("Menu");
    ProjektInfo* menu = menuDoc->GetProject();
    // With this flag the close takes the document away but leaves the project loaded, so the count
    // stays at `withMenu` although no document is left.
    menu->pi_State |= PI_STATE_KEEP_OPEN;
    const int32_t withMenu = Movies();
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(templ->Documents().empty());
    EXPECT_EQ(Movies(), withMenu);
    // The project outlives its window here, so its pointers to the view and the frame have to be
    // cleared or they would point at destroyed windows.
    EXPECT_EQ(menu->pi_View, nullptr);
    EXPECT_EQ(menu->pi_FrameWnd, nullptr);
    menu->pi_State &= ~PI_STATE_KEEP_OPEN;
}

TEST_F(ProjectDocuments, APlayingOrUsedMovieKeepsItsWindow) {
    FakePlayback playback;
    SetPlaybackServices(&playback);
    CWem4Doc* doc = Show("Playing");
    CWnd* frame = doc->m_pFrameWnd;
    activation.steps.clear();
    playback.playing = doc->GetProject();
    frame->SendMessage(WM_CLOSE);
    // The first close spends itself on stopping the playback, exactly once and with the option for
    // project windows, and the document stays. The stop cleared `playing`, so nothing holds the
    // second close back.
    EXPECT_EQ(playback.stops, std::vector<uint32_t>{kStopForProjectWindow});
    EXPECT_EQ(ActiveDocument(), doc);
    // Asked again, it closes.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(main.MDIGetActive(), nullptr);

    doc = Show("Used");
    frame = doc->m_pFrameWnd;
    auto* track = ListFirstAs<SampleInfo>(&doc->GetProject()->pi_SampleInfoList);
    ASSERT_NE(track, nullptr);
    // A raised user count on a single track is enough to make the whole movie count as used. It is
    // lowered again below by the same amount, after which the same message closes the window.
    ++track->si_Users;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(FindProjectDocument(doc->GetProject()), doc);
    // A refused close does not leave the window as it was: the frame is minimised, while its
    // document stays open.
    EXPECT_TRUE(::IsIconic(frame->m_hWnd));
    --track->si_Users;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(templ->Documents().empty());
}

TEST_F(ProjectDocuments, ChildFramesKeepTheirMinimumSizeAndTheCaptionDoubleClickToggles) {
    CWem4Doc* doc = Show("Framed");
    auto* frame = static_cast<CMDIChildWnd*>(doc->m_pFrameWnd);
    // Zeroed first, so that the two sizes checked below can only have been filled in by the frame
    // while it handled the message.
    MINMAXINFO info{};
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, kChildMinTrackWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, kChildMinTrackHeight);

    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCLIENT, 0);  // not on the caption: nothing
    EXPECT_FALSE(::IsZoomed(frame->m_hWnd));
    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(::IsZoomed(frame->m_hWnd));
    // From the minimised state the double click brings the window back instead of maximising or
    // minimising it further; only the end of the minimised state is checked.
    frame->ShowWindow(SW_MINIMIZE);
    frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(::IsIconic(frame->m_hWnd));

    // Parameters that say not to show the project: its frame starts minimised.
    ProjektParams hidden = VirtualParams("Hidden");
    // The wish is carried by this field: 0 makes the frame start minimised, while project and
    // document are made and found as usual.
    hidden.pp_Reserved = 0;
    GlobalNewProjekt = &hidden;
    GlobalNewProjektPI = nullptr;
    Command(ID_FILE_NEW);
    ASSERT_NE(GlobalNewProjektPI, nullptr);
    CWem4Doc* made = FindProjectDocument(GlobalNewProjektPI);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(::IsIconic(made->m_pFrameWnd->m_hWnd));
}

TEST_F(ProjectDocuments, AFileOpenedLeavesExactlyTheLoadersDocumentAndABadFileChangesNothing) {
    // A movie the program saved, then closed.
    ProjektParams p = VirtualParams("Saved.ZUZ");
    const std::string folder = TempFolder();
    // The parameters hold only a pointer to the text, so `folder` is a named variable that stays
    // alive until the project has been created.
    p.pp_DirName = folder.c_str();
    ProjektInfo* saved = CreateProjekt(&p, 0);
    ASSERT_NE(saved, nullptr);
    const std::string path = TempPath("Saved.ZUZ");
    ASSERT_TRUE(SaveProjectFile(saved, path));
    // The project is removed from memory so that File Open has to bring it back from the file. The
    // count taken next is therefore the state without it.
    DeleteProjekt(saved);
    const int32_t before = Movies();

    app.chosen = path.c_str();
    Command(ID_FILE_OPEN);
    // One document in all: the loader shows the movie in its own, and the open command must not
    // leave a second, empty one beside it.
    ASSERT_EQ(templ->Documents().size(), 1u);
    CWem4Doc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetProject(), nullptr);
    EXPECT_EQ(Movies(), before + 1);
    EXPECT_EQ(doc->GetProject()->pi_View, static_cast<CFrameWnd*>(main.MDIGetActive())->GetActiveView());

    // Damaged and missing files: the loader's message, nothing opened.
    const std::string damaged = TempPath("Damaged.ZUZ");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the loop opens it.
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\x00\x00\x00SVIPgarbage";
    for (const std::string& bad : {damaged, TempPath("Missing.ZUZ")}) {
        // Emptied for each file, so that a text found afterwards belongs to this file and not to
        // the one before.
        boxes.texts.clear();
        app.chosen = bad.c_str();
        Command(ID_FILE_OPEN);
        EXPECT_EQ(templ->Documents().size(), 1u) << bad;
        EXPECT_EQ(ActiveDocument(), doc) << bad;
        EXPECT_EQ(Movies(), before + 1) << bad;
        EXPECT_FALSE(boxes.texts.empty()) << bad;
    }
}

// Closing every project while movies are shown goes through their windows:
// each document frees its own movie (freed under it, the document would use
// a freed project when it closes), and nothing is left shown.
TEST_F(ProjectDocuments, ClosingAllProjectsClosesTheShownMoviesThroughTheirWindows) {
    // Neither SetUp nor TearDown of this fixture touches the close services, so the test installs
    // them and takes them out again itself.
    InstallProjectWindowCloseServices(true);
    CWem4Doc* first = Show("Holiday");
    CWem4Doc* second = Show("Trip");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(templ->Documents().size(), 2u);
    CloseAllProjekte();
    EXPECT_TRUE(templ->Documents().empty());
    EXPECT_EQ(main.MDIGetActive(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());  // unchanged movies close without a question
    InstallProjectWindowCloseServices(false);
}

}  // namespace project_documents_test


namespace project_documents_test {

// The project windows' services as the program fills them: titles shown by
// the windows, views reset to the whole project, captions built and shown,
// the active view marked.
class WindowHost : public projekt_test::RecordingHost {
public:
    void SetProjektWindowTitles(ProjektInfo* pi, const std::string& title) override {
        // The base class keeps the title in `titles`, which the tests read; only then is it passed
        // on to the real windows. Without this call the list would miss it.
        RecordingHost::SetProjektWindowTitles(pi, title);
        SetProjectWindowTitles(pi, title);
    }
    void ResetProjectViews(ProjektInfo* pi) override { ShowWholeProjectInViews(pi); }
};
// Only the caption request is answered, by building the caption and showing it in the project's
// windows; the rest stays with the interface's defaults.
class CaptionSavers : public IProjektSaveServices {
public:
    void UpdateProjectCaption(ProjektInfo* pi) override { ShowProjectCaption(pi); }
};
class ActiveViewClips : public IClipProjectServices {
public:
    void SetActiveViewFlags(ProjektInfo* pi) override { MarkActiveViewFlags(pi); }
};

// The same windows as in ProjectDocuments, but with the model's requests for titles, captions and
// views connected to them, so a change made in the model can be checked on the window itself.
class ProjectWindowTitles : public ProjectDocuments {
protected:
    void SetUp() override {
        ProjectDocuments::SetUp();
        // Installed after the base fixture is set up and before any movie is shown, so that the
        // first Show already builds and displays its caption.
        SetProjectServices(&windows);
        SetProjektSaveServices(&savers);
        SetClipProjectServices(&clips);
    }
    void TearDown() override {
        SetClipProjectServices(nullptr);
        SetProjektSaveServices(nullptr);
        ProjectDocuments::TearDown();
    }
    static std::string WindowText(const CWnd* window) {
        // Room for 299 characters and the end mark; a longer title would come back cut. Zeroed, so
        // a window without text gives an empty string.
        char text[300] = {};
        ::GetWindowText(window->m_hWnd, text, sizeof text);
        return text;
    }
    // Calls `each` with the view's index and its rectangle for every view of every track. The
    // rectangle is passed by reference, so the same walk serves to fill the values before saving
    // and to check them after loading. The index starts at 0 again with each track.
    template <class Each>
    static void ForEachView(ProjektInfo* pi, Each each) {
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (int32_t view = 0; view < kSampleViewCount; ++view) each(view, si->si_ViewRecords[view].svr_Rect);
    }

    WindowHost windows;
    CaptionSavers savers;
    ActiveViewClips clips;
};

TEST_F(ProjectWindowTitles, ANewMoviesWindowsShowItsCaptionAndANewNameReachesThemAll) {
    CWem4Doc* doc = Show("Holiday");
    ASSERT_NE(doc, nullptr);
    ProjektInfo* pi = doc->GetProject();
    auto* frame = static_cast<CFrameWnd*>(main.MDIGetActive());
    ASSERT_EQ(frame, pi->pi_FrameWnd);
    EXPECT_STREQ(pi->pi_Caption, "Holiday");  // built, and a movie's caption is its name
    EXPECT_EQ(doc->GetTitle(), "Holiday");
    EXPECT_EQ(WindowText(frame), "Holiday");

    // A renamed movie: the model hands its new title to every window.
    SetProjektFileName(pi, "Trip.ZUZ");
    // The title is the file name without its extension: "Trip.ZUZ" arrives as "Trip".
    EXPECT_EQ(windows.titles.back(), "Trip");
    EXPECT_EQ(doc->GetTitle(), "Trip");
    EXPECT_EQ(WindowText(frame), "Trip");

    // A project no document shows changes no window.
    ProjektParams loose = VirtualParams("Loose");
    ProjektInfo* other = CreateProjekt(&loose, 0);
    ASSERT_NE(other, nullptr);
    SetProjectWindowTitles(other, "Elsewhere");
    // Null is accepted and, like the project without a window, changes nothing.
    ShowProjectCaption(nullptr);
    EXPECT_EQ(doc->GetTitle(), "Trip");
    EXPECT_EQ(WindowText(frame), "Trip");
}

TEST_F(ProjectWindowTitles, ALoadedMovieShowsTheWholeProjectInItsActiveView) {
    // A movie saved with its views scrolled about, a range and its second view active.
    ProjektParams p = VirtualParams("Views.ZUZ");
    const std::string folder = TempFolder();
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* saved = CreateProjekt(&p, 0);
    ASSERT_NE(saved, nullptr);
    saved->pi_Size = 480000;
    saved->pi_CurrentView = 1;
    saved->pi_RangeInfo.ri_Left = 1000;
    saved->pi_RangeInfo.ri_Right = 9000;
    ForEachView(saved, [](int32_t view, ViewRect& values) {
        values.StartSample = 100 + view;
        values.EndSample = 4000;
        // The flag is set on view 0 although pi_CurrentView says 1. The two disagree on purpose of
        // the check: after loading, the flags must follow pi_CurrentView and not the values saved
        // here.
        values.IsActiveView = view == 0 ? 1 : 0;
    });
    const std::string path = TempPath("Views.ZUZ");
    ASSERT_TRUE(SaveProjectFile(saved, path));
    DeleteProjekt(saved);

    app.chosen = path.c_str();
    Command(ID_FILE_OPEN);
    CWem4Doc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ProjektInfo* pi = doc->GetProject();
    ASSERT_NE(pi, nullptr);
    // With a size of 0 the check of EndSample below would also pass for views that were merely
    // zeroed.
    ASSERT_GT(pi->pi_Size, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 0);
    // An index outside the views counts as view 0. With kSampleViewCount above 1, a loaded value
    // of 1 stays 1, and view 1 is then the only one expected to carry the flag in each track.
    const int32_t active = pi->pi_CurrentView >= 0 && pi->pi_CurrentView < kSampleViewCount ? pi->pi_CurrentView : 0;
    int shown = 0;
    ForEachView(pi, [&](int32_t view, const ViewRect& values) {
        SCOPED_TRACE(testing::Message() << "view " << view);
        EXPECT_EQ(values.StartSample, 0);
        EXPECT_EQ(values.EndSample, pi->pi_Size);
        EXPECT_EQ(values.IsActiveView != 0, view == active);
        ++shown;
    });
    // Guards the checks above: with an empty track list the callback would never run and nothing
    // could fail. Two tracks were saved, so at least two full rounds of views must have been seen.
    EXPECT_GE(shown, 2 * kSampleViewCount);
    EXPECT_EQ(doc->GetTitle(), pi->pi_Caption);
}

}  // namespace project_documents_test

namespace project_documents_test {

// The program's close services keep the sound the source monitor shows when
// unused wave projects are closed, and the preview's reset lets it go.
TEST_F(ProjectDocuments, ClosingUnusedSoundKeepsTheSourceMonitorsProjectUntilThePreviewIsReset) {
    InstallProjectWindowCloseServices(true);
    // Both sounds are made alike except for the name, so only the preview can decide which of them
    // is kept.
    ProjektParams shownParams = WaveParams("shown.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektParams otherParams = WaveParams("other.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektInfo* shown = CreateProjekt(&shownParams, 0);
    ProjektInfo* other = CreateProjekt(&otherParams, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(SetPreviewSourceProject(shown, 0));

    CloseUnusedWaveProjekte();
    EXPECT_TRUE(IsLoadedProjekt(shown));
    // `other` has been freed by now; the pointer is only looked up among the loaded projects and
    // must not be followed.
    EXPECT_FALSE(IsLoadedProjekt(other));
    EXPECT_EQ(GetPreviewSourceProject(), shown);

    // The preview has to let go of its project for this close to free it; the call before left it
    // loaded for exactly that reason.
    ResetPreviewAndCloseWaveProjekte();
    EXPECT_FALSE(IsLoadedProjekt(shown));
    EXPECT_EQ(GetPreviewSourceProject(), nullptr);
    InstallProjectWindowCloseServices(false);
}

}  // namespace project_documents_test

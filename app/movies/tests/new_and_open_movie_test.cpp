// New and opened movies on a real headless MDI frame with the program's
// document template: new movies made through File New from the settings,
// and movie files written by the project saver loaded through the real
// loader, with the questions answered by the headless requester, the
// documents' message boxes and the file dialog by their scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/documents/project_close_windows.h"
#include "app/documents/project_document.h"
#include "app/documents/project_windows.h"
#include "app/documents/tests/scripted_boxes.h"
#include "app/frame/current_project.h"
#include "app/movies/movie_program_links.h"
#include "app/movies/movie_services.h"
#include "app/movies/new_and_open_movie.h"
#include "core/files/path_helpers.h"
#include "app/movies/new_project.h"
#include "app/paths/working_folders.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/message_box_ui.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "disc/disc_movie_services.h"
#include "export/export_project_path.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/project_loader_services.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/projects/project_utilities.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "platform/desktop/menus.h"

namespace new_and_open_movie_test {

namespace fs = std::filesystem;

using documents_test::ScriptedBoxes;

// What disc authoring is asked, in order; the disc menu is replaced as told.
class RecordingDisc : public IDiscMovieServices {
public:
    void AddMovieToDiscProject(ProjektInfo* pi) override { calls.push_back(std::string("add ") + GetProjektName(pi)); }
    std::string GetDiscProjectDirectory(ProjektInfo*) override { return {}; }
    void SetDiscProjectFileName(ProjektInfo*, const std::string& name) override { calls.push_back("name " + name); }
    bool ReplaceDiscMenuProject(ProjektInfo*) override {
        calls.push_back("replace");
        return replaces;
    }
    void RemoveMovieFromDiscProject(ProjektInfo*) override { calls.push_back("remove"); }
    void HideDiscEditTab() override { calls.push_back("hide tab"); }
    void UpdateDiscProjectView() override { calls.push_back("update"); }
    std::vector<std::string> calls;
    bool replaces = false;
};

// The settings in memory, with a main window to ask questions in (the
// requesters that go through it are shown only then).
class WithMainWindow final : public IAppServices {
public:
    int GetIniInt(const std::string& s, const std::string& k, int d) override { return Mem().GetIniInt(s, k, d); }
    bool WriteIniInt(const std::string& s, const std::string& k, int v, const int* o) override {
        return Mem().WriteIniInt(s, k, v, o);
    }
    std::string GetIniText(const std::string& s, const std::string& k, const std::string& d) override {
        return Mem().GetIniText(s, k, d);
    }
    bool WriteIniText(const std::string& s, const std::string& k, const std::string& t, const std::string* o) override {
        return Mem().WriteIniText(s, k, t, o);
    }
    bool HasApplication() const override { return InMemoryAppServices().HasApplication(); }
    std::string GetProgramTextShort() override { return Mem().GetProgramTextShort(); }
    std::string GetDefaultProjectName() override { return Mem().GetDefaultProjectName(); }
    bool HasMainFrame() override { return true; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string& t) override { Mem().SetMainFrameHintText(t); }

private:
    static CInMemoryAppServices& Mem() { return InMemoryAppServices(); }
};

class MovieWindows : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        SetMessageBoxUi(&boxes);
        SetAppServices(&appServices);
        SetDiscMovieServices(&disc);
        SetLoadedMovieShowServices(&ProgramMovieShows());
        InstallProjectWindowCloseServices(true);
        vidcraft::ResetFeatureUseStatistics();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        templ = new CWemMultiDocTemplate;
        app.AddDocTemplate(templ);
        ASSERT_EQ(SetFolderByType(1, nullptr, TempFolder().c_str(), kFolderProgramWide), S_OK);
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        if (main.m_hWnd) main.DestroyWindow();
        app.m_pMainWnd = nullptr;
        CWnd::DeleteTempMap();
        InstallProjectWindowCloseServices(false);
        SetLoadedMovieShowServices(nullptr);
        SetDiscMovieServices(nullptr);
        SetAppServices(nullptr);
        GlobalNewProjekt = nullptr;
        GlobalNewProjektPI = nullptr;
        vidcraft::ResetFeatureUseStatistics();
        ProjektFixture::TearDown();
    }

    // A movie of `tracks` tracks written by the saver and closed again.
    std::string SavedMovie(const char* name, int32_t tracks = 2) {
        ProjektParams p = VirtualParams(name);
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        const std::string path = TempPath(name);
        EXPECT_TRUE(SaveProjectFile(pi, path));
        DeleteProjekt(pi);
        return path;
    }
    // A movie shown in a document: with an object the question about
    // closing it is asked, with changes its document asks about them.
    ProjektInfo* Shown(const char* name, bool withObject, bool changed = false) {
        ProjektParams p = VirtualParams(name);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        if (withObject) {
            ProjektParams w = WaveParams("tone.wav", nullptr, SI_FLAG_RAM, 1, 4800);
            ProjektInfo* media = CreateProjekt(&w, 0);
            EXPECT_NE(projekt_test::PlaceObject(media, GetTrack(pi, 0), 0, 1000, 0), nullptr);
        }
        EXPECT_NE(ShowProjectInNewDocument(pi), nullptr) << name;
        SetChangeCount(pi, changed ? 3 : 0);
        return pi;
    }
    size_t Documents() const { return templ->Documents().size(); }
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (CDocument* d : templ->Documents())
            if (auto* doc = dynamic_cast<CWem4Doc*>(d); doc && doc->GetProject())
                names.emplace_back(GetProjektName(doc->GetProject()));
        return names;
    }
    std::string ProjectsFolder() const {
        std::string folder;
        GetFolderByTypeStr(1, nullptr, &folder, kFolderProgramWide);
        return folder;
    }
    // The file dialog's answer: the name typed and OK, or Cancel.
    void DialogChooses(const std::string& path) {
        CQzFileDialog::OnShown() = [this, path](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            dialogTitles.push_back(title.str());
            if (path.empty()) {
                d.EndDialog(IDCANCEL);
                return;
            }
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, path.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
    }
    // The questions about the open movie and the disc menu (the loader's
    // hint after a movie loaded is not one).
    size_t Questions() const {
        size_t n = 0;
        for (const ShownRequester& r : requesters_.Shown())
            if (r.text == LoadMessageText(kStringMovieStillOpen) || r.text == LoadMessageText(kStringDiscMenuOpen)) ++n;
        return n;
    }

    ScriptedBoxes boxes;
    WithMainWindow appServices;
    RecordingDisc disc;
    spindo_test::FakePlayback playback;  // installed while the test runs
    CWinApp app{"movies"};
    CMDIFrameWnd main;
    CWemMultiDocTemplate* templ = nullptr;
    std::vector<std::string> dialogTitles;
};

class NewProjects : public MovieWindows {};
class OpenMovies : public MovieWindows {};

TEST_F(NewProjects, TheTrackNumberSettingChoosesTheTracksOfANewMovie) {
    const struct {
        int32_t setting;
        int32_t engineValue;
        uint32_t style;
        int32_t tracks;
    } cases[] = {
        {0, 1, 2, 4}, {1, 1, 3, 8}, {2, 1, 8, 16}, {3, 1, 12, 32}, {4, 1, 14, 48}, {5, 1, 13, 64}, {6, 1, 15, 99},
        {17, 1, 3, 8}, {-1, 1, 3, 8},  // outside the table
        {6, 2, 3, 8}, {6, 3, 3, 8},    // the root's other modes keep eight
    };
    for (const auto& c : cases) {
        ProgramSettingsAccess()->TrackNumber = c.setting;
        GetSampleBase()->sb_EngineValue = c.engineValue;
        EXPECT_EQ(DefaultTrackStyle(), c.style) << c.setting << " " << c.engineValue;
        ProjektParams params;
        params.Init();
        ASSERT_TRUE(DeriveNewProjectParams(&params, nullptr));
        EXPECT_EQ(params.pp_TrackCount, c.tracks) << c.setting;
    }
    GetSampleBase()->sb_EngineValue = 1;
    EXPECT_FALSE(DeriveNewProjectParams(nullptr, nullptr));

    // Made for real: 99 tracks, named by the root's name with ".ZUZ", in the projects' folder.
    ProgramSettingsAccess()->TrackNumber = 6;
    std::strcpy(GetSampleBase()->sb_NewProjectName, "Holiday");
    ProjektInfo* pi = CreateNewProject(nullptr, kNewProjectAddToDisc, nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_SampleInfoCount, 99);
    EXPECT_STREQ(pi->pi_FileName, "Holiday.ZUZ");
    EXPECT_EQ(fs::path(pi->pi_DirName), fs::path(TempFolder()));
    EXPECT_NE(FindProjectDocument(pi), nullptr);
    EXPECT_EQ(Documents(), 1u);
    // Style 15 marks only the first track.
    EXPECT_NE(GetTrack(pi, 0)->si_TrackFlags & kNewMovieTrackMark, 0u);
    EXPECT_EQ(GetTrack(pi, 1)->si_TrackFlags & kNewMovieTrackMark, 0u);
    EXPECT_EQ(disc.calls, (std::vector<std::string>{"add Holiday.ZUZ"}));
    EXPECT_EQ(GetExportProjectPath().fileName, "Holiday.ZUZ");
}

TEST_F(NewProjects, ANewMovieIsShownUnsavedWithItsGridMarkersAndAutoSaveFlags) {
    ProgramSettingsAccess()->TrackNumber = 1;  // style 3: every track marked
    ProgramSettingsAccess()->AutoSaveActive = 1;
    ProgramSettingsAccess()->AutoSaveOverwrite = 0;
    ProjektInfo* pi = CreateNewProject(nullptr, 0, nullptr);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_Flags & (kProjectAutoSave | kProjectAutoSaveOverwrite | kProjectAutoSaveNumbered),
              kProjectAutoSave | kProjectAutoSaveNumbered);
    EXPECT_FALSE(IsProjectSaved(pi));
    EXPECT_EQ(GetChangeCount(pi), 0);
    EXPECT_EQ(pi->pi_RasterOn, 1);
    EXPECT_EQ(pi->pi_RasterUnit, 2);
    EXPECT_EQ(pi->pi_SamplesPerUnit, static_cast<double>(pi->pi_Size / 16));
    EXPECT_EQ(pi->pi_GridShown, 1);
    EXPECT_EQ(pi->pi_ViewCount, 1);
    for (int32_t n = 0; n < pi->pi_SampleInfoCount; ++n)
        EXPECT_NE(GetTrack(pi, n)->si_TrackFlags & kNewMovieTrackMark, 0u) << n;
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->mle_StartSample, 0);
    EXPECT_EQ(end->mle_StartSample, pi->pi_Size);
    EXPECT_NE(end->mle_Flags & 0x200u, 0u);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, pi->pi_Size);
    EXPECT_TRUE(disc.calls.empty());  // not asked to join the disc project

    // Overwriting auto-save; no markers asked for.
    ProgramSettingsAccess()->AutoSaveOverwrite = 1;
    ProjektInfo* second = CreateNewProject(nullptr, kNewProjectNoMarkers, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->pi_Flags & kProjectAutoSaveOverwrite, 0u);
    EXPECT_EQ(second->pi_Flags & kProjectAutoSaveNumbered, 0u);
    EXPECT_EQ(FindCursorEntry(second, MARKER_START, nullptr), nullptr);
    EXPECT_EQ(FindCursorEntry(second, MARKER_END, nullptr), nullptr);
}

TEST_F(NewProjects, TheSecondShownMovieTilesTheWindowsAndTheFirstDoesNot) {
    ProjektInfo* first = CreateNewProject(nullptr, 0, nullptr);
    ASSERT_NE(first, nullptr);
    auto* firstFrame = static_cast<CWnd*>(first->pi_FrameWnd);
    RECT before{};
    ::GetWindowRect(firstFrame->m_hWnd, &before);
    RECT client{};
    ::GetClientRect(main.m_hWndMDIClient, &client);
    ProjektInfo* second = CreateNewProject(nullptr, 0, nullptr);
    ASSERT_NE(second, nullptr);
    // Two new movies in the same folder never share a name.
    EXPECT_EQ(std::string(second->pi_FileName), SplitPathParts(first->pi_FileName).title + " - 02.ZUZ");
    RECT a{}, b{};
    ::GetWindowRect(firstFrame->m_hWnd, &a);
    ::GetWindowRect(static_cast<CWnd*>(second->pi_FrameWnd)->m_hWnd, &b);
    // Tiled in rows: the full width each, one above the other.
    EXPECT_EQ(a.right - a.left, client.right);
    EXPECT_EQ(b.right - b.left, client.right);
    EXPECT_NE(a.top, b.top);
    // Alone, the first was left where its frame was made.
    EXPECT_FALSE(before.right - before.left == client.right && before.top == a.top && before.bottom == a.bottom);
}

TEST_F(NewProjects, AFailedFileNewGivesNullAndStillRemovesTheMenuBar) {
    ::SetMenu(main.m_hWnd, ::CreateMenu());
    ASSERT_NE(::GetMenu(main.m_hWnd), nullptr);
    const int32_t before = GetSampleBase()->sb_PLProjektCount;
    ProjektParams refused = VirtualParams("Refused.ZUZ");
    refused.pp_Type = 99;  // a kind of project the model does not make: File New makes no document
    EXPECT_EQ(CreateNewProject(nullptr, kNewProjectAddToDisc, &refused), nullptr);
    EXPECT_EQ(::GetMenu(main.m_hWnd), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, before);
    EXPECT_EQ(Documents(), 0u);
    EXPECT_TRUE(disc.calls.empty());
    EXPECT_EQ(GlobalNewProjekt, nullptr);
}

// The small functions around new movies: the arranger's view mode from the
// draw-mode table, the new-project options applied to a project made
// elsewhere, and the parameters and settings a copy takes from its source.
TEST_F(NewProjects, ViewModeOptionsAndCopiesFollowTheirTables) {
    const struct {
        int32_t table[4];
        int mode;
    } modes[] = {
        {{0x53, 0x2, 0, 0}, 0},                // the start-up table: the last arranger entry is unused
        {{0x53, 0x10002, 0, 0}, 1},            // the preferred arranger mode
        {{0x100, 0x2, 0x100, 0x100}, 1},       // the last mode without storyboard slots
        {{0x100, 0x100, 0x100, 0x100}, 0},     // none
        {{0x110100, 0x2, 0x3, 0x100}, 2},      // a slot mode never counts, even preferred
    };
    for (const auto& m : modes) {
        std::copy(std::begin(m.table), std::end(m.table), ProgramSettingsAccess()->DrawModeTable);
        EXPECT_EQ(FindArrangerViewMode(), m.mode) << m.table[0] << " " << m.table[1];
    }

    ProjektParams p = VirtualParams("Options.ZUZ");
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    const struct {
        int32_t bits;
        int32_t rasterOn;
        uint32_t flags;
        int32_t format;
    } options[] = {
        {0x100 | 0x4, 1, 0, 12}, {0x8 | 0x4, 0, 0, 12},  // the first format bit wins
        {0x200 | 0x400, 0, 0xC0, 1}, {0x20, 0, 0, 6},
    };
    for (const auto& o : options) {
        ProgramSettingsAccess()->NewProjDlgFlags = o.bits;
        pi->pi_Flags = 0;
        ApplyNewProjectOptions(pi);
        EXPECT_EQ(pi->pi_RasterOn, o.rasterOn) << o.bits;
        EXPECT_EQ(pi->pi_Flags & 0xC0u, o.flags) << o.bits;
        EXPECT_EQ(pi->pi_TimeDisplayFormat, o.format) << o.bits;
    }
    // The option bit sets the grid display flag (it never clears it).
    pi->pi_GridShown = 0;
    ProgramSettingsAccess()->NewProjDlgFlags = 0x40;
    ApplyNewProjectOptions(pi);
    EXPECT_EQ(pi->pi_GridShown, 1);
    ApplyNewProjectOptions(nullptr);

    ProjektParams from;
    from.Init();
    EXPECT_FALSE(ProjektParamsFromProject(nullptr, pi));
    EXPECT_FALSE(ProjektParamsFromProject(&from, nullptr));
    pi->pi_BPM = 96.0;
    ASSERT_TRUE(ProjektParamsFromProject(&from, pi));
    EXPECT_EQ(from.pp_TrackCount, pi->pi_SampleInfoCount);
    EXPECT_EQ(from.pp_FileName, pi->pi_FileName);
    EXPECT_EQ(from.pp_Rate, pi->pi_Periods);
    EXPECT_EQ(from.pp_Tempo, 96.0);
    EXPECT_EQ(from.sp_Size, pi->pi_Size);

    ProjektParams c = VirtualParams("Copy.ZUZ");
    ProjektInfo* copy = CreateProjekt(&c, 0);
    ASSERT_NE(copy, nullptr);
    pi->pi_Res[0] = 1280, pi->pi_Res[1] = 720, pi->pi_FrameRate = 50.0;
    pi->pi_Flags = 0x1C000000 | 0x1;
    copy->pi_Flags = 0x2;
    CopyProjectSettings(copy, pi);
    EXPECT_EQ(copy->pi_Res[0], 1280);
    EXPECT_EQ(copy->pi_FrameRate, 50.0);
    EXPECT_EQ(copy->pi_Flags, 0x1C000000u | 0x2u);  // only the auto-save bits come over
    CopyProjectSettings(copy, nullptr);
}

// Whether the open movie is asked about, closed or kept, by how many movies
// are shown and what the user answers.
TEST_F(OpenMovies, TheOpenMovieIsAskedAboutOnlyWhenItIsTheOnlyOneAndHasObjects) {
    const std::string path = SavedMovie("Next.ZUZ");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> shown;  // name, with an object
        uint32_t flags;
        int answer;  // the question's button, 0: none scripted
        size_t questions;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"two movies: no question, the new one joins them", {{"A", true}, {"B", true}}, 0, 0, 0,
         {"A", "B", "Next.ZUZ"}},
        {"one movie, flag 4: closed without asking", {{"A", true}}, kNewMovieNoQuestion, 0, 0, {"Next.ZUZ"}},
        {"one movie without objects: closed without asking", {{"A", false}}, 0, 0, 0, {"Next.ZUZ"}},
        {"one movie, Close", {{"A", true}}, 0, 1, 1, {"Next.ZUZ"}},
        {"one movie, Don't close: both stay", {{"A", true}}, 0, 2, 1, {"A", "Next.ZUZ"}},
        {"flag 8 keeps every movie", {{"A", true}}, kNewMovieKeepOpen, 0, 0, {"A", "Next.ZUZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, object] : c.shown) Shown(name, object);
        requesters_.Reset();
        if (c.answer != 0) requesters_.Script(RequesterAction::Press(c.answer));
        vidcraft::ResetFeatureUseStatistics();
        ProjektInfo* pi = CreateNewMovie(c.flags, path.c_str());
        ASSERT_NE(pi, nullptr);
        EXPECT_EQ(Questions(), c.questions);
        EXPECT_EQ(ShownNames(), c.after);
        EXPECT_EQ(vidcraft::FeatureUseCount("DIP_ACTIONS", "UserAddSecondVIP_BUTTON"), c.answer == 2 ? 1 : 0);
        EXPECT_EQ(pi->pi_SampleInfoCount, 2);
        CloseAllProjekte();
        ASSERT_EQ(Documents(), 0u);
    }
}

TEST_F(OpenMovies, TheClipPreviewIsNeverClosedAndAnotherExtensionLoadsTheMovie) {
    SavedMovie("Clip.ZUZ");
    ProjektParams clip = VirtualParams("VirtClip");
    ProjektInfo* virtClip = CreateProjekt(&clip, 0);
    ASSERT_NE(virtClip, nullptr);
    Shown("A", false);
    ProjektInfo* pi = CreateNewMovie(0, TempPath("Clip.avi").c_str());
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(pi->pi_FileName, "Clip.ZUZ");
    EXPECT_EQ(LastMovieFileName(), "Clip.ZUZ");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Clip.ZUZ"}));
    std::vector<ProjektInfo*> all;
    CollectVirtualProjekte(&all, 2, 0);
    EXPECT_NE(std::find(all.begin(), all.end(), virtClip), all.end());

    // The extension in another case is the file's own name: kept, not replaced.
    SavedMovie("lower.zuz");
    ProjektInfo* lower = CreateNewMovie(0, TempPath("lower.zuz").c_str());
    ASSERT_NE(lower, nullptr);
    EXPECT_STREQ(lower->pi_FileName, "lower.zuz");
    EXPECT_EQ(LastMovieFileName(), "lower.zuz");
}

TEST_F(OpenMovies, TheFileDialogAsksAndItsCancelKeepsTheOpenMovieWithItsChanges) {
    const std::string path = SavedMovie("Chosen.ZUZ");
    ProjektInfo* open = Shown("Open", true, true);
    boxes.answers = {IDNO};  // its document: don't save, it may close
    DialogChooses("");
    EXPECT_EQ(CreateNewMovie(0, nullptr), nullptr);
    EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Load movie..."}));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Open"}));
    EXPECT_EQ(GetChangeCount(open), 3);  // still marked changed: nothing was closed
    EXPECT_EQ(Questions(), 0u);

    // Chosen: the document was asked, the question answered Close, the movie loaded.
    boxes.answers = {IDNO};
    requesters_.Script(RequesterAction::Press(1));
    DialogChooses(path);
    ProjektInfo* pi = NewMovieCommand(0);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Chosen.ZUZ"}));
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(GetExportProjectPath().fileName, "Chosen.ZUZ");
    EXPECT_EQ(fs::path(GetExportProjectPath().folder), fs::path(TempFolder()));
}

TEST_F(OpenMovies, ARefusingDocumentOrRunningPlaybackEndsTheNewMovie) {
    const std::string path = SavedMovie("Next.ZUZ");
    ProjektInfo* open = Shown("Open", true, true);
    boxes.answers = {IDCANCEL};
    EXPECT_EQ(CreateNewMovie(0, path.c_str()), nullptr);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Open"}));
    EXPECT_EQ(GetChangeCount(open), 3);
    const int stopsBefore = playback.stops;  // the window's activation stopped it too
    playback.playing = spindo_test::SomeProject();
    EXPECT_EQ(CreateNewMovie(0, path.c_str()), nullptr);
    EXPECT_EQ(playback.stops, stopsBefore);
    // OpenMovie stops playback instead, and goes on.
    boxes.answers = {IDNO};
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* pi = OpenMovie(path.c_str(), nullptr, 1);
    ASSERT_NE(pi, nullptr);
    EXPECT_GT(playback.stops, stopsBefore);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Next.ZUZ"}));
}

TEST_F(OpenMovies, ADamagedOrCutMovieGivesNullAndKeepsTheShownMovieAndTheFolder) {
    const std::string saved = SavedMovie("Whole.ZUZ");
    const std::string damaged = TempPath("Damaged.ZUZ"), cut = TempPath("Cut.ZUZ");
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\x00\x00\x00SVIPgarbage";
    {
        std::ifstream in(saved, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string otherFolder = TempPath("projects");
    fs::create_directories(otherFolder);
    ASSERT_EQ(SetFolderByType(1, nullptr, otherFolder.c_str(), kFolderProgramWide), S_OK);
    ProjektInfo* open = Shown("Open", true);
    for (const std::string& bad : {damaged, cut, TempPath("Missing.ZUZ")}) {
        SCOPED_TRACE(bad);
        requesters_.Script(RequesterAction::Press(1));  // Close
        EXPECT_EQ(OpenMovie(bad.c_str(), nullptr, 1), nullptr);
        EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Open"}));
        EXPECT_EQ(ProjectsFolder(), otherFolder);
        EXPECT_EQ(GetChangeCount(open), 0);
    }
    // A good file: loaded with the folder set for its load and restored after.
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* pi = OpenMovie(saved.c_str(), nullptr, 1);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Whole.ZUZ"}));
    EXPECT_EQ(ProjectsFolder(), otherFolder);
}

TEST_F(OpenMovies, TheDiscMenuQuestionCancelsOrReplacesTheMenu) {
    const std::string path = SavedMovie("Menu.ZUZ");
    ProjektInfo* menu = Shown("DiscMenu", true);
    menu->pi_State |= PI_STATE_KEEP_OPEN;
    requesters_.Script(RequesterAction::Press(2));  // Cancel
    ASSERT_EQ(GetCurrentPI(), menu);
    EXPECT_EQ(CreateNewMovie(kNewMovieKeepOpen, path.c_str()), nullptr);
    ASSERT_EQ(Questions(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons,
              (std::vector<std::string>{"Replace Disc Menu", "Cancel", "Add movie to the project"}));
    EXPECT_EQ(Documents(), 1u);

    // Replacing fails without disc authoring: null, the loaded movie stays loaded.
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(CreateNewMovie(kNewMovieKeepOpen, path.c_str()), nullptr);
    EXPECT_EQ(disc.calls, (std::vector<std::string>{"replace"}));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"DiscMenu", "Menu.ZUZ"}));
    menu->pi_State &= ~PI_STATE_KEEP_OPEN;
}

// The main screen on the disc screen: the new movie hides the disc
// editor's edit tab first and refreshes the disc project after.
class DiscScreen : public IMovieServices {
public:
    int GetMainScreenMode() override { return 1; }
};

TEST_F(OpenMovies, OnTheDiscScreenTheEditTabIsHiddenWhileTheMovieIsChosen) {
    DiscScreen screen;
    SetMovieServices(&screen);
    DialogChooses("");
    EXPECT_EQ(NewMovieCommand(0), nullptr);
    EXPECT_EQ(disc.calls, (std::vector<std::string>{"hide tab", "update"}));
    SetMovieServices(nullptr);
}

// The frame's two rows: nothing but the end of the context help mode while
// it is on; "New movie" closes the one shown movie's window and makes a new
// movie for the disc project; "Load movie" asks in the file dialog.
TEST_F(OpenMovies, TheFramesMovieRowsEndTheContextHelpModeOrRunTheirCommand) {
    ProjektInfo* open = Shown("Open", true);
    ASSERT_NE(open, nullptr);
    app.m_bHelpMode = TRUE;
    ProgramMovieCommands().NewMovie();
    EXPECT_FALSE(app.m_bHelpMode);
    app.m_bHelpMode = TRUE;
    ProgramMovieCommands().LoadMovie();
    EXPECT_FALSE(app.m_bHelpMode);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Open"}));
    EXPECT_TRUE(dialogTitles.empty());

    std::strcpy(GetSampleBase()->sb_NewProjectName, "Fresh");
    ProgramMovieCommands().NewMovie();
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Fresh.ZUZ"}));
    EXPECT_EQ(disc.calls, (std::vector<std::string>{"add Fresh.ZUZ"}));

    DialogChooses(SavedMovie("Loaded.ZUZ"));
    ProgramMovieCommands().LoadMovie();
    EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Load movie..."}));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Loaded.ZUZ"}));
}

}  // namespace new_and_open_movie_test

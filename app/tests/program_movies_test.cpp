// New and opened movies in the program itself: the start makes the first
// movie in its child frame (and asks disc authoring to take it before the
// disc is made), and the main frame's "Load movie" loads a saved movie
// through the program's file dialog, leaving it the one movie shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_movie_commands.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/tests/saved_movie.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/config/config_manager.h"
#include "disc/disc_movie_services.h"
#include "disc/disc_services.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"
#include "model/import/multitrack_import_services.h"
#include "model/insert/open_file_by_type.h"
#include "platform/afx/app.h"
#include "platform/afx/doctemplate.h"

namespace program_movies_test {

namespace fs = std::filesystem;

// Disc authoring's calls in their order, answered as a program without it would.
class RecordingDisc final : public IDiscServices, public IDiscMovieServices {
public:
    void InitDiscProject(ProjektInfo*) override { calls.push_back("InitDiscProject"); }
    void DeleteDiscModuleDisc() override {}
    void FreeDiscModule() override {}
    void GrantDriveAccess() override {}
    bool IsDiscModuleBusy() override { return false; }
    void AddMovieToDiscProject(ProjektInfo* pi) override {
        calls.push_back(std::string("AddMovieToDiscProject ") + GetProjektName(pi));
    }
    std::string GetDiscProjectDirectory(ProjektInfo*) override { return {}; }
    void SetDiscProjectFileName(ProjektInfo*, const std::string&) override {}
    bool ReplaceDiscMenuProject(ProjektInfo*) override { return false; }
    void RemoveMovieFromDiscProject(ProjektInfo*) override {}
    void HideDiscEditTab() override {}
    void UpdateDiscProjectView() override {}
    std::vector<std::string> calls;
};

// The titles of the movies shown: each file name without its extension.
std::vector<std::string> ShownTitles(const CWinApp& app) {
    std::vector<std::string> titles;
    for (CDocTemplate* t : app.DocTemplates())
        for (CDocument* d : t->Documents()) titles.emplace_back(d->GetTitle().GetString());
    return titles;
}

TEST(ProgramMovies, TheStartShowsTheFirstMovieAndHandsItToTheDiscProjectBeforeTheDiscIsMade) {
    RecordingDisc disc;
    SetDiscServices(&disc);
    SetDiscMovieServices(&disc);
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ProjektInfo* first = GetCurrentPI();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ShownTitles(app), (std::vector<std::string>{ProjectTitleOfName(GetProjektName(first))}));
        EXPECT_NE(first->pi_View, nullptr);
        EXPECT_NE(first->pi_FrameWnd, nullptr);
        EXPECT_FALSE(IsProjectSaved(first));
        EXPECT_EQ(GetChangeCount(first), 0);
        // Its name is the default one with the movie extension.
        EXPECT_EQ(fs::path(GetProjektName(first)).extension(), ".ZUZ");
        ASSERT_GE(disc.calls.size(), 2u);
        EXPECT_EQ(disc.calls[0], std::string("AddMovieToDiscProject ") + GetProjektName(first));
        EXPECT_EQ(disc.calls[1], "InitDiscProject");
        app.ExitInstance();
    }
    SetDiscMovieServices(nullptr);
    SetDiscServices(nullptr);
}

TEST(ProgramMovies, LoadMovieOnTheMainFrameLoadsTheChosenMovieInPlaceOfTheEmptyOne) {
    const fs::path folder = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "movies to load";
    fs::create_directories(folder);
    const std::string two = (folder / "Two tracks.ZUZ").string(), three = (folder / "Three.ZUZ").string();
    app_test::WriteSavedMovie(two, 2);
    app_test::WriteSavedMovie(three, 3);
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ASSERT_NE(GetMainFrameHwnd(), nullptr);
        std::vector<std::string> titles;
        std::string choose;
        CQzFileDialog::OnShown() = [&](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, choose.c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
        // The frame's row, reached through the whole road while the document has none.
        choose = two;
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kLoadMovieCommand, 0);
        EXPECT_EQ(titles, (std::vector<std::string>{"Load movie..."}));
        EXPECT_EQ(ShownTitles(app), (std::vector<std::string>{"Two tracks"}));
        ASSERT_NE(GetCurrentPI(), nullptr);
        EXPECT_EQ(GetCurrentPI()->pi_SampleInfoCount, 2);
        // The File menu's item: the framework's Open, which the frame takes as "Load movie".
        choose = three;
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, ID_FILE_OPEN, 0);
        EXPECT_EQ(titles.size(), 2u);
        // The movie of two tracks has no objects: closed without a question.
        EXPECT_EQ(ShownTitles(app), (std::vector<std::string>{"Three"}));
        // A movie imported for the disc project joins the open one.
        choose = two;
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kImportMovieIntoDiscCommand, 0);
        EXPECT_EQ(titles.size(), 3u);
        EXPECT_EQ(ShownTitles(app), (std::vector<std::string>{"Three", "Two tracks"}));
        CQzFileDialog::OnShown() = nullptr;
        app.ExitInstance();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// A movie opened by its file type (the explorer's double click, a dropped
// file) and the multi-track import's new movie are shown as every movie is.
TEST(ProgramMovies, AMovieOpenedByItsTypeAndTheImportsNewMovieAreShown) {
    const fs::path folder = fs::path(GetConfigurationManager()->GetUserIniPath()).parent_path() / "movies by type";
    fs::create_directories(folder);
    const std::string movie = (folder / "By type.ZUZ").string();
    app_test::WriteSavedMovie(movie, 2);
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        OpenFileByType(movie.c_str(), 0, 0);
        EXPECT_EQ(ShownTitles(app), (std::vector<std::string>{"By type"}));
        ProjektInfo* made = MultiTrackImportServices().CreateNewProject(nullptr, 4, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made->pi_View, nullptr);
        EXPECT_EQ(ShownTitles(app).size(), 2u);
        app.ExitInstance();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace program_movies_test

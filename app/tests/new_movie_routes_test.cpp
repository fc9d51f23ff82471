// "New movie" in the program itself: while a movie's document is active the
// document's own row makes the new movie (the old empty one closes), and
// without a document the main frame's row runs. A renamed movie whose name
// another movie has gets the next numbered name, and a saved movie is
// written through the program's savers.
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
#include "core/dialogs/small_dialogs_ui.h"
#include "model/arrangement/project_info.h"
#include "model/insert/slideshow_from_folder.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_save_services.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/afx/doctemplate.h"

namespace new_movie_routes_test {

class RecordingFrameRows final : public IMainFrameMovieCommands {
public:
    void NewMovie() override { ++newMovies; }
    void LoadMovie() override {}
    int newMovies = 0;
};

size_t DocumentCount(const CWinApp& app) {
    size_t count = 0;
    for (CDocTemplate* t : app.DocTemplates()) count += t->Documents().size();
    return count;
}

void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

TEST(SaveBackupCommandsInProgram, NewMovieRunsTheDocumentsRowWhileADocumentIsActiveElseTheFramesRow) {
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        RecordingFrameRows frameRows;
        SetMainFrameMovieCommands(&frameRows);
        ProjektInfo* first = GetCurrentPI();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(DocumentCount(app), 1u);

        // The document's row: a new movie in place of the empty one.
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kNewMovieCommand, 0);
        Pump();
        EXPECT_EQ(frameRows.newMovies, 0);
        ASSERT_EQ(DocumentCount(app), 1u);
        ProjektInfo* made = GetCurrentPI();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, first);
        EXPECT_FALSE(IsProjectSaved(made));

        // Without a document the frame's row runs.
        app.CloseAllDocuments(FALSE);
        Pump();
        ASSERT_EQ(DocumentCount(app), 0u);
        ::SendMessage(GetMainFrameHwnd(), WM_COMMAND, kNewMovieCommand, 0);
        EXPECT_EQ(frameRows.newMovies, 1);

        SetMainFrameMovieCommands(nullptr);
        app.ExitInstance();
    }
}

TEST(SaveBackupCommandsInProgram, ATakenMovieNameIsNumberedAndTheModelsSaveIsTheProgramsOwn) {
    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        const std::string title = std::filesystem::path(GetProjektName(movie)).stem().string();
        IProjektSaveServices& names = ProjektSaveServices();
        EXPECT_TRUE(names.IsMovieNameInUse(title));
        EXPECT_TRUE(names.IsMovieNameInUse(title + "X") == false);
        EXPECT_EQ(names.MakeAlternativeMovieName(title), title + " - 02");
        EXPECT_EQ(names.MakeAlternativeMovieName("Free"), "Free - 02");

        // A new slideshow's movie is brought up to date: range markers behind its content become automatic.
        MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr);
        MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        start->mle_StartSample = 4000;
        end->mle_StartSample = 9000000;
        start->mle_Flags &= ~kMarkerFlagRangeBlock;
        end->mle_Flags &= ~kMarkerFlagRangeBlock;
        SlideshowServices().UpdateProjectState(movie);
        EXPECT_EQ(GetStartCursorPos(movie), 0);
        EXPECT_NE(FindCursorEntry(movie, MARKER_START, nullptr)->mle_Flags & kMarkerFlagRangeBlock, 0u);

        // The model's save under the movie's own name writes the movie file.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "new-movie-routes-save";
        std::filesystem::create_directories(folder);
        std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", folder.string().c_str());
        EXPECT_TRUE(ProjectServices().SaveProjekt(movie));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / GetProjektName(movie)));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        app.ExitInstance();
    }
}

}  // namespace new_movie_routes_test

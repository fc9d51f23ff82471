#pragma once
// Where new and opened movies join the rest of the program: the loader shows
// a movie it loaded for itself in a new document, the multi-track import
// makes its movie through the new-project creation, the main frame's "New
// movie" and "Load movie" rows run here, and a movie named on the command
// line opens through OpenMovie. The program installs them at start-up.

#include "app/frame/main_frame_movie_commands.h"
#include "model/import/multitrack_import_services.h"
#include "model/loading/project_loader_services.h"

// A movie the loader loaded for itself is shown in a document of its own
// (File New adopting it), once the main frame exists; one shown already is
// left as it is.
class ProgramMovieShowing final : public ILoadedMovieShowServices {
public:
    void ShowLoadedMovie(ProjektInfo* movie) override;
};

class ProgramMultiTrackImport final : public IMultiTrackImportServices {
public:
    ProjektInfo* GetOpenMovieForDisc(int ask) override;
    bool CanCloseFrame(ProjektInfo* pi) override;
    ProjektInfo* CreateNewProject(ProjektInfo* templ, int mode, const void* params) override;
};

// "New movie": when one movie is shown, every movie's window is asked to
// close, then a new movie joins the disc project. "Load movie": the movie
// file dialog, then the chosen movie loaded. Both do nothing else while the
// context help mode was on (they end it).
class ProgramMovieFrameCommands final : public IMainFrameMovieCommands {
public:
    void NewMovie() override;
    void LoadMovie() override;
    void ImportMovieIntoDiscProject() override;
};

ProgramMovieShowing& ProgramMovieShows();
ProgramMultiTrackImport& ProgramMultiTrackImports();
ProgramMovieFrameCommands& ProgramMovieCommands();

// The frame's movie rows and the command line's OpenMovie (true), or their
// defaults again (false).
void InstallMovieCommands(bool install);

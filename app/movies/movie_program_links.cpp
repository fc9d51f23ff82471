// The movies' answers to the loader, the multi-track import, the main frame
// and the command line.

#include "app/movies/movie_program_links.h"

#include "app/commands/command_availability.h"
#include "app/documents/project_document.h"
#include "app/movies/new_and_open_movie.h"
#include "app/movies/new_project.h"
#include "app/shell/open_movie.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/projects/project_utilities.h"
#include "platform/afx/app.h"
#include "platform/afx/frame.h"

void ProgramMovieShowing::ShowLoadedMovie(ProjektInfo* movie) {
    // A movie that already has a document is left alone, so a repeated call opens no second one.
    if (movie == nullptr || FindProjectDocument(movie) != nullptr) return;
    // Without the main window there is nowhere to show it: its caller keeps it.
    if (AfxGetMainWnd() == nullptr) return;
    // The caller gets no result; a failure shows only in the log.
    if (ShowProjectInNewDocument(movie) == nullptr)
        TraceLine("Movies: the movie %s could not be shown\n", GetProjektName(movie));
}

// The leading :: is needed: without it the name would find this method and call itself forever.
ProjektInfo* ProgramMultiTrackImport::GetOpenMovieForDisc(int ask) { return ::GetOpenMovieForDisc(ask); }

bool ProgramMultiTrackImport::CanCloseFrame(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    CWem4Doc* doc = FindProjectDocument(pi);
    // A movie without a document has nothing to object, so it may close; otherwise the document
    // decides for the movie's frame window.
    return doc == nullptr || doc->CanCloseFrame(static_cast<CFrameWnd*>(pi->pi_FrameWnd)) != FALSE;
}

ProjektInfo* ProgramMultiTrackImport::CreateNewProject(ProjektInfo* templ, int mode, const void* params) {
    // The cast is unchecked, so params must be null or point to a ProjektParams.
    return ::CreateNewProject(templ, static_cast<uint32_t>(mode), static_cast<const ProjektParams*>(params));
}

void ProgramMovieFrameCommands::NewMovie() {
    // A nonzero answer ends the command before any movie is closed or created.
    if (LeaveContextHelpMode() != 0) return;
    if (::GetOpenMovieForDisc(0) != nullptr) {
        std::vector<ProjektInfo*> movies;
        CollectVirtualProjekte(&movies, 2, 0);
        // Movies without a live window are skipped. SendMessage returns only once the window has
        // handled WM_CLOSE, so the new movie is created after every window has answered.
        for (ProjektInfo* pi : movies)
            if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr && frame->m_hWnd != nullptr)
                ::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    }
    ::CreateNewProject(nullptr, kNewProjectAddToDisc, nullptr);
}

void ProgramMovieFrameCommands::LoadMovie() {
    if (LeaveContextHelpMode() != 0) return;
    NewMovieCommand(0);
}

// The open movies stay; the chosen one joins them.
void ProgramMovieFrameCommands::ImportMovieIntoDiscProject() { CreateNewMovie(kNewMovieKeepOpen, nullptr); }

ProgramMovieShowing& ProgramMovieShows() {
    static ProgramMovieShowing shows;
    return shows;
}

ProgramMultiTrackImport& ProgramMultiTrackImports() {
    static ProgramMultiTrackImport imports;
    return imports;
}

ProgramMovieFrameCommands& ProgramMovieCommands() {
    static ProgramMovieFrameCommands commands;
    return commands;
}

// Installing replaces both the frame's commands and the open-movie handler; uninstalling passes
// null for both, so neither leads here any more.
void InstallMovieCommands(bool install) {
    SetMainFrameMovieCommands(install ? &ProgramMovieCommands() : nullptr);
    if (!install) {
        SetOpenMovieHandler(nullptr);
        return;
    }
    // The command line names the file alone: its kind is asked for when it loads.
    SetOpenMovieHandler([](const std::string& path, ProjektInfo*, int flags) {
        // The typed null tells the compiler which pointer parameter is meant. The handler's
        // project argument is unused, and the opened movie is reported only as true or false.
        return ::OpenMovie(path.c_str(), static_cast<const CFileType*>(nullptr), flags) != nullptr;
    });
}

#pragma once
// Bringing a movie file into the program as the movie to work on.
// CreateNewMovie asks for the file (or takes a given path), deals first with
// a disc menu being edited and with the movie already open, and loads the
// file; OpenMovie loads a given file after closing the open movie. Both
// leave the loaded movie shown (the loader shows it in a window of its own),
// announced to the project listeners and named for exports.
//
// Nothing is lost on the way: the open movie is closed only once the new
// one has loaded (a damaged file leaves it shown), and a movie that stays
// open keeps its unsaved changes marked, whatever its document was asked.
// User-interface thread.

#include <cstdint>
#include <string>

class CFileType;
struct ProjektInfo;

// Flags of CreateNewMovie and NewMovieCommand.
inline constexpr uint32_t kNewMovieBackups = 0x1;      // the dialog's filter: project back-ups
inline constexpr uint32_t kNewMovieOtherFilter = 0x2;  // the filter of string 2710
inline constexpr uint32_t kNewMovieNoQuestion = 0x4;   // the open movie is closed without asking
inline constexpr uint32_t kNewMovieKeepOpen = 0x8;     // the open movies stay

// The texts of the questions and the dialog.
inline constexpr long kStringLoadMovieTitle = 1525;
inline constexpr long kStringBackupFilter = 2698;
inline constexpr long kStringOtherFilter = 2710;
inline constexpr long kStringLoadMovieFilter = 3781;
inline constexpr long kStringMovieStillOpen = 2668;
inline constexpr long kStringCloseMovie = 2718;
inline constexpr long kStringDontCloseMovie = 2669;
inline constexpr long kStringDiscMenuOpen = 7595;
inline constexpr long kStringReplaceDiscMenu = 7596;
inline constexpr long kStringAddToDiscProject = 7597;
inline constexpr long kStringCancelButton = 1583;
// The remembered answer of the disc menu question.
inline constexpr const char* kReplaceDiscMenuKey = "CheckReplaceDiscMenu";
// Load flags of a movie chosen to work on.
inline constexpr uint32_t kOpenMovieLoadFlags2 = 0x40000;
// Project events: about to change, a movie loaded.
inline constexpr int kProjectEventAboutToChange = 38;
inline constexpr int kProjectEventMovieLoaded = 24;

// The one shown movie, when exactly one is shown and it may be closed: at
// once when it has no enabled objects or `ask` is 0, else when the user
// answers "Close" to the question; "Don't close" counts one use of
// "DIP_ACTIONS"/"UserAddSecondVIP". Null otherwise.
ProjektInfo* GetOpenMovieForDisc(int ask);

// The loaded movie, or null when the user cancels, a document refuses to
// close, playback runs, or the file does not load. `path` null asks in the
// program's file dialog (title 1525, the projects' folder).
ProjektInfo* CreateNewMovie(uint32_t flags, const char* path);
// Playback stopped, the main frame focused, then CreateNewMovie(flags, null);
// on the disc screen the disc editor's edit tab is hidden first and the disc
// project refreshed after.
ProjektInfo* NewMovieCommand(uint32_t flags);
// Loads the file (`type` its kind, or null to ask for it) with the projects'
// folder set to its folder for the load and restored after; with `closeFlag`
// the one shown movie is closed when the user agrees. Null on failure.
ProjektInfo* OpenMovie(const char* path, const CFileType* type, int closeFlag);

// The file name the last new or opened movie was chosen by.
const std::string& LastMovieFileName();

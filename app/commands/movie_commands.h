#pragma once
// The document's commands that manage the movies of a project: switching to
// a movie of the movie list, removing one or all movies, adding, renaming and
// exporting a movie, and the three popup menus (scenes, movies, insert modes)
// shown at the button that was pressed. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"

class TQ_Menu;
struct ProjektInfo;

// Entry i of the movie list answers to command 32854 + i.
inline constexpr UINT kFirstMovieListCommand = 32854;
inline constexpr UINT kLastMovieListCommand = 32953;
// The place holder the movie list replaces.
inline constexpr UINT kMovieListPlaceHolder = 33420;
// The menus list at most 99 movies, each entry at most 255 bytes.
inline constexpr size_t kMovieListMenuEntries = 99;
inline constexpr size_t kMovieListEntryTextMax = 255;
// Items of the mixer's project list: 65280 + the arrangement's place in the root list.
inline constexpr UINT kFirstMixerProjectItem = 65280;
inline constexpr UINT kLastMixerProjectItem = 65535;

// The popup menus.
inline constexpr uint32_t IDR_MOVIE_LIST_MENU = 1006;
inline constexpr uint32_t IDR_POPUP_CUT_MOVIE = 982;
inline constexpr uint32_t IDR_POPUP_MOVIES = 1119;
inline constexpr uint32_t IDR_POPUP_INSERT_MODES = 5288;
// The commands that open them (their buttons are the anchors).
inline constexpr UINT kOpenCutMenuCommand = 33489;
inline constexpr UINT kChangeMovieCommand = 33490;
inline constexpr UINT kApplyModesCommand = 34666;

// String-table texts of the remove questions.
inline constexpr long kStringRemoveMovieQuestion = 9248;
inline constexpr long kStringDeleteMovie = 9249;
inline constexpr long kStringRemoveAllMoviesQuestion = 9286;
inline constexpr long kStringRemoveAllMovies = 9287;
inline constexpr const char* kRemoveMovieKey = "VipCloseQuestion";
inline constexpr const char* kRemoveAllMoviesKey = "VipCloseAllQuestion";

// The shown movies, sorted by file name.
std::vector<ProjektInfo*> CollectMovieList();
// A movie's entry: its file name without extension and without the
// characters a file name cannot hold, cut at a character boundary.
std::string MovieListEntryText(const ProjektInfo* pi);
// Puts the first 99 movies of the list in place of the place holder.
void FillMovieListMenu(TQ_Menu& menu);
// The skinned popup menu of the resource at the anchor: its right edge at
// the anchor's right (else its left at the left), its top at the anchor's
// bottom (else at its top), owned by the main frame. False when nothing was shown.
bool ShowDocumentPopupMenu(uint32_t menuId, const RECT& anchor, bool rightAlign, bool below);
// The screen rectangle of the last window with the control id among the
// windows of the document's views; false when there is none.
bool FindDocumentControlRect(CDocument* document, UINT id, RECT& rect);

// 32854-32953: activates the movie's window; the update checks the document's own movie.
void ActivateMovieListEntry(DocumentCommandContext& context, UINT id);
void UpdateMovieListEntry(DocumentCommandContext& context, CCmdUI& ui);
// 65280-65535 (update only): checks the item of the mixer's project.
void UpdateMixerProjectItem(DocumentCommandContext& context, CCmdUI& ui);

// Remove movie: asked once (a remembered answer counts as yes); the movie
// closes and leaves the disc project.
void RemoveMovieCommand(DocumentCommandContext& context);
// Remove all movies: asked once; then every shown movie that the disc
// authoring did not make is closed, each asked once (one whose frame
// refuses to close stays, and the walk ends).
void RemoveAllMoviesCommand(DocumentCommandContext& context);
// Add movie: the append-movie dialog for a shown movie.
void AddMovieCommand(DocumentCommandContext& context);
// Rename movie: asks for a new name that no other movie has.
void RenameMovieCommand(DocumentCommandContext& context);
// Export the movie as a movie file under a chosen name; the movie keeps its own.
void ExportMovieCommand(DocumentCommandContext& context);
// Open audio dialog: the chosen audio files go one after the other onto the
// fifth track, each after its last object, until one reaches the end of the
// first track's content; the fifth track's last object is then fitted to
// that end (repeated when shorter, cut when longer). One undo step.
void AddAudioFilesCommand(DocumentCommandContext& context);
// The filter of the audio files dialog: string 2713 with the audio patterns for its "%".
std::string AudioFilesFilter();
// The window listing the objects of the movie, modeless; one at a time.
void OpenObjectsListCommand(DocumentCommandContext& context);
// The cut menu, the movie menu and the insert-mode menu at their buttons.
void OpenCutMenuCommand(DocumentCommandContext& context);
void OpenMovieMenuCommand(DocumentCommandContext& context);
void OpenInsertModeMenuCommand(DocumentCommandContext& context);

#pragma once
// The document's commands that write its project (save, save as), copy it
// with its media into a folder, start a new movie beside or in place of the
// open one, and bring the timeline view and the play range back to the whole
// movie; and the message shown when a project file cannot be written.
// User-interface thread only.

#include <string>

#include "app/commands/document_commands.h"

struct ProjektInfo;

// The hint behind the save failure: make sure the drive is not full ...
inline constexpr long kStringWritePermissionHint = 7450;

// The text of the save failure: string 1500 ("Cannot save file") with the project's path, then
// the hint 7450 (always: this build cannot tell a full disk from a refused
// write). Empty for a null project.
std::string CannotSaveMessageText(const ProjektInfo* pi);
// Shows it in the skinned message box with an OK button; a null project shows nothing.
void ShowCannotSaveMessage(const ProjektInfo* pi);

// Save movie: under its file name, else through the save-as dialog. A failure
// of a movie written to a file before shows the save failure; one of a movie
// never written (a cancelled dialog) shows nothing.
void SaveMovieCommand(DocumentCommandContext& context);
// Save movie as: a failure after a confirmed dialog shows the save failure; a
// cancelled dialog shows nothing.
void SaveMovieAsCommand(DocumentCommandContext& context);
// New movie: nothing while arrangement playback runs. A disc menu being
// edited asks whether the new movie replaces it; one open movie may be
// offered for closing first (a frame that refuses to close ends it).
void NewMovieOfDocument(DocumentCommandContext& context);
// Optimise timeline view: stops playback, then UpdateProjectState forced.
void OptimizeTimelineViewCommand(DocumentCommandContext& context);
// Full backup of the movie into a chosen folder; backup of the whole disc
// project with all media into a chosen folder.
void BackupMovieCommand(DocumentCommandContext& context);
void BackupProjectCommand(DocumentCommandContext& context);

// After a project was loaded, imported or rebuilt: the view shows the whole
// project; with `force`, or when both range markers exist and one lies after
// the last object, START and END become automatic; the length follows the
// content; the windows are refreshed and the marker listeners told. 0 for a
// project that is not shown, else 1.
int UpdateProjectState(ProjektInfo* pi, bool force);

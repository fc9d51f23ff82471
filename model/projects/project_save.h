#pragma once
// Saving projects: which writer saves a project and what happens to its
// change counter, "save as" with the file dialog and its guard against
// overwriting another open movie, the export of a copy, and renaming.
//
// The writers themselves belong to the project files part and are reached
// through ProjektSaveServices(); without them nothing is written and every
// save reports failure, the change counter then staying as it was.

#include <cstdint>

struct ProjektInfo;

// String-table texts.
inline constexpr long kStringHdProjectFilter = 1515;   // "HD projects (*.hdp)|..."
inline constexpr long kStringRamProjectFilter = 1516;  // "RAM-Projects (*.rap)|..."
inline constexpr long kStringMovieFilter = 1517;       // "Movies (*.zuz)|..."
inline constexpr long kStringSaveMovieAs = 1538;       // "Save movie as..."
inline constexpr long kStringMidiProjectFilter = 440;  // filter of MIDI wave projects
inline constexpr long kStringMovieAlreadyOpen = 7740;  // the movie "%s" is already open ...
inline constexpr long kStringNewName = 2597;           // "New name"
inline constexpr long kStringExportMovieFile = 8378;   // "Export movie file..."
inline constexpr long kStringRenameMovie = 8426;       // "Rename movie"
// "Please give the movie a different name; ..."
inline constexpr long kStringMovieNameTaken = 8428;

// (The project's written-to-a-file mark, SetProjectSavedFlag and
// IsProjectSaved, is kept with the project record in project_info.h.)

// Writes the project under its own name: a wave project through the wave
// project writer, a virtual project through the project file writer with the
// option (bit 0x40000 of pi_VideoFlags cleared during the write and restored
// afterwards). On success the change counter becomes 0 unless pi_VideoFlags
// has 0x40000. False for a null project, another type, or a failed write.
bool SaveProjekt(ProjektInfo* pi, int32_t option = 0);
// SaveProjekt when the project was written to a file before, else
// SaveProjektAs; false for a null project.
bool SaveProjektOrAsk(ProjektInfo* pi, int32_t option);
// Asks for a file (title 1538, the filter of the project's kind) and saves
// the project there, the project taking the new name and folder. name
// (null: pi_FileName) is offered in the project's folder. 0 when cancelled
// (*cancelled then set), when the target must not be written or when the
// save failed; a MIDI wave project answers the music part's result, a disk
// wave project the arranger's. A movie whose file is another open movie's
// asks 7740 ("New name" shows the dialog again, "Cancel" gives 0).
int SaveProjektAs(ProjektInfo* pi, int32_t option, const char* name, bool* cancelled, void* data);
// A wave project with data on disk is written (false when that fails) and
// its change counter set to 0; true for any wave project, false otherwise.
bool SaveWaveProjektIfChanged(ProjektInfo* pi);
// "Export movie file...": saves the shown project under a chosen name while
// the project keeps its own name, folder, change counter and written mark.
// Nothing in multicam mode (message 8994). Like "save as", the copy never
// replaces the file of another open movie (7740 asks for a new name).
void SaveProjektCopyAs(ProjektInfo* pi);
// "Rename movie": asks for a new name (without extension); an unchanged or
// empty answer, or Cancel, changes nothing; a name another movie has shows
// 8428 and offers a generated name. The project is then "<name>.ZUZ",
// changed once and marked as written.
void RenameProjekt(ProjektInfo* pi);

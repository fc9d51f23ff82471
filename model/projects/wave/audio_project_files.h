#pragma once
// Deleting an audio project (".HDP") with the per-channel files the program
// made for it, as one unit.

#include <string>

struct ProjektInfo;

// Deletes the audio project at path with its channel files ("H<n>", or the
// temporary naming "H<n>°") and, with deleteData, its sample data files
// ("S<n>°", or "WAV"/"WA<n>" for projects made over a wave file; dataName
// replaces that name when given). The channel count and creation flags come
// from its "SHDP" header (1 to 16 channels).
// - A missing file gives false without a message; a file that is not an
//   audio project (or names an impossible channel count) shows message 1513
//   and gives false, deleting nothing.
// - A channel or data file that is already gone counts as deleted.
// - A data file that is the user's media is never deleted: the project's
//   source or original file, and a wave data file outside the audio
//   temporary folder, stay where they are.
// - A file that cannot be deleted is reported and ends the deletion with
//   false; the ".HDP" then stays, so the project still names what is left.
// True only when the ".HDP" itself is gone.
bool DeleteAudioProjectFiles(const std::string& path, bool deleteData, const char* dataName = nullptr);

// Closes the project; a file-backed audio project (creation flag 0x2 and an
// ".HDP" name) then loses its files through DeleteAudioProjectFiles (with
// data). False when the files could not all be deleted.
bool CloseAndDeleteAudioProject(ProjektInfo* pi);

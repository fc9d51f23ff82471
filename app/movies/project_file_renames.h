#pragma once
// A project given a new name renames its files with it: the data files of
// its tracks (and of their overviews), its own file, and the wave projects
// that a new movie made and named after itself. Each data file is closed,
// renamed and opened again; a rename that fails opens the old file again and
// ends the renaming there: the files renamed before keep their new names, the
// project keeps its old name. User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Renames the data file of track n (mode 0: named after the new path with the
// track's channel extension; mode 1: the overview file ".H<n>" of the new
// path). A file outside the project's folder, or a wave file of the user's
// that the track reads in place, is not the project's and keeps its name.
// 1 when renamed or the track has no data file of its own; 0 when the
// new name does not fit, the rename fails (the old file open again) or the
// renamed file cannot be opened.
int RenameTrackDataFile(ProjektInfo* pi, SampleInfo* track, int32_t n, const char* newPath, int mode,
                        int32_t trackCount);
// The project's files under the new full path, in order: a movie's wave
// projects, every track's data file, then the project's own file. 1 when
// every file was renamed; 0 without project or at the first failure.
int RenameProjectFiles(ProjektInfo* pi, const char* newPath);
// A wave project's channel files and its own file under a new file name in
// its folder; on success the new name is the project's file name. 1 or 0.
int RenameWaveProjectFiles(ProjektInfo* wave, const char* newName);
// A movie still named "NEW.ZUZ" renames the wave projects it made after
// itself ("NEW01.HDP" ...) after the new path. 1.
int RenameDependentWaveProjects(ProjektInfo* movie, const char* newPath);
// The wave project "<movie title><number><extension>" with a data file of its
// own becomes "<new title><number><extension>" in its folder. 1, also when
// nothing was to be done or a rename failed (the project then keeps its name).
int RenameWaveProjectAfterMovie(ProjektInfo* wave, ProjektInfo* movie, const char* newMoviePath);

#pragma once
// Small questions about a media path that decide where the file goes in a
// movie: effect clip names, title takes, the name of a media file's audio
// project, and whether a file is rendered media with companion data.
// Extensions compare without case; folders compare exactly, as the file
// system compares names.

#include <cstddef>

// The path has the extension ".cfx".
bool IsCfxFileName(const char* path);

// A ".TAK" file whose "KTRV" form holds, in a "phys" list, a "file" record of
// media kind 5 (a title). The last path asked and its answer are kept (with
// the file's size and time, so a rewritten file is read again).
bool IsTitleTakeFile(const char* path);

// The audio project name of a media file: a ".WAV" file's own path with
// ".HDP", else the name derived from the media path with ".HDP" in the audio
// temporary folder. False, out emptied, when the name does not fit.
bool MakeAudioProjectName(char* out, size_t outSize, const char* mediaPath, int option);

// The media path lies in the program's rendered-media folder, or has the
// extension ".qzv", or (with cfxToo) ".cfx".
bool HasCompanionFile(const char* path, bool cfxToo);

// The path has the extension ".CFX" and lies in one of the program's three
// effect folders.
bool IsProgramCfxFile(const char* path);

// The path lies inside the folder (compared exactly, '\' read as '/'); false
// for an empty folder.
bool IsPathInFolder(const char* path, const char* folder);

#pragma once
// Shortcuts of the media explorer for the special folders of the shared
// content ("_"-named sub-folders), kept in the user data folder and
// refreshed at the end of the settings load; and the duplicate source test
// of the project saver.

#include <string>
#include <vector>

struct ProjektInfo;

// The sub-folders of the shared content folder whose names begin with "_",
// each ending with '/', in name order; empty without a content folder.
std::vector<std::string> ListContentShortcutFolders();

// Makes or refreshes a shortcut per special content folder. A shortcut takes
// the folder's icon location from the desktop shell, which this system does
// not have, so every folder is passed over (logged once per run) and the
// number made is 0; nothing happens without special folders or without the
// user data folder. Existing shortcut files are never touched.
int CreateContentFolderShortcuts();

// True when the wave project is an audio project (type 1), `count` is below
// the number of wave projects, and one of the first `count` wave projects is
// a source of `project` with the same folder and file name as the wave
// project (file names compared exactly: a file system that tells cases apart
// holds two files).
bool IsDuplicateSourceProject(ProjektInfo* project, const ProjektInfo* waveProject, int count);

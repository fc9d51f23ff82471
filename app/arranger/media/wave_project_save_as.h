#pragma once
// "Save wave project as": a wave project is copied into a new hard-disk
// project under the chosen name, every arrangement object that played it
// plays the copy, and the old project closes. The copy is built under a
// scratch name beside the target and checked at every step; the files of
// the chosen name are written as one pair (the ".HDP" and its wave file)
// only at the end. Whatever fails, what was made goes again and the old
// project stays open with its objects as they were. User-interface thread.

#include <string>

struct ProjektInfo;

// Message shown when the copy could not be made.
inline constexpr long kCannotOpenNewProjectMessage = 1499;  // "Cannot open new project"

// Saves the wave project under `target` (its extension becomes ".HDP").
// A target naming the project's own file only saves the project when it
// changed. Otherwise the target's file system is asked for room first
// (a missing folder or "Cancel" gives false, nothing made); then the copy
// is made, every channel's samples copied and the pair written. On any
// failure of those steps message 1499 is shown, the copy and its files are
// deleted, the old project keeps its objects, and the answer is false. On
// success *newProject (when given) is the copy; the old project is closed
// unless something else still holds it.
bool SaveWaveProjectAs(ProjektInfo* pi, const std::string& target, ProjektInfo** newProject);

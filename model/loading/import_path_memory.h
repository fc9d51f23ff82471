#pragma once
// The folders the user pointed to when a project's media file was missing,
// newest first, so that the finder looks there first for the next missing
// files. Entries are kept by the project's path rather than its record, so a
// closed project leaves no dangling pointer behind; they live for the run
// (the newest also becomes the alternate import folder setting, which the
// program's settings keep).

#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

// The key a project's remembered folders are kept under: its full path
// (empty for no project).
std::string RememberedFolderKey(const ProjektInfo* project);

// Puts the folder at the head of the list for the project and makes it the
// alternate import folder ("Paths"/"AlternateImportDirectory").
void RememberReplacedPath(const std::string& folder, const ProjektInfo* project);
// From the entry at *index, the next entry remembered for the project; the
// index then stands behind it. E_FAIL with *index -1 when there is none
// (also when the index lies outside the list).
HRESULT GetRememberedFolder(std::string* folder, int* index, const ProjektInfo* project);
// The newest entry remembered for any other project; E_FAIL when none.
HRESULT GetRememberedFolderOfOtherProject(std::string* folder, const ProjektInfo* project);
// Forgets every entry (start-up and tests).
void ForgetRememberedFolders();

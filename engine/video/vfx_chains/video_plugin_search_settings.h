// Where video plug-in files are looked for: the folders the user set up
// (kept in section "VideoPlugins" of the program's settings file), whether
// sub-folders count, whether files are taken by extension alone, and the
// folders found by manual search during this run. Only files inside the
// plug-in folders are ever loaded as modules.
#pragma once

#include <string>
#include <vector>

// Reads SearchPath1, SearchPath2, ... (up to the first empty one),
// "SearchRecursive" (default 1) and "ScanFileExtOnly" (default 0).
void LoadVideoPluginSearchSettings();
// Clears the stored list, writes the folders and both switches.
void SaveVideoPluginSearchSettings();
bool GetVideoPluginSearchSettings(std::vector<std::string>* folders, bool* recursive, bool* extensionOnly);
void SetVideoPluginSearchSettings(const std::vector<std::string>& folders, bool recursive, bool extensionOnly);
int GetVideoPluginSearchPathCount();

// Folders found by manual search in this run (never saved).
void AddVideoPluginManualSearchFolder(const std::string& folder);
std::vector<std::string> GetVideoPluginManualSearchFolders();

// Back to the values before any load (tests).
void ResetVideoPluginSearchSettings();

// The program's "VideoPlugins" folder, the user's and the common plug-in
// folders, in that order (those that can be named).
std::vector<std::string> VideoPluginStandardFolders();
// Every folder plug-in files may come from: the program's "VideoPlugins"
// folder, the user's and the common plug-in folders, the search folders and
// the manual-search folders.
std::vector<std::string> VideoPluginFolders();
// True when `path` is absolute and its real path lies inside one of those
// folders (links resolved on both sides).
bool IsInVideoPluginFolder(const std::string& path);

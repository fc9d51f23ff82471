#pragma once
// Joining a project's folder and file name.

#include <string>

// Folder and name with one separator between them ('/' added when the
// folder ends in neither '/' nor '\'); the name alone for an empty folder.
std::string JoinProjektPath(const char* folder, const char* name);

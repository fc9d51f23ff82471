#pragma once
// Saving whole virtual project files (".ZUZ", a "KTRV" form): the project
// with its tracks, objects, ranges, markers, place holders and physical
// files, through the crash-safe writer. Loading them is the project
// loader's (model/loading/project_file_load.h), since it opens the media.

#include <cstdint>
#include <string>

struct ProjektInfo;

// Writes the virtual project to the path through the crash-safe writer: the
// old file stays until the new one is complete. False with the text in *error.
bool SaveProjectFile(ProjektInfo* vip, const std::string& path, uint32_t saveFlags = 0,
                     std::string* error = nullptr);

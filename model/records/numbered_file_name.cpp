/*
 * Finds a path next to a source file that no file has yet, by trying titles in rising number order
 * and asking FileExists about each one.
 */
#include "model/records/numbered_file_name.h"

#include <cstdio>

#include "core/files/path_helpers.h"
#include "model/records/file_access.h"

bool MakeNumberedFreeFileName(std::string& out, const std::string& source, const char* extension,
                              bool forceNumber) {
    const PathParts parts = SplitPathParts(source);
    const std::string ext = extension != nullptr ? std::string(extension) : parts.extension;
    for (int i = 0; i < 1000; ++i) {
        std::string title = parts.title;
        // For "Movie" the titles tried are Movie, Movie001 and so on to Movie999; with forceNumber
        // the first is Movie000.
        if (i > 0 || forceNumber) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", i);
            title += number;
        }
        std::string candidate = MakePathFromParts(parts.drive, parts.folder, title, ext);
        if (!FileExists(candidate.c_str())) {
            // Written on success alone, so a failed search leaves the caller's string as it was.
            out = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool MakeNumberedTakFileName(std::string& out, const std::string& source) {
    return MakeNumberedFreeFileName(out, source, ".tak", false);
}

/*
 * Builds a path from two C strings, taking null for either as empty text.
 */
#include "model/records/project_paths.h"

std::string JoinProjektPath(const char* folder, const char* name) {
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + (name != nullptr ? name : "");
}

/*
 * Maps a file name as the program's data writes it to the spelling on disc. FindProgramDataFile
 * tries the whole path first and, inside the program folder, then walks down one folder at a time,
 * comparing without case where the exact part is missing. The other lookups wrap it, either by
 * adding the program folder or by reducing its three answers to true or false. IsPlainDataName
 * works on the text alone and never looks at the disc.
 */
#include "app/skin/program_data_lookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace {

// True for folders as well as files, which the walk below relies on for its intermediate parts.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

DataFileLookup FindProgramDataFile(const std::string& written, std::string* found) {
    std::string path = written;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty()) return DataFileLookup::Missing;
    if (Exists(path)) {
        if (found != nullptr) *found = path;
        return DataFileLookup::Found;
    }
    const std::string program = config_paths::WithSlash(GetProgramFolder());
    // The slash at the end of the prefix keeps a sibling such as "/data/app2/x" from passing as
    // part of "/data/app".
    if (path.compare(0, program.size(), program) != 0) return DataFileLookup::Missing;
    std::string current = config_paths::WithoutSlash(program);
    std::string rest = path.substr(program.size());
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") return DataFileLookup::Missing;  // never out of the program's data
        // An exact spelling wins even if another entry differs from it only in case, so ambiguity
        // arises only when no entry matches exactly.
        if (Exists(current + "/" + part)) {
            current += "/" + part;
            continue;
        }
        std::vector<plat::FolderEntry> entries;
        if (!plat::ListFolder(current, entries)) return DataFileLookup::Missing;
        // Points into entries, so the name must be copied into current before that list goes away.
        const std::string* match = nullptr;
        for (const plat::FolderEntry& e : entries) {
            if (!plat::EqualsNoCase(e.name, part)) continue;
            if (match != nullptr) return DataFileLookup::Ambiguous;
            match = &e.name;
        }
        if (match == nullptr) return DataFileLookup::Missing;
        current += "/" + *match;
    }
    if (!Exists(current)) return DataFileLookup::Missing;
    if (found != nullptr) *found = current;
    return DataFileLookup::Found;
}

DataFileLookup FindInProgramFolder(const std::string& relative, std::string* found) {
    return FindProgramDataFile(config_paths::Join(GetProgramFolder(), relative), found);
}

bool IsPlainDataName(const std::string& name) {
    if (name.empty() || name.size() >= 260 || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    // Checks whole parts: "a/../b" is refused, while "a..b" passes. The last part sets start to
    // size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool ProgramDataFileExists(const std::string& path, std::string* found) {
    switch (FindProgramDataFile(path, found)) {
    case DataFileLookup::Found:
        return true;
    case DataFileLookup::Ambiguous:
        TraceLine("Program data: \"%s\" names two files that differ only in case\n", path.c_str());
        return false;
    case DataFileLookup::Missing:
        break;
    }
    return false;
}

/*
 * Answers the model's folder questions through one process-wide object, installed and removed by
 * pointer; any status but S_OK, even one that comes with a path, becomes an empty string.
 */
#include "app/paths/working_folder_lookup.h"

#include "app/paths/working_folders.h"
#include "platform/base/hresult.h"

namespace {

WorkingFolderLookup& Lookup() {
    static WorkingFolderLookup lookup;
    return lookup;
}

}  // namespace

std::string WorkingFolderLookup::GetFolderByType(int kind, ProjektInfo* pi) {
    std::string folder;
    if (::GetFolderByTypeStr(kind, pi, &folder, 1) != S_OK) return std::string();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

void InstallWorkingFolderLookup() { SetProjectLookupServices(&Lookup()); }

void RemoveWorkingFolderLookup() { SetProjectLookupServices(nullptr); }

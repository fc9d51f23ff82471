// Object files behind the loading seams.

#include "model/projects/takes/object_file_services.h"

#include <algorithm>
#include <filesystem>

#include "model/arrangement/project_info.h"
#include "model/projects/project_lists.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_file_insert.h"
#include "model/projects/takes/object_files.h"
#include "model/records/ntsc_country.h"

// Adapts the loading and project-opening interfaces to the object file readers and the inserter.
// Calls on an existing arrangement are thin: they check for null and pass the already open file
// on. Opening a file as its own project first probes it by path for header, track block and list
// count, creates an arrangement sized from these, then runs the same inserter on it. An insertion
// that gives no object deletes the new arrangement again.
PlayListEntry* ObjectFileLoaderServices::ReadObjectFile(const char* path, HMMIO file, ProjektInfo* pi, int32_t track,
                                                        int32_t position, int32_t, uint32_t) {
    if (path == nullptr || file == nullptr || pi == nullptr) return nullptr;
    ObjectInsertRequest r;
    r.path = path;
    r.vip = pi;
    r.trackIndex = track;
    r.position = position;
    r.options = kInsertUpdateLength;
    return InsertObjectFileIntoProject(r, *file);
}

bool ObjectFileLoaderServices::LoadObjectEffectsFromFile(const char* path, HMMIO file, PlayListEntry* ple) {
    if (path == nullptr || file == nullptr) return false;
    return ::LoadObjectEffectsFromFile(std::string(path), *file, ple, true);
}

// Counts object lists, so a take written with its audio partner answers 2.
int32_t ObjectFileLoaderServices::GetTakeObjectCount(const char* path) {
    return path != nullptr ? CountObjectLists(path) : 0;
}

int32_t ObjectFileLoaderServices::GetScoiValue(const char* path) {
    SelectedObjectsInfo info;
    return path != nullptr && ReadSelectedObjectsInfo(path, info) ? info.soi_TrackCount : 0;
}

bool ObjectFileLoaderServices::HasScoiChunk(const char* path) {
    return path != nullptr && HasSelectedObjectsInfo(path);
}

ProjektInfo* CreateObjectFileProject(const std::string& path, std::string* error) {
    // The defaults must be filled in first: the reader works over them.
    FileProjectHeader header = DefaultFileProjectHeader(IsNtscCountry());
    if (!ReadFileProjectHeader(path, header)) {
        if (error != nullptr && error->empty()) *error = "Not an object file:\n" + path + "\n";
        return nullptr;
    }
    const std::filesystem::path p(path);
    const std::string name = p.filename().string(), folder = p.parent_path().string();
    ProjektParams params;
    // A block over 5 tracks holding 3 objects gives 5; a take with its audio partner has no "SCOI"
    // and gives max(0, 2) = 2.
    params.Init();
    // Enough tracks for a combined file's block, one per object for a take.
    const int32_t span = std::max(GetSelectedObjectsTrackCount(path), CountObjectLists(path));
    params.pp_TrackCount = std::clamp(span, 1, kMaxProjectTracks);
    if (header.fph_Periods > 0) params.pp_Rate = header.fph_Periods;
    // The parameters hold bare pointers, so both strings must live until CreateProjekt returns.
    params.pp_FileName = name.c_str();
    params.pp_DirName = folder.c_str();
    ProjektInfo* vip = CreateProjekt(&params, 0);
    if (vip == nullptr) return nullptr;
    ObjectInsertRequest r;
    r.path = path;
    r.vip = vip;
    r.trackIndex = 0;
    r.position = 0;
    if (InsertObjectFileIntoProject(r, error) == nullptr) {
        DeleteProjekt(vip);
        return nullptr;
    }
    // Reset after the insertion, so the new project starts with no changes counted.
    SetChangeCount(vip, 0);
    return vip;
}

ProjektInfo* ObjectFileKindOwners::CreateSmartPreviewObjectProject(const std::string& path, ProjektInfo*, int32_t) {
    return CreateObjectFileProject(path);
}

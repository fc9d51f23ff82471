// Default answers of the project lookups' outside services.

#include "model/arrangement/project_lookup_services.h"

#include <atomic>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"
#include "platform/fs/volume.h"
#include "platform/text/nocase.h"

namespace {

// Null stands for the defaults. The release store and acquire load pair up, so a thread that sees
// the pointer also sees the finished object behind it.
std::atomic<IProjectLookupServices*> g_installedProjectLookupServices{nullptr};

// The object is built on the first call, so no other static has to exist before it.
IProjectLookupServices& DefaultProjectLookupServices() {
    static IProjectLookupServices services;
    return services;
}

// An empty folder stays empty: adding the slash would turn an unset folder into the root
// directory. "a" becomes "a/", while "a/" is kept as it is.
std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && !IsPathSeparator(folder.back())) folder += '/';
    return folder;
}

}  // namespace

std::string IProjectLookupServices::GetFolderByType(int kind, ProjektInfo* pi) {
    if (kind != 5 && kind != 6 && kind != 7) return std::string();
    // The fixed working folder (5) is the audio working folder, whatever the project.
    if (kind == 5) return WithTrailingSlash(ProgramSettingsSnapshot().ssb_HDDirectory);
    // A project that keeps its own working folder gives that folder.
    if (pi != nullptr && (pi->pi_VideoFlags & PI_VIDEO_FOLDER_SETTINGS) != 0 && pi->pi_DirName[0] != '\0')
        return WithTrailingSlash(pi->pi_DirName);
    const ProgramSettings settings = ProgramSettingsSnapshot();
    // Kind 7 ends here with the import folder, as does kind 6 with the audio folder, when the
    // project has no folder of its own.
    return WithTrailingSlash(kind == 6 ? settings.ssb_HDDirectory : settings.ssb_ImportDirectory0);
}

std::string IProjectLookupServices::MakeExtractionFileName(const std::string& mediaPath, int32_t titleNumber,
                                                           int /*option*/) {
    const PathParts parts = SplitPathParts(mediaPath);
    std::string title = parts.title;
    // Title 0 counts as a title: "film" with 0 gives "film_T0", with -1 plain "film".
    if (titleNumber >= 0) title += "_T" + std::to_string(titleNumber);
    // The folder comes through the virtual call, so a service that overrides only GetFolderByType
    // also moves the extracted files.
    return GetFolderByType(6, nullptr) + title + ".WAV";
}

std::string IProjectLookupServices::MakeAudioProjectName(const std::string& mediaPath) {
    const PathParts parts = SplitPathParts(mediaPath);
    // A wave file gets its project beside it, in the same drive and folder. Other media may lie on
    // a disc, so their project goes to the audio folder.
    if (plat::EqualsNoCase(parts.extension, ".WAV"))
        return MakePathFromParts(parts.drive, parts.folder, parts.title, ".HDP");
    return GetFolderByType(6, nullptr) + parts.title + ".HDP";
}

bool IProjectLookupServices::IsCdromPath(const std::string& path) {
    if (path.empty()) return false;
    plat::VolumeInfo info;
    return plat::GetVolumeInfo(ToForwardSlashes(path), info) && info.kind == plat::VolumeKind::Optical;
}

bool IProjectLookupServices::IsSameMediaPath(const std::string& a, const std::string& b) {
    const std::string pa = ToForwardSlashes(a);
    const std::string pb = ToForwardSlashes(b);
    // Two empty paths are not the same media, although they compare equal.
    if (pa == pb) return !pa.empty();
    if (pa.empty() || pb.empty() || !IsCdromPath(pa) || !IsCdromPath(pb)) return false;
    plat::VolumeInfo va;
    plat::VolumeInfo vb;
    if (!plat::GetVolumeInfo(pa, va) || !plat::GetVolumeInfo(pb, vb)) return false;
    // Both prefix tests must pass before the cut below, since substr throws when its start lies
    // beyond the end. With mount points "/mnt/a" and "/mnt/b", "/mnt/a/x.vob" and "/mnt/b/x.vob"
    // both leave "/x.vob" and match.
    if (pa.compare(0, va.mountPoint.size(), va.mountPoint) != 0) return false;
    if (pb.compare(0, vb.mountPoint.size(), vb.mountPoint) != 0) return false;
    return pa.substr(va.mountPoint.size()) == pb.substr(vb.mountPoint.size());
}

void IProjectLookupServices::CloseProjekt(ProjektInfo* pi) { DeleteProjekt(pi); }

IProjectLookupServices& ProjectLookupServices() {
    IProjectLookupServices* installed = g_installedProjectLookupServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultProjectLookupServices();
}

// Callers may still hold the reference they got earlier, so a replaced object has to outlive those
// uses.
void SetProjectLookupServices(IProjectLookupServices* services) {
    g_installedProjectLookupServices.store(services, std::memory_order_release);
}

// Opening a media file as a wave project.

#include "model/media/wave_file_open.h"

#include <cstdio>
#include <string>

#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_import_services.h"
#include "model/undo/undo_history.h"
#include "model/undo/undo_services.h"
#include "platform/fs/file_info.h"
#include "platform/text/nocase.h"

namespace {

// Kinds that are wave material.
constexpr int32_t kKindWaveLike = 53;

bool IsOneOf(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (kind == k) return true;
    return false;
}

int AcceptVideoWave(ProjektInfo* candidate) { return IsVideoWaveProjekt(candidate) ? 1 : 0; }

// Opener flags from the option bits.
uint32_t OpenerFlags(uint32_t options) {
    uint32_t flags = 0;
    if ((options & kWaveOpenFlag20) != 0) flags |= 0x20;
    if ((options & kWaveOpenFlag80) != 0) flags |= 0x80;
    if ((options & kWaveOpenFlag01) != 0) flags |= 0x01;
    return flags;
}

void StoreText(char (&field)[kProjektPathSize], const std::string& text) {
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

double TempoOf(const ProjektInfo* target) { return target != nullptr ? target->pi_BPM : 120.0; }

// A loaded project of that file (by name, source or parts), or null.
ProjektInfo* FindLoaded(const std::string& path, bool copy, int32_t kind) {
    const std::string folder = GetFolderOfPath(path.c_str());
    const std::string name = GetFileNameOfPath(path.c_str());
    return FindOrOpenProjekt(path.c_str(), name.c_str(), folder.c_str(), copy ? 1 : 0,
                             kind == kFileKindImportModule ? AcceptVideoWave : nullptr, 1, 5);
}

// The older import. Where the file is (or will be) a local copy of the
// source, the project names the original source.
ProjektInfo* ImportOldStyle(const std::string& path, ProjektInfo* target, const std::string* source) {
    ProjektInfo* pi = WaveImportServices().ImportFileNameOldStyle(path, target, TempoOf(target));
    if (pi != nullptr && source != nullptr) StoreText(pi->pi_SourceFileName, *source);
    return pi;
}

// Copies a file into the folder unless a file of its name is there already;
// true when the folder then holds it.
bool ProvideLocalCopy(const std::string& source, const std::string& destination) {
    if (plat::PathExists(destination)) return true;
    if (!plat::PathExists(source)) return false;
    return WaveImportServices().CopyFileRangeWithProgress(source, destination, 2);
}

// A wave file and its companions (".HDP" and "H0") in the audio temporary
// folder; the local path, or empty when the wave file could not be provided.
std::string CopyWaveWithCompanions(const std::string& path, ProjektInfo* target) {
    const std::string folder = ProjectLookupServices().GetFolderByType(6, target);
    if (folder.empty()) return std::string();
    const PathParts parts = SplitPathParts(path);
    const std::string local = folder + parts.title + parts.extension;
    if (!ProvideLocalCopy(path, local)) return std::string();
    for (const char* extension : {".HDP", ".H0"}) {
        const std::string companion = MakePathFromParts("", parts.folder, parts.title, extension);
        if (plat::PathExists(companion)) ProvideLocalCopy(companion, folder + parts.title + extension);
    }
    return local;
}

}  // namespace

bool NeedsProjectLookup(int32_t kind) { return !IsOneOf(kind, {48, 51, 111, 117, 202}); }

ProjektInfo* OpenMediaFileAsWaveProject(std::string& path, int32_t value, ProjektInfo* target, bool lookup,
                                        uint32_t projectFlags, uint32_t options) {
    // Every path is kept in fields of 260 characters: a longer one is never cut.
    if (path.empty() || path.size() >= static_cast<size_t>(kProjektPathSize)) {
        if (!path.empty()) TraceLevel(4, "OpenMediaFileAsWaveProject: path too long: %s\n", path.c_str());
        return nullptr;
    }
    IWaveImportServices& services = WaveImportServices();
    IProjectLookupServices& lookups = ProjectLookupServices();
    const std::string source = path;
    services.ForgetPreviewSource();

    bool copy = lookups.IsCdromPath(path) ||
                (plat::EqualsNoCase(GetExtensionOfPath(path.c_str()), ".WAV") &&
                 ClearReadOnlyOnNetworkFile(path.c_str()));
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    if (kind == kFileKindImportModule && copy) {
        services.StopMusicBackgroundWork();
        UndoServices().CloseUnusedWaveProjekte();
    }
    if ((options & kWaveOpenLookupByKind) != 0) lookup = NeedsProjectLookup(kind);
    if (lookup) {
        if (ProjektInfo* pi = FindLoaded(path, copy, kind)) return pi;
    }

    const bool waveLike = (services.GetImportOptionByte() & 0x2) != 0 &&
                          IsOneOf(kind, {kKindWaveLike, kFileKindCodecAudio, kFileKindMpegAudio});
    if (kind == kFileKindWave) {
        if (lookup) {
            const PathParts parts = SplitPathParts(path);
            const std::string project = MakePathFromParts("", parts.folder, parts.title, ".HDP");
            if (ProjektInfo* pi = FindLoaded(project, copy, kind)) return pi;
        }
    } else if (!waveLike) {
        if (kind == kFileKindMpegAudio) {
            char wavePath[kProjektPathSize] = "";
            ProjektInfo* pi = FindOrLoadWaveFileProjekt(path.c_str(), -1, wavePath, sizeof wavePath);
            if (pi == nullptr) return ImportOldStyle(path, target, nullptr);
            pi->pi_Flags |= PI_FLAG_KEEP_FILES;
            if (target != nullptr) pi = services.AdaptWaveProjektToTempo(target, pi, static_cast<float>(target->pi_BPM));
            if (pi != nullptr) StoreText(pi->pi_OriginalFileNameForHDP, path);
            return pi;
        }
        if ((options & kWaveOpenNoCopy) != 0) copy = false;
        if (kind == kFileKindImportModule && copy) {
            const std::string name = services.MakeDiscCopyName(path);
            const std::string folder = lookups.GetFolderByType(7, target);
            if (name.empty() || folder.empty()) return nullptr;
            const std::string destination = folder + name;
            if (plat::PathExists(destination)) {
                if (ProjektInfo* pi = FindLoaded(destination, false, kind)) return pi;
            } else if (!services.CopyFileRangeWithProgress(path, destination, 2)) {
                return nullptr;
            }
            path = destination;
            // The older import shows its own messages: it is asked once.
            return ImportOldStyle(path, target, &source);
        }
        return ImportOldStyle(path, target, nullptr);
    }

    // Wave material.
    bool copied = false;
    if (copy) {
        if (kind != kKindWaveLike) return ImportOldStyle(path, target, &source);
        const std::string local = CopyWaveWithCompanions(path, target);
        if (local.empty()) return nullptr;
        path = local;
        copied = true;
    }
    ProjektInfo* pi = services.OpenProjectFile(path, value, kOpenProjectTypeWave, OpenerFlags(options), projectFlags);
    if (pi == nullptr) return nullptr;
    // The user's own file stays when the project is closed; a local copy may go.
    if (!copied) pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    if ((options & kWaveOpenNoTempoFit) == 0 && target != nullptr) {
        pi = services.AdaptWaveProjektToTempo(target, pi, static_cast<float>(target->pi_BPM));
        if (pi == nullptr) return nullptr;
    }
    StoreText(pi->pi_SourceFileName, path);
    StoreText(pi->pi_OriginalFileNameForHDP, path);
    return pi;
}

// The loaders of the file kinds the project loader hands on.

#include "model/loading/kind_loaders.h"

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_loader_services.h"
#include "model/media/project_file_name.h"
#include "model/media/wave_import_services.h"

namespace {

IKindLoaderOwners g_defaultOwners;
// Not owned; while it is null, KindLoaderOwners answers with g_defaultOwners.
IKindLoaderOwners* g_owners = nullptr;

constexpr int32_t kOpenAudioProject = 2;
constexpr uint32_t kObjectPreviewState = 0x20000;

// Returns null so that a caller can trace the missing owner and fail in a single expression;
// Result turns that null into kLoadProjectFailed.
ProjektInfo* Missing(const char* owner, const std::string& path) {
    TraceLevel(4, "LoadProject: no %s in this build for '%s'\n", owner, path.c_str());
    return nullptr;
}

HRESULT Result(ProjektInfo* pi, ProjektInfo** out) {
    *out = pi;
    return pi != nullptr ? S_OK : kLoadProjectFailed;
}

// An ".HDP" audio project, three part files for a surround one.
HRESULT LoadAudioProjectParts(const KindLoadRequest& r, bool surround, ProjektInfo** out) {
    *out = nullptr;
    // Refused before the loop, so a surround preview opens no part at all.
    if (surround && r.mode == kLoadModePreview) return kLoadProjectFailed;
    const int32_t count = surround ? 3 : 1;
    const CProjectFileName name(r.path);
    bool all = true;
    // With count 3 the parts are numbered 1, 2, 3; with count 1 only part 1 is asked for. A part
    // that fails does not stop the loop: the later ones are still opened, but the load then fails
    // as a whole. On success the caller gets the project of the last part.
    for (int32_t i = 0; i < count; ++i) {
        const CProjectFileName part(name.MakePartName(i % 3 + 1, count));
        ProjektInfo* pi = WaveImportServices().OpenProjectFile(part.Path(), r.mode, kOpenAudioProject,
                                                               MakeReaderOpenFlags(r.flags, r.flags2), 0);
        if (pi == nullptr) {
            all = false;
            continue;
        }
        // A part stands for the whole media file.
        if (part.GetPartNumber() > 0) {
            // One byte is kept for the terminator, so a path too long for the field is cut to fit.
            const size_t n = std::min(r.path.size(), sizeof pi->pi_SourceFileName - 1);
            r.path.copy(pi->pi_SourceFileName, n);
            pi->pi_SourceFileName[n] = '\0';
        }
        *out = pi;
    }
    // Parts opened before a missing one are the load's to free (the loader
    // undoes a failed load whole); the caller gets no half project.
    if (!all) *out = nullptr;
    return *out != nullptr ? S_OK : kLoadProjectFailed;
}

// Chooses the file that draws the transition: the request's own file if the plug-in host can read
// it as a description, else the module for the kind. The project is created from that source and
// then renamed to the requested file.
HRESULT Load3DTransition(const KindLoadRequest& r, ProjektInfo** out) {
    IKindLoaderOwners& owners = KindLoaderOwners();
    std::string source = r.path;
    if (!owners.ReadPluginDescription(r.path)) {
        source = owners.GetTransitionModulePath(r.kind);
        if (source.empty()) return Result(Missing("3D transition module", r.path), out);
    }
    // A preview fails even when a source was found. The check stands after the module lookup, so a
    // preview with no module still leaves its trace.
    if (r.mode == kLoadModePreview) return Result(nullptr, out);
    ProjektInfo* pi = owners.CreateVideoEffectProject(source, r.parent, -1.0);
    if (pi != nullptr) {
        // The project is the transition file's, whichever file drew it.
        const CProjectFileName name(r.path);
        const std::string file = name.FileName(), folder = name.Folder();
        // The strict comparison leaves room for the terminator. Both fields are changed or neither
        // is, so the record cannot pair the folder of one file with the name of another.
        if (file.size() < sizeof pi->pi_FileName && folder.size() < sizeof pi->pi_DirName) {
            file.copy(pi->pi_FileName, file.size());
            pi->pi_FileName[file.size()] = '\0';
            folder.copy(pi->pi_DirName, folder.size());
            pi->pi_DirName[folder.size()] = '\0';
        }
    }
    return Result(pi, out);
}

}  // namespace

ProjektInfo* IKindLoaderOwners::CreateSmartPreviewObjectProject(const std::string& path, ProjektInfo*, int32_t) {
    return Missing("smart preview object import", path);
}
ProjektInfo* IKindLoaderOwners::CreateVideoEffectProject(const std::string& path, ProjektInfo*, double) {
    return Missing("video effect plug-in host", path);
}
// False sends Load3DTransition on to GetTransitionModulePath, which is empty by default, so with
// the default owners kinds 206 and 207 leave two traces and fail.
bool IKindLoaderOwners::ReadPluginDescription(const std::string& path) {
    Missing("plug-in description reader", path);
    return false;
}
ProjektInfo* IKindLoaderOwners::ImportSynthObject(const std::string& path, ProjektInfo*) {
    return Missing("synthesiser object import", path);
}
ProjektInfo* IKindLoaderOwners::CreateTitleProject(const std::string& path, ProjektInfo*, double) {
    return Missing("title import", path);
}

IKindLoaderOwners& KindLoaderOwners() { return g_owners != nullptr ? *g_owners : g_defaultOwners; }
void SetKindLoaderOwners(IKindLoaderOwners* owners) { g_owners = owners; }

HRESULT LoadFileByKind(const KindLoadRequest& r, ProjektInfo** out) {
    *out = nullptr;
    IKindLoaderOwners& owners = KindLoaderOwners();
    const bool preview = r.mode == kLoadModePreview;
    // Cases that return have a loader of their own; those that break share the object import below
    // the switch. Kind 202 does either: a normal load makes a title, a preview goes on to the
    // object import.
    switch (r.kind) {
    case 101:
        return LoadAudioProjectParts(r, r.surround != 0, out);
    case 103: case 200: case 201: case 203:
        break;
    case 202:
        // An effect title: a title, except in a preview, which shows it as an object.
        if (!preview) return Result(owners.CreateTitleProject(r.path, r.parent, -1.0), out);
        break;
    case 104:
        if (preview) return kLoadProjectFailed;
        return Result(owners.CreateVideoEffectProject(r.path, r.parent, -1.0), out);
    case 107:
        return Result(owners.ImportSynthObject(r.path, r.parent), out);
    case 111:
        return Result(owners.CreateTitleProject(r.path, r.parent, -1.0), out);
    case 206: case 207:
        return Load3DTransition(r, out);
    default:
        TraceLevel(4, "LoadProject: no loader for files of kind %ld: '%s'\n", static_cast<long>(r.kind),
                   r.path.c_str());
        return kLoadProjectFailed;
    }
    ProjektInfo* pi = owners.CreateSmartPreviewObjectProject(r.path, r.parent, preview ? 9 : 0);
    // Added to the state bits the owner has already set, in normal loads as well as previews.
    if (pi != nullptr) pi->pi_State |= kObjectPreviewState;
    return Result(pi, out);
}

// The project loader's services and their defaults.

#include "model/loading/project_loader_services.h"

#include <atomic>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/loading/project_loader.h"
#include "model/records/file_access.h"

namespace {

IProjectLoaderServices g_defaultLoaderServices;
IProjectLoaderServices* g_loaderServices = nullptr;
std::atomic<ForeignListImporter> g_foreignListImporter{nullptr};
std::atomic<ForeignListImporter> g_edlFileImporter{nullptr};
std::atomic<MediaCopyInStep> g_mediaCopyInStep{nullptr};

}  // namespace

ProjektInfo* IProjectLoaderServices::LoadDiscProject(const std::string& path, uint32_t /*options*/) {
    ShowMessageText(("The disc project cannot be loaded: this program has no disc project loader.\n" + path).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
}

HRESULT IProjectLoaderServices::LoadKind(const KindLoadRequest& request, ProjektInfo** out) {
    *out = nullptr;
    TraceLevel(4, "LoadProject: no loader for files of kind %ld in this build: '%s'\n",
               static_cast<long>(request.kind), request.path.c_str());
    return kLoadProjectFailed;
}

HRESULT IProjectLoaderServices::FindFile(const CProjectFileName& requested,
                                         const std::array<CProjectFileName, 4>& places, uint32_t /*flags*/,
                                         uint32_t flags2, std::string* found) {
    if (FileExists(requested.Path().c_str())) {
        *found = requested.Path();
        return S_OK;
    }
    for (const size_t i : {1u, 0u, 2u, 3u}) {
        if (i == 0 && (flags2 & kLoad2NoFirstPlace) != 0) continue;
        if (!places[i].IsEmpty() && FileExists(places[i].Path().c_str())) {
            *found = places[i].Path();
            return S_OK;
        }
    }
    return kLoadProjectMissing;
}

ProjektInfo* IProjectLoaderServices::ImportForeignProjectList(const std::string& path, std::string* error) {
    if (ForeignListImporter importer = g_foreignListImporter.load()) return importer(path, error);
    if (error != nullptr) *error = "Album and play-list files cannot be imported by this program:\n" + path + "\n";
    return nullptr;
}

void SetForeignListImporter(ForeignListImporter importer) { g_foreignListImporter.store(importer); }

ProjektInfo* IProjectLoaderServices::ImportEdlList(const std::string& path, std::string* error) {
    if (ForeignListImporter importer = g_edlFileImporter.load()) return importer(path, error);
    if (error != nullptr) *error = "Edit decision lists cannot be imported by this program:\n" + path + "\n";
    return nullptr;
}

void SetEdlFileImporter(ForeignListImporter importer) { g_edlFileImporter.store(importer); }

HRESULT IProjectLoaderServices::CopyMediaIntoProject(int mode, ProjektInfo* parent, MediaCopyInRequest& request) {
    if (MediaCopyInStep step = g_mediaCopyInStep.load()) return step(mode, parent, request);
    return S_OK;
}

void SetMediaCopyInStep(MediaCopyInStep step) { g_mediaCopyInStep.store(step); }

IProjectLoaderServices& ProjectLoaderServices() {
    return g_loaderServices != nullptr ? *g_loaderServices : g_defaultLoaderServices;
}

void SetProjectLoaderServices(IProjectLoaderServices* services) { g_loaderServices = services; }

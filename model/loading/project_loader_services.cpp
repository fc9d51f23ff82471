// The project loader's services and their defaults.

#include "model/loading/project_loader_services.h"

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/loading/project_loader.h"
#include "model/records/file_access.h"

namespace {

// Keeps two process-wide services, each as a pointer to an installed object beside a built-in
// default. The getters return the installed object, or the default while the pointer is null, so a
// caller gets a usable reference before anything is installed. The setters store only the pointer,
// so an installed object has to outlive its use or be taken out with null first.
IProjectLoaderServices g_defaultLoaderServices;
IProjectLoaderServices* g_loaderServices = nullptr;
ILoadedMovieShowServices g_defaultShowServices;
ILoadedMovieShowServices* g_showServices = nullptr;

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
    // The indices count from 0, so the order 2, 1, 3, 4 of the places is 1, 0, 2, 3 here. With
    // kLoad2NoFirstPlace only index 0 drops out and the search runs 2, 3, 4. If no place holds a
    // file, *found keeps what the caller put there.
    for (const size_t i : {1u, 0u, 2u, 3u}) {
        if (i == 0 && (flags2 & kLoad2NoFirstPlace) != 0) continue;
        if (!places[i].IsEmpty() && FileExists(places[i].Path().c_str())) {
            *found = places[i].Path();
            return S_OK;
        }
    }
    return kLoadProjectMissing;
}

IProjectLoaderServices& ProjectLoaderServices() {
    return g_loaderServices != nullptr ? *g_loaderServices : g_defaultLoaderServices;
}

void SetProjectLoaderServices(IProjectLoaderServices* services) { g_loaderServices = services; }

ILoadedMovieShowServices& LoadedMovieShowServices() {
    return g_showServices != nullptr ? *g_showServices : g_defaultShowServices;
}

void SetLoadedMovieShowServices(ILoadedMovieShowServices* services) { g_showServices = services; }

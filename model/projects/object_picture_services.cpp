// The head-less answers about object pictures: nothing is known.

#include "model/projects/object_picture_services.h"

#include <atomic>

namespace {

// Holds the provider of object picture answers behind one atomic pointer. SetObjectPictureServices
// stores it with release order and ObjectPictureServices loads it with acquire order, so a reader
// sees a fully built provider; a null pointer selects the function-local default. The pointer is
// not owned here, so a provider has to outlive every use of the returned reference.
std::atomic<IObjectPictureServices*> g_installedObjectPictureServices{nullptr};

IObjectPictureServices& DefaultObjectPictureServices() {
    static IObjectPictureServices services;
    return services;
}

}  // namespace

// These base answers leave the output arguments untouched, so callers test the result first.
bool IObjectPictureServices::GetProjectFrameSize(ProjektInfo*, int32_t*, int32_t*) { return false; }
bool IObjectPictureServices::GetObjectFrame(PlayListEntry*, ProjektInfo*, ObjectFrame*) { return false; }
bool IObjectPictureServices::FlushObjectPictureCache(PlayListEntry*, int32_t) { return false; }
bool IObjectPictureServices::GetTitleLayout(PlayListEntry*, ProjektInfo*, TitleLayout*) { return false; }
bool IObjectPictureServices::ResetTitleCentre(PlayListEntry*) { return false; }
bool IObjectPictureServices::ScaleOldTitleFonts(PlayListEntry*) { return false; }

IObjectPictureServices& ObjectPictureServices() {
    IObjectPictureServices* installed = g_installedObjectPictureServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultObjectPictureServices();
}

void SetObjectPictureServices(IObjectPictureServices* services) {
    g_installedObjectPictureServices.store(services, std::memory_order_release);
}

// Default answers of the project loader's services, and the readers under
// their own names.

#include "model/media/media_loader_services.h"

#include <atomic>

namespace {

// Passes requests for reading the program's own files to one replaceable service object. The free
// functions check their pointers, fetch the current services and forward the call, so an
// implementation never gets a null path, file or object through them.
std::atomic<IMediaLoaderServices*> g_installedMediaLoaderServices{nullptr};

// Built on first use, so it is ready even for calls made during static initialisation.
IMediaLoaderServices& DefaultMediaLoaderServices() {
    static IMediaLoaderServices services;
    return services;
}

}  // namespace

IMediaLoaderServices& MediaLoaderServices() {
    // Loaded once into a local, so a change to null between test and use does no harm. The acquire
    // pairs with the release in SetMediaLoaderServices: whoever sees the pointer also sees the
    // finished object.
    IMediaLoaderServices* installed = g_installedMediaLoaderServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultMediaLoaderServices();
}

// Only the pointer is kept, so the object must outlive its installation and any call still using
// it.
void SetMediaLoaderServices(IMediaLoaderServices* services) {
    g_installedMediaLoaderServices.store(services, std::memory_order_release);
}

PlayListEntry* ReadObjectFile(const char* path, HMMIO file, ProjektInfo* pi, int32_t track, int32_t position,
                              int32_t creationMode, uint32_t readerFlags) {
    if (path == nullptr || file == nullptr || pi == nullptr) return nullptr;
    return MediaLoaderServices().ReadObjectFile(path, file, pi, track, position, creationMode, readerFlags);
}

bool LoadObjectEffectsFromFile(const char* path, HMMIO file, PlayListEntry* ple) {
    if (path == nullptr || file == nullptr || ple == nullptr) return false;
    return MediaLoaderServices().LoadObjectEffectsFromFile(path, file, ple);
}

void ApplyTransitionFile(ProjektInfo* pi, PlayListEntry* left, const char* path) {
    if (pi == nullptr || left == nullptr || path == nullptr) return;
    MediaLoaderServices().ApplyTransitionFile(pi, left, path);
}

// A null path gives the same 0 as an unreadable file.
int32_t GetTakeObjectCount(const char* path) {
    return path != nullptr ? MediaLoaderServices().GetTakeObjectCount(path) : 0;
}

int32_t GetScoiValue(const char* path) { return path != nullptr ? MediaLoaderServices().GetScoiValue(path) : 0; }

bool HasScoiChunk(const char* path) { return path != nullptr && MediaLoaderServices().HasScoiChunk(path); }

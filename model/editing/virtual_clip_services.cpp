/*
 * Hands out the installed virtual clip services or a default whose removal deletes just the one
 * object.
 */
#include "model/editing/virtual_clip_services.h"

#include <atomic>

#include "model/arrangement/arranger_services.h"

namespace {

// Allocated once and never deleted, so the default stays usable until the process ends, even while
// other static objects are being destroyed.
IVirtualClipServices& DefaultVirtualClipServices() {
    static IVirtualClipServices* const services = new IVirtualClipServices;
    return *services;
}

std::atomic<IVirtualClipServices*> g_installedVirtualClipServices{nullptr};

}  // namespace

void IVirtualClipServices::RemoveObjectOfVirtualClip(SampleInfo* track, PlayListEntry* ple, ProjektInfo*) {
    DeleteTrackObject(track, ple);
}

IVirtualClipServices& VirtualClipServices() {
    IVirtualClipServices* installed = g_installedVirtualClipServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultVirtualClipServices();
}

void SetVirtualClipServices(IVirtualClipServices* services) {
    g_installedVirtualClipServices.store(services, std::memory_order_release);
}

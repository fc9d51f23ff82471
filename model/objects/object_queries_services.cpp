// Installed object query services, or the defaults.

#include "model/objects/object_queries_services.h"

#include <atomic>

#include "core/log/absent_note.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// Keeps one process-wide pointer to the installed services and answers with a default object while
// it is null. The release store pairs with the acquire load, so a thread that sees a new pointer
// also sees the object as it was built before installation.
std::atomic<IObjectQueryServices*> g_installedObjectQueryServices{nullptr};

IObjectQueryServices& DefaultServices() {
    static IObjectQueryServices services;
    return services;
}

}  // namespace

IObjectQueryServices& ObjectQueryServices() {
    IObjectQueryServices* installed = g_installedObjectQueryServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetObjectQueryServices(IObjectQueryServices* services) { g_installedObjectQueryServices.store(services, std::memory_order_release); }

bool IObjectQueryServices::GetObjectTransition(ProjektInfo*, PlayListEntry*, int32_t&, int32_t&, int32_t&) {
    // Static, so the note appears once per process, not per object.
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "transitions", "GetObjectTransition");
    return false;
}

void IObjectQueryServices::GetObjectDisplaySpan(PlayListEntry* ple, int32_t& start, int32_t& end) {
    start = ple->ple_StartZeit;
    end = ple->ple_EndZeit;
}

// Default answers of the insert place services.

#include "model/placement/insert_position_services.h"

#include <algorithm>
#include <atomic>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/program_settings.h"

namespace {

// Gives callers the installed service object, or a shared default built on first use. The pointer
// is not owned here, so an installed object must outlive its use.
std::atomic<IInsertPositionServices*> g_installed{nullptr};

IInsertPositionServices& DefaultServices() {
    static IInsertPositionServices services;
    return services;
}

}  // namespace

int32_t IInsertPositionServices::GetTrackContentEndByIndex(ProjektInfo* pi, int32_t track) {
    SampleInfo* si = GetTrack(pi, track);
    int32_t end = 0;
    if (si == nullptr) return end;
    // Scans all objects because an earlier one can end later: ends of 900 and 700 give 900.
    // Disabled objects count too, unlike in TrackContentEnd.
    for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        end = std::max(end, o->ple_EndZeit);
    return end;
}

std::string IInsertPositionServices::CaptureFolder() { return ProgramSettingsSnapshot().ssb_CaptureDirectory; }

IInsertPositionServices& InsertPositionServices() {
    IInsertPositionServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetInsertPositionServices(IInsertPositionServices* services) {
    // Null brings the default back. The release store pairs with the acquire load above.
    g_installed.store(services, std::memory_order_release);
}

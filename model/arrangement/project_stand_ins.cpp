// Smallest forms of neighbouring services that projects need before their own
// subsystems exist (saving, disc checks, marker sub-records, view state). They are
// ordinary definitions: whoever builds the real one deletes it here, and a second
// definition is a link error rather than a silent choice. They are declared
// with the arranger services and the project record.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "core/events/program_listener.h"
#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/marker_list_entry.h"
#include "model/records/range_list_entry.h"
#include "platform/fs/file.h"

namespace {
std::atomic<IVideoDescriptionLoader*> g_videoDescriptionLoader{nullptr};
}  // namespace

void SetVideoDescriptionLoader(IVideoDescriptionLoader* loader) {
    g_videoDescriptionLoader.store(loader, std::memory_order_release);
}

int LoadVideoDescriptionFile(ProjektInfo* pi, void*, void*) {
    static IVideoDescriptionLoader defaults;
    IVideoDescriptionLoader* installed = g_videoDescriptionLoader.load(std::memory_order_acquire);
    return pi != nullptr ? (installed != nullptr ? *installed : defaults).LoadVideoDescription(pi) : 0;
}

void InitMarkerSubRecord(ProjektInfo* pi) {
    if (pi == nullptr) return;
    MarkerSubRecord& r = pi->pi_MarkerSub;
    r.msr_Values[0] = 1;
    r.msr_Values[1] = 1;
    r.msr_Default = 0;
    ListInit(&r.msr_List1, &r.msr_Count1);
    ListInit(&r.msr_List2, &r.msr_Count2);
}

void FreeMarkerSubRecord(ProjektInfo* pi) {
    if (pi == nullptr) return;
    std::memset(&pi->pi_MarkerSub, 0, sizeof pi->pi_MarkerSub);
}

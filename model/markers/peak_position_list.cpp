/*
 * Takes peak position entries from the shared model pool and gives them back; both calls must name
 * the same pool class, and a failed allocation is reported and answered with null.
 */
#include "model/markers/peak_position_list.h"

#include "core/memory/entry_pool.h"
#include "core/messages/internal_error.h"
#include "model/records/model_entry_pool.h"

PeakPositionListEntry* CreatePeakPositionListEntry(const char* file, int line) {
    void* memory =
        AllocElement(ModelEntryPool(), kPeakPositionPoolClass, sizeof(PeakPositionListEntry), file, line);
    if (memory == nullptr) {
        InternalError("List error in PeakPositionListEntry", file, line);
        return nullptr;
    }
    auto* entry = static_cast<PeakPositionListEntry*>(memory);  // zero-filled
    // The only field that does not start at 0.
    entry->ppe_SecondValue = 30000;
    return entry;
}

void FreePeakPositionListEntry(PeakPositionListEntry* entry) {
    FreeElement(ModelEntryPool(), entry, kPeakPositionPoolClass);
}

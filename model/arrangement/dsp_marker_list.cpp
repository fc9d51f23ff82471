/*
 * Creates, frees and links the marker records of a project's position-sorted list. Records are
 * drawn from the shared entry pool and go back to it under the same pool class. The sorted insert
 * runs under the list lock and updates the project's count together with the links, since that
 * count bounds its own backward walk.
 */
#include "model/arrangement/dsp_marker_list.h"

#include "core/memory/entry_pool.h"
#include "core/memory/list_access.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/project_info.h"
#include "model/records/model_entry_pool.h"

DspMarkerEntry* CreateDspMarkerEntry(const char* file, int line) {
    void* memory = AllocElement(ModelEntryPool(), kDspMarkerPoolClass, sizeof(DspMarkerEntry), file, line);
    if (memory == nullptr) {
        // The same text as the envelope point's: both come from one list helper.
        InternalError("List error in CreateRubberListEntry", file, line);
        return nullptr;
    }
    return static_cast<DspMarkerEntry*>(memory);  // zero-filled: kind 0, position 0
}

void FreeDspMarkerEntry(DspMarkerEntry* marker) { FreeElement(ModelEntryPool(), marker, kDspMarkerPoolClass); }

void FreeDspMarkerList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    while (ListNode* node = ListRemoveHead(list, count, kListLockGlobal)) {
        FreeDspMarkerEntry(reinterpret_cast<DspMarkerEntry*>(node));
    }
}

int InsertDspMarkerSorted(ProjektInfo* pi, DspMarkerEntry* marker) {
    if (pi == nullptr || marker == nullptr) return 0;
    CListAccess hold;
    NodeList* list = &pi->pi_DspMarkerList;
    ListNode* after = pi->pi_DspMarkerCount > 0 ? ListLast(list) : nullptr;
    // With 10, 20, 20 linked, a new 20 steps past both equal markers and stops at 10, so it is
    // linked directly behind 10.
    for (int32_t steps = pi->pi_DspMarkerCount; after != nullptr && steps > 0; --steps) {
        if (reinterpret_cast<DspMarkerEntry*>(after)->dme_Position < marker->dme_Position) break;
        after = ListPrev(after);
    }
    // A walk that ran the whole count without stopping inserts at the head.
    ListInsertAfter(list, &marker->dme_Node, after, &pi->pi_DspMarkerCount);
    return 1;
}

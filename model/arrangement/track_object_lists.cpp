/*
 * Drains an object list from its head, deleting each entry after unlinking it, and scans a
 * project's tracks for a positive user count.
 */
#include "model/arrangement/track_object_lists.h"

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

void FreeObjectList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    while (ListNode* node = ListRemoveHead(list, count, kListLockGlobal)) {
        // The cast relies on the list node lying at the very start of PlayListEntry.
        DeleteUnlinkedPlayListEntry(reinterpret_cast<PlayListEntry*>(node));
    }
}

bool IsAnyTrackInUse(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        if (si->si_Users > 0) return true;
    }
    return false;
}

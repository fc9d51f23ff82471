/*
 * Adds and frees the range records in an object's list. Each record is one tracked block, and its
 * size and memory type must be the same when it is made and when it is freed.
 */
#include "model/arrangement/object_range_records.h"

#include <cstring>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/play_list_entry.h"

ObjectRangeRecord* AppendRangeRecord(PlayListEntry* ple, const int32_t values[kObjectRangeRecordValues]) {
    if (ple == nullptr || values == nullptr) return nullptr;
    auto* record = static_cast<ObjectRangeRecord*>(TrackedAlloc(sizeof(ObjectRangeRecord), kObjectRangeRecordMemType));
    if (record == nullptr) return nullptr;
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->orr_Values, values, sizeof record->orr_Values);
    ListAddTail(&ple->ple_RangeRecords, &record->orr_Node, &ple->ple_RangeRecordCount, kListLockGlobal);
    return record;
}

void FreeObjectRangeRecords(PlayListEntry* ple) {
    if (ple == nullptr) return;
    while (ListNode* n = ListRemoveHead(&ple->ple_RangeRecords, &ple->ple_RangeRecordCount, kListLockGlobal)) {
        // The node is the record's first member, so its address is also the address of the block
        // to free.
        TrackedFree(n, sizeof(ObjectRangeRecord), kObjectRangeRecordMemType);
    }
}

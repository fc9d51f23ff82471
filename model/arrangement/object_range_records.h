#pragma once
// The range records of an object (ple_RangeRecords): eight values each that
// the audio engine keeps per object. The object owns its records.

#include <cstdint>

#include "core/memory/node_list.h"

struct PlayListEntry;

inline constexpr int32_t kObjectRangeRecordValues = 8;
inline constexpr int32_t kObjectRangeRecordMemType = 1;

struct ObjectRangeRecord {
    ListNode orr_Node;
    int32_t orr_Values[kObjectRangeRecordValues];
};

// Appends a new record with the eight values to the object's list; null on failure.
ObjectRangeRecord* AppendRangeRecord(PlayListEntry* ple, const int32_t values[kObjectRangeRecordValues]);
// Removes and frees every range record of the object.
void FreeObjectRangeRecords(PlayListEntry* ple);

#pragma once
// Entries of the root record's two peak position queues: values the audio
// playback engine must show or apply when the output reaches a position. The
// engine makes and queues them under its own output lock; the records come
// from the common entry pool, which any thread may use.

#include <cstdint>

#include "core/memory/node_list.h"

inline constexpr int32_t kPeakPositionPoolClass = 35;

struct PeakPositionListEntry {
    ListNode ppe_Node;
    int32_t ppe_FirstValue;   // 0 on creation
    int32_t ppe_SecondValue;  // 30000 on creation
    int32_t ppe_DuePosition;  // output position at which the entry applies
    int32_t ppe_Payload;      // value published when the position is reached
    int32_t ppe_Tag;          // meter or channel; negative values are the engine's own
};

// A new unlinked entry (second value 30000, the rest 0); null (with "List
// error in PeakPositionListEntry" and the caller's file and line) when the pool gives none.
PeakPositionListEntry* CreatePeakPositionListEntry(const char* file, int line);
// Returns an unlinked entry to the pool; null is ignored.
void FreePeakPositionListEntry(PeakPositionListEntry* entry);

#pragma once
// One named range of a project: a span with a one-character short name taken
// from the predefined key table and a free text. Lives in pi_RangeList, in
// ascending order of ble_Number; owns nothing and points at nothing.

#include <cstdint>

#include "core/memory/node_list.h"

inline constexpr int32_t kRangeEntryPoolClass = 54;
inline constexpr int32_t kRangeShortNameSize = 8;
inline constexpr int32_t kRangeTextSize = 256;

struct RangeListEntry {
    ListNode ble_Node;
    int32_t ble_Number;             // 0..15, unique within the project
    int32_t ble_StartPos;           // samples at the project rate
    int32_t ble_EndPos;
    uint16_t ble_StartBar;          // musical position of the start
    uint16_t ble_StartBeat;
    uint16_t ble_StartTick;
    uint16_t ble_StartTrack;
    uint16_t ble_EndBar;            // musical position of the end
    uint16_t ble_EndBeat;
    uint16_t ble_EndTick;
    uint16_t ble_EndTrack;
    char ble_ShortName[kRangeShortNameSize];  // one of the predefined short names
    char ble_Text[kRangeTextSize];
};

#pragma once
// One envelope point of an effect curve (a track effect curve or an object's
// key-frame curve). Points come from the common entry pool; the curve code
// keeps them ordered by rle_StartZeit.

#include <cstdint>

#include "core/memory/node_list.h"

inline constexpr int32_t kRubberEntryPoolClass = 27;

struct RubberListEntry {
    ListNode rle_Node;
    int32_t rle_StartZeit;      // position on the curve's time base, in samples
    int32_t rle_Upper;          // level; 30000 on creation
    int32_t rle_PointFlags;     // kind bits of the curve code (256/512 around an edited span)
    double rle_ScaledLevel;     // level in the curve's working unit
    int32_t rle_HandleRect[4];  // screen rectangle of the handle; -1 each = not placed
    int32_t rle_LinkValue;
    void* rle_LinkPointer;
    double rle_CurveParam;      // shape of the segment starting here; -1.0 = none
    int32_t rle_State;
    int32_t rle_Reserved;
};

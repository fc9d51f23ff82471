#pragma once
// DSP markers of a project (pi_DspMarkerList): position marks that the tempo
// detection and the wave file's DSP marker chunk deliver, kept sorted by
// position. Records come from the common entry pool.

#include <cstdint>

#include "core/memory/node_list.h"

struct ProjektInfo;

inline constexpr int32_t kDspMarkerPoolClass = 46;

// Kind bits (bits 0..4) of a DSP marker; the structure view shows bits 3, 4,
// 0, 1, 2 as the letters P, H, T, Q, B.
inline constexpr uint32_t DSP_MARKER_BEAT = 0x4;   // the kind when the tempo detection gives none
inline constexpr uint32_t DSP_MARKER_KIND_MASK = 0x1F;

struct DspMarkerEntry {
    ListNode dme_Node;
    uint32_t dme_KindBits;
    uint32_t dme_Position;  // sample position in the project; compared unsigned
};

// A new unlinked marker, kind 0 at position 0; null (with "List error in
// CreateRubberListEntry" and the caller's file and line) when the pool gives none.
DspMarkerEntry* CreateDspMarkerEntry(const char* file, int line);
// Returns an unlinked marker to the pool; null is ignored.
void FreeDspMarkerEntry(DspMarkerEntry* marker);
// Unlinks every marker from the head and frees it; the count ends at 0.
void FreeDspMarkerList(NodeList* list, int32_t* count);
// Links the marker into the project's list in front of every marker with the
// same position and behind every smaller one (unsigned positions), walking
// from the end, so that markers added in ascending order cost one comparison
// each. 1 when linked; 0 (nothing linked) when either argument is null.
int InsertDspMarkerSorted(ProjektInfo* pi, DspMarkerEntry* marker);

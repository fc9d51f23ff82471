#pragma once
// Markers of advertisement blocks and the span lists the detection works with.
//
// A block is a COMM START / COMM END pair in the cursor list of a video
// file's media project, at media positions; COMM MID markers are points the
// black-bar scan found inside a block and live only in the arrangement while
// a detection runs. A media project also keeps the black-frame runs the
// black-frame scan found (frames, sorted by start).

#include <cstdint>

#include "core/memory/node_list.h"
#include "model/records/marker_list_entry.h"

struct ProjektInfo;

// One span of a sorted span list: start and end (samples or frames, as the
// list's owner says) and flags.
struct SpanEntry {
    ListNode se_Node;
    int32_t se_Start;
    int32_t se_End;
    int32_t se_Flags;
};
inline constexpr int32_t kSpanFlagUsed = 0x2;     // absorbed into a block
inline constexpr int32_t kSpanFlagIgnored = 0x4;  // left out of the block search
inline constexpr int32_t kSpanMemType = 12;

// A list header with its count.
struct SpanEntryList {
    NodeList sl_List;
    int32_t sl_Count = 0;
    SpanEntryList() { ListInit(&sl_List, &sl_Count); }
    SpanEntryList(const SpanEntryList&) = delete;
    SpanEntryList& operator=(const SpanEntryList&) = delete;
};

// The new span (start, end, flags 0), linked behind the last span whose start
// is smaller, so it goes in front of spans with the same start; null when a
// pointer is missing or end < start.
SpanEntry* InsertSpanSorted(NodeList* list, int32_t* count, int32_t start, int32_t end);
inline SpanEntry* InsertSpanSorted(SpanEntryList& spans, int32_t start, int32_t end) {
    return InsertSpanSorted(&spans.sl_List, &spans.sl_Count, start, end);
}
// A span behind the last one (the caller keeps the list's order); null when
// end < start or no memory is left.
SpanEntry* AppendSpan(SpanEntryList& spans, int32_t start, int32_t end);
// Unlinks and frees every span; the count becomes 0.
void FreeSpanList(NodeList* list, int32_t* count);
inline void FreeSpanList(SpanEntryList& spans) { FreeSpanList(&spans.sl_List, &spans.sl_Count); }
// Unlinks and frees one span.
void FreeSpan(SpanEntryList& spans, SpanEntry* span);

// COMM START or COMM END (not COMM MID, not null).
bool IsCommercialMarker(const MarkerListEntry* mle);
// The marker of the kind nearest after (before) the position, strictly; null when none.
MarkerListEntry* FindNextMarkerOfKind(ProjektInfo* pi, int32_t position, int32_t kind);
MarkerListEntry* FindPrevMarkerOfKind(ProjektInfo* pi, int32_t position, int32_t kind);
// The next marker of the kind after the marker in list order; null when none.
MarkerListEntry* NextMarkerOfKind(MarkerListEntry* mle, int32_t kind);
// A START's partner is the next COMM END after it, an END's the previous
// COMM START before it; null for other markers or when there is none.
MarkerListEntry* FindCommercialPartner(ProjektInfo* pi, MarkerListEntry* mle);
// A COMM START (isStart) or COMM END at the position; the project's focused
// marker is left as it was. False without project or when nothing was made.
bool AddCommercialMarker(ProjektInfo* pi, int32_t position, bool isStart);
bool AddCommercialMidMarker(ProjektInfo* pi, int32_t position);
// Deletes every COMM START and COMM END, with withMid every COMM MID too.
void DeleteCommercialMarkers(ProjektInfo* pi, bool withMid);
bool HasCommercialMarkers(ProjektInfo* pi);

// The black-frame runs of a media project (created empty on first use; gone
// with the project). Null for a null project.
SpanEntryList* BlackFrameRuns(ProjektInfo* media);
void ClearBlackFrameRuns(ProjektInfo* media);

#pragma once
// The named ranges of a project (up to 16 besides the current range), the
// program-wide table of their one-character short names, the lookups the
// arranger needs to draw them and to choose the mouse cursor over them, and
// the beat snapping with which a selection becomes a range.
//
// Everything here runs on the user-interface thread; the range list is
// linked under the list-access lock. The short-name table and the timeline
// colours are program-wide and guarded by their own lock.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/range_list_entry.h"

struct ProjektInfo;
struct NodeList;

// Rows of the short-name table: 0 is "stop" (names no range), 1..16 name ranges.
inline constexpr int32_t kPredefinedRangeRows = 17;
inline constexpr int32_t kMaxNamedRanges = 16;

// Argument of NewRangeEntry, filled by the caller.
struct RangeDescription {
    int32_t rd_StartPos;
    int32_t rd_EndPos;
    const char* rd_Text;
    const char* rd_ShortName;
};

// Colours with which the timeline draws ranges (COLORREF values, red low).
struct TimelineRangeColors {
    uint32_t trc_FontColor;
    uint32_t trc_RangeColors[kMaxNamedRanges];
    uint32_t trc_UpperFrameColor;
    uint32_t trc_LowerFrameColor;
    int32_t trc_RowTop;     // y pixels of the range row
    int32_t trc_RowBottom;
};
static_assert(sizeof(TimelineRangeColors) == 21 * 4);

// Drawing colour of a range whose short name has no row 1..16.
inline constexpr uint32_t kUnknownRangeColor = 0x888888;

// Mouse cursor codes of RangeHitTest.
inline constexpr int kRangeHitNone = -1;
inline constexpr int kRangeHitInside = 1;
inline constexpr int kRangeHitLeftEdge = 37;
inline constexpr int kRangeHitRightEdge = 39;
// Ruler row that holds the ranges (present only in separate play cursor mode).
inline constexpr int kRangeRulerRow = 3;

// Entries.
RangeListEntry* AllocRangeEntry(const char* file, int line);
void FreeRangeEntry(RangeListEntry* entry);
// Frees every entry of the list (a project's or an undo snapshot's).
void FreeRangeList(NodeList* list, int32_t* count);

// The short-name table.
int32_t FindRangeShortNameIndex(const char* shortName);
std::string GetRangeShortName(int32_t index);
// The last text any range was created with under that row's short name.
std::string GetRangeDefaultText(int32_t index);

// Lookups.
RangeListEntry* FindRangeEntryByName(ProjektInfo* pi, const char* shortName);
RangeListEntry* FindRangeEntryByNumber(ProjektInfo* pi, int32_t number);
RangeListEntry* FindRangeEntryByTableIndex(ProjektInfo* pi, int32_t index);

// Creates a range, or updates the project's range of that short name; null
// description: AddRangeFromSelection. Null on a bad short name, with all
// 16 numbers in use or when the pool gives no entry.
RangeListEntry* NewRangeEntry(ProjektInfo* pi, const RangeDescription* description);
// Stores the current range (snapped to beats) under the first free short
// name; marks the project changed and records an undo step in any case.
RangeListEntry* AddRangeFromSelection(ProjektInfo* pi);

// Beat snapping.
int32_t SnapToNearestBeat(const ProjektInfo* pi, int32_t position);
int32_t GetSnappedStartCursorPos(ProjektInfo* pi);
int32_t GetSnappedEndCursorPos(ProjektInfo* pi);

// Order, containment and the mouse.
std::vector<int32_t> GetRangeOrderByStart(ProjektInfo* pi);
RangeListEntry* FindRangeAtPosition(ProjektInfo* pi, int32_t position);
int RangeHitTest(ProjektInfo* pi, int x, int y);

// Drawing colours: the range colour of an entry (by its short name's row).
uint32_t GetRangeDrawColor(const RangeListEntry* entry, const TimelineRangeColors& colors);
// Fills the colours from the skin on first use; false for a null destination.
bool GetTimelineRangeColors(TimelineRangeColors* destination);
// Forgets the colours read so far (the skin changed; tests).
void ResetTimelineRangeColors();
// Clears the remembered texts of the short names (tests).
void ResetRangeDefaultTexts();

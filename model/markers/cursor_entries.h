#pragma once
// The cursor entries (markers) of a project, kept in pi_CursorList sorted by
// position: creating, copying, deleting and finding them, moving them with
// the range and play cursor rules, groups, the position markers 1 to 10, the
// keyboard nudges and the ruler's mouse decisions.
//
// START and END bound the current range (mirrored in ri_Left and ri_Right);
// PLAY is the play cursor while the separate play cursor mode is on.
// Everything runs on the user-interface thread; list changes take the
// list-access lock.

#include <cstdint>

#include "model/records/marker_list_entry.h"

struct ProjektInfo;
struct NodeList;

// Argument of NewCursorEntry: position and name are used; callers pass the
// position twice and the limits 0x7FFF and -0x8000.
struct CursorDescription {
    int32_t cd_Position;
    int32_t cd_Position2;
    int32_t cd_Upper;
    int32_t cd_Lower;
    const char* cd_Name;
};

// A range record handed to MoveCursorEntry: its start and end follow the
// project's range, its two length fields by the same differences.
struct CursorMoveRange {
    int32_t cmr_Start;
    int32_t cmr_End;
    int32_t cmr_StartLength;   // changes with the start
    int32_t cmr_EndLength;     // changes with the end
};

// The range a play unit plays (SetPlaybackRange).
struct PlaybackRange {
    int32_t pr_Start;
    int32_t pr_End;
    int32_t pr_Current;
};

// MoveCursorEntry options.
inline constexpr uint32_t MCE_EXTEND_PROJECT = 0x02;       // beyond pi_Size extends the project
inline constexpr uint32_t MCE_RANGE_BLOCK = 0x04;          // START/END/PLAY get the range block bit
inline constexpr uint32_t MCE_NO_MARKER_REDRAW = 0x08;
inline constexpr uint32_t MCE_NO_PREVIEW = 0x10;
inline constexpr uint32_t MCE_START_ALONE = 0x20;          // a grouped END does not follow START
inline constexpr uint32_t MCE_NO_GROUP_UPDATE = 0x40;
inline constexpr uint32_t MCE_KEEP_REQUESTED_START = 0x80;
inline constexpr uint32_t MCE_NO_RANGE_RESET = 0x100;
inline constexpr uint32_t MCE_JUMP_OR_MILLISECONDS = 0x200;
inline constexpr uint32_t MCE_EXTERNAL_VIDEO_MODE = 0x800;

// The separate play cursor mode bit of the program's option word.
inline constexpr uint32_t kSeparatePlayCursorOption = 0x10000;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyRight = 39;
inline constexpr uint32_t kKeyWasDown = 0x4000;

// Names of the kinds ("START") and their default entry names ("S"; "" = the caller's).
const char* GetCursorKindName(int32_t kind);
const char* GetCursorKindDefaultName(int32_t kind);

// Creation, copy, deletion.
MarkerListEntry* AllocCursorEntry(const char* file, int line);
void FreeCursorEntry(MarkerListEntry* mle);
void FreeCursorList(NodeList* list, int32_t* count);
MarkerListEntry* NewCursorEntry(ProjektInfo* pi, int32_t kind, const CursorDescription* description,
                                const MarkerListEntry* templ);
void CopyCursorEntry(MarkerListEntry* destination, const MarkerListEntry* source);
int DeleteCursorEntry(ProjektInfo* pi, MarkerListEntry* mle);
int DeleteCursorEntriesInRange(ProjektInfo* pi, int32_t from, int32_t to, const char* text, bool redraw);
void CopyCursorEntriesInRange(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to);
void CopyCursorEntriesShifted(ProjektInfo* source, ProjektInfo* target, int32_t offsetA, int32_t unused,
                              int32_t offsetB);
void SetRangeFromProject(ProjektInfo* pi);

// Finding.
const char* GetCursorDisplayName(const MarkerListEntry* mle);
bool CursorEntryNameEquals(const MarkerListEntry* mle, const char* text);
MarkerListEntry* FindCursorEntryByName(ProjektInfo* pi, const char* text);
// The first entry read from the wave file's cue point `cueId`; null when none.
MarkerListEntry* FindMarkerByCueId(ProjektInfo* pi, uint32_t cueId);
MarkerListEntry* FindCursorEntry(ProjektInfo* pi, int32_t kind, const char* name);
MarkerListEntry* FindNextCursorOfKind(MarkerListEntry* mle, int32_t kind);
bool CursorKindMatches(int32_t kind, int32_t first, int32_t second);
int32_t FindNeighbourCursorPos(ProjektInfo* pi, int32_t position, int direction, int32_t first, int32_t second);
MarkerListEntry* FindNeighbourCursorEntry(ProjektInfo* pi, int32_t position, int direction, int32_t first,
                                          int32_t second);
int32_t DistanceToPrevCursor(ProjektInfo* pi, int32_t position, int mode);
int32_t DistanceToNextCursor(ProjektInfo* pi, int32_t position, int mode);
int32_t GetStartCursorPos(ProjektInfo* pi);
int32_t GetEndCursorPos(ProjektInfo* pi);
int32_t GetLastStartCursorPos(ProjektInfo* pi);
int32_t GetFirstEndCursorPos(ProjektInfo* pi);
MarkerListEntry* GetPlayStartCursor(ProjektInfo* pi);
bool IsPlayStartCursor(const MarkerListEntry* mle);
int32_t GetPlayCursorPos(ProjektInfo* pi);
bool IsPositionMarker(const MarkerListEntry* mle);
bool IsPositionOrChapterEntry(const MarkerListEntry* mle);
bool IsCursorEntryDraggable(ProjektInfo* pi, const MarkerListEntry* mle);
bool IsCursorEntryClickable(const MarkerListEntry* mle);
bool IsPlayCursorInView(ProjektInfo* pi);

// Moving and editing.
int MoveCursorEntry(ProjektInfo* pi, MarkerListEntry* mle, int32_t position, int32_t margin, uint32_t options,
                    CursorMoveRange* range);
int MoveCursorEntryBy(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, double stepLength, int32_t margin,
                      uint32_t options);
int MoveCursorEntryByFrames(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, int32_t margin);
int MoveCursorEntryByUnits(ProjektInfo* pi, MarkerListEntry* mle, int32_t steps, int32_t margin);
int MoveStartBy(ProjektInfo* pi, int32_t steps, int32_t margin);
int MoveStartByUnits(ProjektInfo* pi, int32_t steps, int32_t margin);
MarkerListEntry* SetCursorEntry(ProjektInfo* pi, const char* name, int32_t kind, int32_t position,
                                uint32_t extraFlags);
void SetRangeCursors(ProjektInfo* pi, int32_t start, int32_t end);

// Groups and the range block bit.
int32_t JoinCursorGroup(MarkerListEntry* a, MarkerListEntry* b);
void GroupRangeCursors(ProjektInfo* pi);
void ClearCursorGroup(MarkerListEntry* mle);
bool RangeCursorsGrouped(ProjektInfo* pi);
bool RangeCursorsConsistent(ProjektInfo* pi, const MarkerListEntry* start, const MarkerListEntry* end);
bool ValidateRangeCursors(ProjektInfo* pi);
void NormalizeRangeCursors(ProjektInfo* pi, MarkerListEntry* moved, bool resetAllowed);
void UpdateRangeGroup(ProjektInfo* pi, MarkerListEntry* start, MarkerListEntry* end);
void MarkWholeRange(ProjektInfo* pi);

// The play cursor.
void SetSeparatePlayCursorMode(ProjektInfo* pi, bool on);
bool UsesSeparatePlayCursor();
int SetPlayCursor(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options);
void SetPlayCursorSnapped(ProjektInfo* pi, int32_t position);
void MovePlayCursorToEnd(ProjektInfo* pi);
void MovePlayCursorTo(ProjektInfo* pi, int32_t position);
void SetPlaybackRange(ProjektInfo* pi, PlaybackRange* unit, int mode);
void SetPlayJumpRequest(int32_t value);
int32_t GetPlayJumpRequest();

// Position markers 1 to 10 (and named ones).
MarkerListEntry* SetPositionMarker(ProjektInfo* pi, int32_t n, bool whilePlaying);
void JumpToPositionMarker(ProjektInfo* pi, int32_t n);
void DeletePositionMarkers(ProjektInfo* pi);
void DistributePositionMarkers(ProjektInfo* pi);
int ToggleWholeProjectRange(ProjektInfo* pi);

// Keyboard.
double GetStepLength(ProjektInfo* pi, int kind);
int32_t GetNudgeStep(ProjektInfo* pi, bool coarse);
int ArrowKeyNudge(ProjektInfo* pi, int key, int repeatCount, uint32_t keyFlags, int32_t margin,
                  ProjektInfo* fallback);
void StepPlayCursorBack(ProjektInfo* pi);
void StepPlayCursorForward(ProjektInfo* pi);

// Ruler mouse decisions (pixel x and y of the arranger's ruler).
bool IsPointInRange(ProjektInfo* pi, int x);
int HitRangeHandle(ProjektInfo* pi, int x);
int RulerCursorHitTest(ProjektInfo* pi, int x, int y);
int OnRulerDoubleClick(ProjektInfo* pi, int x, int y);
void SetRangeDragAnchor(int x);
void DragRangeTo(ProjektInfo* pi, int x);
void SetRulerDragging(bool dragging);
bool IsRulerDragging();

// The play cursor colour of the current skin (COLORREF).
uint32_t GetCursorColor();

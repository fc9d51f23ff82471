#pragma once
// An object's snap point (a position inside its media that snapping uses),
// set and cleared by command on the object and its partner, and the grid
// point set at the play cursor on every object there; the fitting of a
// looped object's loop to its media; the bar markers of an arrangement drawn
// from its media's. Each command redraws the marked objects, marks the
// project changed and records one undo step when something changed.
// User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Message shown for a snap point at an object's very start.
inline constexpr long kSnapPointAtObjectStart = 5400;

// The snap point of an arrangement position (truncated); the way back is the
// model's GetObjectHotPointPosition.
int32_t HotOffsetFromPosition(const PlayListEntry* ple, int32_t position);
// The object has a snap point and it lies in [start, working end).
bool HasHotPointInside(const PlayListEntry* ple);
// The invalidated tracks drawn, the project marked changed, one undo step.
void CommitObjectEdit(ProjektInfo* pi);
// Only a position in [start, end) of the object whose media position lies
// after the media's first sample (an offset of 0 means "none"): the snap
// point set there and the object marked; committed when asked. True when set.
bool SetObjectHotPointAt(ProjektInfo* pi, PlayListEntry* ple, int32_t position, bool commit);
// On the object and its partner at the position; at the object's start
// message 5400 instead. True when set.
bool SetSnapPoint(ProjektInfo* pi, PlayListEntry* ple, int32_t position);
bool ClearHotPoint(PlayListEntry* ple);
// The object's snap point and its partner's at that position, each committed.
bool DeleteSnapPoint(ProjektInfo* pi, PlayListEntry* ple);
// Of the selected objects, or of all; one commit. The number cleared.
int32_t DeleteSnapPoints(ProjektInfo* pi, bool selectedOnly);
// Every object at the position takes its snap point there (only the selected
// ones when selected objects lie there); an object starting exactly there
// that is the only one counted, or whose media starts there, takes none, and
// when no object took one message 5400 says why. One commit; the number set.
int32_t SetGridPointAt(ProjektInfo* pi, int32_t position);

// Loops of the selected looped objects: the loop folded into the media's
// first pass, or reset to the whole media. The objects changed.
inline constexpr int kLoopFitReset = 0;
inline constexpr int kLoopFitFold = 1;
bool FoldLoopIntoMedia(PlayListEntry* ple);
bool ResetLoopToWholeMedia(PlayListEntry* ple);
int32_t FitSelectedLoops(ProjektInfo* pi, int mode);
// FitSelectedLoops, then (when any changed) the arrangement redrawn, one undo
// step and the project marked changed.
int32_t ApplyLoopFit(ProjektInfo* pi, int mode);

// Bar markers (kind 7) and quarter markers (kind 8).
inline constexpr int32_t kMarkerBpmBar = 7;
inline constexpr int32_t kMarkerBpmQuarter = 8;
// The DSP markers with status bit 1 become bar markers, with bit 2 quarter markers.
int32_t CreateBeatMarkersFromDsp(ProjektInfo* pi);
int32_t DeleteBeatMarkers(ProjektInfo* pi);
// A selected object's media bar markers that fall inside it, in arrangement positions.
int32_t CopyObjectBeatMarkers(ProjektInfo* arrangement, PlayListEntry* ple);
int32_t RebuildBeatMarkers(ProjektInfo* arrangement);
bool HasBarMarkers(ProjektInfo* pi);

#pragma once
// The limits of object edits: before an edge or an object moves, the
// requested delta is cut so that the object keeps its times in step
// (object_times.h): positions within 0 .. INT_MAX - 1, the start not past
// the end less the fade regions, the media window inside the media (or the
// loop range) for objects of fixed length, and stretching between half and
// double the media's length for audio. Every delta is in-out; a limit
// lowers its magnitude and never raises it or turns its sign. Null objects
// and null deltas are left alone. User-interface thread.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// The media sample ends (stretched: the object is being time-stretched).
void ClampStartSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched);
void ClampEndSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched);
// The sample end that belongs to the start / end edge (the other end, the
// other way, for a reversed object).
void ClampStartEdgeSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched);
void ClampEndEdgeSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched);
// The arrangement positions of the start and the end.
void ClampStartPositionDelta(const PlayListEntry* ple, int32_t* delta);
void ClampEndPositionDelta(const PlayListEntry* ple, int32_t* delta);
// A move of the start edge / end edge: its samples, then its position.
void ClampStartEdgeDelta(const PlayListEntry* ple, int32_t* delta);
void ClampObjectEndDelta(const PlayListEntry* ple, int32_t* delta);
// The media moved inside the object (the start sample by -delta).
void ClampContentDragDelta(const PlayListEntry* ple, int32_t* delta);
// A move of the whole object: not before 0, not past INT_MAX - 1, and not
// across a neighbour it rolls with.
void ClampObjectMove(const PlayListEntry* ple, int32_t* delta);
// A move across tracks: without the intelligent mouse mode, and always for
// the hot object, the target track stays one of the project's.
void ClampTrackDelta(ProjektInfo* pi, const PlayListEntry* ple, int32_t trackIndex, int32_t* trackDelta);
// A stretched object's edges: no sample end past INT_MAX - 1, audio between
// half and double its media length.
void ClampStretchStartDelta(const PlayListEntry* ple, int32_t* delta);
void ClampStretchEndDelta(const PlayListEntry* ple, int32_t* delta);
// With the factor L / n the scaled end E / factor stays within INT_MAX - 1:
// otherwise n becomes the largest that keeps it (a trace line when even
// that fails). True when n changed.
bool CheckDeltaStretchEndSample(double scaledLength, int64_t* newLength, double scaledEnd);
// The stretch L / n kept between 0.5 and 2. True when n changed.
bool LimitStretchRatio(double scaledLength, int64_t* newLength);

// The end of the start region and the start of the end region: the linked
// part's edge where one joins the object, else the working offsets.
int32_t GetStartOffsetEnd(PlayListEntry* ple);
int32_t GetEndOffsetStart(PlayListEntry* ple);

// What a drag moves, as the move engine's state words name it.
enum class DragMode {
    WholeObject,
    TrimStart,
    TrimEnd,
    RollStart,
    RollEnd,
    StartOffset,
    EndOffset,
    ContentDrag,
    SampleDrag,
};
// The position the drag mode moves: the start, the end (a reversed
// object's whole move: its end), an offset region's edge or a sample end.
int32_t GetDragReferencePosition(PlayListEntry* ple, DragMode mode);

// A drag's delta snapped: the position the mode moves plus the delta (the
// content drag moves the media the other way), held within 0 .. INT_MAX,
// snaps to the grid of the project's active view rounding to nearest (the
// request word asks for frames, 0x40, when no visual object is selected);
// the delta that reaches the snapped position. The delta itself for a null
// project or object.
inline constexpr uint32_t kSnapRequestFrames = 0x40;
int32_t SnapDragDelta(ProjektInfo* pi, PlayListEntry* reference, int32_t delta, DragMode mode);
// The same with the caller's answer whether a visual object is selected
// (HasSelectedVisualObject), for a caller that keeps it with its selection.
int32_t SnapDragDeltaFor(ProjektInfo* pi, PlayListEntry* reference, int32_t delta, DragMode mode,
                         bool visualSelected);

#pragma once
// Where new material goes in time: whether a span of a block of tracks is
// free, the free place for a block, the automatic insert position behind the
// existing content, the object a drop refers to, and keeping a new object in
// view. Also the clamps that keep a transition (the overlap of two
// neighbouring objects) within their lengths while the user drags it.
//
// Positions are sample counts at the project's rate; INT_MAX asks for
// automatic placement. Track indexes count from 0. Everything here runs on
// the user-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
union SampleViewRecord;
struct PlayListEntry;

// Tolerances of IsBlockSpanFree: an object may end this far after the span's
// start, and the next one may start within the last tenth of the span.
inline constexpr int32_t kSpanStartTolerance = 1000;

// Options of FindInsertPosition and GetAutoInsertPosition: the automatic
// position may lie before the play cursor.
inline constexpr uint32_t kInsertAllowBeforePlayCursor = 0x4;
// Mouse mode command of the storyboard insertion.
inline constexpr int kStoryboardInsertCommand = 482;
// Music data bits of FindTrackWithMusicData: all.
inline constexpr uint32_t kAllMusicDataBits = 0xFFFFFFFFu;
// Snap flag of SnapPositionInView: video frame boundaries.
inline constexpr uint32_t kSnapToFrames = 0x40;

// True when, on each of the tracks first .. first + count - 1, nothing but
// the ignored object lies in [position, position + length) beyond the
// tolerances.
bool IsBlockSpanFree(ProjektInfo* pi, int32_t position, int32_t firstTrack, int32_t trackCount, int32_t length,
                     PlayListEntry* ignored);

// A block of material for FindFreeSpanForBlock: track count, start and end.
struct InsertBlock {
    int32_t ib_TrackCount;
    int32_t ib_Start;
    int32_t ib_End;
};
// Fits the block's first track to the track count and, for a given position,
// moves the position behind every object of the block's tracks that overlaps
// the block (INT_MAX: behind the latest object end). True when the track or
// the position changed.
bool FindFreeSpanForBlock(ProjektInfo* pi, const InsertBlock* block, int32_t* firstTrack, int32_t* position);

// The track and position for material of `import` spanning trackCount tracks
// and *length samples (ignored: an object that does not count). A given
// position stays and the track moves down to the first free one; INT_MAX
// asks for the place behind the content of the tracks, not before the play
// cursor. True when the track or the position changed (false, too, when the
// storyboard insertion took the material).
bool FindInsertPosition(ProjektInfo* pi, SampleViewRecord* view, int32_t* position, int32_t* track,
                        ProjektInfo* import, int32_t trackCount, int32_t* length, PlayListEntry* ignored, int mode,
                        uint32_t options);

// The automatic insert position on a track.
int32_t GetAutoInsertPosition(ProjektInfo* pi, int32_t track, uint32_t options);

// The import project's media has no fixed length (a looping reader, a free
// length project, or material that is neither video nor audio).
bool UsesMediaLoop(ProjektInfo* import);
// The project's folder lies in the program's video effect folder.
bool IsInVideoEffectFolder(const ProjektInfo* pi);

// ---------------------------------------------------------------------------
// Drop targets.

// FindDropTargetObject flags.
inline constexpr uint32_t kDropSelectedBit = 0x8;
inline constexpr uint32_t kDropSelectedWith = 0x90;
inline constexpr uint32_t kDropAtPosition = 0x4000;

// The object a drop at (position, track) refers to; in a slot mode on the
// first track the position is a slot number and *behindLast (may be null)
// tells a drop behind the last object.
PlayListEntry* FindDropTargetObject(ProjektInfo* pi, int32_t position, int32_t track, bool* behindLast,
                                    uint32_t flags);
// The same without flags, in a slot mode the target's audio partner; only
// audio objects (material 0x23 or 0x8000) are returned.
PlayListEntry* FindDropTargetAudioObject(ProjektInfo* pi, int32_t position, int32_t track, bool* behindLast);
// Among the objects with the link number whose material has a bit of the
// mask: the first whose ple_LinkNumber2 is 1, else the last; null for a null
// project, link number 0 or no match.
PlayListEntry* FindGroupObjectOfKind(ProjektInfo* pi, int32_t linkNumber, uint32_t materialMask);

// ---------------------------------------------------------------------------
// Views.

// Scrolls the first view's tracks so that the track is shown, keeping the
// number of visible tracks.
void ScrollTrackIntoView(ProjektInfo* pi, int32_t track);
// Shows a new object of a shown project: in a slot mode scrolls it into the
// view; otherwise (whole project for an automatic position) zooms in when it
// would be narrower than 25 pixels.
void ShowNewObject(ProjektInfo* pi, SampleInfo* track, SampleViewRecord* view, PlayListEntry* ple,
                   int32_t requestedPosition);
inline constexpr int32_t kMinNewObjectPixels = 25;

// ---------------------------------------------------------------------------
// Transition clamps. The record: left object L1 and its linked partner L2
// (or null), right object R1 and its partner R2 (or null), and the span of
// the transition.

struct TransitionClampRecord {
    PlayListEntry* tcr_Left1;
    PlayListEntry* tcr_Left2;
    PlayListEntry* tcr_Right1;
    PlayListEntry* tcr_Right2;
    int32_t tcr_Start;
    int32_t tcr_End;
};

// Sides: 0 the start offset (ClampOffsetDelta) or the offsets, 1 the ends.
// The delta for ple_StartOffset (side 0) or ple_EndOffset (side 1): at most
// the free middle of the object, at least minus the offset; 0 for other sides.
int32_t ClampOffsetDelta(const PlayListEntry* ple, int32_t delta, int side);
int32_t ClampTransitionDelta(const TransitionClampRecord* record, int32_t delta, int side);
int32_t ClampTransitionLength(const TransitionClampRecord* record, int32_t delta, int side);
int32_t ClampTransitionMove(const TransitionClampRecord* record, int32_t delta);

// Limits a requested move of the object's start: the edit limits of its
// start edge (model/editing/edit_limits.h), and behind its predecessor's start.
void ClampObjectStartDelta(const PlayListEntry* ple, int32_t* delta);
// (The limit of a whole object's move, ClampObjectMove, is one of the edit
// limits: model/editing/edit_limits.h.)

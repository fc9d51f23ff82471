#pragma once
// An object's times: where it lies in the arrangement (ple_StartZeit ..
// ple_EndZeit) and which window of its media it shows (ple_StartSample ..
// ple_EndSample, and the same before the tempo factor in ple_Orig...). The
// operations here keep the two in step when an edge or the whole object
// moves; every edit of an object ends in CorrectStartAndEndSample
// (object_stretch_length_edits.h, with the edge moves ShiftObjectStart and
// ShiftObjectEnd). The media length is GetObjectMediaLength
// (model/arrangement/arranger_services.h).
//
// Callers pass deltas already limited by the edit limits (edit_limits.h);
// nothing here limits them again. All positions are samples at the
// project's rate; no position passes INT_MAX - 1. User-interface thread.

#include <climits>
#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// The last position an object may reach.
inline constexpr int32_t kLastObjectPosition = INT_MAX - 1;
// The physical end of media that never runs out (MIDI).
inline constexpr int32_t kEndlessMediaEnd = INT_MAX - 100;
// Material that follows time stretching (audio kinds, MIDI, video, synthesizer).
inline constexpr uint32_t kTimeStretchMaterial = 0x803b;
// Material that shows pictures (video, picture, 3D effect, title).
inline constexpr uint32_t kVisualObjectMaterial = 0x36010;
// The arranger mouse mode bit of "Stretching".
inline constexpr uint32_t kMouseModeStretching = 0x4000;

// ple_Flags3 while the move engine runs under the SMPTE time format: the
// end reaches the media end (object_stretch_length_edits.h); the media end
// lies on a frame boundary.
inline constexpr uint32_t PLE3_END_ON_FRAME = 0x4000000;
// ple_Flags4 roll marks: the start rolls with the previous object, the end
// with the next one.
inline constexpr uint32_t PLE4_ROLL_AT_START = 0x40;
inline constexpr uint32_t PLE4_ROLL_AT_END = 0x80;

// Edges for UpdateObjectAfterEdgeShift.
inline constexpr int kEdgeStart = 1;
inline constexpr int kEdgeEnd = 2;
inline constexpr int kEdgeBoth = 3;

// The time display format of a project whose times snap to frames.
inline constexpr int32_t kTimeFormatSmpte = 3;

// True for an object whose material follows stretching while the mouse
// mode "Stretching" is on or the object follows a play-speed change.
bool IsObjectTimeStretched(const PlayListEntry* ple);
// The sample at which the media ends: kEndlessMediaEnd for MIDI, else the
// media length over the object's tempo factor (rounded to nearest).
int32_t GetObjectPhysicalEnd(const PlayListEntry* ple);
// Its arrangement position: physical end + start - start sample.
int32_t GetObjectPhysicalEndPosition(const PlayListEntry* ple);
// Whether the physical end lies on a video frame boundary of the project.
bool IsPhysicalEndOnFrame(const ProjektInfo* pi, const PlayListEntry* ple);

// Before a move under SMPTE: an object (not looped, not stretched) whose end
// rounded up to a frame reaches its media end is marked
// PLE3_END_AT_MEDIA_END, and so is every selected object of the same span;
// PLE3_END_ON_FRAME when its media end lies on a frame.
void MarkObjectEndState(PlayListEntry* ple, ProjektInfo* pi);
// When the object carries PLE3_END_AT_MEDIA_END: the bits go into
// ple_Flags3 of every selected object of the project with its start and end.
void MarkSameSpanObjects(ProjektInfo* pi, const PlayListEntry* ple, uint32_t bits);
// After the move: every object of the project loses the end mark and both
// roll marks. The track count; 0 without a project.
int32_t ClearObjectEndMarks(ProjektInfo* pi);

// The start / end sample moves by delta; unless keepOriginal, the value
// before the tempo factor is derived again.
void ShiftStartSample(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal);
void ShiftEndSample(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal);
// The sample end that belongs to the start / end edge: a reversed object
// shows its media end at its start, so its edges move the other end the
// other way.
void ShiftStartSampleEdge(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal);
void ShiftEndSampleEdge(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal);
// After an edge's samples moved (which: kEdgeStart, kEdgeEnd, kEdgeBoth): a
// stretched object takes the tempo that fits its media into its new length;
// a free-length object shifted before its media starts over at sample 0 at
// tempo 1; a looped object starting before its loop is brought back into
// it by whole loops; the values before the tempo factor follow.
void UpdateObjectAfterEdgeShift(PlayListEntry* ple, ProjektInfo* pi, int which);
// The end position and both sample ends move in one step.
void ShiftObjectEdges(PlayListEntry* ple, int32_t endDelta, int32_t startSampleDelta, int32_t endSampleDelta,
                      ProjektInfo* pi);
// The whole object moves by delta (then snapped to frames and corrected);
// its place in the track list stays: the caller sorts it again.
void ShiftObjectInTrack(PlayListEntry* ple, int32_t delta, ProjektInfo* pi);
// The same with the frame snap decided by the caller (HasSelectedVisualObject
// read once for a whole selection, before its objects leave their tracks).
void ShiftObjectInTrackSnapping(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool snapToFrames);
// When the project has a selected visual object: the start snaps to the
// nearest frame and the end moves with it; then the end snaps to its
// nearest frame only when it is off by exactly one sample.
void SnapObjectToFrames(ProjektInfo* pi, PlayListEntry* ple);
// A media sample of a looped object folded back into its loop by whole
// loop lengths (samples before the loop start, other objects and empty
// loops unchanged).
int64_t FoldIntoLoop(const PlayListEntry* ple, int64_t sample);
// The media sample a looped object shows at an arrangement position: where
// its window reaches the loop end the media starts over at the loop start.
// For other objects start sample + (position - start).
int64_t ObjectMediaSampleAt(const PlayListEntry* ple, int64_t position);
// The arrangement span [from, to) of pass `pass` (0 the first) of a looped
// object, clipped to the object; false past the last pass. An object that
// does not loop, or has an empty loop, has the one pass of its span.
bool GetObjectLoopPass(const PlayListEntry* ple, int64_t pass, int64_t* from, int64_t* to);
// The pass that holds the position (0 before the object).
int64_t GetObjectLoopPassIndex(const PlayListEntry* ple, int64_t position);
// The media project's range becomes the object's sample window (folded into
// the loop for a looped object).
void SyncSourceRange(ProjektInfo* media, const PlayListEntry* ple);
// True when a selected object of the project shows pictures.
bool HasSelectedVisualObject(ProjektInfo* pi);

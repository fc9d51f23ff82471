#pragma once
// Changes of an object's length that stretching relies on: limiting and
// moving the object's end, keeping its media samples inside the media, and
// scaling its transition offsets with its length.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// ple_Flags3 bit 25: the end sits at the end of the media (only while an end
// is being corrected).
inline constexpr uint32_t PLE3_END_AT_MEDIA_END = 0x2000000;

// Limits a requested move of the object's end: the object keeps at least one
// sample, the end stays at or below INT_MAX - 1, and, unless the object loops
// or a play-speed change is under way, the media does not run out (at its
// end, or at its start for a reversed object).
void ClampObjectEndDelta(const PlayListEntry* ple, int32_t* delta);
// Moves the object's end by delta. During a play-speed change (ple_Flags bit
// 24) the media span stays and the stretch factor follows the new length;
// otherwise the media end (start, when reversed) moves with it.
void ShiftObjectEnd(PlayListEntry* ple, int32_t delta, ProjektInfo* pi);
// The mirror for the start edge: the object keeps at least one sample, the
// start stays at 0 or later, and, unless the object loops or a play-speed
// change is under way, the media does not run out at its start (at its end
// for a reversed object).
void ClampObjectStartTrimDelta(const PlayListEntry* ple, int32_t* delta);
// Moves the object's start by delta while its end stays (a trim). During a
// play-speed change the media span stays and the stretch factor follows the
// new length; otherwise the media start (end, when reversed) moves with it.
void ShiftObjectStart(PlayListEntry* ple, int32_t delta, ProjektInfo* pi);
// Keeps the object's stretched media samples inside the media and equal in
// length to its span in the arrangement (shortening the span when the media
// runs out); with PLE3_END_AT_MEDIA_END the end stays on the media's end and
// the start follows. Unstretched values that no longer match are recomputed.
void CorrectStartAndEndSample(ProjektInfo* pi, PlayListEntry* ple);
// Multiplies each positive transition offset by the factor, rounded to
// nearest; nothing within 1e-6 of 1. Returns the (new) end offset; 0 for null.
int32_t ScaleObjectOffsets(PlayListEntry* ple, double factor);

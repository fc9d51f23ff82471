#pragma once
// The edge moves of an object and the correction every edit of an object
// ends in (the rest of an object's times: object_times.h; the limits of the
// deltas: edit_limits.h), and the scaling of its transition offsets with its
// length.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// ple_Flags3: the end reaches the end of the media (set before a move under
// the SMPTE time format and while the stretch snaps an end to a frame).
inline constexpr uint32_t PLE3_END_AT_MEDIA_END = 0x2000000;

// Moves the start edge by delta while the end stays (nothing for a null
// object or a zero delta): the sample end of that edge moves with it (the
// end sample of a reversed object), a stretched object takes the tempo that
// fits its media into the new length and scales its offsets with it; then
// the correction and the media project's range.
void ShiftObjectStart(PlayListEntry* ple, int32_t delta, ProjektInfo* pi);
// The same for the end edge.
void ShiftObjectEnd(PlayListEntry* ple, int32_t delta, ProjektInfo* pi);
// Only in the SMPTE time format (the project's pi_GridMode 3): an end
// sample beyond the media of an object of fixed length that neither loops
// nor is stretched is cut back to the media end (with a trace line); then
// the end position follows the samples (a reversed object keeps its end
// and its start follows). In every other format the object is left alone.
void CorrectStartAndEndSample(ProjektInfo* pi, PlayListEntry* ple);
// Multiplies each positive transition offset by the factor, rounded to
// nearest; nothing within 1e-6 of 1. Returns the (new) end offset; 0 for null.
int32_t ScaleObjectOffsets(PlayListEntry* ple, double factor);

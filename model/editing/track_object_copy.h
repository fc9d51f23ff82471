#pragma once
// Copies of track objects as the arranger's copy and paste make them: an
// object copied into a track shifted in time, and an object copied clipped
// to a span with its times made relative to the span's start. The copies
// hold one use of their sample info and are linked behind a given object.
//
// User-interface thread only.

#include <cstdint>

struct PlayListEntry;
struct SampleInfo;

// Copy flags of copies that become new objects of an arrangement.
inline constexpr uint32_t PLE_COPY_NEW_OBJECT = 0x200045;

// A copy of the source (copy flags PLE_COPY_NEW_OBJECT) linked into the
// track behind `after` (at the head when null), its start and end those of
// the source plus the shift. Null for a null track or source, a shift that
// would leave 0..INT_MAX, or without memory.
PlayListEntry* CopyObjectIntoTrack(SampleInfo* track, const PlayListEntry* source, PlayListEntry* after,
                                   int32_t shift);

// A copy of the object linked into the target track behind `after` (at the
// head when null), its times relative to from and clipped to [0, to - from]:
// what is cut off is cut from its media as well (for a reversed object at the
// other media end), the transition offsets are limited to the new length,
// and the positions in the material's own time follow under the copy's
// tempo factor (in the project of the target track, else of the source
// track). Null for null arguments, to < from, or without memory.
PlayListEntry* CopyObjectClipped(SampleInfo* source, SampleInfo* target, const PlayListEntry* ple,
                                 PlayListEntry* after, int32_t from, int32_t to, uint32_t copyFlags);

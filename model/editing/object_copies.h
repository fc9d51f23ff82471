#pragma once
// Copies of an arrangement's objects between tracks, and the duplicate of the
// selection: the objects of a track clipped to a span, the selected objects
// of a track, objects shifted in time (behind a given object, in order, or
// sorted by start), and the duplicate command, which puts a copy of every
// selected object a fifth of the longest one's length behind it.
//
// An object that cannot be made ends a copy or a duplicate at that point;
// the copies made so far stay. A duplicate that stopped still records its
// undo step, so the copies it made can be undone.
//
// User-interface thread only; every link holds the list lock.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// Copy flags of the copies of the selection that go to the clip project.
inline constexpr uint32_t PLE_COPY_TO_CLIP = 0x200044;

// Every object of the source track that reaches into [from, to] (its ends
// included) is copied into the target track clipped to the span, its times
// relative to from; each copy behind the previous one, the first behind the
// target's first object. An object that only touches the span gives a copy
// of length 0. False when a copy could not be made.
bool CopyTrackObjectsClipped(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to, uint32_t copyFlags);
// The same for every selected object of the source track (whatever its
// position), with the clip project's copy flags.
bool CopySelectedTrackObjects(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to);

// The times of a copy taken from a project of another sample rate, in the
// rate of the project it goes to: its start, end, working end and region
// lengths (working ones included) scaled by to / from, to the nearest sample
// and held to the timeline; its media range stays, so it keeps its length in
// seconds. Nothing when either project is missing or the rates agree.
void ConvertCopyToProjectRate(PlayListEntry* copy, const ProjektInfo* from, const ProjektInfo* to);

// A copy of the object moved by shift, with a chapter id of its own, linked
// into the target behind `after` (at the head when null); a copy from an
// arrangement of another sample rate is converted to the target's rate
// before it is moved (shift is in the target's samples). Null when none
// could be made or the shift leaves the timeline.
PlayListEntry* CopyObjectShifted(SampleInfo* target, const PlayListEntry* ple, PlayListEntry* after, int32_t shift);
// Every object of the source track shifted, the copies in order behind the
// last target object that starts before limit. False when a copy failed.
bool CopyTrackObjectsShifted(SampleInfo* source, SampleInfo* target, int32_t shift, int32_t limit);
// A shifted copy (converted as above) behind the last target object whose
// start is not after the copy's start (searched from the end).
PlayListEntry* InsertCopyShiftedSorted(SampleInfo* target, const PlayListEntry* ple, int32_t shift);
bool InsertCopiesShiftedSorted(SampleInfo* source, SampleInfo* target, int32_t shift);

// A copy of the object moved by shift that keeps its group numbers and is
// flagged new (0x10); the object loses its selection and bit 0x2, the copy
// its selection and lock; the copy is linked in sorted by start. False when
// no object could be made.
bool DuplicateObjectShifted(SampleInfo* track, PlayListEntry* ple, int32_t shift);

// The duplicate in place is DuplicateObjectInPlace (model/editing/object_removal.h).

struct DuplicateResult {
    int32_t made = 0;       // copies linked in
    bool stopped = false;   // an object could not be made
};
// Duplicate (Ctrl+D): nothing without selected objects. Every selected
// object, track by track, is duplicated shifted by the longest selected
// object's length / 5. Then the copies are selected (the sources are not),
// take groups of their own, the project is marked changed, one undo step is
// recorded, its length updated and the arrangement redrawn; all of this also
// when an object could not be made and the duplicate stopped there.
DuplicateResult DuplicateSelectedObjects(ProjektInfo* pi);

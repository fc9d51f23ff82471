#pragma once
// The index of a track's objects by position: the track's objects in list
// order (sorted by start) in one array, so that a lookup by position is a
// binary search instead of a walk over the list. The functions here link and
// unlink a track's objects and keep the index with the list; a list changed
// behind their back (a different count) is indexed afresh on the next use,
// and builds with assertions compare the index with a fresh walk of the list
// on every use. The index is held by the track record (si_ObjectIndex) and
// freed with it.
//
// Object ends change in place (moves, trims, gestures): lookups by end use a
// table of the running maximum end that is built for one generation of the
// track. Every link and unlink raises the generation, and so does every
// invalidation of the track (NoteTrackObjectsChanged); builds with
// assertions check each lookup by end against a walk of the list.
//
// Everything here holds the process-wide list lock (CListAccess) while it
// reads or changes an index.

#include <cstddef>
#include <cstdint>
#include <vector>

struct PlayListEntry;
struct SampleInfo;

// Links the object into the track directly after `after` (null: first).
void LinkTrackObjectAfter(SampleInfo* track, PlayListEntry* ple, PlayListEntry* after);
// Links the object into the track directly before `before` (null: last).
void LinkTrackObjectBefore(SampleInfo* track, PlayListEntry* ple, PlayListEntry* before);
// Links the object in start order: with fromEnd behind every object that
// starts at or before it, else before every object that starts at or after it.
void LinkTrackObjectSorted(SampleInfo* track, PlayListEntry* ple, bool fromEnd);
// Unlinks the object from the track that holds it.
void UnlinkTrackObject(SampleInfo* track, PlayListEntry* ple);
// To be called after an object's end moved out in place (without unlinking
// and linking it again): lookups by position look back far enough to see it.
void NoteTrackObjectReach(const PlayListEntry* ple);
// Learns afresh how far the track's objects reach (after a walk that may
// have found objects lengthened in place).
void RefreshTrackObjectReach(SampleInfo* track);
// Frees the track's index (the track is being freed).
void FreeTrackObjectIndex(SampleInfo* track);

// The chapter ids of the objects of a set of tracks, kept with the indexes:
// an object's id counts from its linking to its unlinking. Makes the counted
// ids those of exactly these tracks (every track of every loaded
// arrangement); a track counted before costs nothing.
void CountChapterIdsOf(const std::vector<SampleInfo*>& tracks);
// The first id at or after `from` that no object of the counted tracks uses
// (may be INT_MAX or more).
int64_t FirstCountedChapterIdFreeFrom(int64_t from);
// The highest id an object of the counted tracks uses; 0 when none does.
int64_t HighestCountedChapterId();
// The object's chapter id was set while it was linked: the count follows.
void NoteTrackObjectChapterId(const PlayListEntry* ple);
// Some linked objects' chapter ids were changed in place: the next count
// reads the ids of the tracks afresh.
void NoteChapterIdsChangedInPlace();

// The first object (in list order) with start <= position < its end and its
// working end; null when none holds the position.
PlayListEntry* TrackObjectHolding(SampleInfo* track, int32_t position);
// The first object (in list order) from which on an object may reach the
// position: every object before it ends before the position. Walk on from it
// with ListNextAs. Null when no object may.
PlayListEntry* FirstTrackObjectReaching(SampleInfo* track, int64_t position);
// The first object starting at or after the position (inclusive) or behind
// it; null when none does.
PlayListEntry* FirstTrackObjectStartingFrom(SampleInfo* track, int32_t position, bool inclusive);
// The last object starting at or before the position; null when none does.
PlayListEntry* LastTrackObjectStartingBy(SampleInfo* track, int32_t position);
// The object's place in the list (0 first); -1 when the track does not hold it.
int32_t TrackObjectPlace(SampleInfo* track, const PlayListEntry* ple);
// The first object (in list order) that reaches past the position: its end
// or its working end lies after it, while every object before it ends (both
// ends) at or before the position. Walk on from it with ListNextAs; the walk
// may stop at the first object starting at or after the end of the range of
// interest. Null when no object reaches past the position.
PlayListEntry* FirstObjectEndingAfter(SampleInfo* track, int32_t position);
// The track's objects may have moved or changed length in place: the next
// lookup by end reads their ends afresh. The track's invalidation calls it.
void NoteTrackObjectsChanged(SampleInfo* track);
// True when the track holds the object (without reading the object).
bool TrackHoldsObject(SampleInfo* track, const PlayListEntry* ple);
// True when the track's index matches a fresh walk of its list (the index is
// brought up to date first when the list's count has changed behind it).
bool TrackObjectIndexMatchesList(SampleInfo* track);

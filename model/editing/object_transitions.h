#pragma once
// Transitions between neighbouring objects of a track. Two consecutive
// objects (linked parts aside) that overlap form a transition: the earlier
// one carries PLE_JOINED_NEXT, the later one PLE_JOINED_PREV, and a linked
// part between them (a transition object) spans the overlap. Objects of
// different media classes (visual against non-visual, sound against other
// material) never form one. When a transition goes away, a region length
// that belonged to it (PLE3_END_OFFSET_OF_TRANSITION, ..._START_...) returns
// to 0; lengths the user set stay. A group that shares its fades follows
// the transitions of its members (SyncGroupOffsets).
//
// User-interface thread only; the list surgery (a linked part deleted or
// moved back in its track) holds the model's list lock, so the engines'
// threads never see a half-linked node.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Bits of ple_Flags3: the region length at that edge belongs to the transition.
inline constexpr uint32_t PLE3_END_OFFSET_OF_TRANSITION = 0x1;
inline constexpr uint32_t PLE3_START_OFFSET_OF_TRANSITION = 0x2;

// Bit of ple_Flags2: the object's group shares its fades; its members at the
// same edge take the object's working region lengths (SyncGroupOffsets).
inline constexpr uint32_t PLE2_FADES_WITH_GROUP = 0x20;

// Walks every track and makes or removes the transitions between consecutive
// objects, then brings each track's working bounds up to date. trackChanged
// says the objects changed tracks (every kept transition is redrawn).
void UpdateProjectTransitions(ProjektInfo* pi, bool trackChanged);
// A track and the span of start positions an edit touched on it (the
// places objects left and the places they went to).
struct TransitionSpan {
    SampleInfo* track;
    int32_t from;
    int32_t to;
};
// The rebuild of UpdateProjectTransitions over the touched spans only: on
// each span's track the pairs from the last object starting before the span
// to the first one starting after it, and the working bounds around them.
// Gives what the whole rebuild gives when the project's transitions were up
// to date before the edit (every pair outside the spans is then left as it
// is by the whole rebuild too), but for redraw marks: the whole rebuild marks
// every kept transition after a track change (that asks for it), and marks
// again at every run a pair whose overlap is not its working offset (a part
// inside the object before), changed or not. Allocates nothing unless a
// group shares its fades.
void UpdateTransitionsInSpans(ProjektInfo* pi, const TransitionSpan* spans, int32_t count);
// The same bound for ReorderLinkedParts: the linked parts near the spans.
int32_t ReorderLinkedPartsInSpans(ProjektInfo* pi, const TransitionSpan* spans, int32_t count);
// How many rebuilds ran in this process (the benchmarks and tests count
// them), whole or over spans; and how many of them were over spans.
int64_t TransitionRebuildCount();
int64_t SpanTransitionRebuildCount();
// Makes or keeps the transition of a and b (either may be null at a track
// end); objects of different media classes have theirs removed instead.
void MakeObjectTransition(SampleInfo* track, PlayListEntry* a, PlayListEntry* b, PlayListEntry* linked,
                          bool trackChanged);
// Removes the transition of a and b (either may be null); a linked part
// between them is fitted to what is left of the overlap or deleted.
void RemoveObjectTransition(SampleInfo* track, PlayListEntry* a, PlayListEntry* b, PlayListEntry* linked);
// Fits a linked part between its objects: [next start, smaller end] with
// both; with one of them it keeps its length at that side. An empty span
// deletes the part. Nothing for a null part or track.
void FitLinkedPart(SampleInfo* track, PlayListEntry* linked, PlayListEntry* prev, PlayListEntry* next);
// For an object whose group shares its fades: every other member of the
// project that starts where it starts takes its working start region length,
// every member that ends where it ends its working end region length (each
// held to the member's length). The members changed are marked for redraw
// and their tracks' working bounds brought up to date. Nothing for other objects.
void SyncGroupOffsets(ProjektInfo* pi, PlayListEntry* ple);
// Confirms the join flags against the real overlaps and marks the offsets
// that belong to a transition.
void ValidateTransitionFlags(ProjektInfo* pi);
// Makes the working bounds of the transitions the stored ones.
void CommitTransitionBounds(ProjektInfo* pi);
// A linked part that starts with its predecessor but ends before it, or
// lies inside the object two places before, is fitted and moved in front
// of its predecessor (under the list lock). One pass: a part moved is not
// looked at again, so the next pass may move it once more. Returns how many
// parts moved.
int32_t ReorderLinkedParts(ProjektInfo* pi);

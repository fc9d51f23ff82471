#pragma once
// The small move engine the model's edits run on: the selected objects of a
// project move together by a time delta. A trial asks how much of the delta
// is possible (no start before 0, no end past INT_MAX); the real move
// applies it and keeps every track sorted. Besides whole moves it trims the
// end edges of the selection and drags the media inside it.
//
// MoveObjects is the full engine the arranger's commands and gestures run
// on: it reads the nine move-state words (object_moves.h), trims start and
// end edges, rolls the cut between neighbours, changes the region lengths,
// drags the media, and moves whole objects also to other tracks; then it
// rebuilds the transitions once.
//
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "model/editing/object_transitions.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;
struct SampleInfo;

// One object of the objects a move works on, with its track.
struct MoveMember {
    SampleInfo* track;
    PlayListEntry* ple;
};

// Move flags of MoveSelectedObjects.
inline constexpr uint32_t kMoveSelectedTrial = 0x02;
inline constexpr uint32_t kMoveSelectedReal = 0x04;

// The first and last track index holding a selected object, noted by PrepareMove.
struct MovePreparation {
    int32_t firstTrack = -1;
    int32_t lastTrack = -1;
};

// Notes the first and the last track index that hold selected objects.
MovePreparation PrepareMove(ProjektInfo* pi);

// Every selected object of the project gets the redraw mark.
void MarkSelectedForRedraw(ProjektInfo* pi);

// Moves (flag 4) or tries (flag 2) the selection of the project by *timeDelta;
// *timeDelta is reduced to what is possible, *trackDelta is set to 0 (the
// model does not move objects between tracks). The leading object and the
// transition set are accepted for the arranger's engine and not used here.
// Returns false for a null project or delta pointer.
bool MoveSelectedObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                         PlayListEntry* leading, void* transitions, uint32_t flags);

// Trims the end edge of every selected object that ends within one sample of
// the reference object's end by delta (a time delta: a stretched object's
// media follows at its own rate); selected linked parts that start there
// move along whole. The delta is first limited so that every trimmed object
// keeps its material and at least one sample. Returns the applied delta.
int32_t TrimSelectedEnds(ProjektInfo* pi, PlayListEntry* reference, int32_t delta);

// The mirror for start edges: every selected object that starts within one
// sample of the reference object's start is trimmed there by delta (its end
// stays; a stretched object's media start follows at its own rate), and
// selected linked parts that end there move along whole. The delta is first
// limited so that every trimmed object keeps its material and at least one
// sample. Returns the applied delta.
int32_t TrimSelectedStarts(ProjektInfo* pi, PlayListEntry* reference, int32_t delta);

// Drags the media inside every selected fixed-length object: both media
// edges move by -delta while positions and lengths stay (an object whose
// media runs out is shortened). The delta is limited so that no media starts
// before its first sample. Returns the applied delta.
int32_t DragSelectedMedia(ProjektInfo* pi, int32_t delta);

// The functions above work on the selected objects of the project's tracks,
// in track and list order; these do the same on a list the caller gives (in
// that order) in place of the selection.
void MarkForRedraw(const std::vector<MoveMember>& selection);
bool MoveObjectsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, ProjektInfo* target,
                   int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* leading, void* transitions,
                   uint32_t flags);
int32_t TrimEndsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, PlayListEntry* reference,
                   int32_t delta);
int32_t TrimStartsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, PlayListEntry* reference,
                     int32_t delta);
int32_t DragMediaOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, int32_t delta);

// The buffers of a list moved step by step (a gesture's ripple), kept by the
// caller from one step to the next so that a step allocates nothing once
// they have grown. The working bounds of each touched track are brought up
// to date over the run from its first to its last touched object (the
// neighbours the objects left included), so a step costs what the list
// and the run cost.
struct MoveListScratch {
    std::vector<const PlayListEntry*> moved;  // the list's objects, sorted for lookups
    std::vector<MoveMember> left;             // the neighbours the objects leave
    struct Run {
        SampleInfo* track;
        PlayListEntry* first;
        PlayListEntry* last;
        int32_t firstPlace, lastPlace;
    };
    std::vector<Run> runs;
};
// MoveObjectsOf through the kept buffers.
bool MoveObjectsOf(ProjektInfo* pi, const std::vector<MoveMember>& selection, ProjektInfo* target,
                   int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* leading, void* transitions,
                   uint32_t flags, MoveListScratch* scratch);

// The move-state words as MoveObjects reads them (SetMoveOptionWord);
// none set is a whole-object move.
inline constexpr int kMoveStateTrimStart = 0;
inline constexpr int kMoveStateTrimEnd = 1;
inline constexpr int kMoveStateRollStart = 2;  // the start and the end of the object before
inline constexpr int kMoveStateRollEnd = 3;    // the end and the start of the object after
inline constexpr int kMoveStateStartOffset = 4;
inline constexpr int kMoveStateEndOffset = 5;
inline constexpr int kMoveStateContentDrag = 6;
inline constexpr int kMoveStateSampleDrag = 7;
inline constexpr int kMoveStateDragAnchor = 8;

// Flags of MoveObjects.
inline constexpr uint32_t kMoveObjectsIgnoreLocks = 0x1;
inline constexpr uint32_t kMoveObjectsComputeOnly = 0x2;
inline constexpr uint32_t kMoveObjectsNoTransitions = 0x4;

// The program's lock options: locked objects (ple_Flags 0x4) stay out of
// trims, moves and drags (0x40000), of region length changes (0x20000).
inline constexpr uint32_t kLockKeepsMoves = 0x40000;
inline constexpr uint32_t kLockKeepsOffsets = 0x20000;
inline constexpr uint32_t kObjectFlagLocked = 0x4;
// mle_Flags of a marker that moves with the objects (set by the mouse editing's ripple).
inline constexpr uint32_t kMarkerFollowsMove = 0x400000;
void SetMoveLockOptions(uint32_t options);
uint32_t GetMoveLockOptions();

// Edits the selected objects of pi by *timeDelta and *trackDelta as the move
// state says. Both deltas are first limited for every object that takes
// part (no start before 0, no edge past its material, no selected object on
// a locked track, no whole move onto a locked track) and written back. With
// kMoveObjectsComputeOnly nothing else changes. Otherwise the edit is
// applied, the moved objects are sorted back into their (target) tracks
// with equal starts in their old order, edges that were shared stay shared,
// and unless kMoveObjectsNoTransitions the transitions of pi (and of target
// when it differs) are rebuilt once (UpdateProjectTransitions) and the
// markers flagged kMarkerFollowsMove move by the time delta. A
// roll with no neighbour at the edge is a plain trim of that edge. reference
// is the object whose edges the edit follows (null: the first selected).
// The move-state words are the same afterwards. False for a null project or
// delta, or when nothing is selected.
bool MoveObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                 PlayListEntry* reference, void* transitions, uint32_t flags);

// The selection of a gesture that edits it step by step (a drag), kept by
// the gesture from its first step to its end. The first MoveObjects call
// with it reads the project's selection into it and rebuilds the
// transitions as a whole, and so do the next ones until a whole pass has
// moved no linked part; the later ones read the kept selection (checked to
// be still selected and on its tracks, else read afresh) and rebuild only
// around the places a step without a track change touched. So a step costs
// what the selection and the touched places cost, not the project, and
// allocates nothing once the buffers have grown. The holder selects nothing
// else and edits the project by no other means while it keeps it; Reset
// before the next gesture (or after such an edit).
struct MoveSelectionKeep {
    struct Entry {
        int32_t trackIndex;
        SampleInfo* track;
        PlayListEntry* ple;
    };
    ProjektInfo* pi = nullptr;
    // The project's transitions were rebuilt as a whole since it was read, by
    // a pass that moved no linked part (so the next whole one would change
    // nothing away from the next step's places).
    bool settled = false;
    bool visual = false;   // a visual object is among the selected
    bool reused = true;    // kept for a later step (a one-off call leaves the entries as they are)
    std::vector<Entry> selected;  // track and list order, linked parts included
    std::vector<SampleInfo*> tracks;
    // Scratch of one step, kept for its capacity.
    std::vector<Entry> moving;
    std::vector<TransitionSpan> spans;
    void Reset() {
        pi = nullptr;
        settled = false;
        selected.clear();
    }
};
bool MoveObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                 PlayListEntry* reference, void* transitions, uint32_t flags, MoveSelectionKeep* keep);

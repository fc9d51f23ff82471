// The move option block, the core object move and its variants.

#include "model/editing/object_moves.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/project_length.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/records/project_services.h"

namespace {

// Shared state of a move: the entry points set a word, and MoveObjectCore and MovingObjects read
// it. A word stays set after the move until the next ResetMoveState, so a new move has to begin
// with a reset.
std::atomic<int32_t> g_moveOptions[kMoveOptionWordCount];

constexpr uint32_t kJoinBits = PLE_JOINED_NEXT | PLE_JOINED_PREV;

// The next object is read after f returns, so f must not unlink or free the object it is given.
void ForEachObject(ProjektInfo* pi, void (*f)(PlayListEntry*, int32_t), int32_t arg) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) f(o, arg);
    }
}

// Only adds to the selection and makes no exception for group 0, which stands for no group; the
// caller has to rule that out.
void SelectGroupMember(PlayListEntry* o, int32_t group) {
    if (o->ple_GroupNumber == group) o->ple_Flags |= PLE_SELECTED;
}

// The objects a move of ple takes along, in track and list order: ple, its
// group (unless flag 0x04) and the linked parts the option words ask for.
// Only objects of the project's tracks move (not of the master tracks).
std::vector<MoveMember> MovingObjects(ProjektInfo* pi, SampleInfo* track, PlayListEntry* ple, uint32_t flags) {
    // Each member carries its track index and its place in the track as the sort key, because the
    // members are collected in a different order from the one returned.
    std::vector<std::pair<std::pair<int32_t, int32_t>, MoveMember>> found;
    // An object can qualify more than once: ple belongs to its own group, and a linked neighbour
    // may be in that group too. Without this set it would appear twice in the list.
    std::unordered_set<const PlayListEntry*> seen;
    auto add = [&](int32_t trackIndex, SampleInfo* t, PlayListEntry* o) {
        if (seen.insert(o).second) found.push_back({{trackIndex, TrackObjectPlace(t, o)}, {t, o}});
    };
    // A negative index means the track is not one of the project's own. Then ple itself is left
    // out, but members of its group on project tracks are still collected.
    const int32_t trackIndex = FindTrackIndex(pi, track);
    const bool onProjectTrack = trackIndex >= 0;
    if (onProjectTrack) add(trackIndex, track, ple);
    if ((flags & kMoveNoGroupSelect) == 0 && ple->ple_GroupNumber != 0) {
        int32_t index = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (o->ple_GroupNumber == ple->ple_GroupNumber) add(index, t, o);
            }
        }
    }
    if (onProjectTrack) {
        auto* prev = reinterpret_cast<PlayListEntry*>(ListPrev(&ple->ple_Node));
        // The neighbour in the list counts only if it is itself flagged as a linked part; the
        // option word alone takes nothing along.
        if (g_moveOptions[kMoveWithPrevLink].load() != 0 && prev != nullptr &&
            (prev->ple_Flags2 & PLE2_LINKED_PART) != 0)
            add(trackIndex, track, prev);
        PlayListEntry* next = ListNextAs(ple);
        if (g_moveOptions[kMoveWithNextLink].load() != 0 && next != nullptr &&
            (next->ple_Flags2 & PLE2_LINKED_PART) != 0)
            add(trackIndex, track, next);
    }
    // Sorts by track first, then by place. If ple is at place 0 of track 2 and a group member at
    // place 5 of track 0, the keys (2,0) and (0,5) come out as (0,5), (2,0).
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MoveMember> moving;
    moving.reserve(found.size());
    for (const auto& f : found) moving.push_back(f.second);
    return moving;
}

// Set only for MoveObjectWithPrevLinkedPart and MoveObjectWithNextLinkedPart:
// the linked part is taken along by a whole move instead of a trim.
bool g_wholeMoveWithLink = false;

int32_t MoveWholeWithLink(int word, ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                          uint32_t flags) {
    // The reset must come first, as it clears both the option word and g_wholeMoveWithLink set
    // below.
    ResetMoveState();
    g_moveOptions[word].store(1);
    g_wholeMoveWithLink = true;
    int32_t trackDelta = 0;
    const int32_t applied = MoveObjectCore(pi, &delta, &trackDelta, ple, transitions, flags);
    // Lowered again at once, so that a later MoveObjectCore with a link word set trims instead of
    // moving the linked part whole.
    g_wholeMoveWithLink = false;
    return applied;
}

// Runs the core with exactly one option word set. The delta is a local copy here, so the caller
// learns the applied distance from the return value alone.
int32_t MoveWithOption(int word, ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                       uint32_t flags) {
    ResetMoveState();
    g_moveOptions[word].store(1);
    int32_t trackDelta = 0;
    return MoveObjectCore(pi, &delta, &trackDelta, ple, transitions, flags);
}

}  // namespace

void ResetMoveState() {
    for (std::atomic<int32_t>& word : g_moveOptions) word.store(0);
    g_wholeMoveWithLink = false;
}

// An index out of range reads as 0, just like an option that is not set.
int32_t GetMoveOptionWord(int index) {
    return index >= 0 && index < kMoveOptionWordCount ? g_moveOptions[index].load() : 0;
}

void SetMoveOptionWord(int index, int32_t value) {
    if (index >= 0 && index < kMoveOptionWordCount) g_moveOptions[index].store(value);
}

// Works with the option words as they stand, so they must be reset or set beforehand. It returns
// the distance applied and writes it to *timeDelta as well; when it gives up early because an
// argument or the track is missing, it returns 0 and leaves *timeDelta as it was.
int32_t MoveObjectCore(ProjektInfo* pi, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* ple,
                       void* transitions, uint32_t flags) {
    if (ple == nullptr || timeDelta == nullptr) return 0;
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return 0;
    // Taken before the selection is changed below, since the end of the move rebuilds the flags of
    // ple from it.
    const uint32_t oldFlags = ple->ple_Flags;
    // The objects that move are selected for the move and moved as the
    // selection; the rest of the selection stays as it is, since nothing on
    // the way reads it, and afterwards each moved object is selected when it
    // was before.
    const std::vector<MoveMember> moving = MovingObjects(pi, track, ple, flags);
    // Parallel to moving: entry i belongs to member i, which the restoring loop depends on.
    std::vector<uint32_t> wasSelected;
    wasSelected.reserve(moving.size());
    for (const MoveMember& m : moving) {
        wasSelected.push_back(m.ple->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED));
        m.ple->ple_Flags = (m.ple->ple_Flags & ~PLE_WAS_SELECTED) | PLE_SELECTED;
    }
    // Needed separately, because an object that is not on a project track is missing from moving.
    ple->ple_Flags |= PLE_SELECTED;

    int32_t applied = 0;
    // The order of the tests decides: media words win over link words, and a link word means a
    // trim unless g_wholeMoveWithLink is up. kMoveStartEdge and kMoveEndEdge match none of these
    // tests, so such moves go through the last branch.
    if (g_moveOptions[kMoveMediaStart].load() != 0 || g_moveOptions[kMoveMediaEnd].load() != 0) {
        applied = DragMediaOf(pi, moving, *timeDelta);
    } else if (g_moveOptions[kMoveWithPrevLink].load() != 0 && !g_wholeMoveWithLink) {
        applied = TrimStartsOf(pi, moving, ple, *timeDelta);
    } else if (g_moveOptions[kMoveWithNextLink].load() != 0 && !g_wholeMoveWithLink) {
        applied = TrimEndsOf(pi, moving, ple, *timeDelta);
    } else {
        applied = *timeDelta;
        int32_t tracks = 0;
        // The trial and the real pass share applied and tracks, so a distance changed by the trial
        // is the one the real pass starts from.
        MoveObjectsOf(pi, moving, pi, &applied, &tracks, ple, transitions, kMoveSelectedTrial);
        MoveObjectsOf(pi, moving, pi, &applied, &tracks, ple, transitions, kMoveSelectedReal);
        // The moved objects are repainted.
        if (applied != 0) MarkForRedraw(moving);
    }
    *timeDelta = applied;
    if (trackDelta != nullptr) *trackDelta = 0;

    for (size_t i = 0; i < moving.size(); ++i) {
        // Either of the two bits counts as having been selected, and both come back as
        // PLE_SELECTED alone.
        const uint32_t was = (wasSelected[i] & (PLE_SELECTED | PLE_WAS_SELECTED)) != 0 ? PLE_SELECTED : 0;
        moving[i].ple->ple_Flags = (moving[i].ple->ple_Flags & ~(PLE_SELECTED | PLE_WAS_SELECTED)) | was;
    }
    // The joins may change with the move and the redraw mark must survive
    // for the object to be repainted; every other bit is the caller's.
    const uint32_t kept = kJoinBits | PLE_NEEDS_REDRAW;
    // Overrides what the loop above did to ple: both of its selection bits return exactly as they
    // were on entry, while the join bits and the redraw mark keep their values from after the
    // move.
    ple->ple_Flags = (oldFlags & ~kept) | (ple->ple_Flags & kept);
    InvalidateChangedTracks(pi);
    // Without this flag, neither the project length nor the view is updated here, and that is left
    // to the caller.
    if ((flags & kMoveUpdateLength) != 0) {
        UpdateProjektSize(pi, false, true, true);
        // Moved later, the project may have grown: show all of it.
        if (applied > 0)
            ProjectServices().ZoomViewToProject(pi, true);
        else
            ArrangerServices().RedrawArrangement(pi, 0);
    }
    return applied;
}

int32_t MoveObjectEx(ProjektInfo* pi, int32_t timeDelta, int32_t trackDelta, PlayListEntry* ple, void* transitions,
                     uint32_t flags) {
    // Clears words left by an earlier move, which would otherwise turn this plain move into a trim
    // or a media drag.
    ResetMoveState();
    return MoveObjectCore(pi, &timeDelta, &trackDelta, ple, transitions, flags);
}

int32_t MoveObject(ProjektInfo* pi, int32_t timeDelta, int32_t trackDelta, PlayListEntry* ple, uint32_t flags) {
    return MoveObjectEx(pi, timeDelta, trackDelta, ple, nullptr, flags);
}

// With g_wholeMoveWithLink down, the link word leads to TrimStartsOf: starts are trimmed and the
// objects are not moved whole.
int32_t ShiftObjectWithPrevLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags) {
    return MoveWithOption(kMoveWithPrevLink, pi, delta, ple, transitions, flags);
}
// The counterpart at the other side: the word leads to TrimEndsOf.
int32_t ShiftObjectWithNextLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags) {
    return MoveWithOption(kMoveWithNextLink, pi, delta, ple, transitions, flags);
}
// Sets the same word as ShiftObjectWithPrevLinkEx but raises g_wholeMoveWithLink, so ple and the
// linked part before it move whole, through the trial and real passes.
int32_t MoveObjectWithPrevLinkedPart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                     uint32_t flags) {
    return MoveWholeWithLink(kMoveWithPrevLink, pi, delta, ple, transitions, flags);
}
int32_t MoveObjectWithNextLinkedPart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                     uint32_t flags) {
    return MoveWholeWithLink(kMoveWithNextLink, pi, delta, ple, transitions, flags);
}
int32_t MoveObjectStartEdge(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags) {
    return MoveWithOption(kMoveStartEdge, pi, delta, ple, transitions, flags);
}
int32_t MoveObjectEndEdge(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags) {
    return MoveWithOption(kMoveEndEdge, pi, delta, ple, transitions, flags);
}
// This and MoveMediaEnd both end in DragMediaOf with the same arguments; only the option word
// tells them apart.
int32_t MoveMediaStartEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags) {
    return MoveWithOption(kMoveMediaStart, pi, delta, ple, transitions, flags);
}
int32_t MoveMediaEnd(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags) {
    return MoveWithOption(kMoveMediaEnd, pi, delta, ple, transitions, flags);
}
int32_t ShiftObjectWithPrevLink(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags) {
    return ShiftObjectWithPrevLinkEx(pi, delta, ple, nullptr, flags);
}
int32_t ShiftObjectWithNextLink(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags) {
    return ShiftObjectWithNextLinkEx(pi, delta, ple, nullptr, flags);
}
int32_t MoveMediaStart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags) {
    return MoveMediaStartEx(pi, delta, ple, nullptr, flags);
}

// Moves ple together with what follows it on its track, and its group. A delta of 0 succeeds
// without touching anything. True says that the move was run, not how far it went, as the applied
// distance is not passed on.
bool ReinsertObject(ProjektInfo* pi, PlayListEntry* ple, int32_t delta) {
    if (pi == nullptr || ple == nullptr) return false;
    if (delta == 0) return true;
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return false;
    const uint32_t oldFlags = ple->ple_Flags;
    // The selection is borrowed to mark what moves, so it has to be saved before the first flag
    // changes.
    SaveObjectSelection(pi);
    ResetMoveState();
    if (ple->ple_GroupNumber != 0) ForEachObject(pi, SelectGroupMember, ple->ple_GroupNumber);
    // Selects from ple to the end of its track, so the objects behind it keep their distance to
    // it.
    for (PlayListEntry* o = ple; o != nullptr; o = ListNextAs(o)) o->ple_Flags |= PLE_SELECTED;
    // What lies before the object stays, with its partners; on the first
    // track the partners of the moving objects move along.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr && o != ple;
         o = ListNextAs(o)) {
        // Must follow the group selection above, which may have selected group members that lie
        // before ple on this track. A linked part is not used as a starting point for clearing.
        if (!IsLinkedPartObject(o) && IsSelectedObject(o))
            ClearFlagsOnLinkedObjects(pi, o, PLE_SELECTED, true);
    }
    if (FindTrackIndex(pi, track) == 0) {
        for (PlayListEntry* o = ple; o != nullptr; o = ListNextAs(o))
            SetFlagsOnLinkedObjects(pi, o, PLE_SELECTED, true);
    }
    PrepareMove(pi);
    int32_t applied = delta;
    int32_t tracks = 0;
    MoveSelectedObjects(pi, pi, &applied, &tracks, ple, nullptr, kMoveSelectedTrial);
    MoveSelectedObjects(pi, pi, &applied, &tracks, ple, nullptr, kMoveSelectedReal);
    // Has to run before the selection is restored, while the objects that moved are still the
    // selected ones.
    MarkSelectedForRedraw(pi);
    RestoreObjectSelection(pi);
    // The flag word from the start goes back as a whole; the redraw mark is added because the
    // saved word may lack it and ple would then not be repainted.
    ple->ple_Flags = oldFlags | PLE_NEEDS_REDRAW;
    return true;
}

bool ReinsertObjectWrap(ProjektInfo* pi, PlayListEntry* ple, int32_t delta) { return ReinsertObject(pi, ple, delta); }

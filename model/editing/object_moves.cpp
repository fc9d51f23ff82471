// The move option block, the core object move and its variants.

#include "model/editing/object_moves.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/project_length.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/records/project_services.h"

namespace {

std::atomic<int32_t> g_moveOptions[kMoveOptionWordCount];

constexpr uint32_t kJoinBits = PLE_JOINED_NEXT | PLE_JOINED_PREV;

void ForEachObject(ProjektInfo* pi, void (*f)(PlayListEntry*, int32_t), int32_t arg) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) f(o, arg);
    }
}

void SelectGroupMember(PlayListEntry* o, int32_t group) {
    if (o->ple_GroupNumber == group) o->ple_Flags |= PLE_SELECTED;
}

// The linked parts the option words ask to move along are selected.
void SelectOptionPartners(SampleInfo* /*track*/, PlayListEntry* ple) {
    auto* prev = reinterpret_cast<PlayListEntry*>(ListPrev(&ple->ple_Node));
    if (g_moveOptions[kMoveWithPrevLink].load() != 0 && prev != nullptr && (prev->ple_Flags2 & PLE2_LINKED_PART) != 0)
        prev->ple_Flags |= PLE_SELECTED;
    PlayListEntry* next = ListNextAs(ple);
    if (g_moveOptions[kMoveWithNextLink].load() != 0 && next != nullptr && (next->ple_Flags2 & PLE2_LINKED_PART) != 0)
        next->ple_Flags |= PLE_SELECTED;
}

// Set only for MoveObjectWithPrevLinkedPart and MoveObjectWithNextLinkedPart:
// the linked part is taken along by a whole move instead of a trim.
bool g_wholeMoveWithLink = false;

int32_t MoveWholeWithLink(int word, ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                          uint32_t flags) {
    ResetMoveState();
    g_moveOptions[word].store(1);
    g_wholeMoveWithLink = true;
    int32_t trackDelta = 0;
    const int32_t applied = MoveObjectCore(pi, &delta, &trackDelta, ple, transitions, flags);
    g_wholeMoveWithLink = false;
    return applied;
}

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

int32_t GetMoveOptionWord(int index) {
    return index >= 0 && index < kMoveOptionWordCount ? g_moveOptions[index].load() : 0;
}

int32_t MoveObjectCore(ProjektInfo* pi, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* ple,
                       void* transitions, uint32_t flags) {
    if (ple == nullptr || timeDelta == nullptr) return 0;
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return 0;
    const uint32_t oldFlags = ple->ple_Flags;
    SaveObjectSelection(pi);
    ple->ple_Flags |= PLE_SELECTED;
    if ((flags & kMoveNoGroupSelect) == 0 && ple->ple_GroupNumber != 0)
        ForEachObject(pi, SelectGroupMember, ple->ple_GroupNumber);
    SelectOptionPartners(track, ple);

    int32_t applied = 0;
    if (g_moveOptions[kMoveMediaStart].load() != 0 || g_moveOptions[kMoveMediaEnd].load() != 0) {
        applied = DragSelectedMedia(pi, *timeDelta);
    } else if (g_moveOptions[kMoveWithPrevLink].load() != 0 && !g_wholeMoveWithLink) {
        applied = TrimSelectedStarts(pi, ple, *timeDelta);
    } else if (g_moveOptions[kMoveWithNextLink].load() != 0 && !g_wholeMoveWithLink) {
        applied = TrimSelectedEnds(pi, ple, *timeDelta);
    } else {
        PrepareMove(pi);
        applied = *timeDelta;
        int32_t tracks = 0;
        MoveSelectedObjects(pi, pi, &applied, &tracks, ple, transitions, kMoveSelectedTrial);
        MoveSelectedObjects(pi, pi, &applied, &tracks, ple, transitions, kMoveSelectedReal);
        // The moved objects are repainted.
        if (applied != 0) MarkSelectedForRedraw(pi);
    }
    *timeDelta = applied;
    if (trackDelta != nullptr) *trackDelta = 0;

    RestoreObjectSelection(pi);
    // The joins may change with the move and the redraw mark must survive
    // for the object to be repainted; every other bit is the caller's.
    const uint32_t kept = kJoinBits | PLE_NEEDS_REDRAW;
    ple->ple_Flags = (oldFlags & ~kept) | (ple->ple_Flags & kept);
    InvalidateChangedTracks(pi);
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
    ResetMoveState();
    return MoveObjectCore(pi, &timeDelta, &trackDelta, ple, transitions, flags);
}

int32_t MoveObject(ProjektInfo* pi, int32_t timeDelta, int32_t trackDelta, PlayListEntry* ple, uint32_t flags) {
    return MoveObjectEx(pi, timeDelta, trackDelta, ple, nullptr, flags);
}

int32_t ShiftObjectWithPrevLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags) {
    return MoveWithOption(kMoveWithPrevLink, pi, delta, ple, transitions, flags);
}
int32_t ShiftObjectWithNextLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags) {
    return MoveWithOption(kMoveWithNextLink, pi, delta, ple, transitions, flags);
}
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

bool ReinsertObject(ProjektInfo* pi, PlayListEntry* ple, int32_t delta) {
    if (pi == nullptr || ple == nullptr) return false;
    if (delta == 0) return true;
    SampleInfo* track = FindTrackOfObjectIn(pi, ple);
    if (track == nullptr) return false;
    const uint32_t oldFlags = ple->ple_Flags;
    SaveObjectSelection(pi);
    ResetMoveState();
    if (ple->ple_GroupNumber != 0) ForEachObject(pi, SelectGroupMember, ple->ple_GroupNumber);
    for (PlayListEntry* o = ple; o != nullptr; o = ListNextAs(o)) o->ple_Flags |= PLE_SELECTED;
    // What lies before the object stays, with its partners; on the first
    // track the partners of the moving objects move along.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr && o != ple;
         o = ListNextAs(o)) {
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
    MarkSelectedForRedraw(pi);
    RestoreObjectSelection(pi);
    ple->ple_Flags = oldFlags | PLE_NEEDS_REDRAW;
    return true;
}

bool ReinsertObjectWrap(ProjektInfo* pi, PlayListEntry* ple, int32_t delta) { return ReinsertObject(pi, ple, delta); }

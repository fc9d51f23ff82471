// Transitions between neighbouring objects: flags, linked parts, bounds.

#include "model/editing/object_transitions.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"

namespace transitions_walk {

// Sound material: audio, MIDI and synthesizer objects.
constexpr uint32_t kMaterialSound = 0x802b;

PlayListEntry* TransitionPrevNode(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

bool SameMediaClass(const PlayListEntry* a, const PlayListEntry* b) {
    if (ObjectMatches(a, kMaterialVisual) != ObjectMatches(b, kMaterialVisual)) return false;
    return ObjectMatches(a, kMaterialSound) == ObjectMatches(b, kMaterialSound);
}

void MarkRedraw(PlayListEntry* ple) {
    if (ple != nullptr) ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace transitions_walk

using namespace transitions_walk;

void FitLinkedPart(SampleInfo* track, PlayListEntry* linked, PlayListEntry* prev, PlayListEntry* next) {
    if (track == nullptr || linked == nullptr) return;
    int64_t start = linked->ple_StartZeit;
    int64_t end = linked->ple_EndZeit;
    const int64_t length = end - start;
    if (prev != nullptr && next != nullptr) {
        start = next->ple_StartZeit;
        end = std::min(prev->ple_EndZeit, next->ple_EndZeit);
    } else if (next != nullptr) {
        start = next->ple_StartZeit;
        end = start + length;
        if (PlayListEntry* after = ListNextAs(next); after != nullptr) end = std::min<int64_t>(end, after->ple_StartZeit);
    } else if (prev != nullptr) {
        end = prev->ple_EndZeit;
        start = end - length;
        if (PlayListEntry* before = TransitionPrevNode(prev); before != nullptr) start = std::max<int64_t>(start, before->ple_EndZeit);
    }
    if (end <= start) {
        // Nothing is left of the overlap: the part goes (under the list lock).
        CListAccess lock;
        DeleteTrackObject(track, linked);
        return;
    }
    if (start == linked->ple_StartZeit && end == linked->ple_EndZeit) return;
    linked->ple_StartZeit = static_cast<int32_t>(start);
    linked->ple_EndZeit = static_cast<int32_t>(end);
    linked->ple_TempEndZeit = linked->ple_StartZeit;
    NoteTrackObjectReach(linked);
    MarkRedraw(linked);
    // The effect curves of the object behind follow with the curves' own editing.
}

void MakeObjectTransition(SampleInfo* track, PlayListEntry* a, PlayListEntry* b, PlayListEntry* linked,
                          bool trackChanged) {
    if (a != nullptr && b != nullptr && !SameMediaClass(a, b)) {
        RemoveObjectTransition(track, a, b, linked);
        return;
    }
    bool changed = trackChanged;
    if (a != nullptr && b != nullptr) {
        if ((a->ple_Flags & PLE_JOINED_NEXT) == 0 || (b->ple_Flags & PLE_JOINED_PREV) == 0) changed = true;
        a->ple_Flags |= PLE_JOINED_NEXT;
        b->ple_Flags |= PLE_JOINED_PREV;
    }
    FitLinkedPart(track, linked, a, b);
    if (a == nullptr || b == nullptr) return;
    if (changed) {
        MarkRedraw(a);
        MarkRedraw(b);
        return;
    }
    const int64_t overlap = int64_t{a->ple_EndZeit} - b->ple_StartZeit;
    if (overlap != a->ple_TempEndOffset) MarkRedraw(a);
    if (overlap != b->ple_TempStartOffset) MarkRedraw(b);
}

void RemoveObjectTransition(SampleInfo* track, PlayListEntry* a, PlayListEntry* b, PlayListEntry* linked) {
    const bool aJoined = a != nullptr && (a->ple_Flags & PLE_JOINED_NEXT) != 0;
    const bool bJoined = b != nullptr && (b->ple_Flags & PLE_JOINED_PREV) != 0;
    if (!aJoined && !bJoined) return;
    if (a != nullptr) {
        a->ple_Flags = (a->ple_Flags & ~PLE_JOINED_NEXT) | PLE_NEEDS_REDRAW;
        if ((a->ple_Flags3 & PLE3_END_OFFSET_OF_TRANSITION) != 0) a->ple_EndOffset = 0;
        a->ple_Flags3 &= ~PLE3_END_OFFSET_OF_TRANSITION;
    }
    if (b != nullptr) {
        b->ple_Flags = (b->ple_Flags & ~PLE_JOINED_PREV) | PLE_NEEDS_REDRAW;
        if ((b->ple_Flags3 & PLE3_START_OFFSET_OF_TRANSITION) != 0) b->ple_StartOffset = 0;
        b->ple_Flags3 &= ~PLE3_START_OFFSET_OF_TRANSITION;
    }
    FitLinkedPart(track, linked, a, b);
}

namespace {
std::atomic<int64_t> g_transitionRebuilds{0};
}  // namespace

int64_t TransitionRebuildCount() { return g_transitionRebuilds.load(std::memory_order_relaxed); }

void UpdateProjectTransitions(ProjektInfo* pi, bool trackChanged) {
    if (pi == nullptr) return;
    g_transitionRebuilds.fetch_add(1, std::memory_order_relaxed);
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        PlayListEntry* p = nullptr;
        PlayListEntry* linked = nullptr;
        // The next object is taken first: a linked part may be deleted on the way.
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            if (IsLinkedPartObject(o)) {
                linked = o;
            } else {
                if (p != nullptr) {
                    if (o->ple_StartZeit < p->ple_EndZeit)
                        MakeObjectTransition(t, p, o, linked, trackChanged);
                    else
                        RemoveObjectTransition(t, p, o, linked);
                } else if (linked != nullptr) {
                    MakeObjectTransition(t, nullptr, o, linked, trackChanged);
                } else {
                    RemoveObjectTransition(t, nullptr, o, nullptr);
                }
                p = o;
                linked = nullptr;
            }
            o = next;
        }
        if (p != nullptr) {
            if (linked != nullptr)
                MakeObjectTransition(t, p, nullptr, linked, trackChanged);
            else
                RemoveObjectTransition(t, p, nullptr, nullptr);
        }
        UpdateObjectTransitionBounds(pi, t);
    }
}

void ValidateTransitionFlags(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        PlayListEntry* prev = nullptr;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (IsLinkedPartObject(o)) continue;
            if ((o->ple_Flags & PLE_JOINED_PREV) != 0) {
                if (prev != nullptr && o->ple_StartZeit < prev->ple_EndZeit)
                    o->ple_Flags3 |= PLE3_START_OFFSET_OF_TRANSITION;
                else
                    o->ple_Flags &= ~PLE_JOINED_PREV;
            }
            if ((o->ple_Flags & PLE_JOINED_NEXT) != 0) {
                PlayListEntry* next = NextObjectSkipLinked(o);
                if (next != nullptr && next->ple_StartZeit < o->ple_EndZeit)
                    o->ple_Flags3 |= PLE3_END_OFFSET_OF_TRANSITION;
                else
                    o->ple_Flags &= ~PLE_JOINED_NEXT;
            }
            prev = o;
        }
    }
}

void CommitTransitionBounds(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        UpdateObjectTransitionBounds(pi, t);
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            o->ple_Flags3 &= ~(PLE3_END_OFFSET_OF_TRANSITION | PLE3_START_OFFSET_OF_TRANSITION);
            if (IsLinkedPartObject(o)) {
                o->ple_Flags &= ~(PLE_JOINED_NEXT | PLE_JOINED_PREV);
                continue;
            }
            if ((o->ple_Flags & PLE_JOINED_PREV) != 0) o->ple_StartOffset = o->ple_TempStartOffset;
            if ((o->ple_Flags & PLE_JOINED_NEXT) != 0) {
                o->ple_EndOffset = o->ple_TempEndOffset;
                o->ple_EndZeit = o->ple_TempEndZeit;
            }
        }
    }
}

void ReorderLinkedParts(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            PlayListEntry* before = TransitionPrevNode(o);
            if (IsLinkedPartObject(o) && before != nullptr && !IsLinkedPartObject(before)) {
                PlayListEntry* twoBefore = TransitionPrevNode(before);
                const bool insideBefore =
                    o->ple_StartZeit == before->ple_StartZeit && o->ple_EndZeit < before->ple_EndZeit;
                const bool insideTwoBefore = twoBefore != nullptr && !IsLinkedPartObject(twoBefore) &&
                                             o->ple_StartZeit >= twoBefore->ple_StartZeit &&
                                             o->ple_EndZeit <= twoBefore->ple_EndZeit;
                if (insideBefore || insideTwoBefore) {
                    // The part belongs in front of its predecessor, between the two objects it joins.
                    CListAccess lock;
                    UnlinkTrackObject(t, o);
                    LinkTrackObjectBefore(t, o, before);
                    FitLinkedPart(t, o, TransitionPrevNode(o), before);
                }
            }
            o = next;
        }
    }
}

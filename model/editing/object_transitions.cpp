// Transitions between neighbouring objects: flags, linked parts, bounds.

#include "model/editing/object_transitions.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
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

bool SharesGroupFades(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_GroupNumber != 0 && (ple->ple_Flags2 & PLE2_FADES_WITH_GROUP) != 0;
}

// The objects whose group offsets follow once the running rebuild has
// brought the working bounds up to date; null outside a rebuild.
// User-interface thread only, as the rebuild.
std::vector<PlayListEntry*>* g_pendingGroupSync = nullptr;

// Inside a rebuild the group waits for the working bounds of every track;
// a transition made or removed on its own syncs at once.
void FollowGroupOffsets(SampleInfo* track, PlayListEntry* ple) {
    if (!SharesGroupFades(ple)) return;
    if (g_pendingGroupSync != nullptr) {
        g_pendingGroupSync->push_back(ple);
        return;
    }
    if (ProjektInfo* pi = FindVirtualProjektOfTrack(track)) {
        UpdateObjectTransitionBounds(pi, track);
        SyncGroupOffsets(pi, ple);
    }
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
    FollowGroupOffsets(track, a);
    FollowGroupOffsets(track, b);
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
    FollowGroupOffsets(track, a);
    FollowGroupOffsets(track, b);
}

namespace transitions_walk {

struct GroupMember {
    SampleInfo* track;
    PlayListEntry* object;
};

// The members of the given groups, tracks and objects in order.
std::unordered_map<int32_t, std::vector<GroupMember>> MembersOfGroups(ProjektInfo* pi,
                                                                      const std::vector<PlayListEntry*>& objects) {
    std::unordered_map<int32_t, std::vector<GroupMember>> members;
    for (PlayListEntry* o : objects) members.try_emplace(o->ple_GroupNumber);
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (auto it = members.find(o->ple_GroupNumber); it != members.end()) it->second.push_back({t, o});
    return members;
}

// Brings the members at the object's edges in line; the tracks changed are noted.
void SyncMembers(PlayListEntry* ple, const std::vector<GroupMember>& members, std::vector<SampleInfo*>* changedTracks) {
    for (const GroupMember& m : members) {
        PlayListEntry* o = m.object;
        if (o == ple) continue;
        const int32_t length = std::max(0, o->ple_EndZeit - o->ple_StartZeit);
        const int32_t start = std::min(ple->ple_TempStartOffset, length);
        const int32_t end = std::min(ple->ple_TempEndOffset, length);
        bool changed = false;
        if (o->ple_StartZeit == ple->ple_StartZeit && o->ple_StartOffset != start) {
            o->ple_StartOffset = start;
            changed = true;
        }
        if (o->ple_EndZeit == ple->ple_EndZeit && o->ple_EndOffset != end) {
            o->ple_EndOffset = end;
            changed = true;
        }
        if (!changed) continue;
        MarkRedraw(o);
        if (std::find(changedTracks->begin(), changedTracks->end(), m.track) == changedTracks->end())
            changedTracks->push_back(m.track);
    }
}

// One walk for the groups of all the objects, then the changed tracks' bounds.
void SyncGroupOffsetsOf(ProjektInfo* pi, const std::vector<PlayListEntry*>& objects) {
    if (objects.empty()) return;
    const auto members = MembersOfGroups(pi, objects);
    std::vector<SampleInfo*> changedTracks;
    for (PlayListEntry* o : objects) SyncMembers(o, members.at(o->ple_GroupNumber), &changedTracks);
    for (SampleInfo* t : changedTracks) UpdateObjectTransitionBounds(pi, t);
}

}  // namespace transitions_walk

void SyncGroupOffsets(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || !SharesGroupFades(ple)) return;
    SyncGroupOffsetsOf(pi, {ple});
}

namespace transitions_walk {

// The last object before the span's first start that is no linked part (the
// pair it ends is the first the edit may have changed); null when none.
PlayListEntry* ObjectBeforeSpan(SampleInfo* t, int32_t from) {
    PlayListEntry* o = FirstTrackObjectStartingFrom(t, from, true);
    o = o != nullptr ? TransitionPrevNode(o) : reinterpret_cast<PlayListEntry*>(ListLast(&t->si_PlayListEntryList));
    while (o != nullptr && IsLinkedPartObject(o)) o = TransitionPrevNode(o);
    return o;
}

// The rebuild's walk over one track, from the node after `from` (the first
// node when null) with `from` as the object before, up to and including the
// pair of the first object that starts after `to` (to the track's end for
// INT32_MAX). The last object walked is handed back for the working bounds.
void RebuildTrackSpan(SampleInfo* t, PlayListEntry* from, int32_t to, bool trackChanged, PlayListEntry** last) {
    PlayListEntry* p = from;
    PlayListEntry* linked = nullptr;
    PlayListEntry* o = from != nullptr ? ListNextAs(from) : ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList);
    *last = from;
    while (o != nullptr) {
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
            *last = o;
            if (o->ple_StartZeit > to) return;  // every pair behind it is as the edit found it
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
    if (PlayListEntry* tail = reinterpret_cast<PlayListEntry*>(ListLast(&t->si_PlayListEntryList))) *last = tail;
}

}  // namespace transitions_walk

namespace {
std::atomic<int64_t> g_transitionRebuilds{0};
std::atomic<int64_t> g_spanTransitionRebuilds{0};
}  // namespace

int64_t TransitionRebuildCount() { return g_transitionRebuilds.load(std::memory_order_relaxed); }
int64_t SpanTransitionRebuildCount() { return g_spanTransitionRebuilds.load(std::memory_order_relaxed); }

void UpdateProjectTransitions(ProjektInfo* pi, bool trackChanged) {
    if (pi == nullptr) return;
    g_transitionRebuilds.fetch_add(1, std::memory_order_relaxed);
    std::vector<PlayListEntry*> groupSync;
    std::vector<PlayListEntry*>* outer = g_pendingGroupSync;
    g_pendingGroupSync = &groupSync;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        PlayListEntry* last = nullptr;
        RebuildTrackSpan(t, nullptr, INT32_MAX, trackChanged, &last);
        UpdateObjectTransitionBounds(pi, t);
    }
    g_pendingGroupSync = outer;
    // Every track's working bounds are final: the groups that share fades follow.
    SyncGroupOffsetsOf(pi, groupSync);
}

namespace transitions_walk {

// One step of the reorder: a linked part o that belongs in front of its
// predecessor moves there (under the list lock).
bool ReorderLinkedPartAt(SampleInfo* t, PlayListEntry* o) {
    PlayListEntry* before = TransitionPrevNode(o);
    if (!IsLinkedPartObject(o) || before == nullptr || IsLinkedPartObject(before)) return false;
    PlayListEntry* twoBefore = TransitionPrevNode(before);
    const bool insideBefore = o->ple_StartZeit == before->ple_StartZeit && o->ple_EndZeit < before->ple_EndZeit;
    const bool insideTwoBefore = twoBefore != nullptr && !IsLinkedPartObject(twoBefore) &&
                                 o->ple_StartZeit >= twoBefore->ple_StartZeit &&
                                 o->ple_EndZeit <= twoBefore->ple_EndZeit;
    if (insideBefore || insideTwoBefore) {
        // The part belongs in front of its predecessor, between the two objects it joins.
        CListAccess lock;
        UnlinkTrackObject(t, o);
        LinkTrackObjectBefore(t, o, before);
        FitLinkedPart(t, o, TransitionPrevNode(o), before);
        return true;
    }
    return false;
}

}  // namespace transitions_walk

void UpdateTransitionsInSpans(ProjektInfo* pi, const TransitionSpan* spans, int32_t count) {
    if (pi == nullptr || spans == nullptr) return;
    g_transitionRebuilds.fetch_add(1, std::memory_order_relaxed);
    g_spanTransitionRebuilds.fetch_add(1, std::memory_order_relaxed);
    std::vector<PlayListEntry*> groupSync;  // allocates only when a group shares its fades
    std::vector<PlayListEntry*>* outer = g_pendingGroupSync;
    g_pendingGroupSync = &groupSync;
    for (int32_t i = 0; i < count; ++i) {
        SampleInfo* t = spans[i].track;
        if (t == nullptr || spans[i].to < spans[i].from) continue;
        PlayListEntry* before = ObjectBeforeSpan(t, spans[i].from);
        PlayListEntry* last = nullptr;
        RebuildTrackSpan(t, before, spans[i].to, false, &last);
        // Read after the walk: a linked part at the track's front may have gone on the way.
        PlayListEntry* first = before != nullptr ? before : ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList);
        if (first != nullptr && last != nullptr) UpdateObjectTransitionBoundsBetween(pi, t, first, last);
    }
    g_pendingGroupSync = outer;
    SyncGroupOffsetsOf(pi, groupSync);
}

int32_t ReorderLinkedPartsInSpans(ProjektInfo* pi, const TransitionSpan* spans, int32_t count) {
    if (pi == nullptr || spans == nullptr) return 0;
    int32_t moved = 0;
    for (int32_t i = 0; i < count; ++i) {
        SampleInfo* t = spans[i].track;
        if (t == nullptr || spans[i].to < spans[i].from) continue;
        // From a few nodes before the span (a part looks two objects back) to
        // the first object behind it and the linked parts after that.
        PlayListEntry* o = ObjectBeforeSpan(t, spans[i].from);
        for (int back = 0; o != nullptr && back < 3 && TransitionPrevNode(o) != nullptr; ++back) o = TransitionPrevNode(o);
        if (o == nullptr) o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList);
        int32_t behind = 0;
        while (o != nullptr && behind < 2) {
            PlayListEntry* next = ListNextAs(o);
            if (ReorderLinkedPartAt(t, o)) ++moved;
            if (!IsLinkedPartObject(o) && o->ple_StartZeit > spans[i].to) ++behind;
            o = next;
        }
    }
    return moved;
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

int32_t ReorderLinkedParts(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t moved = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            if (ReorderLinkedPartAt(t, o)) ++moved;
            o = next;
        }
    }
    return moved;
}

// Working bounds of the objects of one track under transitions.

#include "model/arrangement/track_object_index.h"
#include "model/objects/object_transition_bounds.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

namespace {

bool IsLinkedPart(const PlayListEntry* ple) { return (ple->ple_Flags2 & PLE2_LINKED_PART) != 0; }

// A linked part (transition object) has no own part: it ends where it starts.
void ClearLinkedPart(PlayListEntry* ple) {
    ple->ple_TempEndZeit = ple->ple_StartZeit;
    ple->ple_TempStartOffset = 0;
    ple->ple_TempEndOffset = 0;
}

PlayListEntry* PrevOnTrack(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

// Sets the working bounds of s (a linked part: clears them) from its
// neighbours, the one after it finished; the linked parts beside it are
// cleared on the way. Returns the object the backward walk goes on with;
// *used counts the objects handled beyond s.
PlayListEntry* SetBounds(PlayListEntry* s, int32_t* used) {
    PlayListEntry* r = PrevOnTrack(s);
    if (IsLinkedPart(s)) {
        ClearLinkedPart(s);
        return r;
    }
    bool linkedBefore = false;
    if (r != nullptr && IsLinkedPart(r)) {
        ClearLinkedPart(r);
        linkedBefore = true;
        r = PrevOnTrack(r);
        ++*used;
    }
    PlayListEntry* n = ListNextAs(s);
    bool linkedAfter = false;
    if (n != nullptr && IsLinkedPart(n)) {
        ClearLinkedPart(n);
        linkedAfter = true;
        n = ListNextAs(n);
    }

    s->ple_TempEndZeit = s->ple_EndZeit;
    s->ple_TempEndOffset = s->ple_EndOffset;
    s->ple_TempStartOffset = s->ple_StartOffset;

    if (n != nullptr && n->ple_StartZeit < s->ple_EndZeit) {
        const bool nJoined = (n->ple_Flags & PLE_JOINED_PREV) != 0;
        if (!nJoined) {
            s->ple_TempEndZeit = n->ple_StartZeit;
            const int64_t fadeStart = int64_t{s->ple_EndZeit} - s->ple_EndOffset;
            s->ple_TempEndOffset =
                fadeStart < n->ple_StartZeit
                    ? static_cast<int32_t>(int64_t{n->ple_StartZeit} + s->ple_EndOffset - s->ple_EndZeit)
                    : 0;
        } else if (linkedAfter) {
            s->ple_TempEndZeit = std::min(s->ple_EndZeit, n->ple_TempEndZeit);
        } else {
            s->ple_TempEndOffset = n->ple_TempStartOffset;
            s->ple_TempEndZeit = n->ple_StartZeit + n->ple_TempStartOffset;
        }
    }

    const int64_t room = int64_t{s->ple_TempEndZeit} - s->ple_TempEndOffset - s->ple_StartZeit;
    s->ple_TempStartOffset = static_cast<int32_t>(std::min<int64_t>(s->ple_StartOffset, room));

    if ((s->ple_Flags & PLE_JOINED_PREV) != 0 && r != nullptr && !linkedBefore &&
        s->ple_StartZeit < r->ple_EndZeit) {
        s->ple_TempStartOffset = std::min(s->ple_EndZeit, r->ple_EndZeit) - s->ple_StartZeit;
    }
    // The curves follow the new bounds through the object editing part
    // once it exists; the bounds themselves are complete here.
    return r;
}

struct Bounds {
    int32_t end, endOffset, startOffset;
    bool operator==(const Bounds&) const = default;
};

Bounds BoundsOf(const PlayListEntry* o) { return {o->ple_TempEndZeit, o->ple_TempEndOffset, o->ple_TempStartOffset}; }

// Objects this far before and behind a changed one read it as a neighbour
// (past up to two linked parts in a row).
constexpr int kNeighbourReach = 3;

}  // namespace

void UpdateObjectTransitionBounds(ProjektInfo* pi, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return;
    auto* s = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
    // The walk visits at most as many objects as the track holds, linked parts
    // handled on the way included, so a damaged list cannot make it loop.
    int32_t budget = track->si_PlayListEntryCount;
    while (s != nullptr && budget-- > 0) {
        int32_t used = 0;
        s = SetBounds(s, &used);
        budget -= used;
    }
    // Every object was read: the index learns how far the track's objects reach now.
    RefreshTrackObjectReach(track);
}

void UpdateObjectTransitionBoundsNear(ProjektInfo* pi, SampleInfo* track, const std::vector<PlayListEntry*>& changed) {
    if (pi == nullptr || track == nullptr || changed.empty()) return;
    // The objects that read a changed one, and for each changed one the last
    // of them in list order, with its place.
    std::unordered_set<const PlayListEntry*> near;
    std::vector<std::pair<int32_t, PlayListEntry*>> ends;
    for (PlayListEntry* c : changed) {
        if (c == nullptr) continue;
        NoteTrackObjectReach(c);
        PlayListEntry* o = c;
        for (int i = 0; i < kNeighbourReach && PrevOnTrack(o) != nullptr; ++i) o = PrevOnTrack(o);
        for (int i = 0; i <= 2 * kNeighbourReach && o != nullptr; ++i, o = ListNextAs(o)) near.insert(o);
        PlayListEntry* end = c;
        for (int i = 0; i < kNeighbourReach && ListNextAs(end) != nullptr; ++i) end = ListNextAs(end);
        ends.emplace_back(TrackObjectPlace(track, end), end);
    }
    // From the last end backwards, as the whole walk goes: each walk goes
    // on past the near objects while an object's bounds changed, since the
    // one before reads them, and everything behind it is finished.
    std::sort(ends.begin(), ends.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [place, end] : ends) {
        int32_t budget = track->si_PlayListEntryCount;
        int32_t unchanged = 0;
        for (PlayListEntry* s = end; s != nullptr && budget-- > 0;) {
            if (near.count(s) == 0 && unchanged >= 2) break;
            const Bounds before = BoundsOf(s);
            int32_t used = 0;
            PlayListEntry* r = SetBounds(s, &used);
            unchanged = BoundsOf(s) == before ? unchanged + 1 + used : 0;
            budget -= used;
            s = r;
        }
    }
}

void UpdateObjectTransitionBoundsBetween(ProjektInfo* pi, SampleInfo* track, PlayListEntry* first,
                                         PlayListEntry* last) {
    if (pi == nullptr || track == nullptr || first == nullptr || last == nullptr) return;
    PlayListEntry* end = last;
    for (int i = 0; i < kNeighbourReach && ListNextAs(end) != nullptr; ++i) end = ListNextAs(end);
    PlayListEntry* stop = first;
    for (int i = 0; i < kNeighbourReach && PrevOnTrack(stop) != nullptr; ++i) stop = PrevOnTrack(stop);
    // Backwards from behind the run, as the whole walk goes; past the run's
    // front the walk goes on while an object's bounds changed, since the one
    // before reads them.
    int32_t budget = track->si_PlayListEntryCount;
    int32_t unchanged = 0;
    bool pastStop = false;
    for (PlayListEntry* s = end; s != nullptr && budget-- > 0;) {
        if (pastStop && unchanged >= 2) break;
        const Bounds before = BoundsOf(s);
        int32_t used = 0;
        PlayListEntry* r = SetBounds(s, &used);
        NoteTrackObjectReach(s);
        if (s == stop || (used > 0 && PrevOnTrack(s) == stop)) pastStop = true;
        unchanged = BoundsOf(s) == before ? unchanged + 1 + used : 0;
        budget -= used;
        s = r;
    }
}

PlayListEntry* FindObjectAtPositionWithMaterial(ProjektInfo* pi, SampleInfo* track, int32_t position, uint32_t mask) {
    if (pi == nullptr || track == nullptr) return nullptr;
    UpdateObjectTransitionBounds(pi, track);
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_StartZeit > position || position > o->ple_TempEndZeit) continue;
        if (o->ple_SampleInfo != nullptr && (o->ple_SampleInfo->si_Flags & mask) != 0) return o;
    }
    return nullptr;
}

// Working bounds of the objects of one track under transitions.

#include "model/objects/object_transition_bounds.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace

void UpdateObjectTransitionBounds(ProjektInfo* pi, SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return;
    auto* s = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
    // The walk visits at most as many objects as the track holds, linked parts
    // handled on the way included, so a damaged list cannot make it loop.
    int32_t budget = track->si_PlayListEntryCount;
    while (s != nullptr && budget-- > 0) {
        PlayListEntry* r = PrevOnTrack(s);
        if (IsLinkedPart(s)) {
            ClearLinkedPart(s);
            s = r;
            continue;
        }
        bool linkedBefore = false;
        if (r != nullptr && IsLinkedPart(r)) {
            ClearLinkedPart(r);
            linkedBefore = true;
            r = PrevOnTrack(r);
            --budget;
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
        s = r;
    }
}

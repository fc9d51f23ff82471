// The move engine of the selection: trims, rolls, region lengths, media
// drags and whole moves across tracks, one transition rebuild per edit.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_times.h"
#include "model/editing/object_transitions.h"
#include "model/objects/object_queries.h"
#include "model/editing/track_invalidation.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/records/marker_list_entry.h"

namespace selection_move {

std::atomic<uint32_t> g_lockOptions{kLockKeepsMoves | kLockKeepsOffsets};

constexpr uint32_t kTrackLocked = 0x40;

enum class EditMode { Whole, TrimStart, TrimEnd, RollStart, RollEnd, StartOffset, EndOffset, ContentDrag, SampleDrag };

EditMode ModeFromWords() {
    static constexpr EditMode kModes[] = {EditMode::TrimStart,   EditMode::TrimEnd,   EditMode::RollStart,   EditMode::RollEnd,
                                      EditMode::StartOffset, EditMode::EndOffset, EditMode::ContentDrag, EditMode::SampleDrag};
    for (int i = 0; i < 8; ++i) {
        if (GetMoveOptionWord(i) != 0) return kModes[i];
    }
    return EditMode::Whole;
}

DragMode DragModeOf(EditMode m) {
    switch (m) {
    case EditMode::TrimStart: return DragMode::TrimStart;
    case EditMode::TrimEnd: return DragMode::TrimEnd;
    case EditMode::RollStart: return DragMode::RollStart;
    case EditMode::RollEnd: return DragMode::RollEnd;
    case EditMode::StartOffset: return DragMode::StartOffset;
    case EditMode::EndOffset: return DragMode::EndOffset;
    case EditMode::ContentDrag: return DragMode::ContentDrag;
    case EditMode::SampleDrag: return DragMode::SampleDrag;
    case EditMode::Whole: break;
    }
    return DragMode::WholeObject;
}

PlayListEntry* MovePrevNode(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

bool NearEdge(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b) <= 1; }

// Every object takes the same delta: a limit that turns the sign means none.
void CombineLimit(int64_t* d, int32_t wanted, int32_t limited) {
    if (wanted > 0)
        *d = std::min<int64_t>(*d, std::max(limited, 0));
    else
        *d = std::max<int64_t>(*d, std::min(limited, 0));
}

using MoveEntry = MoveSelectionKeep::Entry;

struct MoveContext {
    ProjektInfo* pi;
    std::vector<SampleInfo*>& tracks;
    std::vector<MoveEntry>& selected;  // track and list order, linked parts included
    std::vector<MoveEntry>& moving;     // scratch of the whole move
    std::vector<TransitionSpan>& spans;  // per track: the starts the edit touched
    bool visual;                         // a visual object is among the selected
    uint32_t lockOptions = 0;
    EditMode mode = EditMode::Whole;
    int32_t startAnchor = 0;
    int32_t endAnchor = 0;
    PlayListEntry ref{};  // the reference object as it was at the start
};

bool LockExcluded(const MoveContext& c, const PlayListEntry* ple, uint32_t option) {
    return (c.lockOptions & option) != 0 && (ple->ple_Flags & kObjectFlagLocked) != 0;
}

// Clamps a signed delta as one edge of the object: the start edge (its
// start must stay before its end) or the end edge.
void LimitStartEdge(const PlayListEntry* o, int32_t wanted, int64_t* d) {
    int32_t limited = static_cast<int32_t>(*d);
    ClampStartEdgeDelta(o, &limited);
    CombineLimit(d, wanted, limited);
}
void LimitEndEdge(const PlayListEntry* o, int32_t wanted, int64_t* d) {
    int32_t limited = static_cast<int32_t>(*d);
    ClampObjectEndDelta(o, &limited);
    CombineLimit(d, wanted, limited);
}

// The real neighbours of an object (linked parts stepped over).
PlayListEntry* RealPrev(PlayListEntry* o) { return PrevObjectSkipLinked(o); }
PlayListEntry* RealNext(PlayListEntry* o) { return NextObjectSkipLinked(o); }

// The roll's neighbour at the edge, or null when none touches it (then the
// roll is a plain trim).
PlayListEntry* RollPartner(EditMode mode, PlayListEntry* o) {
    if (mode == EditMode::RollStart) {
        PlayListEntry* p = RealPrev(o);
        return p != nullptr && int64_t{o->ple_StartZeit} - p->ple_EndZeit < 2 ? p : nullptr;
    }
    PlayListEntry* n = RealNext(o);
    return n != nullptr && int64_t{n->ple_StartZeit} - o->ple_EndZeit < 2 ? n : nullptr;
}

bool StartEdgeMoves(EditMode m) { return m == EditMode::TrimStart || m == EditMode::RollStart; }
bool EndEdgeMoves(EditMode m) { return m == EditMode::TrimEnd || m == EditMode::RollEnd; }

// The limit pass: *d and *td reduced for every object that takes part.
void LimitDeltas(MoveContext& c, int32_t wanted, int64_t* d, int32_t* td) {
    for (const MoveEntry& m : c.selected) {
        PlayListEntry* o = m.ple;
        if ((m.track->si_TrackFlags & kTrackLocked) != 0) {
            *d = 0;
            *td = 0;
            return;
        }
        if (IsLinkedPartObject(o) && c.mode != EditMode::Whole) continue;
        switch (c.mode) {
        case EditMode::Whole:
            if (LockExcluded(c, o, kLockKeepsMoves)) break;
            {
                int32_t limited = static_cast<int32_t>(*d);
                ClampObjectMove(o, &limited);
                CombineLimit(d, wanted, limited);
                ClampTrackDelta(c.pi, o, m.trackIndex, td);
            }
            break;
        case EditMode::TrimStart:
        case EditMode::RollStart:
            if (LockExcluded(c, o, kLockKeepsMoves) || o->ple_StartZeit != c.startAnchor) break;
            LimitStartEdge(o, wanted, d);
            if (c.mode == EditMode::RollStart) {
                if (PlayListEntry* p = RollPartner(c.mode, o); p != nullptr) {
                    LimitEndEdge(p, wanted, d);
                    // The cut stays between the start of the one before and the end of this one.
                    *d = std::max<int64_t>(*d, int64_t{p->ple_StartZeit} + 1 - o->ple_StartZeit);
                    *d = std::min<int64_t>(*d, int64_t{o->ple_EndZeit} - 1 - p->ple_EndZeit);
                }
            }
            break;
        case EditMode::TrimEnd:
        case EditMode::RollEnd:
            if (LockExcluded(c, o, kLockKeepsMoves) || !NearEdge(o->ple_EndZeit, c.endAnchor)) break;
            LimitEndEdge(o, wanted, d);
            if (c.mode == EditMode::RollEnd) {
                if (PlayListEntry* n = RollPartner(c.mode, o); n != nullptr) {
                    LimitStartEdge(n, wanted, d);
                    *d = std::max<int64_t>(*d, int64_t{o->ple_StartZeit} + 1 - o->ple_EndZeit);
                    *d = std::min<int64_t>(*d, int64_t{n->ple_EndZeit} - 1 - n->ple_StartZeit);
                }
            }
            break;
        case EditMode::StartOffset:
            if (LockExcluded(c, o, kLockKeepsOffsets) || ObjectMatches(o, kMaterial3DEffect)) break;
            if (o->ple_StartZeit != c.ref.ple_StartZeit || o->ple_StartOffset != c.ref.ple_StartOffset) break;
            *d = std::max<int64_t>(*d, -int64_t{o->ple_StartOffset});
            *d = std::min<int64_t>(*d, int64_t{o->ple_EndZeit} - o->ple_EndOffset - o->ple_StartZeit -
                                           o->ple_StartOffset);
            break;
        case EditMode::EndOffset:
            if (LockExcluded(c, o, kLockKeepsOffsets) || ObjectMatches(o, kMaterial3DEffect)) break;
            if (o->ple_EndZeit != c.ref.ple_EndZeit || o->ple_EndOffset != c.ref.ple_EndOffset) break;
            *d = std::min<int64_t>(*d, o->ple_EndOffset);
            *d = std::max<int64_t>(*d, int64_t{o->ple_StartZeit} + o->ple_StartOffset - o->ple_EndZeit +
                                           o->ple_EndOffset);
            break;
        case EditMode::ContentDrag:
        case EditMode::SampleDrag:
            if (LockExcluded(c, o, kLockKeepsMoves)) break;
            {
                int32_t limited = static_cast<int32_t>(*d);
                ClampContentDragDelta(o, &limited);
                CombineLimit(d, wanted, limited);
            }
            break;
        }
    }
    if (*td != 0 && c.mode == EditMode::Whole) {
        for (const MoveEntry& m : c.selected) {
            if (LockExcluded(c, m.ple, kLockKeepsMoves)) continue;
            const int32_t to = std::min<int32_t>(m.trackIndex + *td, static_cast<int32_t>(c.tracks.size()) - 1);
            if (to < 0 || (c.tracks[to]->si_TrackFlags & kTrackLocked) != 0) {
                *td = 0;
                break;
            }
        }
    }
}

// The track's touched span takes in the object's place (its start as it is
// now: the pairs of a track follow the order of the starts).
void NoteTouchedPlace(MoveContext& c, SampleInfo* track, const PlayListEntry* o) {
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        if (c.tracks[i] != track) continue;
        TransitionSpan& span = c.spans[i];
        span.from = std::min(span.from, o->ple_StartZeit);
        span.to = std::max(span.to, o->ple_StartZeit);
        break;
    }
}

// Marks the object and its track changed, its place touched.
void TouchMoved(MoveContext& c, SampleInfo* track, PlayListEntry* o) {
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    track->si_ChangeCount[0] = 1;
    track->si_ChangeCount[1] = 1;
    NoteTouchedPlace(c, track, o);
}

// The places of the selection and the roll partners before the edit.
void NoteOldPlaces(MoveContext& c) {
    for (const MoveEntry& m : c.selected) {
        NoteTouchedPlace(c, m.track, m.ple);
        if (c.mode != EditMode::RollStart && c.mode != EditMode::RollEnd) continue;
        if (IsLinkedPartObject(m.ple)) continue;
        if (PlayListEntry* partner = RollPartner(c.mode, m.ple)) NoteTouchedPlace(c, m.track, partner);
    }
}

// Reads the project's selection (and the tracks) into the keep.
void ReadSelection(ProjektInfo* pi, MoveSelectionKeep* keep) {
    keep->pi = pi;
    keep->settled = false;
    keep->visual = false;
    keep->selected.clear();
    keep->tracks.clear();
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
        keep->tracks.push_back(t);
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!IsSelectedObject(o)) continue;
            keep->selected.push_back({index, t, o});
            keep->visual = keep->visual || (ObjectMaterial(o) & kVisualObjectMaterial) != 0;
        }
    }
}

// The kept selection still stands: the same tracks, every object selected
// and on its track, and no linked part among them (the rebuild may delete
// one, so a kept pointer to it could dangle).
bool KeptSelectionStands(ProjektInfo* pi, const MoveSelectionKeep& keep) {
    if (keep.pi != pi || keep.selected.empty()) return false;
    // The same tracks in the same order (read before any track is asked about an object).
    size_t n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++n) {
        if (n >= keep.tracks.size() || keep.tracks[n] != t) return false;
    }
    if (n != keep.tracks.size()) return false;
    for (const MoveEntry& m : keep.selected) {
        if (m.trackIndex < 0 || static_cast<size_t>(m.trackIndex) >= keep.tracks.size() ||
            keep.tracks[m.trackIndex] != m.track)
            return false;
        if (!TrackHoldsObject(m.track, m.ple) || !IsSelectedObject(m.ple) || IsLinkedPartObject(m.ple)) return false;
    }
    return true;
}

// After a step the kept entries follow their objects: the tracks they went
// to, then track and list order again, as a fresh read has them.
void FollowMovedSelection(MoveContext& c, int32_t td) {
    const int32_t last = static_cast<int32_t>(c.tracks.size()) - 1;
    if (td != 0 && c.mode == EditMode::Whole) {
        for (MoveEntry& m : c.selected) {
            if (LockExcluded(c, m.ple, kLockKeepsMoves)) continue;
            m.trackIndex = std::clamp(m.trackIndex + td, 0, last);
            m.track = c.tracks[m.trackIndex];
        }
    }
    std::sort(c.selected.begin(), c.selected.end(), [](const MoveEntry& a, const MoveEntry& b) {
        if (a.trackIndex != b.trackIndex) return a.trackIndex < b.trackIndex;
        return TrackObjectPlace(a.track, a.ple) < TrackObjectPlace(b.track, b.ple);
    });
}

// Objects that shared an edge before the edit share it afterwards: a start
// group whose starts drifted apart takes the latest start, an end group the
// earliest end (each member kept at least empty). A group is the members of
// one edge position, in the order they were noted; the list is sorted by
// (edge, order) and kept by the caller, so a drag's step allocates nothing.
struct EdgeMember {
    int32_t edge;
    int32_t order;
    PlayListEntry* ple;
    bool operator<(const EdgeMember& other) const {
        return edge != other.edge ? edge < other.edge : order < other.order;
    }
};
using EdgeGroups = std::vector<EdgeMember>;

// Calls `group(first, last)` for each run of one edge in the sorted list.
template <class Group>
void ForEachEdgeGroup(const EdgeGroups& members, Group group) {
    for (size_t i = 0; i < members.size();) {
        size_t j = i + 1;
        while (j < members.size() && members[j].edge == members[i].edge) ++j;
        group(members.begin() + static_cast<std::ptrdiff_t>(i), members.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
}

void AlignEdgeGroups(const EdgeGroups& starts, const EdgeGroups& ends) {
    ForEachEdgeGroup(starts, [](EdgeGroups::const_iterator first, EdgeGroups::const_iterator last) {
        int32_t latest = INT_MIN;
        bool differ = false;
        for (auto m = first; m != last; ++m) {
            differ = differ || m->ple->ple_StartZeit != first->ple->ple_StartZeit;
            latest = std::max(latest, m->ple->ple_StartZeit);
        }
        if (!differ) return;
        TraceLine("Playl::CheckForStartChanges: Help! StartZeiten are no longer the same!\n");
        for (auto m = first; m != last; ++m) {
            PlayListEntry* o = m->ple;
            const int32_t start = std::min(o->ple_EndZeit, latest);
            o->ple_EndSample = o->ple_StartSample + (o->ple_EndZeit - start);
            o->ple_StartZeit = start;
        }
    });
    ForEachEdgeGroup(ends, [](EdgeGroups::const_iterator first, EdgeGroups::const_iterator last) {
        int32_t earliest = INT_MAX;
        bool differ = false;
        for (auto m = first; m != last; ++m) {
            differ = differ || m->ple->ple_EndZeit != first->ple->ple_EndZeit;
            earliest = std::min(earliest, m->ple->ple_EndZeit);
        }
        if (!differ) return;
        for (auto m = first; m != last; ++m) {
            PlayListEntry* o = m->ple;
            const int32_t end = std::max(o->ple_StartZeit, earliest);
            o->ple_EndSample = o->ple_StartSample + (end - o->ple_StartZeit);
            o->ple_EndZeit = end;
        }
    });
}

// The apply pass of a whole move: the moving objects (and a linked part in
// front of each) leave their tracks, move, and go back into the target
// tracks in the order they were met, so equal starts keep their order.
void ApplyWholeMove(MoveContext& c, int32_t d, int32_t td) {
    std::vector<MoveEntry>& moving = c.moving;
    moving.clear();
    for (const MoveEntry& m : c.selected) {
        if (LockExcluded(c, m.ple, kLockKeepsMoves)) continue;
        if (PlayListEntry* p = MovePrevNode(m.ple); p != nullptr && IsLinkedPartObject(p) && !IsSelectedObject(p)) {
            if (moving.empty() || moving.back().ple != p) moving.push_back({m.trackIndex, m.track, p});
        }
        moving.push_back(m);
    }
    const int32_t last = static_cast<int32_t>(c.tracks.size()) - 1;
    // Read while the selection still stands in its tracks, and once, not per object.
    const bool snapToFrames = c.visual;
    CListAccess lock;
    for (const MoveEntry& m : moving) {
        TouchMoved(c, m.track, m.ple);
        UnlinkTrackObject(m.track, m.ple);
    }
    for (const MoveEntry& m : moving) {
        ShiftObjectInTrackSnapping(m.ple, d, c.pi, snapToFrames);
        SampleInfo* to = c.tracks[std::clamp(m.trackIndex + td, 0, last)];
        InsertObjectSorted(m.ple, to, true);
        TouchMoved(c, to, m.ple);
    }
}

// The apply pass of the edge and region edits.
void ApplyEdges(MoveContext& c, int32_t d) {
    thread_local std::vector<MoveEntry> resort;  // its room kept from step to step
    resort.clear();
    for (const MoveEntry& m : c.selected) {
        PlayListEntry* o = m.ple;
        if (IsLinkedPartObject(o)) continue;
        switch (c.mode) {
        case EditMode::TrimStart:
        case EditMode::RollStart:
            if (LockExcluded(c, o, kLockKeepsMoves) || o->ple_StartZeit != c.startAnchor) break;
            if (c.mode == EditMode::RollStart) {
                if (PlayListEntry* p = RollPartner(c.mode, o); p != nullptr && !IsSelectedObject(p)) {
                    ShiftObjectEnd(p, d, c.pi);
                    TouchMoved(c, m.track, p);
                }
            }
            ShiftObjectStart(o, d, c.pi);
            resort.push_back(m);
            TouchMoved(c, m.track, o);
            break;
        case EditMode::TrimEnd:
        case EditMode::RollEnd:
            if (LockExcluded(c, o, kLockKeepsMoves) || !NearEdge(o->ple_EndZeit, c.endAnchor)) break;
            if (c.mode == EditMode::RollEnd) {
                if (PlayListEntry* n = RollPartner(c.mode, o); n != nullptr && !IsSelectedObject(n)) {
                    ShiftObjectStart(n, d, c.pi);
                    resort.push_back({m.trackIndex, m.track, n});
                    TouchMoved(c, m.track, n);
                }
            }
            ShiftObjectEnd(o, d, c.pi);
            NoteTrackObjectReach(o);
            TouchMoved(c, m.track, o);
            break;
        case EditMode::StartOffset:
            if (LockExcluded(c, o, kLockKeepsOffsets) || ObjectMatches(o, kMaterial3DEffect)) break;
            if (o->ple_StartZeit != c.ref.ple_StartZeit || o->ple_StartOffset != c.ref.ple_StartOffset) break;
            o->ple_StartOffset += d;
            TouchMoved(c, m.track, o);
            break;
        case EditMode::EndOffset:
            if (LockExcluded(c, o, kLockKeepsOffsets) || ObjectMatches(o, kMaterial3DEffect)) break;
            if (o->ple_EndZeit != c.ref.ple_EndZeit || o->ple_EndOffset != c.ref.ple_EndOffset) break;
            o->ple_EndOffset -= d;
            TouchMoved(c, m.track, o);
            break;
        case EditMode::Whole:
        case EditMode::ContentDrag:
        case EditMode::SampleDrag: break;
        }
    }
    if (c.mode == EditMode::ContentDrag || c.mode == EditMode::SampleDrag) {
        std::vector<MoveMember> targets;
        for (const MoveEntry& m : c.selected) {
            if (!IsLinkedPartObject(m.ple) && !LockExcluded(c, m.ple, kLockKeepsMoves)) {
                targets.push_back({m.track, m.ple});
                TouchMoved(c, m.track, m.ple);
            }
        }
        DragMediaOf(c.pi, targets, d);
    }
    if (resort.empty()) return;
    // Objects whose start moved go back into start order, in the order met.
    CListAccess lock;
    for (const MoveEntry& m : resort) UnlinkTrackObject(m.track, m.ple);
    for (const MoveEntry& m : resort) InsertObjectSorted(m.ple, m.track, !(d > 0 && c.mode == EditMode::RollStart));
}

// The markers a ripple of the mouse editing flagged move with the objects
// (not before 0) and are drawn again once when any moved.
void MoveFlaggedMarkers(ProjektInfo* pi, int32_t d) {
    std::vector<MarkerListEntry*> flagged;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if ((m->mle_Flags & kMarkerFollowsMove) != 0) flagged.push_back(m);
    }
    if (flagged.empty()) return;
    constexpr uint32_t kQuiet = MCE_NO_PREVIEW | MCE_NO_GROUP_UPDATE | MCE_NO_RANGE_RESET | MCE_NO_MARKER_REDRAW |
                                MCE_START_ALONE | MCE_EXTEND_PROJECT;
    for (MarkerListEntry* m : flagged) {
        const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m->mle_StartSample} + d, 0, INT_MAX));
        MoveCursorEntry(pi, m, to, 0, kQuiet, nullptr);
    }
    ArrangerServices().DrawMarkers(pi);
}

}  // namespace selection_move

using namespace selection_move;

void SetMoveLockOptions(uint32_t options) { g_lockOptions.store(options); }
uint32_t GetMoveLockOptions() { return g_lockOptions.load(); }

bool MoveObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                 PlayListEntry* reference, void* transitions, uint32_t flags) {
    MoveSelectionKeep once;
    once.reused = false;
    return MoveObjects(pi, target, timeDelta, trackDelta, reference, transitions, flags, &once);
}

bool MoveObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                 PlayListEntry* reference, void* /*transitions*/, uint32_t flags, MoveSelectionKeep* keep) {
    if (pi == nullptr || timeDelta == nullptr || keep == nullptr) return false;
    int32_t trackDeltaLocal = 0;
    if (trackDelta == nullptr) trackDelta = &trackDeltaLocal;
    if (!KeptSelectionStands(pi, *keep)) ReadSelection(pi, keep);
    MoveContext c{pi, keep->tracks, keep->selected, keep->moving, keep->spans, keep->visual};
    if (c.selected.empty()) return false;
    if (reference == nullptr) {
        for (const MoveEntry& m : c.selected) {
            if (!IsLinkedPartObject(m.ple)) {
                reference = m.ple;
                break;
            }
        }
        if (reference == nullptr) reference = c.selected.front().ple;
    }
    c.lockOptions = (flags & kMoveObjectsIgnoreLocks) != 0 ? 0 : g_lockOptions.load();
    c.mode = ModeFromWords();
    c.ref = *reference;
    c.startAnchor = c.ref.ple_StartZeit;
    c.endAnchor = c.ref.ple_EndZeit;
    // A roll with no neighbour at its edge is a plain trim of that edge.
    if (c.mode == EditMode::RollStart && RollPartner(c.mode, reference) == nullptr) c.mode = EditMode::TrimStart;
    if (c.mode == EditMode::RollEnd && RollPartner(c.mode, reference) == nullptr) c.mode = EditMode::TrimEnd;
    if (c.mode != EditMode::Whole) *trackDelta = 0;

    const int32_t wanted = SnapDragDeltaFor(pi, reference, *timeDelta, DragModeOf(c.mode), c.visual);
    int64_t d = wanted;
    int32_t td = *trackDelta;
    LimitDeltas(c, wanted, &d, &td);
    if ((flags & kMoveObjectsComputeOnly) != 0) {
        // Untouched by the limits, the caller's own delta stands.
        *timeDelta = d == wanted ? *timeDelta : static_cast<int32_t>(d);
        *trackDelta = td;
        return true;
    }
    *timeDelta = static_cast<int32_t>(d);
    *trackDelta = td;
    if (d == 0 && td == 0) return true;

    c.spans.clear();
    for (SampleInfo* t : c.tracks) c.spans.push_back({t, INT32_MAX, INT32_MIN});
    NoteOldPlaces(c);

    // Edges shared before the edit: by start and by end, linked parts aside
    // (the lists' room kept from step to step).
    thread_local EdgeGroups starts, ends;
    starts.clear();
    ends.clear();
    if (c.mode != EditMode::Whole) {
        int32_t order = 0;
        for (const MoveEntry& m : c.selected) {
            if (IsLinkedPartObject(m.ple)) continue;
            starts.push_back({m.ple->ple_StartZeit, order, m.ple});
            ends.push_back({m.ple->ple_EndZeit, order, m.ple});
            ++order;
        }
        std::sort(starts.begin(), starts.end());
        std::sort(ends.begin(), ends.end());
    }
    if (c.mode == EditMode::Whole)
        ApplyWholeMove(c, static_cast<int32_t>(d), td);
    else
        ApplyEdges(c, static_cast<int32_t>(d));
    AlignEdgeGroups(starts, ends);

    if ((flags & kMoveObjectsNoTransitions) == 0) {
        // One rebuild for the whole edit, never one per object; only around
        // the touched places once a whole one has brought the project's
        // transitions up to date within this gesture. A track change redraws
        // every kept transition: that takes the whole rebuild.
        const bool bounded = keep->settled && td == 0 && (target == nullptr || target == pi);
        if (bounded) {
            ReorderLinkedPartsInSpans(pi, c.spans.data(), static_cast<int32_t>(c.spans.size()));
            UpdateTransitionsInSpans(pi, c.spans.data(), static_cast<int32_t>(c.spans.size()));
        } else {
            // A pass that moved a linked part may move it again the next time:
            // the transitions are settled only after a pass that moved none.
            const int32_t reordered = ReorderLinkedParts(pi);
            UpdateProjectTransitions(pi, td != 0);
            if (target != nullptr && target != pi) UpdateProjectTransitions(target, td != 0);
            keep->settled = reordered == 0;
        }
        if (d != 0) MoveFlaggedMarkers(pi, static_cast<int32_t>(d));
    } else {
        keep->settled = false;  // the transitions wait for a later rebuild
        for (SampleInfo* t : c.tracks) {
            if (HasTrackChanges(t)) UpdateObjectTransitionBounds(pi, t);
        }
    }
    InvalidateChangedTracks(pi);
    if (keep->reused) FollowMovedSelection(c, td);
    return true;
}

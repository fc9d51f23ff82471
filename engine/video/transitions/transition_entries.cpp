/*
 * Ties the objects that share a transition into entries and carries the unselected ones along when
 * a member is dragged or trimmed. BuildTransitionEntry asks the arranger for the neighbours, sorts
 * them by row and marks them in ple_TransitionEditState. That state lives in the objects and not
 * in the entry. The SetFollow functions then add a follow mode, ClampDelta limits the distance and
 * ApplyDelta shifts the followers, in this order; ClearEditModes or Clear ends the round. The
 * second half places a transition object between two objects: PlaceTransitionObject chooses rows,
 * MakeSpaceForTransition checks them and asks the arranger for room, and then B is moved.
 */
#include "engine/video/transitions/transition_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/ripple.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"

namespace {

// While this mouse mode is active, neither Build nor BuildTransitionEntry yields an entry.
constexpr uint32_t kMouseModeNoEntries = 0x4000;

// Calls f with the object, its track index from 0 and its track.
template <class F>
void ForEachObject(ProjektInfo* pi, F f) {
    int32_t index = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++index)
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;) {
            // The successor is fetched before f runs, so f may unlink or delete the object it is
            // given.
            PlayListEntry* next = ListNextAs(o);
            f(o, index, si);
            o = next;
        }
}

// An object that shows a transition itself: a linked part, a 3D effect, or a visual object flagged
// as alpha transition.
bool IsTransitionCarrier(const PlayListEntry* ple) {
    return IsLinkedPartObject(ple) || ObjectMatches(ple, kMaterial3DEffect) ||
           (ObjectMatches(ple, kMaterialVisualCore) && (ple->ple_Flags4 & kPleAlphaTransition) != 0);
}

// The object's own transition object: the linked part in front of it, or an
// effect or alpha object starting with it on the track above or below.
PlayListEntry* OwnTransitionObject(ProjektInfo* pi, PlayListEntry* x, int32_t track) {
    if (PlayListEntry* before = PrevLinkedPart(x); before != nullptr && IsTransitionObject(before)) return before;
    // On track 0 the upper row would be -1 and is skipped. The row above is searched first, so it
    // wins when both rows hold a match.
    for (int32_t t : {track - 1, track + 1}) {
        SampleInfo* si = t >= 0 ? GetTrack(pi, t) : nullptr;
        if (si == nullptr) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_StartZeit == x->ple_StartZeit && IsTransitionCarrier(o) && o != x) return o;
    }
    return nullptr;
}

// The bits are added to what is there, because one object can be B of one entry and A of the next
// and must keep the marks of both.
void MarkEntry(TransitionInfoStruct& e, uint8_t bits) {
    for (PlayListEntry* o : {e.a, e.aPartner, e.middle, e.b, e.bPartner})
        if (o != nullptr) o->ple_TransitionEditState |= bits;
}

// A null object counts as having no mode, so callers can test entries without a middle object
// directly. The row and alignment bits are masked out.
uint8_t Modes(const PlayListEntry* o) { return o != nullptr ? (o->ple_TransitionEditState & kEditStateModes) : 0; }

// Selected objects are left alone by all three move helpers below; what is shifted here are the
// followers of the edit.
bool Movable(const PlayListEntry* o) { return o != nullptr && !IsSelectedObject(o); }

// How far a follower's edge moves when the reference edge moved from `was` by delta.
int32_t FollowAmount(int32_t edge, int32_t was, int32_t delta) {
    // With the reference edge at 100 and a delta of 50, an edge at 100 moves by the full 50. An
    // edge at 120 is caught up with and pushed by 30 to 150, and an edge at 200 is not reached and
    // stays.
    if (edge == was) return delta;
    const int32_t now = was + delta;
    if (delta > 0 && was < edge && now > edge) return now - edge;
    if (delta < 0 && was > edge && now < edge) return now - edge;
    return 0;
}

// Trims the front: the sample start moves with the position while the end stays.
void MoveStart(PlayListEntry* o, int32_t d) {
    if (!Movable(o) || d == 0) return;
    o->ple_StartZeit += d;
    o->ple_StartSample += d;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    // Started earlier, it reaches further behind its start.
    if (d < 0) NoteTrackObjectReach(o);
}

// Trims the back: both end positions and the sample end have to change by the same amount to stay
// consistent with each other.
void MoveEnd(PlayListEntry* o, int32_t d) {
    if (!Movable(o) || d == 0) return;
    o->ple_EndZeit += d;
    o->ple_TempEndZeit += d;
    o->ple_EndSample += d;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    if (d > 0) NoteTrackObjectReach(o);
}

// Shifts without trimming. The sample range and the length stay as they are, so the track's noted
// reach needs no update.
void MoveWhole(PlayListEntry* o, int32_t d) {
    if (!Movable(o) || d == 0) return;
    o->ple_StartZeit += d;
    o->ple_EndZeit += d;
    o->ple_TempEndZeit += d;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

// ---- Entries ------------------------------------------------------------------

int32_t BuildTransitionEntry(ProjektInfo* pi, PlayListEntry* x, int32_t track, TransitionInfoStruct* out,
                             uint32_t options) {
    // All refusals return 1 before the first edit state bit is set and before *out is written, so
    // a caller that gets 1 has nothing to undo here.
    if (pi == nullptr || x == nullptr || out == nullptr) return 1;
    const int32_t ownTrack = track != -1 ? track : FindTrackIndexOfObject(pi, x);
    PlayListEntry* m = nullptr;
    if (!IsTransitionCarrier(x)) {
        if (!ObjectMatches(x, kMaterialVisual)) return 1;
        m = OwnTransitionObject(pi, x, ownTrack);
        // Without the option a picture object that has its own transition object gives no entry.
        // When Build walks the project, the transition object gets a visit of its own, and the
        // same transition would otherwise be entered twice.
        if (m != nullptr && (options & kEntryWithOwnTransitionObject) == 0) return 1;
    } else {
        m = x;
    }
    if (TransitionServices().IsMouseModeActive(kMouseModeNoEntries)) return 1;
    // A track passed in stays the reference row even when the transition object lies on a
    // neighbouring one; without it, the row of the transition object is used.
    if (track == -1) track = m != nullptr ? FindTrackIndexOfObject(pi, m) : ownTrack;
    if (track < 0) return 1;
    int32_t from, to;
    if (m != nullptr) {
        from = m->ple_StartZeit;
        to = m->ple_EndZeit;
    } else {
        // Without a transition object the search window covers the front half of x and one
        // position before it, to meet whatever x starts against. For x from 100 to 200, mid is 150
        // and the window runs from 99 to 151.
        const int32_t mid = x->ple_EndZeit - (x->ple_EndZeit - x->ple_StartZeit) / 2;
        from = x->ple_StartZeit - 1;
        to = mid + 1;
    }
    TransitionNeighbours n;
    // x is named as the near object only when it lies on the row that is searched, not when its
    // transition object on another row is the reference.
    if (track == ownTrack && (m == nullptr || m == x)) n.near = x;
    if (!TransitionArranger().FindTransitionNeighbours(pi, track, to - from, from, to, &n, false)) return 1;
    // A transition object may take a row between the two, which allows a distance of 2 instead of
    // 1, and an audio partner of A adds one more. With both, A on row 0 and B on row 3 still
    // belong together, but B on row 4 does not.
    if (n.a != nullptr && n.b != nullptr &&
        std::abs(n.rowA - n.rowB) > (m != nullptr ? 2 : 1) + (n.aPartner != nullptr ? 1 : 0))
        return 1;
    // Two different starts are needed to tell the outgoing from the incoming object.
    if (n.a == nullptr || n.b == nullptr || n.a->ple_StartZeit == n.b->ple_StartZeit) return 1;
    TransitionInfoStruct e;
    e.a = n.a;
    e.aPartner = n.aPartner;
    e.middle = m;
    e.b = n.b;
    e.bPartner = n.bPartner;
    // With the reference on row 1, A on row 0 and B on row 2 give relation 3, the downward layout.
    // A on row 2 and B on row 0 give 4, the upward one. PlaceTransitionObject can produce both.
    if (n.rowA == track && n.rowB == track)
        e.relation = 2;
    else if (n.rowA < track || n.rowB > track)
        e.relation = 3;
    else
        e.relation = 4;
    // This option leaves out transitions within one row, those without a transition object and
    // those whose object is a linked part.
    if ((options & kEntryOnlyOtherRows) && (e.relation == 2 || m == nullptr || IsLinkedPartObject(m))) return 1;
    if (e.relation != 2) {
        MarkEntry(e, kEditStateOtherRows);
        bool together = false;
        // One flagged member is enough for the whole entry to get the bit, and the SetFollow
        // functions give a mode only to objects that carry it.
        for (PlayListEntry* o : {e.a, e.aPartner, e.middle, e.b, e.bPartner})
            if (o != nullptr && (o->ple_Flags & kPleEditedTogether)) together = true;
        if (together) MarkEntry(e, kEditStateTogether);
    }
    // Aligned means that A ends where the transition object ends and B starts where it starts, so
    // that the overlap is exactly the transition. The bit goes to the deviating object alone, not
    // to the entry.
    if (m != nullptr) {
        for (PlayListEntry* o : {e.a, e.aPartner})
            if (o != nullptr && o->ple_TempEndZeit != m->ple_EndZeit) o->ple_TransitionEditState |= kEditStateNotAligned;
        for (PlayListEntry* o : {e.b, e.bPartner})
            if (o != nullptr && o->ple_StartZeit != m->ple_StartZeit) o->ple_TransitionEditState |= kEditStateNotAligned;
    }
    CTransitionInfo info;
    info.ReadFromNeighbours(e.a, e.b, m, pi);
    e.kind = info.m_nKind;
    *out = e;
    return e.relation;
}

// Clear writes through the plain pointers in the entries, so the objects must still exist when the
// list is destroyed.
CTransitions::~CTransitions() { Clear(); }

// Appends to the entries already held; call Clear first for a fresh list.
void CTransitions::Build(ProjektInfo* pi, uint32_t options) {
    if (pi == nullptr || TransitionServices().IsMouseModeActive(kMouseModeNoEntries)) return;
    ForEachObject(pi, [&](PlayListEntry* o, int32_t track, SampleInfo*) { AddForObject(pi, o, track, options); });
}

int32_t CTransitions::AddForObject(ProjektInfo* pi, PlayListEntry* x, int32_t track, uint32_t options) {
    // The entry sits on the heap, so pointers handed out by GetFirst and At stay valid while the
    // vector grows. It is built without the lock, which is needed only for the insertion.
    auto e = std::make_unique<TransitionInfoStruct>();
    const int32_t relation = BuildTransitionEntry(pi, x, track, e.get(), options);
    if (relation > 1) {
        std::lock_guard<std::mutex> guard(lock_);
        entries_.push_back(std::move(e));
    }
    return relation;
}

const TransitionInfoStruct* CTransitions::GetFirst() const {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_.empty() ? nullptr : entries_.front().get();
}

size_t CTransitions::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_.size();
}

// The lock covers the lookup and not the use of the result: the pointer is good until Clear.
const TransitionInfoStruct* CTransitions::At(size_t i) const {
    std::lock_guard<std::mutex> guard(lock_);
    return i < entries_.size() ? entries_[i].get() : nullptr;
}

void CTransitions::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& e : entries_)
        for (PlayListEntry* o : {e->a, e->aPartner, e->middle, e->b, e->bPartner})
            if (o != nullptr) o->ple_TransitionEditState = 0;
    entries_.clear();
}

// Keeps the bits 0x01, 0x02 and 0x04, so the same entries can serve another drag without being
// built again: a state of 0x53 becomes 0x03.
void CTransitions::ClearEditModes() {
    std::lock_guard<std::mutex> guard(lock_);
    // The slide mode goes too: a stale one would move objects at the next drag.
    for (auto& e : entries_)
        for (PlayListEntry* o : {e->a, e->aPartner, e->middle, e->b, e->bPartner})
            if (o != nullptr) o->ple_TransitionEditState &= static_cast<uint8_t>(~(0x08 | kEditStateModes));
}

void CTransitions::ClampDelta(int32_t* delta) {
    if (delta == nullptr) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& e : entries_) {
        // An entry takes part when its middle object, A or B has a mode; the modes of the partners
        // are not asked.
        if (!Modes(e->middle) && !Modes(e->a) && !Modes(e->b)) continue;
        for (PlayListEntry* o : {e->a, e->aPartner, e->middle, e->b, e->bPartner}) {
            if (o == nullptr) continue;
            // Set for selected objects too, since the picture of the whole transition changes even
            // where an object itself stays put.
            o->ple_Flags |= PLE_NEEDS_REDRAW;
            // No edge passes position 0.
            if (Movable(o) && *delta < -o->ple_StartZeit) *delta = -o->ple_StartZeit;
        }
        // A start that follows may not pass its own end, nor an end its start.
        if (e->b != nullptr && *delta > 0 && (Modes(e->middle) & (kEditStateMove | kEditStateStart)))
            *delta = std::min(*delta, e->b->ple_EndZeit - e->b->ple_StartZeit - 1);
        // One position has to remain: with A 100 long, a delta of -150 is cut to -99. Because the
        // delta is shared, the tightest entry decides for all.
        if (e->a != nullptr && *delta < 0 && (Modes(e->middle) & (kEditStateMove | kEditStateEnd)))
            *delta = std::max(*delta, -(e->a->ple_EndZeit - e->a->ple_StartZeit - 1));
    }
}

// Expects the edited object to stand at its new position already and the delta to have passed
// ClampDelta. The branches exclude one another: a mode of the middle object goes before one of A,
// and A before B.
void CTransitions::ApplyDelta(int32_t delta) {
    if (delta == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& e : entries_) {
        PlayListEntry* x = e->middle;
        PlayListEntry *a = e->a, *pa = e->aPartner, *b = e->b, *pb = e->bPartner;
        const uint8_t mx = Modes(x), ma = Modes(a), mb = Modes(b);
        if (!mx && !ma && !mb) continue;
        if (mx & kEditStateMove) {
            // Subtracting delta gives the edge of x before the drag. If x went from 100..200 to
            // 120..220, a B that started at 100 now starts at 120 and an A that ended at 200 now
            // ends at 220, so the transition keeps its length.
            for (PlayListEntry* o : {b, pb})
                if (o) MoveStart(o, FollowAmount(o->ple_StartZeit, x->ple_StartZeit - delta, delta));
            for (PlayListEntry* o : {a, pa})
                if (o) MoveEnd(o, FollowAmount(o->ple_EndZeit, x->ple_TempEndZeit - delta, delta));
        } else if (mx & kEditStateStart) {
            for (PlayListEntry* o : {b, pb}) {
                if (!o) continue;
                // Zero when B started elsewhere and the moved edge has not reached it.
                const int32_t d = FollowAmount(o->ple_StartZeit, x->ple_StartZeit - delta, delta);
                if (d == 0) TraceLine("Not changing the start of the out PLE\n");
                MoveStart(o, d);
            }
        } else if (mx & kEditStateEnd) {
            for (PlayListEntry* o : {a, pa})
                if (o) MoveEnd(o, FollowAmount(o->ple_EndZeit, x->ple_TempEndZeit - delta, delta));
        } else if (ma & (kEditStateMove | kEditStateSlide)) {
            // A moved as a whole, so everything behind it in the entry goes the same way and the
            // overlap is kept.
            for (PlayListEntry* o : {b, pb, x}) MoveWhole(o, delta);
            // Passes the move on: a later entry in which this B is the A finds the mode and moves
            // its own followers. The bit stays set until ClearEditModes.
            if (b != nullptr) b->ple_TransitionEditState |= kEditStateMove;
        } else if ((ma & kEditStateEnd) && x != nullptr) {
            // A got longer or shorter at its end, so the rest of the entry is shifted, while the
            // partner of A is trimmed like A itself.
            for (PlayListEntry* o : {b, pb, x}) MoveWhole(o, delta);
            if (pa != nullptr) MoveEnd(pa, delta);
        } else if ((mb & kEditStateMove) && x != nullptr) {
            MoveWhole(x, delta);
        } else if ((mb & kEditStateStart) && x != nullptr) {
            // B was trimmed at its start. The end of A and the transition object go along by the
            // same delta, which leaves the length of the overlap unchanged.
            for (PlayListEntry* o : {a, pa}) MoveEnd(o, delta);
            MoveWhole(x, delta);
        }
    }
}

// Objects without the together bit are left out, so these four can be called for any object, null
// included. Modes add up until they are cleared.
void SetFollowMove(PlayListEntry* ple) {
    if (ple != nullptr && (ple->ple_TransitionEditState & kEditStateTogether)) ple->ple_TransitionEditState |= kEditStateMove;
}
void SetFollowEnd(PlayListEntry* ple) {
    if (ple != nullptr && (ple->ple_TransitionEditState & kEditStateTogether)) ple->ple_TransitionEditState |= kEditStateEnd;
}
void SetFollowStart(PlayListEntry* ple) {
    if (ple != nullptr && (ple->ple_TransitionEditState & kEditStateTogether)) ple->ple_TransitionEditState |= kEditStateStart;
}
void SetFollowSlide(PlayListEntry* ple) {
    if (ple != nullptr && (ple->ple_TransitionEditState & kEditStateTogether)) ple->ple_TransitionEditState |= kEditStateSlide;
}

// Goes over the objects of the project and not over entries, so it also resets marks whose list no
// longer holds them.
void ClearAllEditStates(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ForEachObject(pi, [](PlayListEntry* o, int32_t, SampleInfo*) { o->ple_TransitionEditState = 0; });
}

// ---- Placement ----------------------------------------------------------------

PlayListEntry* FindBlockingObject(ProjektInfo* pi, int32_t from, int32_t to, int32_t track, PlayListEntry* a,
                                  PlayListEntry* b, PlayListEntry* c) {
    SampleInfo* si = pi != nullptr ? GetTrack(pi, track) : nullptr;
    // A row without a track has nothing on it and counts as free.
    if (si == nullptr) return nullptr;
    auto sameGroup = [](const PlayListEntry* o, const PlayListEntry* r) {
        // Group number 0 means no group; without that test all ungrouped objects would pass as
        // members of one group.
        return r != nullptr && (o == r || (r->ple_GroupNumber != 0 && o->ple_GroupNumber == r->ple_GroupNumber));
    };
    for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (o == c || sameGroup(o, a) || sameGroup(o, b)) continue;
        // Objects that merely touch the range do not block it: for 100 to 200, one ending at 100
        // is passed over and one ending at 101 is returned.
        if (o->ple_StartZeit < to && o->ple_TempEndZeit > from) return o;
    }
    return nullptr;
}

bool MakeSpaceForTransition(ProjektInfo* pi, PlayListEntry* a, int32_t rowA, int32_t newRowA, PlayListEntry* b,
                            int32_t rowB, int32_t newRowB, int32_t shiftB, int32_t rowT, int32_t from, int32_t to) {
    if (pi == nullptr) return false;
    std::vector<int32_t> blocked;
    // A grouped object can hit the same row several times, but the arranger gets each row once.
    auto block = [&blocked](int32_t row) {
        if (std::find(blocked.begin(), blocked.end(), row) == blocked.end()) blocked.push_back(row);
    };
    if (PlayListEntry* o = FindBlockingObject(pi, from, to, rowT, a, b, nullptr)) {
        if (IsTransitionCarrier(o) && FindBlockingObject(pi, from, to, rowT, a, b, o) == nullptr &&
            o->ple_TempEndZeit == to) {
            if (SampleInfo* si = GetTrack(pi, rowT)) {
                TransitionServices().BeforeTransitionObjectRemoved(o);
                DeleteTrackObject(si, o);
            }
            TraceLine("We could remove transition to make space\n");
        }
        block(rowT);
    }
    auto testMoved = [&](PlayListEntry* o, int32_t row, int32_t newRow, int32_t shift) {
        if (o == nullptr) return;
        if (o->ple_GroupNumber != 0) {
            ForEachObject(pi, [&](PlayListEntry* g, int32_t track, SampleInfo*) {
                if (g->ple_GroupNumber != o->ple_GroupNumber) return;
                // Group members keep their distance in rows: if the object goes from row 1 to row
                // 2, a member on row 4 is tested on row 5.
                const int32_t target = track + newRow - row;
                if (FindBlockingObject(pi, g->ple_StartZeit + shift, g->ple_TempEndZeit + shift, target, a, b, nullptr))
                    block(target);
            });
        } else if (FindBlockingObject(pi, o->ple_StartZeit + shift, o->ple_TempEndZeit + shift, newRow, a, b, nullptr)) {
            block(newRow);
        }
    };
    // PlaceTransitionObject passes the same row twice for A, so on its behalf only B is tested. B
    // also needs the test when it merely shifts in time.
    if (newRowA != rowA) testMoved(a, rowA, newRowA, 0);
    if (newRowB != rowB || shiftB != 0) testMoved(b, rowB, newRowB, shiftB);
    if (blocked.empty()) return true;
    std::sort(blocked.begin(), blocked.end());
    std::string line = "Blocked tracks: ";
    for (int32_t row : blocked) line += std::to_string(row) + ", ";
    TraceLine("%s\n", line.c_str());
    return TransitionArranger().MakeRoomForTransition(pi, blocked.data(), static_cast<int32_t>(blocked.size()), a,
                                                      newRowA, b, rowT, newRowB);
}

// Creates no object: it moves B and reports where the transition object belongs. A stays where it
// is. On failure start and track are unchanged, but length may already hold the existing overlap.
bool PlaceTransitionObject(PlayListEntry* a, PlayListEntry* b, int32_t* start, int32_t* track, int32_t* length,
                           int32_t kind) {
    if (a == nullptr || b == nullptr || start == nullptr || track == nullptr || length == nullptr) return false;
    if (kind == kTransitionAlphaVideo) return false;
    SampleInfo* trackA = nullptr;
    ProjektInfo* pi = FindVirtualProjektAndTrackOfObject(a, &trackA);
    SampleInfo* trackB = FindTrackOfObjectIn(pi, b);
    if (pi == nullptr || trackA == nullptr || trackB == nullptr) return false;
    const int32_t rowA = FindTrackIndex(pi, trackA);
    const int32_t rowB = FindTrackIndex(pi, trackB);
    const double rate = pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    // Mode 1 (plug-in and 3D): an existing overlap of a sensible size is the length.
    if (kind == kTransitionPlugin || kind == kTransition3D) {
        // At 44100 an overlap of 22050 is 500 ms and replaces the requested length; 4410 is
        // exactly 100 ms and does not, as both limits are exclusive.
        const int32_t overlap = a->ple_TempEndZeit - b->ple_StartZeit;
        const double ms = overlap * 1000.0 / rate;
        if (overlap > 0 && ms > 100.0 && ms < 10000.0) *length = overlap;
    }
    // An audio partner of A keeps the row directly below A, so the rows chosen downwards start one
    // further down.
    const int32_t partner = FindAudioPartnerAtSamePosition(a, trackA) != nullptr ? 1 : 0;
    int32_t rowT, newRowB;
    if (rowB == rowA) {
        // Upwards needs two rows above A: from row 3 the transition goes to row 2 and B to row 1.
        // From row 0 with an audio partner it goes down, to rows 2 and 3.
        if (rowA >= 2) {
            rowT = rowA - 1;
            newRowB = rowA - 2;
        } else {
            rowT = rowA + 1 + partner;
            newRowB = rowT + 1;
        }
    } else if (rowB > rowA && rowB - rowA < 3) {
        rowT = rowA + 1 + partner;
        newRowB = rowT + 1;
    } else if (rowB < rowA && rowA - rowB < 3 && rowA >= 2) {
        rowT = rowA - 1;
        newRowB = rowA - 2;
    } else {
        // Refuses rows more than two apart, and a B above an A on row 1, where there is no room
        // for both upwards.
        return false;
    }
    // The transition covers the last part of A. With A ending at 1000 and a length of 300 it
    // starts at 700, and a B that starts at 950 has a shift of -250.
    const int32_t from = a->ple_TempEndZeit - *length;
    const int32_t to = a->ple_TempEndZeit;
    const int32_t shiftB = from - b->ple_StartZeit;
    if (!MakeSpaceForTransition(pi, a, rowA, rowA, b, rowB, newRowB, shiftB, rowT, from, to)) return false;
    // Snapping can move the start away from `from`. Start and length are therefore read back from
    // B afterwards, which keeps the end of the transition at the end of A.
    const int32_t at = SnapToFrame(pi, from, 0.5);
    // Looked up after the room was made, since that can add tracks.
    SampleInfo* target = GetTrack(pi, newRowB);
    if (target == nullptr) return false;
    if (target != trackB)
        MoveObjectToTrack(trackB, target, b, b->ple_StartZeit - at);
    else if (b->ple_StartZeit != at) {
        // On its own track B is shifted as a whole, with all three positions changed alike, so its
        // length stays.
        const int32_t d = at - b->ple_StartZeit;
        b->ple_StartZeit += d, b->ple_EndZeit += d, b->ple_TempEndZeit += d;
    }
    *length = a->ple_TempEndZeit - b->ple_StartZeit;
    *start = b->ple_StartZeit;
    *track = rowT;
    return true;
}

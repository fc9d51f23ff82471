// Setting an object's length with its partners (see the header).

#include "app/arranger/editing/object_length_with_partners.h"

#include <algorithm>
#include <climits>

#include "app/arranger/editing/object_move_group.h"
#include "app/arranger/editing/snap_positions.h"
#include "core/memory/node_list.h"
#include "core/text/round_to_int.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_info.h"
#include "core/events/program_events.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/import/load_file_as_object_services.h"
#include "model/placement/target_track.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_times.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"

namespace {

// One below the largest 32-bit value; an end exactly here is still accepted.
constexpr int64_t kLastEnd = 0x7FFFFFFE;
constexpr int kObjectEventChanged = 3;
// Snap request of the transition lengths: the grid without object edges.
constexpr uint32_t kTransitionSnapRequest = 6;
// How far a transition that still does not fit is pulled in per step.
constexpr int32_t kShrinkStep = 10;

int32_t LengthOf(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

// Takes the lead's end as a number so that the caller can pass the end from before the lead moved.
// Example: lead end 1000, partner end 900. A delta of -300 puts the lead's end at 700 and cuts the
// partner by -200; a delta of -50 leaves the partner alone, as 950 is still behind its end.
int32_t EndDeltaFor(const PlayListEntry* partner, int32_t leadEnd, int32_t delta) {
    if (partner->ple_EndZeit >= leadEnd) return delta;
    if (delta > 0) return 0;
    const int64_t cut = std::min<int64_t>(partner->ple_EndZeit, static_cast<int64_t>(leadEnd) + delta);
    return static_cast<int32_t>(cut - partner->ple_EndZeit);
}

// A span of permitted changes. RangeOf makes sure that 0 lies in it, which also keeps low <= high,
// as std::clamp requires.
struct DeltaRange {
    int32_t low = 0;
    int32_t high = 0;
    bool Holds(int32_t v) const { return v >= low && v <= high; }
    int32_t Clamp(int32_t v) const { return std::clamp(v, low, high); }
};

template <typename Limit>
DeltaRange RangeOf(Limit limit) {
    // The limits are found by asking for the largest change in each direction and seeing what the
    // limit function leaves of it.
    DeltaRange r{INT32_MIN + 1, INT32_MAX};
    limit(&r.low);
    limit(&r.high);
    // No change at all must stay possible, even for an object that already lies outside its
    // limits.
    if (r.low > 0) r.low = 0;
    if (r.high < 0) r.high = 0;
    return r;
}

// Reads the transition at the lead's start. It is kept with the preceding object; without one it
// is read from the lead itself.
CTransitionInfo IncomingTransition(ProjektInfo* pi, PlayListEntry* lead) {
    CTransitionInfo info;
    if (PlayListEntry* prev = PrevObjectSkipLinked(lead)) {
        info.ReadFromObject(prev, pi);
    } else {
        // The flag is raised only for the read, and its earlier state is put back afterwards, so
        // the object's flags come out as they were.
        const uint32_t saved = lead->ple_Flags3 & kPleReadAsFirst;
        lead->ple_Flags3 |= kPleReadAsFirst;
        info.ReadFromObject(lead, pi);
        lead->ple_Flags3 = (lead->ple_Flags3 & ~kPleReadAsFirst) | saved;
    }
    return info;
}

// Negative lengths count as 0, and the sum is capped instead of overflowing.
int32_t TransitionSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(std::max(a, 0)) + std::max(b, 0)));
}

// One step of pulling a transition in; false when it no longer shrinks.
bool ShrinkOnce(ProjektInfo* pi, int32_t* length) {
    if (*length <= 0) return false;
    const int32_t shrunk = std::max(0, SnapToGridInActiveView(pi, *length - kShrinkStep, 0.0, kTransitionSnapRequest));
    // Snapping can return the old length or a longer one. Reporting false then keeps the loop in
    // FitTransitionsToLength from running on without progress.
    if (shrunk >= *length) return false;
    *length = shrunk;
    return true;
}

}  // namespace

// Reads the lead's present end, so it gives the right answer only before the lead has been moved.
int32_t PartnerEndDelta(const PlayListEntry* partner, const PlayListEntry* lead, int32_t delta) {
    if (partner == nullptr || lead == nullptr) return 0;
    return EndDeltaFor(partner, lead->ple_EndZeit, delta);
}

void LimitLengthChange(PlayListEntry* object, int32_t* endDelta, int32_t* startSampleDelta, int32_t* endSampleDelta,
                       ProjektInfo* pi) {
    if (object == nullptr || endDelta == nullptr || startSampleDelta == nullptr || endSampleDelta == nullptr) return;
    MarkObjectEndState(object, pi);
    const bool stretched = IsObjectTimeStretched(object);
    // The limits come from three sides: the end in the arrangement, the start in the media and the
    // end in the media.
    const DeltaRange end = RangeOf([&](int32_t* d) { ClampEndPositionDelta(object, d); });
    DeltaRange start = RangeOf([&](int32_t* d) { ClampStartEdgeSampleDelta(object, d, stretched); });
    // A stretched object of fixed length never starts later in its media.
    if (stretched && !IsFreeLengthObject(object)) start.high = 0;
    const DeltaRange media = RangeOf([&](int32_t* d) { ClampEndEdgeSampleDelta(object, d, stretched); });

    int32_t e = end.Clamp(*endDelta);
    // The division rounds towards zero, so the media end takes the odd unit: e = 5 gives s = -2
    // and t = 3.
    int32_t s = -(e / 2);
    int32_t t = static_cast<int32_t>(static_cast<int64_t>(e) + s);
    if (!start.Holds(s) || !media.Holds(t)) {
        // The edge that can give less takes what it can, the other the rest.
        if (!start.Holds(s)) {
            // Example: e = 100 asks for s = -50, but the start can give only -20. Then t is asked
            // for 80; if the media allows 60, e ends up as 60 + 20 = 80.
            s = start.Clamp(s);
            t = media.Clamp(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(e) + s, INT32_MIN, INT32_MAX)));
        } else {
            t = media.Clamp(t);
            s = start.Clamp(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(t) - e, INT32_MIN, INT32_MAX)));
        }
        // Since each range contains 0, limiting only brings the change closer to 0, and e = t - s
        // holds for the results.
        e = end.Clamp(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(t) - s, INT32_MIN, INT32_MAX)));
    }
    *endDelta = e;
    *startSampleDelta = s;
    *endSampleDelta = t;
}

int32_t FitTransitionsToLength(const std::vector<PlayListEntry*>& group, int32_t length, ProjektInfo* pi) {
    if (group.empty() || group.front() == nullptr) return length;
    PlayListEntry* lead = group.front();
    int32_t a = GetIncomingTransitionLength(pi, lead);
    int32_t b = GetObjectTransitionLength(pi, lead);
    // Transitions that already fit are left untouched. Otherwise both are scaled by the new length
    // over the old: 400 and 300 in an object going from 1000 to 500 become 200 and 150 before
    // snapping.
    if (length >= TransitionSum(a, b)) return length;
    const int32_t current = LengthOf(lead);
    const double q = current > 0 ? static_cast<double>(length) / current : 0.0;
    auto scale = [&](int32_t x) {
        if (x <= 0) return x;
        return SnapToGridInActiveView(pi, RoundToInt(x * q, 0.0), 1.0, kTransitionSnapRequest);
    };
    a = scale(a);
    b = scale(b);
    // Alternately, the larger first; a length that no longer shrinks stays.
    bool aCan = a > 0, bCan = b > 0;
    // The turn passes to the other side each round, even when the side whose turn it was can
    // shrink no more. The loop ends when the sum fits or both sides are stuck.
    bool aTurn = b < a;
    while (length < TransitionSum(a, b) && (aCan || bCan)) {
        if (aTurn && aCan) aCan = ShrinkOnce(pi, &a);
        else if (!aTurn && bCan) bCan = ShrinkOnce(pi, &b);
        aTurn = !aTurn;
    }
    if (a > 0) SetIncomingTransitionLength(pi, lead, a, IncomingTransition(pi, lead), false);
    if (b > 0) {
        CTransitionInfo own;
        own.ReadFromObject(lead, pi);
        SetTransitionLength(pi, lead, b, own, false);
    }
    // The lengths are read back from the project, so the result counts what was actually stored
    // and not what was asked for.
    return std::max(length, TransitionSum(GetIncomingTransitionLength(pi, lead), GetObjectTransitionLength(pi, lead)));
}

// Works in two passes over the group. The first only measures and narrows the delta to what the
// members allow; the second moves the edges. Afterwards the objects behind the lead are shifted by
// the length it really gained or lost.
int32_t ChangeGroupLength(const std::vector<PlayListEntry*>& group, int32_t length, ProjektInfo* pi) {
    if (group.empty() || group.front() == nullptr) return -1;
    PlayListEntry* lead = group.front();
    // The lead is the first member and moves first, so the partners must be compared with its end
    // from before the change.
    const int32_t keptLeadEnd = lead->ple_EndZeit;
    const int32_t old = LengthOf(lead);
    if (length == old) return length;
    int64_t d = static_cast<int64_t>(length) - old;
    if (static_cast<int64_t>(GetEndOfLastObject(pi, 0)) + d > kLastEnd) return kGroupLengthTooLong;
    if (d < 0) {
        const int32_t allowed = FitTransitionsToLength(group, length, pi);
        // The transitions need the whole old length, so nothing is moved.
        if (allowed > length && allowed == old) return allowed;
    }
    int32_t delta = static_cast<int32_t>(d);
    // First pass: the change every member allows.
    for (PlayListEntry* o : group) {
        const int32_t wanted = PartnerEndDelta(o, lead, delta);
        int32_t e = wanted, s = 0, t = 0;
        LimitLengthChange(o, &e, &s, &t, pi);
        if (e == wanted) continue;
        // A partner that follows only in part has its limit translated into a delta of the lead.
        // With lead end 1000, partner end 900 and delta -300, the partner should move -200; if it
        // can give only -120, its end stops at 780 and the lead's delta becomes -220.
        delta = wanted == delta ? e : static_cast<int32_t>(static_cast<int64_t>(e) + o->ple_EndZeit - lead->ple_EndZeit);
    }
    // Second pass: the edges move.
    if (delta != 0)
        for (PlayListEntry* o : group) {
            // Limited afresh, because the delta may have been narrowed by a later member after
            // this one was measured.
            int32_t e = EndDeltaFor(o, keptLeadEnd, delta), s = 0, t = 0;
            LimitLengthChange(o, &e, &s, &t, pi);
            if ((e != 0 || s != 0 || t != 0) && static_cast<int64_t>(e) == static_cast<int64_t>(t) - s) {
                ShiftObjectEdges(o, e, s, t, pi);
                o->ple_Flags |= PLE_NEEDS_REDRAW;
            }
        }
    ClearObjectEndMarks(pi);
    const int32_t now = LengthOf(lead);
    // The length is measured again because the lead may have moved by less than was asked.
    if (now != old)
        if (PlayListEntry* next = ListNextAs(lead)) ReinsertObject(pi, next, now - old);
    return now;
}

int32_t SetObjectLengthWithPartners(PlayListEntry* object, int32_t length) {
    if (object == nullptr) return -1;
    SampleInfo* track = nullptr;
    ProjektInfo* pi = FindVirtualProjektAndTrackOfObject(object, &track);
    if (pi == nullptr || track == nullptr) return -1;
    const std::vector<PlayListEntry*> group = CollectMoveGroupObjects(object, pi);
    if (group.empty()) return -1;
    return ChangeGroupLength(group, length, pi);
}

bool LengthGoesWithPartners(ProjektInfo* pi, PlayListEntry* object) {
    return pi != nullptr && object != nullptr && IsSlotDrawMode(pi) &&
           FindTrackIndexOfObject(pi, object) == 0;
}

bool ApplyLengthWithPartners(ProjektInfo* pi, PlayListEntry* object, int32_t length) {
    if (pi == nullptr || object == nullptr || length <= 0) return false;
    const int32_t result = SetObjectLengthWithPartners(object, length);
    // Covers both failures, -1 and kGroupLengthTooLong. A length that was already set counts as
    // success and still redraws and broadcasts.
    if (result <= 0) return false;
    if (IsSlotDrawMode(pi)) LoadFileServices().FitViewsToProjectLength(pi, false);
    ArrangerServices().RedrawArrangement(pi, 0);
    BroadcastObjectEvent(pi, object, kObjectEventChanged);
    return true;
}

/*
 * Finds the two visual objects that a dropped transition joins and, when tracks are lacking, moves
 * empty ones from the end of the project into place. The search ranks candidates by the distance
 * of their track from the drop track, gives the best two the outgoing and incoming roles, adds
 * audio partners and then accepts or rejects the drop by track distance. The view-based functions
 * only turn a drop point into a window and pass it to that same search. Moving tracks is separate:
 * every refusal comes before the first change, so a false result leaves the project as it was.
 */
#include "app/dialogs/transitions/transition_partners.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/undo/undo_services.h"

namespace {

int32_t End(const PlayListEntry* o) { return o->ple_TempEndZeit; }
int32_t Start(const PlayListEntry* o) { return o->ple_StartZeit; }
// Both ends of the window count here, whereas IsCandidate leaves them out: an object that ends
// exactly at w0 is no candidate.
bool Within(int32_t v, int32_t w0, int32_t w1) { return w0 <= v && v <= w1; }

bool IsCandidate(const PlayListEntry* o, int32_t w0, int32_t w1) {
    return ObjectMatches(o, kMaterialVideoOrPicture) && (o->ple_ExtFlags & kTransitionMark) == 0 && Start(o) < w1 &&
           End(o) > w0;
}

// The best and the second best candidate by the distance of their tracks.
struct Ranked {
    PlayListEntry* object = nullptr;
    int32_t track = -1;
    // Starting at the largest distance lets the first candidate win by plain comparison, so the
    // tie check below never passes a null object to ChooseTransitionCandidate.
    int64_t distance = std::numeric_limits<int64_t>::max();
};

}  // namespace

PlayListEntry* ChooseTransitionCandidate(PlayListEntry* a, PlayListEntry* b, int32_t w0, int32_t w1) {
    if (Within(End(a), w0, w1) || Within(Start(a), w0, w1)) return a;
    if (Within(End(b), w0, w1) || Within(Start(b), w0, w1)) return b;
    // The subtraction is done in 64 bits because the difference of two 32-bit positions can
    // overflow. On equal distances b is returned.
    const int64_t da = std::llabs(static_cast<int64_t>(End(a)) - w1), db = std::llabs(static_cast<int64_t>(End(b)) - w1);
    return da < db ? a : b;
}

bool FindTransitionPartners(ProjektInfo* pi, int32_t d, int32_t w0, int32_t w1, bool strict, TransitionPartners* out) {
    TransitionPartners found;
    // The caller's record is cleared before any check, so bad input never leaves the result of an
    // earlier search in it.
    if (out != nullptr) *out = found;
    if (pi == nullptr || d < 0) return false;

    Ranked best, second;
    // Tracks are walked from last to first with the index counted down alongside, which relies on
    // pi_SampleInfoCount matching the length of the list.
    int32_t track = pi->pi_SampleInfoCount - 1;
    for (auto* si = reinterpret_cast<SampleInfo*>(ListLast(&pi->pi_SampleInfoList)); si != nullptr;
         si = reinterpret_cast<SampleInfo*>(ListPrev(reinterpret_cast<ListNode*>(si))), --track) {
        for (auto* o = reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList)); o != nullptr;
             o = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(o)))) {
            if (!IsCandidate(o, w0, w1)) continue;
            const int64_t distance = std::llabs(static_cast<int64_t>(track) - d);
            // On equal distance the new object is passed first, so it takes the place if one of
            // its edges lies in the window. With 0..1000 and 800..2000 on the drop track and
            // window 790..1010, the later object is met first and becomes best; the earlier one
            // ends at 1000, takes over and pushes it to second.
            if (distance < best.distance ||
                (distance == best.distance && ChooseTransitionCandidate(o, best.object, w0, w1) == o)) {
                // The old best has to be saved before it is overwritten, or the runner-up would be
                // lost.
                second = best;
                best = Ranked{o, track, distance};
            } else if (distance < second.distance ||
                       (distance == second.distance && ChooseTransitionCandidate(o, second.object, w0, w1) == o)) {
                second = Ranked{o, track, distance};
            }
        }
    }

    // Roles: the one that ends first goes out, the one that starts later comes in.
    PlayListEntry *outgoing = nullptr, *incoming = nullptr;
    int32_t o = -1, i = -1;
    if (best.object != nullptr && second.object != nullptr) {
        // Both roles can fall to the same object: with best 0..5000 and second 1000..2000, the
        // second ends first and also starts later. On equal ends or equal starts the role goes to
        // second.
        const bool bestOut = End(best.object) < End(second.object);
        outgoing = bestOut ? best.object : second.object;
        o = bestOut ? best.track : second.track;
        const bool bestIn = Start(best.object) > Start(second.object);
        incoming = bestIn ? best.object : second.object;
        i = bestIn ? best.track : second.track;
    }
    // With one usable object only best is kept, and its role depends on which edge lies strictly
    // inside the window, the end being tried first. If neither does, both sides stay empty and the
    // drop is rejected.
    if (best.object != nullptr && (second.object == nullptr || outgoing == incoming)) {
        outgoing = incoming = nullptr;
        o = i = -1;
        if (w0 < End(best.object) && End(best.object) < w1) {
            outgoing = best.object;
            o = best.track;
        } else if (w0 < Start(best.object) && Start(best.object) < w1) {
            incoming = best.object;
            i = best.track;
        }
    }
    // Stored before the acceptance test, so a rejected drop still tells which tracks were
    // considered.
    found.outgoingTrack = o;
    found.incomingTrack = i;

    // Audio partners below the objects, and the tracks each side covers.
    PlayListEntry* r = outgoing != nullptr ? FindAudioPartnerAtSamePosition(outgoing, GetTrack(pi, o)) : nullptr;
    PlayListEntry* q = incoming != nullptr ? FindAudioPartnerAtSamePosition(incoming, GetTrack(pi, i)) : nullptr;
    int32_t t = o, u = i;
    // The outgoing side grows by one track only if there is an incoming object outside the
    // partner's group; a lone outgoing object keeps t at its own track.
    if (r != nullptr && incoming != nullptr &&
        (incoming->ple_GroupNumber == 0 || incoming->ple_GroupNumber != r->ple_GroupNumber))
        t = o + 1;
    if (incoming != nullptr && incoming->ple_GroupNumber != 0 && q != nullptr &&
        q->ple_GroupNumber == incoming->ple_GroupNumber)
        u = i + 1;

    bool accepted = outgoing != nullptr || incoming != nullptr;
    if (accepted) {
        int32_t first = outgoing != nullptr ? o : i, last = outgoing != nullptr ? t : u;
        if (outgoing != nullptr && incoming != nullptr) {
            first = std::min(o, i);
            last = std::max(t, u);
        }
        const int32_t reach = r != nullptr ? 3 : 2;
        // The drop may lie at most one track outside the covered range. A missing side enters the
        // distance as -1, so a lone object passes on track 0 or 1, and on track 2 only with an
        // outgoing audio partner.
        accepted = d >= first - 1 && d <= last + 1 && std::abs(o - i) <= reach;
        // Strict accepts a drop track that lies directly between the sides, in either order, or
        // one shared by both. With outgoing on 0 and incoming on 2, only track 1 passes.
        if (accepted && strict) accepted = (d == t + 1 && d + 1 == i) || (d == u + 1 && d + 1 == o) || (d == o && d == i);
    }
    if (accepted) {
        found.outgoing = outgoing;
        found.outgoingPartner = r;
        found.outgoingLastTrack = t;
        found.incoming = incoming;
        found.incomingPartner = q;
        found.incomingLastTrack = u;
        found.confirmedOutgoingTrack = o;
        found.confirmedIncomingTrack = i;
    }
    if (out != nullptr) *out = found;
    return accepted;
}

bool FindTransitionPartnersAt(ProjektInfo* pi, const TransitionDropView* view, int32_t position, int32_t dropTrack,
                              int32_t length, TransitionPartners* out) {
    int64_t tolerance = 0;
    // Multiplying before dividing keeps the fraction of samples per pixel: 10000 visible samples
    // on 1000 pixels give 10000 * 5 / 1000 = 50. The width check also prevents a division by zero.
    if (view != nullptr && view->widthPixels > 0)
        tolerance = (static_cast<int64_t>(view->visibleEnd) - view->visibleStart) * 5 / view->widthPixels;
    // Near the ends of the 32-bit range the widened window stops at the limit; wrapping round
    // would turn its order upside down.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return FindTransitionPartners(pi, dropTrack, clamp(position - tolerance),
                                  clamp(static_cast<int64_t>(position) + length + tolerance), false, out);
}

bool HasTransitionPartners(ProjektInfo* pi, const TransitionDropView* view, int32_t position, int32_t dropTrack,
                           int32_t length, bool neighboursOnly) {
    TransitionPartners found;
    FindTransitionPartnersAt(pi, view, position, dropTrack, length, &found);
    // An accepted drop may have just one side, so the objects are checked here and the return
    // value of the search is not enough.
    if (found.outgoing == nullptr || found.incoming == nullptr) return false;
    return !neighboursOnly || PrevObjectSkipLinked(found.incoming) == found.outgoing;
}

int32_t GetObjectTrackSpan(ProjektInfo* pi, const PlayListEntry* object, int32_t* firstOut, int32_t* lastOut) {
    // These start values make the returned count 0 when nothing is found or an argument is null.
    int32_t first = -1, last = -2;
    if (pi != nullptr && object != nullptr) {
        int32_t track = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++track)
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                // Group 0 means no group, so such an object is compared by its address; otherwise
                // all ungrouped objects would count as one group.
                const bool counts =
                    object->ple_GroupNumber != 0 ? o->ple_GroupNumber == object->ple_GroupNumber : o == object;
                if (!counts) continue;
                if (first < 0) first = track;
                last = track;
            }
        if (first < 0) last = -2;
    }
    if (firstOut != nullptr) *firstOut = first;
    if (lastOut != nullptr) *lastOut = last;
    return last - first + 1;
}

bool HasTransitionObjects(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    for (auto* si = reinterpret_cast<SampleInfo*>(ListLast(&pi->pi_SampleInfoList)); si != nullptr;
         si = reinterpret_cast<SampleInfo*>(ListPrev(reinterpret_cast<ListNode*>(si))))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsLinkedPartObject(o) || ObjectMatches(o, kMaterial3DEffect) ||
                (ObjectMatches(o, kMaterialVisualCore) && (o->ple_ExtFlags & kTransitionMark) != 0))
                return true;
    return false;
}

bool MakeTracksForTransition(ProjektInfo* pi, const int32_t* blockedTracks, int32_t blockedCount,
                             PlayListEntry* first, int32_t lowLimit, int32_t neededTrack, PlayListEntry* second,
                             int32_t targetTrack) {
    if (pi == nullptr || HasTransitionObjects(pi) || lowLimit >= targetTrack) return false;
    if (GetObjectTrackSpan(pi, first, nullptr, nullptr) > 2) return false;
    const int32_t secondSpan = GetObjectTrackSpan(pi, second, nullptr, nullptr);
    if (secondSpan > 2) return false;
    // The first blocked track is copied under the list lock, which is then released for the checks
    // and taken again for the moves.
    int32_t f = 0;
    {
        CListAccess lock;
        if (blockedTracks == nullptr || blockedCount < 1) return false;
        f = blockedTracks[0];
    }
    if (f < neededTrack || f <= 0) return false;
    // The tracks from f on must make room up to the end of the second object's group: span 1,
    // target 2 and f = 1 give two. At 0 or below no track moves, but the calls below are still
    // made.
    const int32_t n = secondSpan + targetTrack - f;
    const int32_t tracks = pi->pi_SampleInfoCount;
    if (n > 3 || targetTrack + secondSpan >= tracks) return false;
    // Exactly the tracks that would be moved, the last n, must exist and be empty.
    for (int32_t k = std::max(0, tracks - n); k < tracks; ++k)
        if (GetTrack(pi, k) == nullptr || GetTrack(pi, k)->si_PlayListEntryCount != 0) return false;
    SampleInfo* behind = GetTrack(pi, f - 1);
    if (behind == nullptr) return false;

    UndoServices().MixerBeforeTrackChange(pi);
    {
        CListAccess lock;
        for (int32_t moved = 0; moved < n; ++moved) {
            // Each round takes the track that is last at that moment and puts it right behind the
            // same anchor, so the moved tracks keep their order.
            ListNode* last = ListLast(&pi->pi_SampleInfoList);
            ListRemove(last, &pi->pi_SampleInfoCount, kListCallerLocked);
            ListInsertAfter(&pi->pi_SampleInfoList, last, reinterpret_cast<ListNode*>(behind),
                            &pi->pi_SampleInfoCount);
        }
        // Numbers are given again from 0 in list order while the lock is still held, since the
        // moves shifted the tracks behind the anchor.
        int32_t number = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
            SetTrackNumber(t, number++);
    }
    UndoServices().MixerAfterTrackChange(pi);
    UndoServices().RefreshProjectViews(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
    return true;
}

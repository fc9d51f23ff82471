// Object edges for snapping: signed distances from a position to the nearest
// start, end or hot point.

#include <cstdint>
#include <cstdlib>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_queries.h"

namespace {

int32_t ClampDistance(int64_t d) {
    if (d > INT32_MAX) return INT32_MAX;
    if (d < -INT32_MAX) return -INT32_MAX;
    return static_cast<int32_t>(d);
}

int64_t Magnitude(int64_t d) { return d < 0 ? -d : d; }

bool HasHotPoint(const PlayListEntry* o) { return o->ple_HotOffset != 0; }

// Calls f with every edge of the track's objects: start, hot point, end.
template <class F>
void ForEachEdge(SampleInfo* track, F f) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        f(int64_t{o->ple_StartZeit});
        if (HasHotPoint(o)) f(int64_t{GetObjectHotPointPosition(o)});
        f(int64_t{o->ple_EndZeit});
    }
}

}  // namespace

int32_t NearestEdgeOnTrack(ProjektInfo* /*pi*/, SampleInfo* track, int32_t position, int32_t best, uint32_t excluded) {
    int64_t bestDistance = best;
    auto consider = [&](int64_t edge) {
        const int64_t d = edge - position;
        if (Magnitude(d) < Magnitude(bestDistance)) bestDistance = d;
    };
    consider(0);
    if (track == nullptr) return ClampDistance(bestDistance);
    // Only objects that reach within the best distance so far can be nearer:
    // the walk starts at the first that ends there (the track's index finds
    // it) and stops at the first starting beyond it. A hot point lies within
    // its object's span.
    CListAccess hold;
    auto eligible = [&](const PlayListEntry* o) {
        return o != nullptr && (o->ple_Flags & excluded) == 0 && (o->ple_StoredBytes[0] & kStoredByteNoSnap) == 0;
    };
    // The starts on either side of the position bound the walk from the outset.
    if (const PlayListEntry* o = LastTrackObjectStartingBy(track, position); eligible(o)) consider(o->ple_StartZeit);
    if (const PlayListEntry* o = FirstTrackObjectStartingFrom(track, position, true); eligible(o))
        consider(o->ple_StartZeit);
    for (auto* o = FirstTrackObjectReaching(track, int64_t{position} - Magnitude(bestDistance)); o != nullptr;
         o = ListNextAs(o)) {
        if (int64_t{o->ple_StartZeit} - position > Magnitude(bestDistance)) break;
        if (!eligible(o)) continue;
        consider(o->ple_StartZeit);
        // An end cut by a transition is not where the object visibly ends.
        if (o->ple_TempEndZeit == o->ple_EndZeit) consider(o->ple_EndZeit);
        if (HasHotPoint(o)) consider(GetObjectHotPointPosition(o));
    }
    return ClampDistance(bestDistance);
}

int32_t NearestEdge(ProjektInfo* pi, int32_t position, uint32_t excluded) {
    if (pi == nullptr) return 0;
    int32_t best = NearestEdgeOnTrack(pi, nullptr, position, pi->pi_Size, excluded);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        best = NearestEdgeOnTrack(pi, si, position, best, excluded);
    }
    return best;
}

namespace {

// The distance of smallest magnitude to an edge on the given side of the
// position (direction +1 after, -1 before); 0 when there is none.
int32_t DistanceToEdgeOnSide(SampleInfo* track, int32_t position, int direction) {
    if (track == nullptr) return 0;
    int64_t best = 0;
    ForEachEdge(track, [&](int64_t edge) {
        const int64_t d = edge - position;
        if (d * direction > 0 && (best == 0 || Magnitude(d) < Magnitude(best))) best = d;
    });
    return ClampDistance(best);
}

// The smallest non-zero distance over the project's tracks; 0 when none is below pi_Size.
int32_t MinDistanceToEdgeOnSide(ProjektInfo* pi, int32_t position, int direction) {
    if (pi == nullptr) return 0;
    int64_t best = pi->pi_Size;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        const int32_t d = DistanceToEdgeOnSide(si, position, direction);
        if (d != 0 && Magnitude(d) < Magnitude(best)) best = d;
    }
    return Magnitude(best) < pi->pi_Size ? ClampDistance(best) : 0;
}

}  // namespace

int32_t DistanceToNextEdge(SampleInfo* track, int32_t position) { return DistanceToEdgeOnSide(track, position, 1); }

int32_t MinDistanceToNextEdge(ProjektInfo* pi, int32_t position) { return MinDistanceToEdgeOnSide(pi, position, 1); }

int32_t DistanceToPrevEdge(SampleInfo* track, int32_t position) { return DistanceToEdgeOnSide(track, position, -1); }

int32_t MinDistanceToPrevEdge(ProjektInfo* pi, int32_t position) { return MinDistanceToEdgeOnSide(pi, position, -1); }

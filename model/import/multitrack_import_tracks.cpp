// The surround block of a movie: six tracks from track count - 6 (at most
// track 5) that take the five channels and the subwoofer. Material lying in
// the block is moved down when enough tracks below it are free.

#include <algorithm>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/import/multitrack_import.h"
#include "model/objects/object_queries.h"

namespace {

constexpr int32_t kLastFirstSurroundTrack = 5;

bool TrackHoldsObjects(ProjektInfo* pi, int32_t index) {
    SampleInfo* track = GetTrack(pi, index);
    return track != nullptr && track->si_PlayListEntryCount > 0;
}

}  // namespace

int32_t GetFirstSurroundTrack(const ProjektInfo* pi) {
    if (pi == nullptr) return -1;
    return std::clamp(pi->pi_SampleInfoCount - kSurroundBlockTracks, 0, kLastFirstSurroundTrack);
}

int32_t GetSurroundTrackEnd(const ProjektInfo* pi) {
    if (pi == nullptr) return -1;
    return GetFirstSurroundTrack(pi) + kSurroundBlockTracks - 1;
}

bool MakeRoomForSurroundTracks(ProjektInfo* pi) {
    return MakeRoomForSurroundTracks(pi, kSurroundBlockTracks);
}

bool MakeRoomForSurroundTracks(ProjektInfo* pi, int32_t blockTracks) {
    if (pi == nullptr) return false;
    blockTracks = std::clamp(blockTracks, kSurroundChannelTracks, kSurroundBlockTracks);
    const int32_t first = GetFirstSurroundTrack(pi);
    const int32_t count = pi->pi_SampleInfoCount;
    if (GetSurroundTrackEnd(pi) >= count) return false;
    const int32_t last = first + blockTracks - 1;
    // Every track a channel may go on must be free: a channel put on a track
    // that holds other material would play that material too.
    int32_t occupied = -1;
    for (int32_t t = first; t <= last && occupied < 0; ++t)
        if (TrackHoldsObjects(pi, t)) occupied = t;
    if (occupied < 0) return true;
    const int32_t shift = last + 1 - occupied;
    for (int32_t t = count - shift; t < count; ++t)
        if (TrackHoldsObjects(pi, t)) return false;

    ClearObjectSelection(pi, nullptr);
    // From the bottom up, so that every target track is empty when it is filled.
    for (int32_t t = count - 1 - shift; t >= occupied; --t)
        MoveTrackObjects(GetTrack(pi, t), GetTrack(pi, t + shift), 0);
    ClearObjectSelection(pi, nullptr);
    MarkProjektChanged(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
    return true;
}

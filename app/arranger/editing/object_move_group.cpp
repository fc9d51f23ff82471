// The objects moving with an object (see the header).

#include "app/arranger/editing/object_move_group.h"

#include <algorithm>
#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/partner_objects.h"

namespace {

constexpr uint32_t kOverlayMaterial = SI_FLAG_TITLE | SI_FLAG_PICTURE;
constexpr int32_t kOverlayTracks = 3;

// Gives 0 for a missing object or missing media, so that a test for a material bit simply fails.
uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

// Length of the time both objects share. Objects that only touch, such as 0..100 and 100..200,
// share 0.
int64_t Overlap(const PlayListEntry* a, const PlayListEntry* b) {
    const int64_t from = std::max(a->ple_StartZeit, b->ple_StartZeit);
    const int64_t to = std::min(a->ple_EndZeit, b->ple_EndZeit);
    return std::max<int64_t>(0, to - from);
}

// The title or picture on the next three tracks that covers the object
// wholly, else the one covering most of it beyond one half.
PlayListEntry* FindOverlay(ProjektInfo* pi, PlayListEntry* object, int32_t trackIndex) {
    const int64_t length = object->ple_EndZeit - object->ple_StartZeit;
    PlayListEntry* best = nullptr;
    int64_t bestShare = 0;
    for (int32_t t = trackIndex + 1; t <= trackIndex + kOverlayTracks; ++t) {
        SampleInfo* track = GetTrack(pi, t);
        // There may be fewer than three tracks below; the search ends at the last one.
        if (track == nullptr) break;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((MaterialOf(o) & kOverlayMaterial) == 0) continue;
            const int64_t share = Overlap(object, o);
            // For an object 100 long a share of 51 qualifies and one of 50 does not.
            const bool qualifies = share == length || share * 2 > length;
            // Only a larger share replaces the best, so among equals the nearest track wins, and a
            // full cover cannot be displaced by a later one.
            if (qualifies && share > bestShare) best = o, bestShare = share;
        }
    }
    return best;
}

// The same object can be found by several routes, for instance as audio partner and by link
// number. Keeping the first entry preserves the order and stops a later step from changing it
// twice.
void AddOnce(std::vector<PlayListEntry*>& objects, PlayListEntry* o) {
    if (o != nullptr && std::find(objects.begin(), objects.end(), o) == objects.end()) objects.push_back(o);
}

}  // namespace

std::vector<PlayListEntry*> CollectMoveGroupObjects(PlayListEntry* object, ProjektInfo* pi) {
    std::vector<PlayListEntry*> objects;
    if (object == nullptr || pi == nullptr) return objects;
    const int32_t trackIndex = FindTrackIndexOfObject(pi, object);
    SampleInfo* track = GetTrack(pi, trackIndex);
    // Must stay the first entry: ChangeGroupLength treats the front of the group as the lead.
    objects.push_back(object);
    if (track != nullptr) AddOnce(objects, FindAudioPartnerByOverlap(object, track));
    AddOnce(objects, FindOverlay(pi, object, trackIndex));
    // Number 0 means not linked; without the test, unlinked objects would count as belonging
    // together.
    if (object->ple_LinkNumber != 0)
        for (PlayListEntry* linked : CollectObjectsWithLinkNumber(pi, object->ple_LinkNumber)) AddOnce(objects, linked);
    // Here too 0 means no group. The members are searched on all tracks, but the same number is
    // not enough: IsGroupedOverlap must accept the pair as well.
    if (object->ple_GroupNumber != 0)
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (o != object && o->ple_GroupNumber == object->ple_GroupNumber && IsGroupedOverlap(object, o))
                    AddOnce(objects, o);
    return objects;
}

// An object's own part, entry ids, chapter markers and small questions.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/marker_list_entry.h"

namespace {

// Answers small questions about single objects and about the ids that tie objects to chapter
// markers. The inner start and length depend on whether an object, or the one after it, is flagged
// as joined to its predecessor. The searches through markers and ids keep a CListAccess alive
// until they return. Positions are in samples, and pi_Periods, the samples per second, turns them
// into milliseconds.
bool IsChapterMarker(const MarkerListEntry* m) { return m->mle_Kind == MARKER_CHAPTER; }

}  // namespace

// A joined object's inner part begins where the object before it ends, or at its own start when
// there is none before. Any other object adds its start offset: start 1000 with offset 200 gives
// 1200.
int32_t GetObjectInnerStart(PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    if ((ple->ple_Flags & PLE_JOINED_PREV) != 0) {
        const PlayListEntry* before = PrevObjectSkipLinked(ple);
        return before != nullptr ? before->ple_EndZeit : ple->ple_StartZeit;
    }
    // A sum beyond the 32-bit range is held to it.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(ple->ple_StartZeit) + ple->ple_StartOffset,
                                                    INT32_MIN, INT32_MAX));
}

int32_t GetObjectInnerLength(PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    int32_t start = GetObjectInnerStart(ple);
    // A start of 100 with offset -300 would give -200; the object's own start is used instead.
    if (start < 0) start = ple->ple_StartZeit;
    int32_t end = ple->ple_EndZeit;
    const PlayListEntry* next = NextObjectSkipLinked(ple);
    // A joined follower that overlaps cuts the part short: an object from 1000 to 5000 with start
    // offset 500 and such a follower at 4500 has length 4500 - 1500 = 3000.
    if (next != nullptr && (next->ple_Flags & PLE_JOINED_PREV) != 0 && next->ple_StartZeit < end) end = next->ple_StartZeit;
    return end - start;
}

void RaiseDiscChangeCounter(ProjektInfo* pi) {
    if (pi != nullptr) ++pi->pi_DiscChangeCount;
}

bool IsNotLinkedPart(const PlayListEntry* ple) { return ple != nullptr && !IsLinkedPartObject(ple); }

MarkerListEntry* FindChapterMarkerOfObject(ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return nullptr;
    CListAccess hold;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (IsChapterMarker(m) && m->mle_ChapterId == ple->ple_ChapterId) return m;
    return nullptr;
}

int32_t CountChapterMarkers(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return 0;
    CListAccess hold;
    int32_t count = 0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (IsChapterMarker(m)) ++count;
    return count;
}

// Objects and markers of every kind draw on the same ids, so both lists must be searched before an
// id counts as free.
bool IsEntryIdUsed(ProjektInfo* pi, int32_t id) {
    if (pi == nullptr) return false;
    CListAccess hold;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_ChapterId == id) return true;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_ChapterId == id) return true;
    return false;
}

int32_t GetObjectIndexInTrack(PlayListEntry* ple, SampleInfo* track) {
    if (track == nullptr) {
        track = FindTrackOfObject(ple);
        if (track == nullptr) return -1;
    }
    const int32_t place = TrackObjectPlace(track, ple);
    // An object without a place on the track gets the object count, one past the last valid index;
    // -1 is returned only when no track is found.
    return place >= 0 ? place : track->si_PlayListEntryCount;
}

// Frees the elements but not the array, which stays with the caller. Elements must come from
// malloc or its relatives. Cleared slots make a second call harmless.
void FreePointerArray(void** array, int32_t count) {
    if (array == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        if (array[i] == nullptr) continue;
        std::free(array[i]);
        array[i] = nullptr;
    }
}

double GetObjectLengthMs(const ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr || pi->pi_Periods <= 0) return 0.0;
    // The first operand is a double, so the whole subtraction runs in double and cannot overflow.
    // From 44100 to 132300 with both offsets 4410, 79380 samples remain, which is 1800 ms at 44100
    // per second.
    const double samples = static_cast<double>(ple->ple_EndZeit) - ple->ple_EndOffset - ple->ple_StartOffset -
                           ple->ple_StartZeit;
    return samples * 1000.0 / pi->pi_Periods;
}

int32_t GetTransitionInfoMs(ProjektInfo* pi, PlayListEntry* ple, int32_t* kindOut) {
    if (kindOut != nullptr) *kindOut = 0;
    if (pi == nullptr || ple == nullptr) return 0;
    int32_t length = 0, transitionClass = -1, subKind = 0;
    if (!ObjectQueryServices().GetObjectTransition(pi, ple, length, transitionClass, subKind) || length <= 0) return 0;
    if (kindOut != nullptr) {
        switch (transitionClass) {
            case 0: *kindOut = 1; break;
            case 1: *kindOut = 2; break;
            case 2: *kindOut = 3; break;
            case 4: *kindOut = 4; break;
            // Sub-kind 3 is reported as 13, which keeps class 5 apart from the small numbers of
            // the other classes.
            case 5: *kindOut = 10 + subKind; break;
            default: *kindOut = 0; break;
        }
    }
    // The kind is already stored here, so a caller can get a kind with length 0.
    if (pi->pi_Periods <= 0) return 0;
    // The product needs 64 bits: 3000000 samples times 1000 exceeds the 32-bit range, though the
    // result at 48000 is only 62500.
    return static_cast<int32_t>(static_cast<int64_t>(length) * 1000 / pi->pi_Periods);
}

bool IsPictureObject(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kMaterialPicture) != 0; }

bool IsAudioLikeObject(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kMaterialAudio) != 0; }

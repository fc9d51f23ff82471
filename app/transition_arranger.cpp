#include "app/transition_arranger.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/video/transitions/transition_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"

namespace vidcraft {

namespace {

// Rows searched on either side of the given track.
constexpr int32_t kNeighbourRows = 2;
constexpr int32_t kMaxRoomTracks = 3;

bool IsCandidate(const PlayListEntry* o) {
    return ObjectMatches(o, kMaterialVisual) && !IsLinkedPartObject(o) && !IsTransitionObject(o) &&
           !ObjectMatches(o, kMaterial3DEffect);
}

struct Best {
    PlayListEntry* object = nullptr;
    int32_t row = -1;
    int64_t rowDistance = std::numeric_limits<int64_t>::max();
    int64_t edgeDistance = std::numeric_limits<int64_t>::max();

    void Offer(PlayListEntry* o, int32_t r, int64_t rowDist, int64_t edgeDist) {
        if (rowDist < rowDistance || (rowDist == rowDistance && edgeDist < edgeDistance)) {
            object = o;
            row = r;
            rowDistance = rowDist;
            edgeDistance = edgeDist;
        }
    }
};

int32_t GroupRowSpan(ProjektInfo* pi, const PlayListEntry* o) {
    if (o == nullptr || o->ple_GroupNumber == 0) return 1;
    int32_t first = -1, last = -1, row = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++row)
        for (auto* g = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); g != nullptr; g = ListNextAs(g))
            if (g->ple_GroupNumber == o->ple_GroupNumber) {
                if (first < 0) first = row;
                last = row;
            }
    return first < 0 ? 1 : last - first + 1;
}

bool HasTransitionObject(ProjektInfo* pi) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsTransitionObject(o)) return true;
    return false;
}

}  // namespace

bool ArrangerTransitionNeighbours::FindTransitionNeighbours(ProjektInfo* pi, int32_t track, int32_t /*length*/,
                                                            int32_t from, int32_t to, TransitionNeighbours* out,
                                                            bool strict) {
    if (pi == nullptr || out == nullptr || from > to) return false;
    PlayListEntry* near = out->near;
    *out = TransitionNeighbours{};
    Best a, b;
    const int32_t rows = strict ? 0 : kNeighbourRows;
    for (int32_t row = std::max(0, track - rows); row <= track + rows; ++row) {
        SampleInfo* si = GetTrack(pi, row);
        if (si == nullptr) continue;
        const int64_t rowDistance = std::abs(row - track);
        auto consider = [&](PlayListEntry* o) {
            if (!IsCandidate(o)) return;
            const int32_t end = o->ple_TempEndZeit != 0 ? o->ple_TempEndZeit : o->ple_EndZeit;
            if (end >= from && end <= to) a.Offer(o, row, rowDistance, std::min<int64_t>(end - from, to - end));
            if (o->ple_StartZeit >= from && o->ple_StartZeit <= to && o != a.object)
                b.Offer(o, row, rowDistance, std::min<int64_t>(o->ple_StartZeit - from, to - o->ple_StartZeit));
        };
        // The track is sorted by start: nothing behind the range's end counts.
        // From a given object of the track the walk goes back until a visual
        // object ends before the range (others, such as linked parts, are
        // stepped over).
        PlayListEntry* first = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList);
        if (row == track && near != nullptr) {
            first = near;
            for (auto* p = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(near))); p != nullptr;
                 p = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(p)))) {
                first = p;
                if (IsCandidate(p) && std::max(p->ple_TempEndZeit, p->ple_EndZeit) < from) break;
            }
        }
        for (auto* o = first; o != nullptr && o->ple_StartZeit <= to; o = ListNextAs(o)) consider(o);
    }
    if (a.object == b.object) b = Best{};
    if (a.object == nullptr && b.object == nullptr) return false;
    out->a = a.object;
    out->rowA = a.row;
    out->b = b.object;
    out->rowB = b.row;
    if (a.object != nullptr) out->aPartner = FindAudioPartnerAtSamePosition(a.object, GetTrack(pi, a.row));
    if (b.object != nullptr) out->bPartner = FindAudioPartnerAtSamePosition(b.object, GetTrack(pi, b.row));
    return true;
}

bool ArrangerTransitionNeighbours::MakeRoomForTransition(ProjektInfo* pi, const int32_t* blockedRows,
                                                         int32_t blockedCount, PlayListEntry* a, int32_t newRowA,
                                                         PlayListEntry* b, int32_t rowT, int32_t newRowB) {
    if (pi == nullptr || blockedRows == nullptr || blockedCount < 1) return false;
    if (HasTransitionObject(pi)) return false;
    if (GroupRowSpan(pi, a) > 2 || GroupRowSpan(pi, b) > 2) return false;
    if (newRowA >= newRowB) return false;
    const int32_t first = *std::min_element(blockedRows, blockedRows + blockedCount);
    if (first > rowT || first <= 0) return false;
    const int32_t needed = blockedCount;
    const int32_t tracks = pi->pi_SampleInfoCount;
    if (needed > kMaxRoomTracks || tracks - needed <= first) return false;
    for (int32_t row = tracks - needed; row < tracks; ++row) {
        SampleInfo* si = GetTrack(pi, row);
        if (si == nullptr || si->si_PlayListEntryCount != 0) return false;
    }
    // From the bottom up, each track's objects move `needed` tracks down.
    for (int32_t row = tracks - needed - 1; row >= first; --row)
        MoveTrackObjects(GetTrack(pi, row), GetTrack(pi, row + needed), 0);
    return true;
}

ArrangerTransitionNeighbours& ProgramTransitionArranger() {
    static ArrangerTransitionNeighbours arranger;
    return arranger;
}

}  // namespace vidcraft

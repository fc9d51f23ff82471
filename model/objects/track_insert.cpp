/*
 * Adds empty stereo tracks to an arrangement. The insert position is settled once, then each track
 * is made and linked there, and finally all tracks are renumbered and the view ends adjusted. That
 * last part also runs when a track cannot be made, so a partial insert stays consistent.
 */
#include "model/objects/track_insert.h"

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr uint32_t kVirtualTrackFlags = SI_FLAG_VIRTUAL_TRACK | SI_FLAG_STEREO;

SampleInfo* MakeTrack(ProjektInfo* pi, int32_t number) {
    SampleParams p;
    p.Init();
    p.sp_Flags = kVirtualTrackFlags;
    p.sp_Size = 0;
    char name[kProjektPathSize];
    if (!MakeSampleFileName(pi->pi_DirName, pi->pi_FileName, number, name, sizeof name, p.sp_Flags,
                            pi->pi_SampleInfoCount + 1, nullptr, nullptr))
        return nullptr;
    SampleInfo* si = CreateSample(pi, &p, name, 0);
    if (si == nullptr) return nullptr;
    si->si_Rate = pi->pi_Periods;
    si->si_ProjectValue = -1;
    InitMixTrack(si);
    return si;
}

}  // namespace

int32_t InsertTracks(ProjektInfo* pi, int32_t count, uint32_t flags, int32_t marker) {
    if (pi == nullptr || !IsVirtualProjekt(pi) || count < 1) return 0;
    if (flags != kInsertTracksAtTop && flags != kInsertTracksBehindMarker && flags != kInsertTracksAppend) return 0;
    const int32_t before = pi->pi_SampleInfoCount;
    // The new tracks go in front of this one (null: at the end).
    SampleInfo* next = nullptr;
    if (flags == kInsertTracksAtTop) {
        next = GetTrack(pi, 0);
    } else if (flags == kInsertTracksBehindMarker && marker >= 0 && marker < before) {
        // Behind the last track the index is out of range, GetTrack gives null and the tracks are
        // appended.
        next = GetTrack(pi, marker + 1);
    }
    int32_t made = 0;
    for (; made < count; ++made) {
        SampleInfo* si = MakeTrack(pi, before + made);
        if (si == nullptr) break;
        // Inserting in front of the same track each time keeps the new ones in creation order.
        ListInsertBefore(&pi->pi_SampleInfoList, &si->si_Node, next != nullptr ? &next->si_Node : nullptr,
                         &pi->pi_SampleInfoCount);
    }
    int32_t n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        SetTrackNumber(t, n++);
    // Ends are exclusive: with 6 tracks plus 2, an end of 6 becomes 8 and an end of 4 stays.
    for (int32_t v = 0; v < kProjektViewCount; ++v)
        if (pi->pi_ViewEndTrack[v] >= before) pi->pi_ViewEndTrack[v] = pi->pi_SampleInfoCount;
    return made;
}

#pragma once
// The arranger benchmarks' movie and screen: `objects` objects of a second
// (less a tenth) side by side over the tracks of a movie at 48 kHz, and view
// 0 of every track showing `samples` from `start`, the tracks stacked under
// a 20-pixel ruler band.

#include <cstdint>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/gdi/gdi.h"

namespace arranger_bench {

struct TimelineScreen {
    int tracks;
    int32_t width, trackHeight, header, samples;
};

inline constexpr int32_t kObjectSamples = 48000;

// The objects show `media`'s first track when one is given, else nothing.
inline ProjektInfo* BuildTimelineMovie(int64_t objects, int tracks, ProjektInfo* media) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Timeline";
    p.pp_TrackCount = tracks;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    pi->pi_Periods = 48000;
    SampleInfo* source = media != nullptr ? ListFirstAs<SampleInfo>(&media->pi_SampleInfoList) : nullptr;
    const int64_t perTrack = objects / tracks;
    for (int t = 0; t < tracks; ++t) {
        SampleInfo* track = GetTrack(pi, t);
        std::vector<PlayListEntry*> made;
        for (int64_t i = 0; i < perTrack; ++i) made.push_back(CreatePlayListEntry(__FILE__, __LINE__, false));
        for (size_t i = 0; i < made.size(); ++i) {
            PlayListEntry* ple = made[i];
            if (source != nullptr) {
                ple->ple_SampleInfo = LockSample(source);
                ple->ple_Projekt = media;
            }
            ple->ple_StartZeit = static_cast<int32_t>(i) * kObjectSamples;
            ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + kObjectSamples - 4800;
            ple->ple_EndSample = kObjectSamples - 4800;
            ple->ple_BackColor = RGB(60 + 20 * t, 120, 200 - 10 * t);
            InsertObjectSorted(ple, track, true);
        }
    }
    pi->pi_Size = static_cast<int32_t>(perTrack) * kObjectSamples;
    pi->pi_ViewCount = 1;
    pi->pi_ViewFirstTrack[0] = 0;
    pi->pi_ViewEndTrack[0] = tracks;
    return pi;
}

inline void ShowScreenFrom(ProjektInfo* pi, const TimelineScreen& s, int32_t start) {
    for (int t = 0; t < s.tracks; ++t) {
        ViewRect& r = GetTrack(pi, t)->si_ViewRecords[0].svr_Rect;
        r.Left = 0;
        r.Top = 20 + t * s.trackHeight;
        r.Width = s.width;
        r.Height = s.trackHeight;
        r.TopValue = 0x7FFF;
        r.BottomValue = -0x8000;
        r.StartSample = start;
        r.EndSample = start + s.samples;
        r.HeaderWidth = s.header;
        r.Depth = kViewDepthView;
        r.Origin = kViewOriginWindow;
        r.ViewIndex = 0;
    }
}

}  // namespace arranger_bench

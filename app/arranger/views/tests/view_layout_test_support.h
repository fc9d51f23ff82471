#pragma once
// The arranger tests' view layout: every view shows the four tracks of a
// movie from its own top, 60 pixels each, 960 pixels of track area after a
// 100-pixel header, 500 samples a pixel.

#include <cstdint>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace view_layout_test {

inline constexpr int32_t kViewLeft = 10;
inline constexpr int32_t kHeader = 100;
inline constexpr int32_t kAreaWidth = 960;
inline constexpr int32_t kVisibleEnd = 480000;
inline constexpr int32_t kTrackHeight = 60;
inline constexpr int32_t kTrackTop[3] = {20, 300, 600};

// A whole-view record in window coordinates showing [0, end) samples.
inline void FillViewRect(ViewRect& r, int32_t left, int32_t top, int32_t width, int32_t height, int32_t header,
                         int32_t end, int32_t view) {
    r = ViewRect{};
    r.Left = left;
    r.Top = top;
    r.Width = width;
    r.Height = height;
    r.TopValue = 0x7FFF;
    r.BottomValue = -0x8000;
    r.StartSample = 0;
    r.EndSample = end;
    r.HeaderWidth = header;
    r.Depth = kViewDepthView;
    r.Origin = kViewOriginWindow;
    r.ViewIndex = view;
}

inline void LayOutViews(ProjektInfo* pi, const std::vector<SampleInfo*>& tracks, int count) {
    pi->pi_ViewCount = count;
    for (int v = 0; v < kProjektViewCount; ++v) {
        pi->pi_ViewFirstTrack[v] = 0;
        pi->pi_ViewEndTrack[v] = static_cast<int32_t>(tracks.size());
        for (size_t i = 0; i < tracks.size(); ++i)
            FillViewRect(tracks[i]->si_ViewRecords[v].svr_Rect, kViewLeft,
                         kTrackTop[v] + static_cast<int32_t>(i) * kTrackHeight, kHeader + kAreaWidth, kTrackHeight,
                         kHeader, kVisibleEnd, v);
    }
}

}  // namespace view_layout_test

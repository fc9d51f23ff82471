#pragma once
// The layout the mouse tests share: view 0 of a movie shows its first four
// tracks (60 pixels each) from y 40, a 100-pixel header from x 10 and then
// 400 pixels of track area over 0 .. 40000 samples (100 samples a pixel)
// of a 400000-sample movie; 1000 samples are one frame. Its ruler strip is
// y 0 .. 39, x 99 .. 521. The horizontal bar lies under the tracks, the
// vertical bar right of them; views 1 and 2 show nothing unless asked.

#include <cstdint>

#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"

namespace mouse_test {

inline constexpr int32_t kLeft = 10;
inline constexpr int32_t kHeader = 100;
inline constexpr int32_t kAreaLeft = kLeft + kHeader;  // 110
inline constexpr int32_t kAreaWidth = 400;
inline constexpr int32_t kTop = 40;
inline constexpr int32_t kTrackHeight = 60;
inline constexpr int32_t kShownTracks = 4;
inline constexpr int32_t kVisibleEnd = 40000;
inline constexpr int32_t kMovieLength = 400000;
inline constexpr int32_t kSamplesPerPixel = kVisibleEnd / kAreaWidth;  // 100
inline constexpr int32_t kRate = 25000;                                 // 1000 samples a frame at 25 frames

// The pixel of a sample in view 0's track area.
inline int32_t X(int32_t sample) { return kAreaLeft + sample / kSamplesPerPixel; }

inline void FillTrackRect(ViewRect& r, int32_t top, int32_t height, int32_t end, int view) {
    r = ViewRect{};
    r.Left = kLeft;
    r.Top = top;
    r.Width = kHeader + kAreaWidth;
    r.Height = height;
    r.TopValue = 0x7FFF;
    r.BottomValue = -0x8000;
    r.EndSample = end;
    r.HeaderWidth = kHeader;
    r.Depth = kViewDepthView;
    r.Origin = kViewOriginWindow;
    r.ViewIndex = view;
}

// Lays out view 0 (views 1 and 2 hidden) and its bars; `shown` tracks from `first`.
inline void LayOut(ProjektInfo* pi, int32_t first = 0, int32_t shown = kShownTracks) {
    pi->pi_Size = kMovieLength;
    pi->pi_Periods = kRate;
    pi->pi_FrameRate = 25.0;
    // Snapping on, in the time-code format: positions snap to frames.
    pi->pi_RasterOn = 1;
    pi->pi_GridMode = 3;
    pi->pi_ViewCount = 1;
    pi->pi_CurrentView = 0;
    for (int v = 0; v < kProjektViewCount; ++v) {
        pi->pi_ViewFirstTrack[v] = v == 0 ? first : 0;
        pi->pi_ViewEndTrack[v] = v == 0 ? first + shown : 0;
    }
    for (int32_t i = 0; i < pi->pi_SampleInfoCount; ++i) {
        SampleInfo* si = GetTrack(pi, i);
        const bool visible = i >= first && i < first + shown;
        for (int v = 0; v < kProjektViewCount; ++v)
            FillTrackRect(si->si_ViewRecords[v].svr_Rect, v == 0 && visible ? kTop + (i - first) * kTrackHeight : 0,
                          v == 0 && visible ? kTrackHeight : 0, kVisibleEnd, v);
    }
    for (ViewRect& bar : pi->pi_ScrollBars) bar = ViewRect{};
    // View 0: the horizontal bar under its tracks, the vertical bar right of them.
    ViewRect& horizontal = pi->pi_ScrollBars[kProjektViewCount];
    horizontal.Left = kAreaLeft;
    horizontal.Top = kTop + kShownTracks * kTrackHeight + 2;  // 282
    horizontal.Width = kAreaWidth;
    horizontal.Height = 12;
    ViewRect& vertical = pi->pi_ScrollBars[0];
    vertical.Left = kAreaLeft + kAreaWidth + 2;  // 512
    vertical.Top = kTop;
    vertical.Width = 12;
    vertical.Height = kShownTracks * kTrackHeight;  // 240
    for (auto& view : pi->pi_ViewButtons)
        for (ViewRect& button : view) button = ViewRect{};
}

// The visible range of view 0 (its first visible track's record).
inline ViewRect& View0(ProjektInfo* pi) { return GetViewTrackRecord(pi, 0)->svr_Rect; }

// START and END made where missing, then moved to the range.
inline bool SetUpRange(ProjektInfo* pi, int32_t start, int32_t end) {
    for (const int32_t kind : {MARKER_START, MARKER_END}) {
        if (FindCursorEntry(pi, kind, nullptr) != nullptr) continue;
        const CursorDescription d{0, 0, 0x7FFF, -0x8000, ""};
        if (NewCursorEntry(pi, kind, &d, nullptr) == nullptr) return false;
    }
    SetRangeCursors(pi, start, end);
    return pi->pi_RangeInfo.ri_Left == start && pi->pi_RangeInfo.ri_Right == end;
}

inline int32_t MarkerAt(ProjektInfo* pi, int32_t kind) {
    const MarkerListEntry* m = FindCursorEntry(pi, kind, nullptr);
    return m != nullptr ? m->mle_StartSample : -1;
}

// The middle of one of the object's zones where the drawing puts it in view
// 0 of its track (moved dx pixels); false in *has when it has none.
inline POINT HandleCentre(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, int handle, bool* has,
                          int32_t dx = 0) {
    ViewRect area{};
    TrackAreaOfView(&area, &track->si_ViewRecords[0].svr_Rect);
    ObjectHandles handles;
    ComputeObjectHandles(&handles, object, area, track, pi);
    *has = handles.Has(handle);
    const RECT& r = handles.r[handle];
    return POINT{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
}

}  // namespace mouse_test

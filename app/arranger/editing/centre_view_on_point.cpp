/*
 * Moves the time and track window of one view to a place read in another. Both entry points turn
 * source-view pixels into samples and track indexes through the tracks' view records, work out a
 * start, end, top and bottom, and hand them to SetViewRange, whose result they return. Centring
 * keeps the target's width in samples where the project allows it, while the rectangle sets a new
 * one.
 */
#include "app/arranger/editing/centre_view_on_point.h"

#include <algorithm>

#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_hit_tests.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

bool IsViewIndex(int32_t view) { return view >= 0 && view < kProjektViewCount; }

}  // namespace

bool CentreViewOnPoint(ProjektInfo* pi, int32_t targetView, POINT point, int32_t sourceView) {
    SampleInfo* first = GetTrack(pi, 0);
    if (first == nullptr || !IsViewIndex(targetView) || !IsViewIndex(sourceView)) return false;
    // At least one track, so that an empty target window still gets a range.
    const int32_t n = std::max(1, pi->pi_ViewEndTrack[targetView] - pi->pi_ViewFirstTrack[targetView]);
    // An even window centres between two tracks: the one whose top is nearest.
    SampleInfo* track = nullptr;
    const int32_t index = n % 2 == 0 ? FindTrackByTop(pi, sourceView, point.y, &track)
                                     : FindNearestTrack(pi, sourceView, point.x, point.y, &track, nullptr);
    if (track == nullptr || index < 0) return false;

    const int32_t at = PixelToSampleInView(point.x, &track->si_ViewRecords[sourceView].svr_Rect, pi);
    const ViewRect& target = first->si_ViewRecords[targetView].svr_Rect;
    // The width is read from the first track's record; 64 bits keep the sums below from
    // overflowing before they are clamped.
    const int64_t h = int64_t{target.EndSample} - target.StartSample;
    int64_t start = std::max<int64_t>(0, at - h / 2);
    int64_t end = start + h;
    // A window past the end slides back at its full width: size 1000, width 400 and centre 900
    // give 700..1100, then 600..1000.
    if (end > pi->pi_Size) {
        end = pi->pi_Size;
        start = std::max<int64_t>(0, end - h);
    }
    const int32_t plain = CountPlainTracks(pi);
    int32_t top = std::max(0, index - n / 2);
    int32_t bottom = top + n;
    // The same for tracks: with 10 plain tracks, 4 shown and index 9, the window 7..11 becomes
    // 6..10.
    if (bottom > plain) {
        bottom = std::max(plain, 1);
        top = std::max(0, bottom - n);
    }
    return SetViewRange(pi, targetView, static_cast<int32_t>(start), static_cast<int32_t>(end), top, bottom, true);
}

bool ShowRectangleInView(ProjektInfo* pi, int32_t targetView, const RECT& drawn, int32_t sourceView) {
    if (GetTrack(pi, 0) == nullptr || !IsViewIndex(targetView) || !IsViewIndex(sourceView)) return false;
    // A rectangle drawn upwards or leftwards covers what lies between its edges.
    const RECT rect{std::min(drawn.left, drawn.right), std::min(drawn.top, drawn.bottom),
                    std::max(drawn.left, drawn.right), std::max(drawn.top, drawn.bottom)};
    SampleInfo* upper = nullptr;
    SampleInfo* lower = nullptr;
    const int32_t top = FindTrackByTop(pi, sourceView, rect.top, &upper);
    const int32_t bottom = FindTrackByBottom(pi, sourceView, rect.bottom, &lower);
    if (upper == nullptr || lower == nullptr) return false;
    const ViewRect* source = &upper->si_ViewRecords[sourceView].svr_Rect;
    const int32_t start = PixelToSampleInView(rect.left, source, pi);
    const int32_t end = PixelToSampleInView(rect.right, source, pi);
    // The end track is exclusive, so tracks 2 to 4 give 2..5; the maximum keeps at least one track
    // in the window.
    return SetViewRange(pi, targetView, start, end, top, std::max(top, bottom) + 1, true);
}

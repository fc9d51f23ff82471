// Keeping new material in view.

#include <algorithm>
#include <climits>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_services.h"
#include "model/editing/project_length_view_records.h"
#include "model/placement/insert_position.h"
#include "model/placement/insert_position_services.h"
#include "model/placement/target_track.h"

namespace {

// The widest view range a new object asks for.
constexpr int64_t kMaxViewLength = int64_t{1} << 30;

}  // namespace

// Nothing moves when the track lies before the end of the visible range. Otherwise the range
// slides until the track is its last one, and its size stays: with tracks 0 to 2 shown, track 4
// gives first 2 and end 5. The end stops at the plain track count, so an index beyond it shows the
// last plain tracks.
void ScrollTrackIntoView(ProjektInfo* pi, int32_t track) {
    if (pi == nullptr || track < pi->pi_ViewEndTrack[0]) return;
    const int32_t visible = std::max(pi->pi_ViewEndTrack[0] - pi->pi_ViewFirstTrack[0], 0);
    const int32_t end = std::min(std::max(track + 1, visible), CountPlainTracks(pi));
    pi->pi_ViewEndTrack[0] = end;
    pi->pi_ViewFirstTrack[0] = std::max(end - visible, 0);
    // The range fields are written first, so that the rebuild and the redraw meet the new range.
    ProjectLengthServices().RebuildViewWindows(pi);
    ProjectLengthServices().SetTracksRedrawState(pi);
    InsertPositionServices().RefreshProjectViews(pi);
}

void ShowNewObject(ProjektInfo* pi, SampleInfo* track, SampleViewRecord* view, PlayListEntry* ple,
                   int32_t requestedPosition) {
    if (!IsShownProjekt(pi) || ple == nullptr) return;
    IInsertPositionServices& services = InsertPositionServices();
    if (IsSlotDrawMode(pi)) {
        ViewPixelRect rect{};
        if (!services.GetObjectViewRect(pi, view, track, ple, &rect, 0)) return;
        const int32_t width = services.GetViewWidthPixels(pi, view);
        if (rect.left < 0) {
            services.ScrollViewToPosition(pi, view, ple->ple_StartZeit, kViewAnchorLeft);
        } else if (width > 0 && rect.right > width) {
            // The right anchor lies one object length behind the object's end: an object from 1000
            // to 3000 gives 5000. The sum is formed in 64 bits and then capped, because doubling a
            // late end would overflow 32 bits.
            const int64_t right = 2 * static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit;
            services.ScrollViewToPosition(pi, view, static_cast<int32_t>(std::min<int64_t>(right, INT_MAX)),
                                          kViewAnchorRight);
        }
        return;
    }
    // INT_MAX stands for an automatic position. The zoom comes before the visible range is read
    // below, so a range it changes is the one that gets measured.
    if (requestedPosition == INT_MAX) services.ZoomViewToProject(pi, false);
    if (view == nullptr) return;
    // The object would be narrower than 25 pixels: zoom in around it.
    const int64_t visible = static_cast<int64_t>(view->svr_Rect.EndSample) - view->svr_Rect.StartSample;
    const int64_t width = services.GetViewWidthPixels(pi, view);
    // The size of the whole media project counts when there is one, not the part of it that the
    // object spans.
    const int64_t length = ple->ple_Projekt != nullptr
                               ? ple->ple_Projekt->pi_Size
                               : static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit;
    if (visible <= 0 || width <= 0 || length <= 0) return;
    if (length * width / visible >= kMinNewObjectPixels) return;
    const int32_t range = static_cast<int32_t>(std::min(length * 10, kMaxViewLength));
    services.SetViewRangeAround(pi, view, range, ple->ple_StartZeit, false);
}

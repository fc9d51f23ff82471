/*
 * Widens the active view to everything it can show vertically and leaves its time range alone. A
 * wave project has its value range set and spread here, while an arrangement passes the window
 * 0..plain track count to SetViewRange, which also does the drawing.
 */
#include "app/arranger/editing/show_all_tracks.h"

#include <algorithm>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/editing/set_view_range.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"

namespace {

// The value range of a wave project's channels (16-bit sample values).
constexpr int32_t kWaveTopValue = 0x7FFF;
constexpr int32_t kWaveBottomValue = -0x8000;

// An index outside the views falls back to view 0, so it can be used as an array index.
int ActiveView(const ProjektInfo* pi) {
    const int view = pi->pi_CurrentView;
    return view < 0 || view >= kProjektViewCount ? 0 : view;
}

}  // namespace

bool ShowAllTracks(ProjektInfo* pi, bool redraw) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return false;
    const int view = ActiveView(pi);
    SampleViewRecord* record = GetViewTrackRecord(pi, view);
    if (record == nullptr) return false;
    ViewRect& master = record->svr_Rect;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        if (master.TopValue == kWaveTopValue && master.BottomValue == kWaveBottomValue) return false;
        master.TopValue = kWaveTopValue;
        master.BottomValue = kWaveBottomValue;
        SpreadViewRange(pi, view);
        NoteViewChanged();
        if (redraw) RedrawAllViews(pi, kViewDrawChanged);
        return true;
    }
    const int32_t plain = CountPlainTracks(pi);
    if (plain <= 0) return false;
    // SetViewRange refuses an empty range, so the end is put at least one sample past the start:
    // 500..500 is passed as 500..501.
    return SetViewRange(pi, view, master.StartSample, std::max(master.EndSample, master.StartSample + 1), 0, plain,
                        redraw);
}

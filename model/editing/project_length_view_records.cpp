/*
 * Copies visible ranges between the per-view rectangles of tracks and resets or flags those views.
 * The copying functions all end in CopyViewRangeFrom, which alone decides whether the redraw bit
 * is set. The first track serves as the model when a range is spread over the project, and view
 * numbers are checked before they index si_ViewRecords. Functions that walk the track list hold a
 * CListAccess for the duration of the walk.
 */
#include "model/editing/project_length_view_records.h"

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"

namespace {

bool IsView(int32_t view) { return view >= 0 && view < kSampleViewCount; }

}  // namespace

SampleViewRecord* GetTrackViewLayout(SampleInfo* track, int32_t view) {
    if (track == nullptr || !IsView(view)) return nullptr;
    return &track->si_ViewRecords[view];
}

ViewRange ViewRangeOf(const ViewRect& r) {
    return ViewRange{r.TopValue, r.BottomValue, r.StartSample, r.EndSample, r.HeaderWidth};
}

void CopyViewRangeFrom(ViewRect* target, const ViewRange& range) {
    if (target == nullptr) return;
    // Compared before the assignments below, since afterwards the old values are gone. The redraw
    // bit is only ever added here, so a redraw already pending survives a copy that changes
    // nothing.
    const bool changed = target->TopValue != range.TopValue || target->BottomValue != range.BottomValue ||
                         target->StartSample != range.StartSample || target->EndSample != range.EndSample ||
                         target->HeaderWidth != range.HeaderWidth;
    target->TopValue = range.TopValue;
    target->BottomValue = range.BottomValue;
    target->StartSample = range.StartSample;
    target->EndSample = range.EndSample;
    target->HeaderWidth = range.HeaderWidth;
    if (changed) target->RedrawBits |= kViewRectMustRedraw;
}

void CopyViewRange(ViewRect* target, const ViewRect* source) {
    if (target == nullptr || source == nullptr) return;
    CopyViewRangeFrom(target, ViewRangeOf(*source));
}

void SpreadViewRangeFrom(ProjektInfo* pi, const ViewRect* source, int32_t view) {
    if (pi == nullptr || source == nullptr || !IsView(view)) return;
    CListAccess hold;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return;
    // Taken by value before the loop, because the source may be a rectangle the loop itself writes
    // to.
    const ViewRange range = ViewRangeOf(*source);
    for (auto* si = ListNextAs(first); si != nullptr; si = ListNextAs(si))
        CopyViewRangeFrom(&si->si_ViewRecords[view].svr_Rect, range);
}

void SpreadViewRange(ProjektInfo* pi, int32_t view) {
    if (pi == nullptr || !IsView(view)) return;
    // SpreadViewRangeFrom takes its own CListAccess while this one is still held, so the access
    // has to be nestable within one thread.
    CListAccess hold;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return;
    SpreadViewRangeFrom(pi, &first->si_ViewRecords[view].svr_Rect, view);
}

void CopyViewRecords(ProjektInfo* pi, int32_t sourceView, int32_t targetView) {
    if (pi == nullptr || !IsView(sourceView) || !IsView(targetView) || sourceView == targetView) return;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        CopyViewRange(&si->si_ViewRecords[targetView].svr_Rect, &si->si_ViewRecords[sourceView].svr_Rect);
}

void ShowWholeProjectInViews(ProjektInfo* pi) {
    if (pi == nullptr) return;
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = 0;
    pi->pi_RangeInfo.ri_Range = nullptr;
    ResetProjectViews(pi);
}

void MarkActiveViewFlags(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // Exactly one view per track ends up active: a pi_CurrentView of -1, for example, falls back
    // to view 0 instead of leaving all views inactive.
    const int32_t active = IsView(pi->pi_CurrentView) ? pi->pi_CurrentView : 0;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (int32_t view = 0; view < kSampleViewCount; ++view)
            si->si_ViewRecords[view].svr_Rect.IsActiveView = view == active ? 1 : 0;
}

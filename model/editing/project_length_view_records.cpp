#include "model/editing/project_length_view_records.h"

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"

namespace {

bool IsView(int32_t view) { return view >= 0 && view < kSampleViewCount; }

// Takes the visible range; true when it changed (the redraw bit is then set).
bool TakeRange(SampleViewRecord& target, const SampleViewRecord& source) {
    ViewRect& t = target.svr_Rect;
    const ViewRect& s = source.svr_Rect;
    if (t.StartSample == s.StartSample && t.EndSample == s.EndSample) return false;
    t.StartSample = s.StartSample;
    t.EndSample = s.EndSample;
    t.RedrawBits |= kViewRectMustRedraw;
    return true;
}

}  // namespace

SampleViewRecord* GetTrackViewLayout(SampleInfo* track, int32_t view) {
    if (track == nullptr || !IsView(view)) return nullptr;
    return &track->si_ViewRecords[view];
}

void SpreadViewRange(ProjektInfo* pi, int32_t view) {
    if (pi == nullptr || !IsView(view)) return;
    CListAccess hold;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return;
    for (auto* si = ListNextAs(first); si != nullptr; si = ListNextAs(si)) {
        TakeRange(si->si_ViewRecords[view], first->si_ViewRecords[view]);
    }
}

void CopyViewRecords(ProjektInfo* pi, int32_t sourceView, int32_t targetView) {
    if (pi == nullptr || !IsView(sourceView) || !IsView(targetView) || sourceView == targetView) return;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        TakeRange(si->si_ViewRecords[targetView], si->si_ViewRecords[sourceView]);
    }
}

void ShowWholeProjectInViews(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ResetProjectViews(pi);
    SampleViewRecord whole{};
    whole.svr_Rect.StartSample = 0;
    whole.svr_Rect.EndSample = pi->pi_Size > 0 ? pi->pi_Size : 0;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (SampleViewRecord& view : si->si_ViewRecords) TakeRange(view, whole);
}

void MarkActiveViewFlags(ProjektInfo* pi) {
    if (pi == nullptr) return;
    const int32_t active = IsView(pi->pi_CurrentView) ? pi->pi_CurrentView : 0;
    CListAccess hold;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (int32_t view = 0; view < kSampleViewCount; ++view)
            si->si_ViewRecords[view].svr_Rect.IsActiveView = view == active ? 1 : 0;
}

// A project's range and views after it was created, loaded or rebuilt: an
// empty range at 0 and every view of every track showing the whole project.

#include <cstdint>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

// The view shows start .. end; marked for redraw when that changed.
bool TakeSamples(SampleViewRecord& target, int32_t start, int32_t end) {
    ViewRect& t = target.svr_Rect;
    if (t.StartSample == start && t.EndSample == end) return false;
    t.StartSample = start;
    t.EndSample = end;
    t.RedrawBits |= kViewRectMustRedraw;
    return true;
}

}  // namespace

void ResetProjectViews(ProjektInfo* pi) {
    if (pi == nullptr) return;
    CListAccess hold;
    if (ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) == nullptr) return;
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = 0;
    pi->pi_RangeInfo.ri_Range = nullptr;
    const int32_t end = pi->pi_Size > 0 ? pi->pi_Size : 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (SampleViewRecord& view : si->si_ViewRecords) TakeSamples(view, 0, end);
}

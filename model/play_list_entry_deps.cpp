// Weak stand-ins for the functions of play_list_entry_deps.h. Each does the
// smallest thing that keeps its callers right; the real definitions, once
// linked in, take their place.

#include "model/play_list_entry_deps.h"

#include <climits>
#include <cmath>

#include "core/node_list.h"
#include "core/program_listener.h"
#include "core/round_to_int.h"
#include "model/marker_list_entry.h"
#include "model/play_list_entry.h"
#include "model/project_lookup.h"
#include "model/projekt_info.h"
#include "model/sample_base.h"
#include "model/sample_info.h"

#define STAND_IN __attribute__((weak))

namespace {
CGeneralProgramListenerAccu* EnabledListeners() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || root->sb_ListenerAccu == nullptr || !root->sb_ListenerAccu->IsEnabled()) return nullptr;
    return root->sb_ListenerAccu;
}
}  // namespace

// Only the listener walk; the follow-ups belong to the notifications part.
STAND_IN void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event) {
    CGeneralProgramListenerAccu* accu = EnabledListeners();
    if (accu == nullptr) return;
    if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
    for (IObjectListener* l : accu->ObjectListeners()) {
        if (event == 1) l->OnObjectRemoved(pi, ple);
        if (event == 3) l->OnObjectMoved(pi, ple);
        if (event == 54) l->OnObjectChanged(pi, ple);
    }
}

STAND_IN void BroadcastMarkerEvent(ProjektInfo* pi, MarkerListEntry* mle, int event) {
    CGeneralProgramListenerAccu* accu = EnabledListeners();
    if (accu == nullptr) return;
    for (IMarkerListener* l : accu->MarkerListeners()) {
        switch (event) {
        case 0: l->OnMarkerAdded(pi, mle); break;
        case 1: l->OnMarkerRemoved(pi, mle); break;
        case 3: l->OnMarkerMoved(pi, mle); break;
        case 4: l->OnMarkerEvent4(pi, mle); break;
        case 17: l->OnMarkerEvent17(pi, mle); break;
        case 18: l->OnMarkerEvent18(pi, mle); break;
        default: break;
        }
    }
}

STAND_IN ProjektInfo* CreateUndoSnapshot(ProjektInfo* /*pi*/) { return nullptr; }

STAND_IN int32_t ScaleByStretchFactor(int32_t value, double factor) {
    if (std::fabs(factor - 1.0) <= 1e-6 || !(factor > 0.0)) return value;
    return RoundToInt(value / factor, 0.5);
}

// At factor 1 the positions before stretching equal the stretched ones.
STAND_IN bool RepairObjectOriginalPositions(ProjektInfo* pi, PlayListEntry* ple, double factor) {
    if (pi == nullptr || ple == nullptr) return false;
    if (std::fabs(factor - 1.0) > 1e-6) return true;
    ple->ple_OrigLoopStart = ple->ple_LoopStart;
    ple->ple_OrigLoopEnd = ple->ple_LoopEnd;
    ple->ple_OrigStartSample = ple->ple_StartSample;
    ple->ple_OrigEndSample = ple->ple_EndSample;
    return true;
}
